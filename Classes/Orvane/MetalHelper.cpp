/*
 * Builds a display's Metal textures and the engine surfaces over them, and carries each frame from
 * the layer's drawable to a committed command buffer. Colour and depth textures must exist before
 * the engine surfaces, which are made over whatever the record holds at that moment. Whether
 * targetColorRT and targetAAColorRT are null then steers the frame steps: it tells them where the
 * drawable is bound and whether a blit is needed. Within a frame the drawable is acquired at the
 * start, scheduled by the present step, dropped by the end step, and the buffer is committed at
 * teardown. The displays share one frame counter and the device's current command buffer.
 */
#include "Classes/Orvane/MetalHelper.h"

#include <atomic>

#include "Classes/Orvane/CVTextureCache.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Platform/Metal/MetalCommandBuffer.h"
#include "Platform/Metal/MetalLayer.h"
#include "Platform/Metal/MetalPlatform.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Runtime/devices/metal/MetalClasses.h"
#include "Runtime/devices/metal/MetalEntryPoints.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/player/PlayerSurfaceBridges.h"

namespace {

constexpr const char* kMetalHelperFile = "Classes/Orvane/MetalHelper";

// Numbers the frames handed to the Metal device. The command buffers'
// completion threads read the value their handler was given, so the counter
// is incremented with a barrier.
std::atomic<int32_t> g_FrameCounter{0};

// The framework's texture descriptor class, looked up once it exists.
bool HaveTextureDescriptorClass()
{
    // Only a found class sticks: while the bundle or the class is missing the pointer stays null,
    // and the next call looks it up again.
    static const char* descriptorClass = nullptr;
    if (descriptorClass == nullptr)
        if (const MetalBundle* bundle = MetalFrameworkBundle())
            descriptorClass = bundle->classNamed("MTLTextureDescriptor");
    return HaveMetalClass(descriptorClass, "MTLTextureDescriptor");
}

// A one-level texture of the device, labelled when a label is given; null
// without a device or the descriptor class.
mtl::TextureRef MakeTexture(mtl::Device* device, mtl::PixelFormat format, uint32_t width, uint32_t height,
                            int32_t samples, const char* label)
{
    if (device == nullptr || !HaveTextureDescriptorClass())
        return nullptr;
    mtl::TextureDescriptor desc;
    // Type and sample count must agree, so both use the same test: 0 or 1 samples give a plain 2D
    // texture with a count of 1, 4 samples give a multisample texture with a count of 4.
    desc.textureType = samples > 1 ? mtl::TextureType::Type2DMultisample : mtl::TextureType::Type2D;
    desc.pixelFormat = format;
    desc.width = static_cast<int>(width);
    desc.height = static_cast<int>(height);
    desc.depth = 1;
    desc.arrayLength = 1;
    desc.mipmapLevelCount = 1;
    desc.sampleCount = samples > 1 ? samples : 1;
    mtl::TextureRef texture = device->newTexture(desc);
    if (texture != nullptr && label != nullptr)
        texture->setLabel(label);
    return texture;
}

MTLSurfaceDesc TargetDesc(const OrvaneDisplaySurfaceMTL& surface)
{
    return {static_cast<int32_t>(surface.targetW), static_cast<int32_t>(surface.targetH), surface.msaaSamples};
}

// The count is 1 whatever msaaSamples says, because a layer's drawables are single-sampled;
// multisampled content reaches them by a resolve or a blit.
MTLSurfaceDesc SystemDesc(const OrvaneDisplaySurfaceMTL& surface)
{
    return {static_cast<int32_t>(surface.systemW), static_cast<int32_t>(surface.systemH), 1};
}

RenderSurfaceMetal* AsMetal(RenderSurfaceHandle surface)
{
    return static_cast<RenderSurfaceMetal*>(surface);
}

// The main display's record, null before it has one.
OrvaneDisplaySurfaceMTL* MainDisplaySurface()
{
    if (!DisplayManager::Exists())
        return nullptr;
    const DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    return main != nullptr && main->Surface() != nullptr ? main->SurfaceMTL() : nullptr;
}

bool HasRenderPair(const OrvaneDisplaySurfaceMTL& surface)
{
    return surface.renderColorBuffer != nullptr && surface.renderDepthBuffer != nullptr;
}

// The render pair when both exist, else the system pair.
void ChooseFramePair(const OrvaneDisplaySurfaceMTL& surface, RenderSurfaceHandle& color, RenderSurfaceHandle& depth)
{
    // One test picks both handles, so colour and depth come from the same pair and a colour
    // surface is not matched with a depth surface of another size.
    const bool render = HasRenderPair(surface);
    color = render ? surface.renderColorBuffer : surface.systemColorBuffer;
    depth = render ? surface.renderDepthBuffer : surface.systemDepthBuffer;
}

// Takes the handle by reference so that the record's own field is cleared, and a repeated destroy
// passes null instead of a dead handle.
void DestroySurface(RenderSurfaceHandle& surface)
{
    PlayerApi::DestroySurfaceMTL(surface);
    surface = nullptr;
}

}  // namespace

