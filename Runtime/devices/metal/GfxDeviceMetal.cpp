/*
 * Drives Metal render passes for the graphics device through one shared render context, which
 * moves through three states. Setting targets gives kTargetsSet, the first clear or draw opens an
 * encoder (kEncoderOpen), and MetalEndEncoding closes it (kEncoderEnded) until targets are set
 * again. Opening is delayed so that a leading clear can become the load action of the pass. The
 * free entry points start a frame, hand over its command buffer and record its completion, while
 * the device class keeps cached state that has to be forgotten whenever the targets change or a
 * frame is presented.
 */
#include "Runtime/devices/metal/GfxDeviceMetal.h"

#include <algorithm>
#include <cstring>

#include "Platform/Metal/MetalPlatform.h"
#include "Platform/UIKit/DisplayFunctions.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/devices/DrawHelpers.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/metal/MetalClasses.h"
#include "Runtime/devices/metal/MetalEntryPoints.h"
#include "Runtime/devices/metal/MetalVBO.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/rendering/CameraRegistry.h"

namespace {

// Created on first use by GetMetalRenderContext and then reset in place, so pointers to its
// backbuffer surfaces stay valid across resets.
MetalRenderContext* g_Context = nullptr;

// The renderer check is what makes the downcast valid. With no device, or one of another renderer,
// the result is null and the entry points that ask for it do nothing.
GfxDeviceMetal* CurrentMetalDevice()
{
    GfxDevice* device = CurrentRealGfxDevice();
    return device != nullptr && device->GetRenderer() == GfxRenderer::Metal ? static_cast<GfxDeviceMetal*>(device)
                                                                             : nullptr;
}

// Keeps an existing buffer, so it can be called at any point of a frame. Without a command queue
// the buffer stays null, which MetalBeginRenderPass tests for.
void EnsureCommandBuffer(MetalRenderContext& context)
{
    if (context.commandBuffer == nullptr)
        if (mtl::CommandQueue* queue = MainDisplayCommandQueue())
            context.commandBuffer = queue->commandBuffer();
}

void ResetBackbuffer(RenderSurfaceMetal& surface, bool isColor)
{
    surface = RenderSurfaceMetal();
    surface.samples = 1;
    surface.isColor = isColor;
    surface.isBackBuffer = true;
}

// A requested clear wins over a discard, since a cleared attachment needs no old contents. With
// only kClearColor requested, colour gets Clear while depth gets DontCare if it was marked
// discarded and Load otherwise.
mtl::LoadAction LoadFor(bool clear, const RenderSurfaceMetal& surface)
{
    if (clear)
        return mtl::LoadAction::Clear;
    return surface.loadAction == RenderSurfaceBase::kLoadDiscard ? mtl::LoadAction::DontCare : mtl::LoadAction::Load;
}

// Covers the whole mip level being rendered: a 1024x512 surface at mip level 2 gives 256x128.
// Without a first colour target both rectangles are 0x0. Only the context copies change here; the
// encoder receives them when the next pass opens.
void SetContextRectsFromTargets(MetalRenderContext& context)
{
    const RenderSurfaceMetal* color = context.targets.colors[0];
    const int width = color != nullptr ? color->width >> context.targets.mipLevel : 0;
    const int height = color != nullptr ? color->height >> context.targets.mipLevel : 0;
    const int32_t rect[4] = {0, 0, width, height};
    std::memcpy(context.viewport, rect, sizeof rect);
    std::memcpy(context.scissor, rect, sizeof rect);
}

// The old encoder has to end before the targets are replaced, because MetalEndEncoding reads the
// old colour target to build its mipmaps. The state is written afterwards, since ending an encoder
// leaves kEncoderEnded behind.
void MakeTargetsCurrent(MetalRenderContext& context, const MetalTargetSet& set)
{
    MetalEndEncoding();
    context.targets = set;
    context.encoderState = MetalRenderContext::kTargetsSet;
    SetContextRectsFromTargets(context);
}

}  // namespace

// ---- Render context ----

