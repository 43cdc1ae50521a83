#include "Runtime/devices/GfxDevice.h"

#include <algorithm>
#include <cstring>

#include "Platform/System/MonotonicClock.h"
#include "Runtime/player/PlayerSurfaceBridges.h"

// A surface record the null device made: the common part and what the Metal
// surface keeps beside it.
struct GfxDevice::OwnedSurface : RenderSurfaceBase {
    void* nativeTexture = nullptr;
    void* userData = nullptr;
    int framebuffer = 0;
};

namespace {

GfxDevice* g_InstalledDevice = nullptr;
bool g_NullDeviceCreated = false;

GfxDevice& NullDevice()
{
    static GfxDevice device;
    return device;
}

constexpr int kMaxMetalSamples = 4;

}  // namespace

GfxDevice::GfxDevice(GfxRenderer renderer) : m_Renderer(renderer) {}

GfxDevice::~GfxDevice()
{
    for (OwnedSurface* surface : m_OwnedSurfaces)
        delete surface;
}

void GfxDevice::PresentFrame()
{
    PlayerApi::PresentFrame();
}

void GfxDevice::ResetFrameStatistics()
{
    m_FrameStats.ClearFrameCounters();
}

void GfxDevice::BeginFrameStatistics()
{
    m_FrameStats.timingActive = true;
    m_FrameStats.frameStartTime = MonotonicSecondsSinceStart();
}