void InitRenderingMTL()
{
    SurfaceFeatureFlags().msaaSupported = true;
}

void CreateSystemRenderingSurfaceMTL(OrvaneDisplaySurfaceMTL* surface)
{
    DestroySystemRenderingSurfaceMTL(surface);
    if (mtl::MetalLayer* layer = surface->layer) {
        // Drawables are presented through the command buffer in PresentMTL, so they need not wait
        // for a layer transaction.
        layer->presentsWithTransaction = false;
        layer->drawsAsynchronously = true;
        layer->backgroundColor = {0.0, 0.0, 0.0, 1.0};
        // The same device makes the off-screen and depth textures, which lets a drawable be used
        // in one pass with them.
        layer->device = surface->device;
        // Must stay equal to kColor in CreateRenderingSurfaceMTL: without an off-screen target the
        // multisample texture resolves straight into the drawable, and Metal wants the same format
        // on both sides of a resolve.
        layer->pixelFormat = mtl::PixelFormat::BGRA8Unorm;
        // Not framebuffer-only: a drawable can be read back.
        layer->framebufferOnly = false;
        // The layer's drawables have the screen's pixel size.
        layer->drawableSize = {static_cast<int>(surface->systemW), static_cast<int>(surface->systemH), 1};
    }
    surface->colorFormat = static_cast<uint32_t>(mtl::PixelFormat::BGRA8Unorm);
    // Other displays keep their queue in their record only. The test does not depend on the layer,
    // so the queue is handed over even when the record has none.
    if (surface == MainDisplaySurface())
        SetMainDisplayCommandQueue(surface->commandQueue);
}

void DestroySystemRenderingSurfaceMTL(OrvaneDisplaySurfaceMTL* surface)
{
    surface->drawableTex.reset();
}

void CreateRenderingSurfaceMTL(OrvaneDisplaySurfaceMTL* surface)
{
    // The null tests below rely on this: a texture left from an earlier size would pass for a
    // fresh one and suppress the device's own.
    DestroyRenderingSurfaceMTL(surface);
    constexpr mtl::PixelFormat kColor = mtl::PixelFormat::BGRA8Unorm;
    // A 1024x768 rendering size on a 2048x1536 screen makes a target. Equal sizes make none unless
    // the video texture cache is asked for, and the frame is then drawn or resolved into the
    // drawable itself.
    if (surface->targetW != surface->systemW || surface->targetH != surface->systemH || surface->useCVTextureCache) {
        if (surface->useCVTextureCache)
            surface->cvTextureCache = CreateCVTextureCache();
        if (surface->cvTextureCache != nullptr) {
            surface->cvTextureCacheTexture =
                CreatePixelBufferAndTexture(surface->cvTextureCache, static_cast<int>(surface->targetW),
                                            static_cast<int>(surface->targetH), &surface->cvPixelBuffer);
            // The cache answers with a plain pointer; shared_from_this joins the texture's
            // existing ownership instead of starting a second one.
            if (mtl::Texture* texture = GetMetalTextureFromCVTextureCache(surface->cvTextureCacheTexture))
                surface->targetColorRT = texture->shared_from_this();
        }
        // Without a cache, or when it made no texture, the device makes it.
        if (surface->targetColorRT == nullptr)
            surface->targetColorRT =
                MakeTexture(surface->device, kColor, surface->targetW, surface->targetH, 1, nullptr);
        if (surface->targetColorRT != nullptr)
            surface->targetColorRT->setLabel("targetColorRT");
    }
    // Independent of the target above: at the screen's size with 4 samples this is the only colour
    // texture, and StartFrameRenderingMTL gives it the drawable to resolve into.
    if (surface->msaaSamples > 1)
        surface->targetAAColorRT = MakeTexture(surface->device, kColor, surface->targetW, surface->targetH,
                                               surface->msaaSamples, "targetAAColorRT");
}