MetalTargetSet MakeMetalTargetSet(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth, int mipLevel,
                                  int face)
{
    MetalTargetSet set;
    // SameMetalTargets compares raw bytes, so unused colour slots and any padding must hold zeros,
    // or equal sets would compare as different.
    std::memset(&set, 0, sizeof set);
    // A count of 6 becomes 4, the number of colour slots, and a negative one becomes 0. With 0 the
    // colors array is never read and may be null.
    count = std::clamp(count, 0, 4);
    for (int i = 0; i < count; ++i)
        set.colors[i] = static_cast<RenderSurfaceMetal*>(colors[i]);
    set.depth = static_cast<RenderSurfaceMetal*>(depth);
    set.count = count;
    set.mipLevel = mipLevel;
    set.face = std::clamp(face, 0, 5);
    return set;
}

// Compares surface addresses, not their contents: two sets naming the same surface object are
// equal even if its texture was replaced. It relies on both sets having been built by
// MakeMetalTargetSet.
bool SameMetalTargets(const MetalTargetSet& a, const MetalTargetSet& b)
{
    return std::memcmp(&a, &b, sizeof(MetalTargetSet)) == 0;
}

MetalRenderContext& GetMetalRenderContext()
{
    if (g_Context == nullptr) {
        g_Context = new MetalRenderContext();
        ResetBackbuffer(g_Context->backbufferColor, true);
        ResetBackbuffer(g_Context->backbufferDepth, false);
    }
    return *g_Context;
}

// Drops the encoder without ending it, so a caller with an open encoder must call endEncoding
// first, as the device destructor does. The device pointer is cleared too and has to be assigned
// after this call.
void ResetMetalRenderContext()
{
    MetalRenderContext& context = GetMetalRenderContext();
    context.device = nullptr;
    context.encoder.reset();
    context.commandBuffer.reset();
    context.encoderState = MetalRenderContext::kTargetsSet;
    context.targets = MakeMetalTargetSet(0, nullptr, nullptr, 0, 0);
    std::memset(context.viewport, 0, sizeof context.viewport);
    std::memset(context.scissor, 0, sizeof context.scissor);
    ResetBackbuffer(context.backbufferColor, true);
    ResetBackbuffer(context.backbufferDepth, false);
    context.currentFrameIndex = 0;
    context.completedFrameIndex.store(0);
}

// ---- Entry points ----

void MetalBeginFrame(RenderSurfaceMetal* color, RenderSurfaceMetal* depth, int frameIndex)
{
    GfxDeviceMetal* device = CurrentMetalDevice();
    if (device == nullptr)
        return;
    MetalRenderContext& context = GetMetalRenderContext();
    EnsureCommandBuffer(context);
    MetalSetBackbufferSurfaces(color, depth);
    // Set after the surfaces are copied in, because the copy overwrites the load action. The first
    // pass of the frame then need not load the previous frame's pixels.
    context.backbufferColor.loadAction = RenderSurfaceBase::kLoadDiscard;
    context.backbufferDepth.loadAction = RenderSurfaceBase::kLoadDiscard;
    RenderSurfaceHandle colors[1] = {&context.backbufferColor};
    device->SetRenderTargets(1, colors, &context.backbufferDepth, 0, 0);
    device->MetalDeviceFrameStart(frameIndex);
    context.currentFrameIndex = frameIndex;
}

// Ownership passes to the caller, and EnsureCommandBuffer makes a new buffer for later work. Any
// open encoder should be ended before the buffer is committed, which PresentFrame does through
// MetalEndEncoding.
mtl::CommandBufferRef MetalTakeCommandBuffer()
{
    if (CurrentMetalDevice() == nullptr)
        return nullptr;
    return std::move(GetMetalRenderContext().commandBuffer);
}

// The release store pairs with the acquire load in MetalCompletedFrameIndex: a thread that reads
// this index also sees what was written before it was stored.
void MetalFrameCompleted(int frameIndex)
{
    GetMetalRenderContext().completedFrameIndex.store(frameIndex, std::memory_order_release);
}

int MetalCompletedFrameIndex()
{
    return GetMetalRenderContext().completedFrameIndex.load(std::memory_order_acquire);
}

