/*
 * Builds, tears down and restarts the OpenGL ES 3.0 device and brackets its frames. Creation needs
 * a current context and filled capabilities before the constructor resets the state and makes the
 * back buffer surfaces. The free functions forward to the current device and do nothing when it is
 * of another kind. A reload forgets or recreates objects of the lost context first, then rebuilds
 * the graphics resources, and resets the cached state last.
 */
#include "Runtime/devices/gles/GfxDeviceGLES30.h"

#include "Platform/OpenGLES/GLESContext.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/devices/gles/FramebufferCacheGLES30.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GraphicsCapsGLES30.h"
#include "Runtime/devices/gles/TransformFeedbackSkinningInfo.h"

GfxDeviceGLES30* CurrentGLES30Device()
{
    return dynamic_cast<GfxDeviceGLES30*>(CurrentRealGfxDevice());
}

void UseProgramGLES30(GLuint name)
{
    if (GfxDeviceGLES30* device = CurrentGLES30Device())
        device->UseProgram(name);
}

void SetVertexColor8BitGLES30(bool on)
{
    if (GfxDeviceGLES30* device = CurrentGLES30Device())
        device->SetVertexColor8Bit(on);
}

GfxDeviceGLES30* CreateGfxDeviceGLES30()
{
    if (!GLESContextInit(3))
        return nullptr;
    InitCapsGLES30Device(GetGraphicsCaps());
    return new GfxDeviceGLES30();
}

namespace {

// The unit limit is a pointer to member because the capabilities are filled at run time, after
// this constant exists.
constexpr GLESDeviceTraits kTraitsGLES30 = {
    .renderer = GfxRenderer::OpenGLES30,
    .lightModelAmbientName = "glstate_lightmodel_ambient",
    .unsupportedBlendOpWarning = "Blend operations beyond add, subtract, reverse subtract, min and max are not "
                                 "supported by OpenGL ES 3.0; blending with add",
    .fixedFunctionGLSLVersion = 300,
    .programTextKind = GpuProgramTextKind::GLES3,
    .programTextPrefixLength = 7,  // "!!GLES3"
    .textureStageLimit = &GraphicsCaps::maxTexUnits,
};

}  // namespace

GfxDeviceGLES30::GfxDeviceGLES30() : GfxDeviceGLES(kTraitsGLES30)
{
    ConsolePrint("Creating OpenGL ES 3.0 graphics device\n");
    InvalidateState();
    CreateBackBufferSurfaces();
}

GfxDeviceGLES30::~GfxDeviceGLES30()
{
    ClearFixedFunctionCaches();
    ReleaseTransformFeedbackSkinningResources();
    m_UniformBuffers.ReleaseAll();
    m_DynamicVBO.reset();
    DestroyFramebufferCache();
}

void GfxDeviceGLES30::BeginFrame()
{
    GfxDevice::BeginFrame();
    if (!GetGraphicsCaps().clearAtFrameStart)
        return;
    // The clear acts on the bound framebuffer, so a target left over from the last frame has to
    // give way to the screen first.
    if (m_CurrentFramebuffer != m_DefaultFramebuffer)
        BindDefaultTarget();
    // glClear is cut to the scissor box, so the test goes off for the clear and returns only if
    // the tracked state had it on.
    const bool scissor = m_ScissorEnabled == 1;
    if (scissor)
        GL().glDisable(GL_SCISSOR_TEST);
    GL().glViewport(0, 0, 4096, 4096);
    GL().glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    GL().glClearStencil(0);
    GL().glClearDepthf(1.0f);
    GL().glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Puts back the viewport the device has on record, which the lines above changed in GL alone.
    GL().glViewport(m_Viewport[0], m_Viewport[1], m_Viewport[2], m_Viewport[3]);
    if (scissor)
        GL().glEnable(GL_SCISSOR_TEST);
}

void GfxDeviceGLES30::EndFrame()
{
    if (m_CurrentFramebuffer == nullptr) {
        const GLenum depth = GL_DEPTH_ATTACHMENT;
        GL().glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
    }
    AdvanceBufferPoolFrame();
    GfxDevice::EndFrame();
}

void GfxDeviceGLES30::ReloadResources()
{
    // Tested directly, since GetImmediateMode would create the object merely to reset it.
    if (m_Immediate)
        m_Immediate->ForgetLostBuffers();
    RecreateSkinningAfterContextLoss();
    m_UniformBuffers.RecreateAfterContextLoss();
    ForgetBufferPool();
    RecreateVBOs();
    GetDynamicVBO().Recreate();
    // The fixed-function programs go before the shaders are built again: a
    // shader or program of the new context may take the name of a lost one.
    ClearFixedFunctionCaches();
    ReloadGraphicsResources(7);
    AbandonFramebufferCache();
    InvalidateState();
}