bool GfxDevice::ReadbackImage(int /*x*/, int /*y*/, int width, int height, uint8_t* destination)
{
    if (width <= 0 || height <= 0 || destination == nullptr)
        return false;
    std::memset(destination, 0, static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
    return true;
}

// ---- Render surfaces ----

RenderSurfaceHandle GfxDevice::SurfaceToFill(RenderSurfaceHandle surface)
{
    if (surface != nullptr)
        return surface;
    OwnedSurface* made = new OwnedSurface();
    m_OwnedSurfaces.push_back(made);
    return made;
}

GfxDevice::OwnedSurface* GfxDevice::FindOwned(RenderSurfaceHandle surface) const
{
    const auto found = std::find(m_OwnedSurfaces.begin(), m_OwnedSurfaces.end(), surface);
    return found != m_OwnedSurfaces.end() ? *found : nullptr;
}

void GfxDevice::ForgetSurface(RenderSurfaceHandle surface)
{
    for (SurfacePair* pair : {&m_BackBuffer, &m_Active, &m_Present}) {
        if (pair->color == surface)
            pair->color = nullptr;
        if (pair->depth == surface)
            pair->depth = nullptr;
    }
    const auto found = std::find(m_OwnedSurfaces.begin(), m_OwnedSurfaces.end(), surface);
    if (found == m_OwnedSurfaces.end())
        return;
    delete *found;
    m_OwnedSurfaces.erase(found);
}

void GfxDevice::MakeBackBuffer(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    m_BackBuffer = {color, depth};
    if (color != nullptr)
        m_FrameStats.SetScreenParams(color->width, color->height, -1, -1, -1, std::max(color->samples, 0));
}

RenderSurfaceHandle GfxDevice::CreateColorSurfaceGLES(GLESDeviceLayer /*layer*/, RenderSurfaceHandle surface,
                                                      const GLESSurfaceParams& params)
{
    RenderSurfaceHandle filled = SurfaceToFill(surface);
    FillRenderSurface(*filled, params.width, params.height, params.samples, true);
    filled->isBackBuffer = params.isBackBuffer;
    return filled;
}

RenderSurfaceHandle GfxDevice::CreateDepthSurfaceGLES(GLESDeviceLayer /*layer*/, RenderSurfaceHandle surface,
                                                      const GLESSurfaceParams& params)
{
    RenderSurfaceHandle filled = SurfaceToFill(surface);
    FillRenderSurface(*filled, params.width, params.height, params.samples, false);
    filled->isBackBuffer = params.isBackBuffer;
    return filled;
}

void GfxDevice::DestroyRenderSurfaceGLES(GLESDeviceLayer /*layer*/, RenderSurfaceHandle surface)
{
    ForgetSurface(surface);
}

void GfxDevice::SetRenderSurfaceGLES(GLESDeviceLayer /*layer*/, RenderSurfaceHandle color, RenderSurfaceHandle depth,
                                     int framebuffer)
{
    for (RenderSurfaceHandle surface : {color, depth})
        if (OwnedSurface* owned = FindOwned(surface))
            owned->framebuffer = framebuffer;
}

void GfxDevice::SetBackBufferGLES(GLESDeviceLayer /*layer*/, RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    MakeBackBuffer(color, depth);
    m_Active = SurfacePair();
}

RenderSurfaceHandle GfxDevice::CreateSurfaceRecordMTL()
{
    return SurfaceToFill(nullptr);
}

RenderSurfaceHandle GfxDevice::FillMetalSurface(RenderSurfaceHandle surface, void* texture, void* userData,
                                                const MTLSurfaceDesc& desc, bool isColor)
{
    RenderSurfaceHandle filled = SurfaceToFill(surface);
    FillRenderSurface(*filled, desc.width, desc.height, std::clamp(desc.samples, 1, kMaxMetalSamples), isColor);
    if (OwnedSurface* owned = FindOwned(filled)) {
        owned->nativeTexture = texture;
        owned->userData = userData;
    }
    return filled;
}

RenderSurfaceHandle GfxDevice::CreateColorSurfaceMTL(RenderSurfaceHandle surface, void* texture, void* userData,
                                                     const MTLSurfaceDesc& desc)
{
    return FillMetalSurface(surface, texture, userData, desc, true);
}

RenderSurfaceHandle GfxDevice::CreateDepthSurfaceMTL(RenderSurfaceHandle surface, void* texture, void* userData,
                                                     const MTLSurfaceDesc& desc)
{
    return FillMetalSurface(surface, texture, userData, desc, false);
}

void GfxDevice::DestroyRenderSurfaceMTL(RenderSurfaceHandle surface)
{
    ForgetSurface(surface);
}

void GfxDevice::SetBackBufferMTL(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    MakeBackBuffer(color, depth);
}

void GfxDevice::BeginFrameMTL(void* /*commandBuffer*/)
{
    BeginFrame();
}

void GfxDevice::EndFrameMTL(void* /*drawable*/)
{
    EndFrame();
}

void GfxDevice::SetPresentSurfacesMTL(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    m_Present = {color, depth};
}

void GfxDevice::SetRenderTargets(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    if (m_Active.color != color || m_Active.depth != depth)
        ++m_FrameStats.renderTargetChanges;
    m_Active = {color, depth};
}

void GfxDevice::BlitLowerResolutionMTL(uint32_t /*textureID*/, void* /*drawableTexture*/, int /*renderedWidth*/,
                                       int /*renderedHeight*/, int /*screenWidth*/, int /*screenHeight*/)
{
    // The blit renders into the back buffer.
    SetRenderTargets(m_BackBuffer.color, m_BackBuffer.depth);
}

void GfxDevice::BlitLowerResolutionGLES(uint32_t /*textureID*/, uint32_t /*glTextureName*/, int /*renderedWidth*/,
                                        int /*renderedHeight*/, int /*screenWidth*/, int /*screenHeight*/)
{
}

// ---- The current device ----

GfxDevice& CurrentGfxDevice()
{
    if (g_InstalledDevice != nullptr)
        return *g_InstalledDevice;
    g_NullDeviceCreated = true;
    return NullDevice();
}

bool IsGfxDeviceCreated()
{
    return g_InstalledDevice != nullptr || g_NullDeviceCreated;
}

bool CreateGfxDeviceForRenderer(int apiCode)
{
    const GfxRenderer renderer = RendererForApiCode(apiCode);
    if (renderer == GfxRenderer::None)
        return false;
    NullDevice().m_Renderer = renderer;
    g_NullDeviceCreated = true;
    return true;
}

void SetGfxDevice(GfxDevice* device)
{
    g_InstalledDevice = device;
}