// Copies the surfaces by value into the context, whose addresses serve as the identity of the
// backbuffer. A null argument keeps the current surface, and passing the context's own surface
// skips the self-copy.
void MetalSetBackbufferSurfaces(RenderSurfaceMetal* color, RenderSurfaceMetal* depth)
{
    MetalRenderContext& context = GetMetalRenderContext();
    if (color != nullptr && color != &context.backbufferColor)
        context.backbufferColor = *color;
    if (depth != nullptr && depth != &context.backbufferDepth)
        context.backbufferDepth = *depth;
    // Set after the copies, since a source surface may not carry the flag.
    context.backbufferColor.isBackBuffer = context.backbufferDepth.isBackBuffer = true;
}

// Unlike SetRenderTargets, this neither compares with the current set nor calls InvalidateState,
// so it ends an open encoder even when the targets are the same. A null colour still counts as one
// slot, which the pass then skips.
void MetalSetRenderTargetsDirect(RenderSurfaceMetal* color, RenderSurfaceMetal* depth)
{
    if (CurrentMetalDevice() == nullptr)
        return;
    RenderSurfaceBase* colors[1] = {color};
    MakeTargetsCurrent(GetMetalRenderContext(), MakeMetalTargetSet(1, colors, depth, 0, 0));
}

// Does nothing unless an encoder is open, so callers need not check the state first.
void MetalEndEncoding()
{
    MetalRenderContext& context = GetMetalRenderContext();
    if (context.encoderState != MetalRenderContext::kEncoderOpen)
        return;
    context.encoder->endEncoding();
    context.encoder.reset();
    RenderSurfaceMetal* color = context.targets.colors[0];
    // Both bits are required: a surface that has mip levels but does not ask for generated ones is
    // left alone.
    constexpr uint32_t kAutoMips = RenderSurfaceBase::kFlagMipLevels | RenderSurfaceBase::kFlagGenerateMips;
    if (color != nullptr && color->texture != nullptr && (color->flags & kAutoMips) == kAutoMips &&
        context.commandBuffer != nullptr) {
        // A command buffer allows one active encoder at a time, so the blit can only start after
        // the render encoder has ended.
        auto blit = context.commandBuffer->blitCommandEncoder();
        blit->generateMipmapsForTexture(color->texture);
        blit->endEncoding();
    }
    context.encoderState = MetalRenderContext::kEncoderEnded;
    // Emptying these slots makes a later SetRenderTargets with the same surfaces differ from the
    // stored set, so that it is not skipped and a new pass can begin.
    context.targets.colors[0] = nullptr;
    context.targets.depth = nullptr;
}

// The context keeps ownership. The result is null before the first buffer is made and after
// MetalTakeCommandBuffer.
mtl::CommandBuffer* MetalCurrentCommandBuffer()
{
    return GetMetalRenderContext().commandBuffer.get();
}

// ---- Creation ----

void InitMetalDeviceCaps(const mtl::Device& device)
{
    ConsolePrint("Initializing Metal device caps\n");
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.rendererName = device.name();
    caps.vendorName = "Apple";
    caps.versionString = caps.deviceVersion = caps.driverVersion = "Metal";
    caps.vendorID = caps.deviceID = 0;
    caps.shaderLevel = 30;
    caps.videoMemoryMB = 128;
    caps.maxLights = 8;
    caps.maxAnisoLevel = 16;
    caps.maxTexUnits = caps.maxTexImageUnits = caps.maxTexCoords = 16;
    caps.maxTextureSize = caps.maxCubeMapSize = caps.maxRenderTextureSize = 4096;
    // Must agree with the four colour slots that MakeMetalTargetSet clamps to.
    caps.maxMRTs = 4;
    caps.hasAnisoFilter = caps.hasMipLevelBias = caps.hasMipMaxLevel = caps.hasMultiSample = true;
    caps.hasRenderTextureMips = true;
    caps.hasBlendSquare = caps.hasSeparateAlphaBlend = caps.hasBlendSub = caps.hasBlendMinMax = true;
    for (int format : {14, 30, 31, 32, 33, 41, 42, 43, 44, 45, 46, 47})
        caps.supportsTextureFormat[format] = true;
    caps.supportsTextureFormat[9] = false;
    for (int format : {0, 1, 2, 3, 4, 5, 6, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19})
        caps.supportsRenderTextureFormat[format] = true;
    caps.has3DTextures = true;
    caps.npotSupport = caps.npotRenderTextures = 2;
    caps.hasSRGBReadWrite = true;
    caps.hasNonFullscreenClear = false;
    caps.hasRenderToTexture = caps.hasRenderToCubemap = true;
    caps.hasStencil = caps.hasRenderTargetStencil = caps.hasNativeDepthTexture = true;
    caps.hasStencilInDepthTexture = caps.hasNativeShadowMap = caps.hasTwoSidedStencil = true;
    caps.hasShadowCollectorPass = false;
    caps.clearAtFrameStart = true;
    caps.compressedVertexFormats = false;
    caps.hasHalfFloatVertexFormat = true;
}

