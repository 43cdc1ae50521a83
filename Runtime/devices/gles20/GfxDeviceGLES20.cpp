/*
 * Builds the OpenGL ES 2.0 device over its context and carries it through frames, context
 * replacement and teardown. The constructor makes m_DefaultKey the screen's combination and starts
 * the active and bound keys from it. BeginFrame returns to that key and clears m_BoundIsCurrent,
 * so the frame's first clear, draw or read goes through the late bind. ReloadResources drops the
 * names of the lost context before it reloads the graphics resources and invalidates the cached
 * state last.
 */
#include "Runtime/devices/gles20/GfxDeviceGLES20.h"

#include <algorithm>

#include "Platform/OpenGLES/GLESContext.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles20/GraphicsCapsGLES20.h"

GfxDeviceGLES20* CreateGfxDeviceGLES20()
{
    if (!GLESContextInit(2))
        return nullptr;
    InitCapsGLES20Device(GetGraphicsCaps());
    return new GfxDeviceGLES20();
}

namespace {

constexpr GLESDeviceTraits kTraitsGLES20 = {
    .renderer = GfxRenderer::OpenGLES20,
    .lightModelAmbientName = "glstate_lightmodel_ambient",
    .unsupportedBlendOpWarning = "Blend operations beyond add, subtract, reverse subtract, min and max are not "
                                 "supported by OpenGL ES 2.0; blending with add",
    .fixedFunctionGLSLVersion = 200,
    .programTextKind = GpuProgramTextKind::GLES,
    .programTextPrefixLength = 6,  // "!!GLES"
    .textureStageLimit = &GraphicsCaps::maxTexCoords,
};

}  // namespace

GfxDeviceGLES20::GfxDeviceGLES20() : GfxDeviceGLES(kTraitsGLES20)
{
    // 2048 quads of two triangles each: v+1, v+2, v, v+2, v+3, v.
    m_QuadIndices.resize(2048 * 6);
    for (int quad = 0; quad < 2048; ++quad) {
        const uint16_t v = static_cast<uint16_t>(quad * 4);
        const uint16_t indices[6] = {static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2), v,
                                     static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 3), v};
        // Quad 1 fills slots 6 to 11 with 5, 6, 4, 6, 7, 4. The highest index of all is 2047 * 4 +
        // 3 = 8191, which fits 16 bits.
        std::copy(indices, indices + 6, m_QuadIndices.begin() + quad * 6);
    }
    ConsolePrint("Creating OpenGLES2.0 graphics device\n");
    InvalidateState();
    for (RenderSurfaceGLES20* surface : {&m_BackColor, &m_BackDepth, &m_NoColor, &m_NoDepth}) {
        surface->samples = 1;
        surface->isBackBuffer = true;
    }
    m_BackColor.isColor = true;
    m_NoColor.isColor = true;
    m_DefaultKey.colors[0] = &m_BackColor;
    m_DefaultKey.depth = &m_BackDepth;
    m_ActiveKey = m_DefaultKey;
    m_BoundKey = m_DefaultKey;
    // Name 0 is GL's default framebuffer; with this entry a lookup of the screen's combination
    // finds it instead of making a new one.
    m_Framebuffers[m_DefaultKey] = 0;
    SetBackBufferColorSurface(&m_BackColor);
    SetBackBufferDepthSurface(&m_BackDepth);
    GfxDevice::SetRenderTargets(&m_BackColor, &m_BackDepth);
}

GfxDeviceGLES20::~GfxDeviceGLES20()
{
    m_StreamingVBO.reset();
    if (m_QuadIndexBuffer != 0)
        GL().glDeleteBuffers(1, &m_QuadIndexBuffer);
    ClearFixedFunctionCaches();
    // Each pass starts again at begin(), so FreeSurface has to take the surface out of m_Surfaces
    // or the loop would not end.
    while (!m_Surfaces.empty())
        FreeSurface(*m_Surfaces.begin());
}

void GfxDeviceGLES20::BeginFrame()
{
    GfxDevice::BeginFrame();
    m_BackColor.clearOnBind = 1;
    m_BackDepth.clearOnBind = 1;
    m_ActiveKey = m_DefaultKey;
    // Forces a new bind even if the screen is still bound; without it the clearOnBind flags set
    // above would not be acted on.
    m_BoundIsCurrent = false;
    GfxDevice::SetRenderTargets(&m_BackColor, &m_BackDepth);
}

void GfxDeviceGLES20::EndFrame()
{
    // Depth is dropped only while the screen's depth is really bound, not merely asked for; colour
    // is kept.
    if (m_BoundIsCurrent && m_BoundKey.depth == &m_BackDepth)
        Discard(false, true);
    EndFrameReuploadGLES20();
    GfxDevice::EndFrame();
}

void GfxDeviceGLES20::ReloadResources()
{
    RecreateVBOs();
    if (m_StreamingVBO != nullptr)
        m_StreamingVBO->Recreate();
    // The old context's names are gone with it. The fixed-function programs
    // go before the shaders are built again: a program of the new context may
    // take the name of a lost one.
    ForgetFixedFunctionCaches();
    m_QuadIndexBuffer = 0;
    ReloadGraphicsResources(7);
    ClearFramebufferCache();
    // Comes after the framebuffer cache is emptied, because on the current device it binds the
    // pending target and must not find a framebuffer name of the lost context.
    InvalidateState();
}