void DestroyRenderingSurfaceMTL(OrvaneDisplaySurfaceMTL* surface)
{
    // Lets go of users before sources: the texture references, the cache's texture, the pixel
    // buffer, and last the cache. Clearing each handle keeps a second call from releasing it
    // again.
    surface->targetColorRT.reset();
    surface->targetAAColorRT.reset();
    ReleaseCVTextureCacheTexture(surface->cvTextureCacheTexture);
    surface->cvTextureCacheTexture = nullptr;
    surface->cvPixelBuffer.reset();
    ReleaseCVTextureCache(surface->cvTextureCache);
    surface->cvTextureCache = nullptr;
}

void CreateSharedDepthbufferMTL(OrvaneDisplaySurfaceMTL* surface)
{
    DestroySharedDepthbufferMTL(surface);
    // The depth setting does not change the formats.
    surface->depthRB = MakeTexture(surface->device, mtl::PixelFormat::Depth32Float, surface->targetW,
                                   surface->targetH, surface->msaaSamples, nullptr);
    // Depth and stencil take the colour target's size and sample count, since a Metal pass needs
    // one count across its attachments: with 4 samples, all of them hold 4.
    surface->stencilRB = MakeTexture(surface->device, mtl::PixelFormat::Stencil8, surface->targetW, surface->targetH,
                                     surface->msaaSamples, nullptr);
}

void DestroySharedDepthbufferMTL(OrvaneDisplaySurfaceMTL* surface)
{
    surface->depthRB.reset();
    surface->stencilRB.reset();
}

void CreateEngineRenderSurfacesMTL(OrvaneDisplaySurfaceMTL* surface)
{
    DestroyEngineRenderSurfacesMTL(surface);
    const MTLSurfaceDesc target = TargetDesc(*surface), system = SystemDesc(*surface);
    // The multisample texture is tested first because it is the one drawn into. The target is then
    // its resolve destination, or null at the screen's size until a drawable arrives.
    if (surface->targetAAColorRT != nullptr)
        surface->renderColorBuffer = PlayerApi::CreateColorSurfaceMTL(nullptr, surface->targetAAColorRT.get(),
                                                                      surface->targetColorRT.get(), target);
    else if (surface->targetColorRT != nullptr)
        surface->renderColorBuffer =
            PlayerApi::CreateColorSurfaceMTL(nullptr, surface->targetColorRT.get(), nullptr, target);
    else  // it receives each frame's drawable
        surface->renderColorBuffer = PlayerApi::InitSurfaceDescMTL(nullptr, true, system);
    // The frame steps rebind colour only, so remade depth textures reach the engine only when this
    // step runs again.
    surface->renderDepthBuffer =
        PlayerApi::CreateDepthSurfaceMTL(nullptr, surface->depthRB.get(), surface->stencilRB.get(), target);
    // The system pair exists only alongside a target; PreparePresentMTL asserts that and blits
    // through it.
    if (surface->targetColorRT != nullptr) {
        surface->systemColorBuffer = PlayerApi::InitSurfaceDescMTL(nullptr, true, system);
        surface->systemDepthBuffer = PlayerApi::InitSurfaceDescMTL(nullptr, false, system);
    }
}

void DestroyEngineRenderSurfacesMTL(OrvaneDisplaySurfaceMTL* surface)
{
    DestroySurface(surface->renderColorBuffer);
    DestroySurface(surface->renderDepthBuffer);
    DestroySurface(surface->systemColorBuffer);
    DestroySurface(surface->systemDepthBuffer);
}

// ---- Frames ----

void PrepareFrameRenderingMTL()
{
    // fetch_add returns the old value, hence the + 1: the first frame is number 1. The count
    // advances even when the main display has no surface yet.
    const int32_t frame = g_FrameCounter.fetch_add(1, std::memory_order_acq_rel) + 1;
    const OrvaneDisplaySurfaceMTL* main = MainDisplaySurface();
    if (main == nullptr)
        return;
    RenderSurfaceHandle color, depth;
    ChooseFramePair(*main, color, depth);
    MetalBeginFrame(AsMetal(color), AsMetal(depth), frame);
}