// Returns null when no Metal device is selected, though the camera registry has already received
// the window size by then. The caps are filled in before the device constructor runs.
GfxDeviceMetal* CreateMetalGfxDevice()
{
    const HeadlessScreen& screen = GetHeadlessScreen();
    const int width = screen.GetSurfaceWidth(), height = screen.GetSurfaceHeight();
    ConsolePrint("Init: screen size %ix%i\n", width, height);
    if (CameraRegistry* registry = CurrentCameraRegistry())
        registry->SetWindowRect(Rectf(0.0f, 0.0f, float(width), float(height)));
    mtl::Device* device = SelectedMetalDevice();
    if (device == nullptr)
        return nullptr;
    InitMetalDeviceCaps(*device);
    return new GfxDeviceMetal(*device);
}

// ---- Device ----

GfxDeviceMetal::GfxDeviceMetal(mtl::Device& device) : GfxDeviceNull(GfxRenderer::Metal), m_Device(&device)
{
    // The descriptor classes come from the framework bundle at run time.
    ResolveMetalClasses();
    MetalRenderContext& context = GetMetalRenderContext();
    ResetMetalRenderContext();
    // Must follow the reset, which clears this pointer. The destructor compares it with its own
    // device to decide whether the context is still its to reset.
    context.device = m_Device;
    SetBackBufferColorSurface(&context.backbufferColor);
    SetBackBufferDepthSurface(&context.backbufferDepth);
    m_DefaultDepth = CreateDepthState(DepthSetup());
    m_DefaultStencil = CreateStencilState(StencilSetup());
    // Gives every state cache its "nothing set" value before the first draw.
    InvalidateState();
    ResetFrameStats();
    m_IsThreadable = true;
    m_UsesOpenGLTextureCoords = false;
    m_UsesHalfTexelOffset = false;
    SetDeviceSetting(-1);
    m_BackBufferDepthFormat = 2;

    // Sixteen bytes hold exactly the four floats of 1.0 copied in below.
    m_DefaultAttributes = m_Device->newBuffer(16);
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::memcpy(m_DefaultAttributes->contents(), ones, sizeof ones);
    m_FogConstants = m_Device->newBuffer(0x8000);
    m_FogConstants->label = "FogConstantBuffer";
    m_Ring = std::make_unique<MetalConstantRing>(*m_Device);
    m_Ring->BeginFrame(0, MetalCompletedFrameIndex());
    m_World.MakeIdentity();
    m_WorldView.MakeIdentity();
    m_ProjectionAsSet.MakeIdentity();
}

GfxDeviceMetal::~GfxDeviceMetal()
{
    MetalRenderContext& context = GetMetalRenderContext();
    // If another device has taken over the context since, its encoder and buffer are left
    // untouched. Metal requires an encoder to be ended before it is released, hence endEncoding
    // ahead of the reset.
    if (context.device == m_Device) {
        if (context.encoder != nullptr)
            context.encoder->endEncoding();
        ResetMetalRenderContext();
    }
    ReleaseMetalScratchIndexRing();
}

