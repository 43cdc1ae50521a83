#include "Runtime/devices/gles/GfxDeviceGLES30.h"

#include "Platform/OpenGLES/GLESContext.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/devices/gles/FixedFunctionProgramGLES.h"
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
    if (!StartGLESRendering(3))
        return nullptr;
    InitCapsGLES30Device(GetGraphicsCaps());
    return new GfxDeviceGLES30();
}

GfxDeviceGLES30::GfxDeviceGLES30() : GfxThreadableDevice(GfxRenderer::OpenGLES30)
{
    m_World.MakeIdentity();
    m_Projection.MakeIdentity();
    m_WorldView.MakeIdentity();
    ConsolePrint("Creating OpenGL ES 3.0 graphics device\n");
    InvalidateState();
    m_IsThreadable = true;
    m_UsesOpenGLTextureCoords = true;
    m_UsesHalfTexelOffset = false;
    m_CurrentBlend = nullptr;
    m_CurrentStencil = nullptr;
    m_CurrentRaster = nullptr;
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

void GfxDeviceGLES30::ClearFixedFunctionCaches()
{
    for (auto& [state, shader] : m_FFVertexShaders)
        GL().glDeleteShader(shader);
    for (auto& [state, shader] : m_FFFragmentShaders)
        GL().glDeleteShader(shader);
    m_FFPrograms.clear();
    m_FFVertexShaders.clear();
    m_FFFragmentShaders.clear();
}

void GfxDeviceGLES30::BeginFrame()
{
    GfxDevice::BeginFrame();
    if (!GetGraphicsCaps().clearAtFrameStart)
        return;
    if (m_CurrentFramebuffer != m_DefaultFramebuffer)
        BindDefaultTarget();
    const bool scissor = m_ScissorEnabled == 1;
    if (scissor)
        GL().glDisable(GL_SCISSOR_TEST);
    GL().glViewport(0, 0, 4096, 4096);
    GL().glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    GL().glClearStencil(0);
    GL().glClearDepthf(1.0f);
    GL().glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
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

bool GfxDeviceGLES30::HandleInvalidState()
{
    bool reload = false;
    if (!CheckGLESContext(reload))
        return false;
    if (reload)
        ReloadResources();
    InvalidateState();
    return true;
}

void GfxDeviceGLES30::FinishRendering()
{
    GL().glFinish();
}

void GfxDeviceGLES30::AcquireThreadOwnership()
{
    AcquireGLESContext();
}

void GfxDeviceGLES30::ReleaseThreadOwnership()
{
    ReleaseGLESContext();
}

void GfxDeviceGLES30::ReloadResources()
{
    if (m_Immediate)
        m_Immediate->ForgetLostBuffers();
    RecreateSkinningAfterContextLoss();
    m_UniformBuffers.RecreateAfterContextLoss();
    ForgetBufferPool();
    const ListElement& head = GetVBOList();
    for (ListElement* element = head.GetNext(); element != &head; element = element->GetNext())
        static_cast<VBO*>(element)->Recreate();
    GetDynamicVBO().Recreate();
    // The fixed-function programs go before the shaders are built again: a
    // shader or program of the new context may take the name of a lost one.
    ClearFixedFunctionCaches();
    ReloadGraphicsResources(7);
    AbandonFramebufferCache();
    InvalidateState();
}