void StartFrameRenderingMTL(OrvaneDisplaySurfaceMTL* surface)
{
    surface->drawable = surface->layer != nullptr ? surface->layer->nextDrawable() : nullptr;
    // Leaves drawable null, which PresentMTL takes as nothing to show, and leaves the engine's
    // back buffer as it was.
    if (surface->drawable == nullptr)
        return;
    surface->drawableTex = surface->drawable->texture();
    mtl::Texture* drawable = surface->drawableTex.get();
    // The target is tested before multisampling here, the reverse of the creation step. With both
    // present the resolve already goes into the target, so the drawable belongs to the system
    // surface; the other order would resolve past the target.
    if (surface->targetColorRT != nullptr)
        surface->systemColorBuffer =
            PlayerApi::CreateColorSurfaceMTL(surface->systemColorBuffer, drawable, nullptr, SystemDesc(*surface));
    else if (surface->targetAAColorRT != nullptr)
        surface->renderColorBuffer = PlayerApi::CreateColorSurfaceMTL(
            surface->renderColorBuffer, surface->targetAAColorRT.get(), drawable, TargetDesc(*surface));
    else
        surface->renderColorBuffer =
            PlayerApi::CreateColorSurfaceMTL(surface->renderColorBuffer, drawable, nullptr, TargetDesc(*surface));
    RenderSurfaceHandle color, depth;
    // With a target this still picks the render pair, so the engine draws off-screen and the
    // drawable is first written by the blit in PreparePresentMTL.
    ChooseFramePair(*surface, color, depth);
    PlayerApi::SetBackBufferMTL(color, depth);
}

void EndFrameRenderingMTL(OrvaneDisplaySurfaceMTL* surface)
{
    // A layer has a small pool of drawables, and holding one past its frame can keep nextDrawable
    // waiting. This must follow PresentMTL, which reads the field.
    surface->drawableTex.reset();
    surface->drawable.reset();
}

void TeardownFrameRenderingMTL()
{
    if (MetalCurrentCommandBuffer() == nullptr)
        return;
    // Metal does not accept a commit while an encoder is still open on the buffer.
    MetalEndEncoding();
    mtl::CommandBufferRef buffer = MetalTakeCommandBuffer();
    // Read now and captured by value, because the handler runs later on another thread, when the
    // counter may already be at a following frame. The handler has to be added before the commit.
    const int32_t frame = g_FrameCounter.load(std::memory_order_acquire);
    buffer->addCompletedHandler([frame](mtl::CommandBuffer&) { MetalFrameCompleted(frame); });
    buffer->commit();
}

void PreparePresentMTL(OrvaneDisplaySurfaceMTL* surface)
{
    // Done before the system pair is set below, so with a target the capture meets the image at
    // the rendering size, not the scaled one.
    if (surface->screenshotSource && PlayerApi::IsScreenshotRequested()) {
        RenderSurfaceHandle color, depth;
        ChooseFramePair(*surface, color, depth);
        MetalSetRenderTargetsDirect(AsMetal(color), AsMetal(depth));
        PlayerApi::CaptureScreenshotIfRequested();
    }
    // Without a target the frame went into the drawable already, so there is nothing to blit, but
    // the plug-ins are still told.
    if (surface->targetColorRT == nullptr) {
        CallRenderDelegate(RenderDelegateSelector::onFrameResolved);
        return;
    }
    if (surface->systemColorBuffer == nullptr || surface->systemDepthBuffer == nullptr)
        HandleAssertionFailure(kMetalHelperFile, __LINE__,
                               "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
    // The system pair becomes both the back buffer and the current render targets, so the blit
    // lands in the drawable. It stays the back buffer until a later frame step sets another.
    PlayerApi::SetBackBufferMTL(surface->systemColorBuffer, surface->systemDepthBuffer);
    MetalSetRenderTargetsDirect(AsMetal(surface->systemColorBuffer), AsMetal(surface->systemDepthBuffer));
    PlayerApi::BlitLowerResolutionMTL(surface->targetColorRT.get(), static_cast<int>(surface->targetW),
                                      static_cast<int>(surface->targetH), static_cast<int>(surface->systemW),
                                      static_cast<int>(surface->systemH));
    CallRenderDelegate(RenderDelegateSelector::onFrameResolved);
}

void PresentMTL(OrvaneDisplaySurfaceMTL* surface)
{
    if (surface->drawable == nullptr)
        return;
    // Has to come before TeardownFrameRenderingMTL commits the buffer, as Metal takes
    // presentations only on an uncommitted one. With no current buffer nothing is scheduled.
    if (mtl::CommandBuffer* buffer = MetalCurrentCommandBuffer())
        buffer->presentDrawable(surface->drawable);
}