// A new Metal encoder inherits no state from the previous one, so cached values must not make a
// later set look redundant. The caches get values such as null, or -1 for the stencil reference
// and texture IDs. Bound textures and collected immediate vertices are forgotten as well, so they
// have to be supplied after a target change, not before it.
void GfxDeviceMetal::InvalidateState()
{
    m_Blend = nullptr;
    m_Raster = nullptr;
    m_Depth = nullptr;
    m_Stencil = nullptr;
    m_StencilRef = -1;
    m_RasterDirty = m_DepthStencilDirty = true;
    m_LastPipeline = nullptr;
    for (BoundStream& stream : m_Streams)
        stream = BoundStream();
    for (auto& stage : m_BoundTextures)
        std::fill(std::begin(stage), std::end(stage), TextureID(-1));
    m_TexturesPending = false;
    for (int stage = 0; stage < kStages; ++stage) {
        m_Effective[stage] = m_CallerPrograms[stage] = nullptr;
        m_EffectiveParams[stage] = nullptr;
        m_HasArea[stage] = false;
        SetBuiltinParamIndices(stage, nullptr);
        m_BuiltinSource[stage] = nullptr;
    }
    ResetTextureUnits();
    m_ImmediateVertices.clear();
    m_ImmediateCurrent = MetalImmediateVertex();
    m_ImmediateColorSet = false;
}

void GfxDeviceMetal::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    MetalRenderContext& context = GetMetalRenderContext();
    // No pass has begun, so the clear becomes its load action and needs no drawing.
    // MetalBeginRenderPass takes stencil before depth, the reverse of this method, and int and
    // float convert silently if the two are swapped.
    if (context.encoderState == MetalRenderContext::kTargetsSet) {
        MetalBeginRenderPass(clearFlags, color, stencil, depth);
        return;
    }
    if (DrawBlockedByEndedEncoder())
        return;
    // The load actions of an open pass are already fixed, so a clear in the middle of it has to be
    // drawn.
    DrawClearQuad(clearFlags, color);
}

bool GfxDeviceMetal::DrawBlockedByEndedEncoder()
{
    // After the encoder ended no target is set until the next target change:
    // a draw then has nothing to go to.
    if (GetMetalRenderContext().encoderState != MetalRenderContext::kEncoderEnded)
        return false;
    // Warns once and not again for each skipped draw, which could otherwise flood the log.
    if (!m_WarnedEndedEncoder) {
        WarningString("Metal: draw call without render targets after the render pass ended; skipped");
        m_WarnedEndedEncoder = true;
    }
    return true;
}

// Keeps two copies: the member answers GetViewport, and the context's copy is applied by
// MetalBeginRenderPass when no encoder is open yet. An open encoder gets the change at once, with
// the depth range 0 to 1.
void GfxDeviceMetal::SetViewport(int x, int y, int width, int height)
{
    const int rect[4] = {x, y, width, height};
    std::memcpy(m_Viewport, rect, sizeof rect);
    MetalRenderContext& context = GetMetalRenderContext();
    std::memcpy(context.viewport, rect, sizeof rect);
    if (context.encoderState == MetalRenderContext::kEncoderOpen)
        context.encoder->setViewport({double(x), double(y), double(width), double(height), 0.0, 1.0});
}

void GfxDeviceMetal::GetViewport(int out[4])
{
    std::memcpy(out, m_Viewport, sizeof m_Viewport);
}

// Stored twice for the same reason as the viewport, so a rectangle set before the pass opens still
// reaches its encoder.
void GfxDeviceMetal::SetScissorRect(int x, int y, int width, int height)
{
    const int rect[4] = {x, y, width, height};
    std::memcpy(m_Scissor, rect, sizeof rect);
    MetalRenderContext& context = GetMetalRenderContext();
    std::memcpy(context.scissor, rect, sizeof rect);
    if (context.encoderState == MetalRenderContext::kEncoderOpen)
        context.encoder->setScissorRect({x, y, width, height});
}

void GfxDeviceMetal::GetScissorRect(int out[4])
{
    std::memcpy(out, m_Scissor, sizeof m_Scissor);
}

// Metal has no switch for the scissor test, so it is "disabled" by setting a rectangle of the
// colour target's size.
void GfxDeviceMetal::DisableScissor()
{
    const RenderSurfaceMetal* color = GetMetalRenderContext().targets.colors[0];
    SetScissorRect(0, 0, color != nullptr ? color->width : 0, color != nullptr ? color->height : 0);
}

void GfxDeviceMetal::SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                                      int32_t face)
{
    MetalRenderContext& context = GetMetalRenderContext();
    const MetalTargetSet set = MakeMetalTargetSet(count, colors, depth, mipLevel, face);
    // Setting the current targets again keeps the open encoder and all cached state, which avoids
    // splitting the pass and reloading its attachments.
    if (SameMetalTargets(set, context.targets))
        return;
    ++GetFrameStats().renderTargetChanges;
    InvalidateState();
    MakeTargetsCurrent(context, set);
}

// Only marks the surface. The mark is used by the next pass that opens with it and is then cleared
// by MetalBeginRenderPass.
void GfxDeviceMetal::DiscardContents(RenderSurfaceHandle& surface)
{
    if (surface != nullptr)
        surface->loadAction = RenderSurfaceBase::kLoadDiscard;
}

// Gives null for an index outside 0 to 3 and for an empty slot. Slot 0 is also empty once the pass
// has ended.
RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderColorSurface(int index)
{
    return index >= 0 && index < 4 ? GetMetalRenderContext().targets.colors[index] : nullptr;
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderDepthSurface()
{
    return GetMetalRenderContext().targets.depth;
}

int GfxDeviceMetal::GetCurrentTargetWidth()
{
    const RenderSurfaceMetal* color = GetMetalRenderContext().targets.colors[0];
    return color != nullptr ? color->width : 0;
}

int GfxDeviceMetal::GetCurrentTargetHeight()
{
    const RenderSurfaceMetal* color = GetMetalRenderContext().targets.colors[0];
    return color != nullptr ? color->height : 0;
}

// The displays are started once per frame index, however often this is called with the same index.
// The index is read again after the call, so a value changed during it is the one recorded.
void GfxDeviceMetal::BeginFrame()
{
    if (m_FrameIndex != m_FrameStartIndex) {
        StartFrameRenderingAllDisplays();
        m_FrameStartIndex = m_FrameIndex;
    }
    GfxDeviceNull::BeginFrame();
    EnsureCommandBuffer(GetMetalRenderContext());
}

// Ending the encoder comes first so that the frame's commands are complete before the base class
// presents. The next frame opens a new encoder, so the caches are dropped.
void GfxDeviceMetal::PresentFrame()
{
    MetalEndEncoding();
    GfxDevice::PresentFrame();
    InvalidateState();
}

// Stores the index first, because a dynamic VBO created later in the frame starts from
// m_FrameIndex. One that already exists is advanced here instead. The constant ring is also told
// the last completed frame.
void GfxDeviceMetal::MetalDeviceFrameStart(int frameIndex)
{
    m_FrameIndex = frameIndex;
    m_Ring->BeginFrame(frameIndex, MetalCompletedFrameIndex());
    AdvanceMetalScratchIndexRing(frameIndex);
    if (m_DynamicVBO != nullptr)
        m_DynamicVBO->AdvanceFrame(frameIndex);
}

VBO* GfxDeviceMetal::CreateVBO()
{
    auto* vbo = new MetalVBO(*this);
    LinkVBO(*vbo);
    return vbo;
}

void GfxDeviceMetal::DeleteVBO(VBO* vbo)
{
    delete vbo;
}

// Created on first request, so a device that never asks for one has none to advance at frame
// start.
DynamicVBO& GfxDeviceMetal::GetDynamicVBO()
{
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = std::make_unique<DynamicMetalVBO>(*this, m_FrameIndex);
    return *m_DynamicVBO;
}

void GfxDeviceMetal::MetalBeginRenderPass(uint32_t clearFlags, const float color[4], int stencil, float depth)
{
    MetalRenderContext& context = GetMetalRenderContext();
    EnsureCommandBuffer(context);
    // Returning here leaves the encoder state as it was, so no encoder counts as open.
    if (context.commandBuffer == nullptr ||
        !HaveMetalClass(GetMetalClasses().renderPassDescriptor, "MTLRenderPassDescriptor"))
        return;
    MetalTargetSet& targets = context.targets;
    mtl::RenderPassDescriptor pass;
    for (int i = 0; i < targets.count; ++i) {
        RenderSurfaceMetal* surface = targets.colors[i];
        // Empty slots are skipped but keep their number, so the surface in slot 2 is still
        // attachment 2 when slot 1 is empty.
        if (surface == nullptr || surface->texture == nullptr)
            continue;
        mtl::RenderPassColorAttachment& a = pass.colorAttachments[i];
        a.texture = surface->texture;
        a.slice = targets.face;
        a.level = targets.mipLevel;
        a.clearColor = {color[0], color[1], color[2], color[3]};
        a.loadAction = LoadFor((clearFlags & kClearColor) != 0, *surface);
        // A multisampled colour surface is resolved into auxTexture, whatever its own store action
        // says. On a depth surface the same field holds the stencil texture.
        if (surface->samples > 1) {
            a.storeAction = mtl::StoreAction::MultisampleResolve;
            a.resolveTexture = surface->auxTexture;
        } else {
            a.storeAction = surface->storeAction == 1 ? mtl::StoreAction::DontCare : mtl::StoreAction::Store;
        }
        // Load and store actions apply to one pass only. Without this reset, a discard meant for
        // this pass would also throw away contents in the next one.
        surface->loadAction = surface->storeAction = 0;
    }
    if (RenderSurfaceMetal* surface = targets.depth) {
        // Multisampled depth and stencil are not kept after the pass, as no resolve is set up for
        // them.
        const mtl::StoreAction store = surface->storeAction == 1 || surface->samples > 1 ? mtl::StoreAction::DontCare
                                                                                         : mtl::StoreAction::Store;
        if (surface->texture != nullptr) {
            pass.depthAttachment.texture = surface->texture;
            pass.depthAttachment.slice = targets.face;
            pass.depthAttachment.clearDepth = depth;
            pass.depthAttachment.loadAction = LoadFor((clearFlags & kClearDepth) != 0, *surface);
            pass.depthAttachment.storeAction = store;
        }
        if (surface->auxTexture != nullptr) {
            pass.stencilAttachment.texture = surface->auxTexture;
            pass.stencilAttachment.slice = targets.face;
            pass.stencilAttachment.clearStencil = static_cast<uint32_t>(stencil);
            pass.stencilAttachment.loadAction = LoadFor((clearFlags & kClearStencil) != 0, *surface);
            pass.stencilAttachment.storeAction = store;
        }
        surface->loadAction = surface->storeAction = 0;
    }
    context.encoder = context.commandBuffer->renderCommandEncoderWithDescriptor(pass);
    context.encoderState = MetalRenderContext::kEncoderOpen;
    // The new encoder knows nothing of rectangles set earlier, so the context's copies are applied
    // now.
    const int32_t* v = context.viewport;
    context.encoder->setViewport({double(v[0]), double(v[1]), double(v[2]), double(v[3]), 0.0, 1.0});
    const int32_t* s = context.scissor;
    context.encoder->setScissorRect({s[0], s[1], s[2], s[3]});
    // Textures bound while no encoder was open go to the new one.
    if (m_TexturesPending) {
        // Cleared before the loop, so a request raised by SetTexture during it is not lost.
        m_TexturesPending = false;
        for (int stage = 1; stage <= 2; ++stage)
            for (int unit = 0; unit < kUnits; ++unit) {
                const TextureID tex = m_BoundTextures[stage][unit];
                if (tex != TextureID(-1)) {
                    // The slot is emptied before the call, so the cached ID cannot equal the
                    // texture being bound and make the bind look redundant.
                    m_BoundTextures[stage][unit] = TextureID(-1);
                    SetTexture(stage, unit, m_BoundSamplerUnits[stage][unit], tex, 0, 0.0f);
                }
            }
    }
}

// With no clear flags the attachments are loaded or discarded, and the black colour, stencil 0 and
// depth 1 passed here go unused. Ask DrawBlockedByEndedEncoder first: after a pass has ended,
// colour slot 0 and depth are empty.
void GfxDeviceMetal::MetalEnsureEncoder()
{
    if (GetMetalRenderContext().encoderState != MetalRenderContext::kEncoderOpen) {
        const float black[4] = {0, 0, 0, 0};
        MetalBeginRenderPass(0, black, 0, 1.0f);
    }
}
