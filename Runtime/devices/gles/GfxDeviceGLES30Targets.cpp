// Render targets, resolves and read-back of the OpenGL ES 3.0 device. The
// device always knows which framebuffer record is current, so most target
// switches are a pointer comparison.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/ImageReference.h"
#include "Runtime/devices/NativeTextureMap.h"
#include "Runtime/devices/gles/FramebufferCacheGLES30.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/devices/gles/RenderSurfaceFormatsGLES30.h"
#include "Runtime/devices/gles/RenderSurfaceGLES30.h"
#include "Runtime/devices/gles/SystemSurfacesGLES30.h"

namespace {

constexpr int32_t kFormatRGBA32 = 4;
// Serves surface creation as well as grabs: it is the dimension value that selects the 2D surface
// classes below.
constexpr int kGrabDimension2D = 2;
constexpr uint32_t kFlagShadowMap = 1u << 3;

// Asks GL about the bound framebuffer, so it describes the screen only while the screen is bound;
// the callers use it when m_CurrentFramebuffer is null.
bool ScreenIsMultisampled()
{
    GLint sampleBuffers = 0;
    GL().glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    if (sampleBuffers > 0)
        return true;
    GLint samples = 0;
    GL().glGetIntegerv(GL_SAMPLES, &samples);
    return samples > 1;
}

// The buffer must hold width * height * 4 bytes. A row of four-byte pixels is a multiple of 4
// long, so GL's default pack alignment adds no padding between rows.
void ReadPixels(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    GL().glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
}

// Accepts normalised fixed-point formats, which GL can read as RGBA bytes; float and integer
// formats fall to the default. For formats with fewer channels, such as GL_R8, GL fills in 0 for
// missing colours and 1 for alpha.
bool IsScreenshotFormat(GLenum format)
{
    switch (format) {
    case GL_RGB8:
    case GL_RGBA4:
    case GL_RGB5_A1:
    case GL_RGBA8:
    case GL_RGB10_A2:
    case GL_R8:
    case GL_RG8:
    case GL_SRGB8:
    case GL_SRGB8_ALPHA8:
    case GL_RGB565:
        return true;
    default:
        return false;
    }
}

bool IsIntegerFormat(GLenum format)
{
    return format == GL_R32I || format == GL_RG32I || format == GL_RGBA32I;
}

// The copy class of a colour format: channel count and alpha; {0, false}
// for a format without one.
struct CopyClass {
    int channels;
    bool alpha;
};

CopyClass CopyClassOf(GLenum format)
{
    switch (format) {
    case GL_RGBA4:
    case GL_RGB5_A1:
    case GL_RGBA8:
    case GL_RGB10_A2:
    case GL_RGBA16F:
    case GL_RGBA32F:
    case GL_RGBA32I:
        return {4, true};
    case GL_RGB565:
    case GL_R11F_G11F_B10F:
        return {3, false};
    case GL_RG16F:
    case GL_RG32F:
    case GL_RG32I:
        return {2, false};
    case GL_R8:
    case GL_R16F:
    case GL_R32F:
    case GL_R32I:
        return {1, false};
    // Formats that end here, GL_RGB8 and GL_SRGB8_ALPHA8 among them, make GrabBySubImageCopy
    // refuse, and the grab goes through a blit.
    default:
        return {0, false};
    }
}

// Blits (0, 0, width, height) of the colour of the bound read framebuffer
// into a scratch framebuffer of the format and scratch size, and leaves the
// scratch bound for reading.
void ResolveIntoScratch(FramebufferCacheGLES30& cache, GLenum format, int scratchWidth, int scratchHeight, int width,
                        int height, GLenum readAttachment)
{
    // The caller must have the source bound for reading, and must bind its own target again
    // afterwards, because the scratch ends up bound for both drawing and reading.
    FramebufferGLES30& scratch = cache.GetScratchFramebuffer(format, 0, scratchWidth, scratchHeight);
    const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
    GL().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scratch.name);
    GL().glDrawBuffers(1, &drawBuffer);
    // The read buffer is state of the bound read framebuffer, so it is chosen here for the source
    // and once more below for the scratch.
    GL().glReadBuffer(readAttachment);
    // Both rectangles are the same because GL resolves a multisampled source only between
    // identical rectangles. Pixels therefore keep their coordinates in the scratch.
    GL().glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    GL().glBindFramebuffer(GL_READ_FRAMEBUFFER, scratch.name);
    GL().glReadBuffer(GL_COLOR_ATTACHMENT0);
}

// A null colour still takes slot 0, so the record counts one colour slot while
// FirstColorAttachmentGLES30 finds none in it.
FramebufferKeyGLES30 SingleColorKey(RenderSurfaceGLES30* color, RenderSurfaceGLES30* depth)
{
    FramebufferKeyGLES30 key;
    key.colorCount = 1;
    key.colors[0] = color;
    key.depth = depth;
    key.face = -1;
    return key;
}

}  // namespace

// ---- Module functions ----

FramebufferCacheGLES30* GetFramebufferCacheGLES30()
{
    GfxDeviceGLES30* device = CurrentGLES30Device();
    return device != nullptr ? &device->GetFramebufferCache() : nullptr;
}

// Only records the framebuffer; nothing is bound until a later BindDefaultTarget.
void SetDefaultFramebufferGLES30(FramebufferGLES30* framebuffer)
{
    if (GfxDeviceGLES30* device = CurrentGLES30Device())
        device->SetDefaultFramebuffer(framebuffer);
}

int FirstColorAttachmentGLES30(const FramebufferGLES30* framebuffer)
{
    // Slots may be empty in the middle, so the first one is not always 0: with colours {null, S}
    // the result is 1.
    for (int slot = 0; slot < framebuffer->key.colorCount; ++slot)
        if (framebuffer->key.colors[slot] != nullptr)
            return slot;
    return -1;
}

// ---- Current target ----

FramebufferCacheGLES30& GfxDeviceGLES30::GetFramebufferCache()
{
    if (!m_FramebufferCache)
        m_FramebufferCache = std::make_unique<FramebufferCacheGLES30>();
    return *m_FramebufferCache;
}

bool GfxDeviceGLES30::CurrentTargetHasColor() const
{
    // A null current framebuffer stands for the screen without a record, which counts as having
    // colour. SetBlendState and Clear rely on this answer to decide whether colour is written.
    return m_CurrentFramebuffer == nullptr || FirstColorAttachmentGLES30(m_CurrentFramebuffer) != -1;
}

void GfxDeviceGLES30::BindTarget(FramebufferGLES30& framebuffer)
{
    // The binding and the pointer change together, since SetRenderTargets skips a bind when the
    // pointer already matches. The record must outlive its time as current target.
    BindFramebufferGLES30(framebuffer);
    m_CurrentFramebuffer = &framebuffer;
}

void GfxDeviceGLES30::BindDefaultTarget()
{
    if (m_DefaultFramebuffer != nullptr)
        BindFramebufferGLES30(*m_DefaultFramebuffer);
    else
        BindDefaultFramebufferGLES30(GetFramebufferCache());
    // Without a record this becomes null, the value the other methods read as "the screen is
    // bound".
    m_CurrentFramebuffer = m_DefaultFramebuffer;
}

void GfxDeviceGLES30::CreateBackBufferSurfaces()
{
    SetBackBufferColorSurface(CreateDummyColorSurfaceGLES30());
    SetBackBufferDepthSurface(CreateDummyDepthSurfaceGLES30());
}

void GfxDeviceGLES30::DestroyFramebufferCache()
{
    // Only an existing cache is cleared; GetFramebufferCache would create one here. Both record
    // pointers are then nulled because the cache that held the records is gone.
    if (m_FramebufferCache)
        m_FramebufferCache->Clear();
    m_FramebufferCache.reset();
    m_CurrentFramebuffer = nullptr;
    m_DefaultFramebuffer = nullptr;
    DestroyDummySurfacesGLES30();
}

void GfxDeviceGLES30::AbandonFramebufferCache()
{
    // The counterpart of DestroyFramebufferCache for a lost context: the cache object stays for
    // further use, and the dummy surfaces are kept, but no record may remain as current or
    // default.
    if (m_FramebufferCache)
        m_FramebufferCache->Abandon();
    m_CurrentFramebuffer = nullptr;
    m_DefaultFramebuffer = nullptr;
}

// ---- Surfaces ----

RenderSurfaceHandle GfxDeviceGLES30::CreateRenderColorSurface(TextureID tex, int width, int height, int samples,
                                                              int /*depth*/, int32_t dimension, int32_t format,
                                                              uint32_t createFlags)
{
    // A surface without storage still gets a handle and a size, so it can be passed around like
    // the others.
    if (createFlags & RenderSurfaceBase::kFlagNoStorage)
        return (new DummyRenderSurfaceGLES30(width, height))->Handle();
    // The sRGB flag wins over the requested format, which is then not looked up at all.
    const GLenum glFormat = (createFlags & RenderSurfaceBase::kFlagSRGB) ? GL_SRGB8_ALPHA8 : GetColorFormatGLES30(format);
    const GraphicsCaps& caps = GetGraphicsCaps();
    RenderSurfaceGLES30* surface = nullptr;
    // A renderbuffer is used when there is no texture, or when the texture would need several
    // samples and the capabilities lack automatic resolve. The texture is then left out of the
    // surface, and its contents have to come from a separate resolve.
    if (tex == 0 || (samples > 1 && !caps.hasMultiSampleAutoResolve)) {
        // The inner maximum keeps the upper bound at 1 or more, as std::clamp needs. With
        // maxSamples 4, a request of 8 gives 4 and a request of 0 gives 1.
        const int clamped = std::clamp(samples, 1, std::max(caps.maxSamples, 1));
        if (dimension == kTextureDimensionCube)
            surface = new RenderBufferCubeGLES30(glFormat, width, height, clamped);
        else if (dimension == kGrabDimension2D)
            surface = new RenderBufferGLES30(glFormat, width, height, clamped, 0);
    } else if (dimension == kTextureDimensionCube) {
        surface = new RenderTextureCubeGLES30(this, tex, glFormat, width, height);
    } else if (dimension == kGrabDimension2D) {
        surface = new RenderTexture2DGLES30(this, tex, glFormat, width, height, samples, false);
    }
    // DestroyRenderSurfaceGLES reads this mark to choose between the colour and the depth path. A
    // dimension that is neither cube nor 2D made no surface, and the result is null.
    if (surface != nullptr)
        surface->isColor = true;
    return surface != nullptr ? surface->Handle() : nullptr;
}

RenderSurfaceHandle GfxDeviceGLES30::CreateRenderDepthSurface(TextureID tex, int width, int height, int samples,
                                                              int32_t dimension, int32_t depthFormat,
                                                              uint32_t createFlags)
{
    // Depth format 0 means no depth is wanted; the dummy keeps the size so that the handle is
    // still usable.
    if (depthFormat == 0 || (createFlags & RenderSurfaceBase::kFlagNoStorage))
        return (new DummyRenderSurfaceGLES30(width, height))->Handle();
    const bool shadowMap = (createFlags & kFlagShadowMap) != 0;
    const GLenum glFormat =
        shadowMap ? GetDepthTextureFormatGLES30(depthFormat) : GetDepthRenderbufferFormatGLES30(depthFormat);
    const GraphicsCaps& caps = GetGraphicsCaps();
    RenderSurfaceGLES30* surface = nullptr;
    // Unlike colour surfaces, multisampled depth goes to a renderbuffer whatever the capabilities
    // say about automatic resolve.
    if (tex != 0 && samples < 2) {
        if (dimension == kTextureDimensionCube)
            surface = new RenderTextureCubeGLES30(this, tex, glFormat, width, height);
        else if (dimension == kGrabDimension2D)
            surface = new RenderTexture2DGLES30(this, tex, glFormat, width, height, 1, false);
        if (surface != nullptr && shadowMap) {
            // The construction left the new texture bound.
            const GLenum target = dimension == kTextureDimensionCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
            // With comparison on, sampling the texture through a shadow sampler yields the result
            // of the depth test instead of the stored depth; GL_LEQUAL passes when the reference
            // is not greater than the stored value.
            GL().glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            GL().glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
    } else {
        const int clamped = std::clamp(samples, 1, std::max(caps.maxSamples, 1));
        if (dimension == kTextureDimensionCube)
            surface = new RenderBufferCubeGLES30(glFormat, width, height, clamped);
        else if (dimension == kGrabDimension2D)
            surface = new RenderBufferGLES30(glFormat, width, height, clamped, 0);
    }
    return surface != nullptr ? surface->Handle() : nullptr;
}

// Must run before a surface is freed, because the keys of the framebuffer records hold plain
// pointers to their surfaces.
void GfxDeviceGLES30::ForgetSurfaceFramebuffers(RenderSurfaceGLES30* surface)
{
    // Moves off a target that uses the surface while its record still exists.
    if (m_CurrentFramebuffer != nullptr && m_CurrentFramebuffer->key.References(surface))
        BindDefaultTarget();
    if (!m_FramebufferCache)
        return;
    // Asked again after the switch above, since the default record may itself use the surface. In
    // that case the record is about to go, and the pointer is nulled below instead of dangling.
    const bool currentGoes = m_CurrentFramebuffer != nullptr && m_CurrentFramebuffer->key.References(surface);
    m_FramebufferCache->ForgetSurface(surface);
    // The screen's own record goes with its surfaces.
    m_DefaultFramebuffer = m_FramebufferCache->GetDefault();
    if (currentGoes)
        m_CurrentFramebuffer = nullptr;
}

void GfxDeviceGLES30::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES30* surface = RenderSurfaceGLES30::FromHandle(handle);
    if (surface == nullptr)
        return;
    // The records and the base device let go of the surface before it is destroyed, and the
    // caller's handle is nulled at the end so that it cannot be used again.
    ForgetSurfaceFramebuffers(surface);
    ForgetSurface(handle);
    DestroyRenderSurfaceGLES30(surface);
    handle = nullptr;
}

void GfxDeviceGLES30::SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                       int /*mipLevel*/, int32_t face)
{
    FramebufferGLES30* target = nullptr;
    // The count is tested first, so colors is not read for a depth-only target. Both surfaces must
    // be those of the back buffer; the back buffer's colour with another depth takes the cached
    // path below.
    if (count > 0 && colors[0] == GetBackBufferColorSurface() && depth == GetBackBufferDepthSurface()) {
        target = m_DefaultFramebuffer;
        if (target == m_CurrentFramebuffer)
            return;
        BindDefaultTarget();
    } else {
        FramebufferKeyGLES30 key;
        // Slots beyond kMaxColors are dropped, and a negative count becomes 0.
        key.colorCount = std::clamp(count, 0, FramebufferKeyGLES30::kMaxColors);
        for (int slot = 0; slot < key.colorCount; ++slot)
            key.colors[slot] = RenderSurfaceGLES30::FromHandle(colors[slot]);
        key.depth = RenderSurfaceGLES30::FromHandle(depth);
        key.face = face;
        // The comparison below works because equal keys are expected to give the same record, so
        // setting the same surfaces twice costs a lookup and no GL bind.
        target = &GetFramebufferCache().GetOrCreate(key);
        if (target == m_CurrentFramebuffer)
            return;
        BindTarget(*target);
    }
    // Reached only after a real bind; both early returns leave the statistics alone.
    ++GetFrameStats().renderTargetChanges;
}

// Copies from the current target, not from a framebuffer made for the source: the source handle
// serves to find the colour slot to read.
void GfxDeviceGLES30::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    RenderSurfaceGLES30* dst = RenderSurfaceGLES30::FromHandle(destination);
    if (dst == nullptr)
        return;
    FramebufferGLES30& target = GetFramebufferCache().GetOrCreate(SingleColorKey(dst, nullptr));
    int slot = 0;
    if (m_CurrentFramebuffer != nullptr) {
        slot = m_CurrentFramebuffer->key.colorCount;
        for (int i = 0; i < m_CurrentFramebuffer->key.colorCount; ++i)
            if (m_CurrentFramebuffer->key.colors[i] == RenderSurfaceGLES30::FromHandle(source)) {
                slot = i;
                break;
            }
    }
    GLint readBuffer = GL_COLOR_ATTACHMENT0;
    // Saved while the current target is still bound, since each framebuffer has its own read
    // buffer. For the same reason it is restored only after that target is bound again.
    GL().glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    const GLuint current = m_CurrentFramebuffer != nullptr ? m_CurrentFramebuffer->name : 0;
    GL().glBindFramebuffer(GL_READ_FRAMEBUFFER, current);
    GL().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.name);
    GL().glReadBuffer(GL_COLOR_ATTACHMENT0 + slot);
    // The destination's size gives both rectangles, so nothing is scaled and a multisampled source
    // can be resolved.
    GL().glBlitFramebuffer(0, 0, dst->width, dst->height, 0, 0, dst->width, dst->height, GL_COLOR_BUFFER_BIT,
                           GL_NEAREST);
    GL().glBindFramebuffer(GL_FRAMEBUFFER, current);
    GL().glReadBuffer(static_cast<GLenum>(readBuffer));
}

void GfxDeviceGLES30::ResolveDepthIntoTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle)
{
    RenderSurfaceGLES30* depth = RenderSurfaceGLES30::FromHandle(depthHandle);
    if (depth == nullptr)
        return;
    FramebufferGLES30& target =
        GetFramebufferCache().GetOrCreate(SingleColorKey(RenderSurfaceGLES30::FromHandle(colorHandle), depth));
    const GLuint current = m_CurrentFramebuffer != nullptr ? m_CurrentFramebuffer->name : 0;
    // Bound for reading too, because glReadBuffer acts on the read binding: the target's own read
    // buffer is switched off, and the current target's stays as it was.
    GL().glBindFramebuffer(GL_FRAMEBUFFER, target.name);
    GL().glReadBuffer(GL_NONE);
    GL().glBindFramebuffer(GL_READ_FRAMEBUFFER, current);
    GL().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.name);
    // GL accepts only GL_NEAREST for depth, and the depth formats of both framebuffers have to
    // match.
    GL().glBlitFramebuffer(0, 0, depth->width, depth->height, 0, 0, depth->width, depth->height,
                           GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    GL().glBindFramebuffer(GL_FRAMEBUFFER, current);
}

void GfxDeviceGLES30::DiscardContents(RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES30* surface = RenderSurfaceGLES30::FromHandle(handle);
    if (surface == nullptr)
        return;
    if (m_CurrentFramebuffer != nullptr) {
        // One place for each colour slot and one for depth, so a surface attached everywhere still
        // fits.
        GLenum attachments[FramebufferKeyGLES30::kMaxColors + 1];
        int count = 0;
        const FramebufferKeyGLES30& key = m_CurrentFramebuffer->key;
        for (int slot = 0; slot < key.colorCount; ++slot)
            if (key.colors[slot] == surface)
                attachments[count++] = GL_COLOR_ATTACHMENT0 + slot;
        if (key.depth == surface)
            attachments[count++] = GL_DEPTH_STENCIL_ATTACHMENT;
        // An attached surface is discarded at once, and the flag below is not set. Otherwise, only
        // the wish is noted on the surface, because glInvalidateFramebuffer can reach only
        // attachments of a bound framebuffer.
        if (count > 0) {
            GL().glInvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
            return;
        }
    }
    surface->DiscardFlags() |= RenderSurfaceGLES30::kDiscardContents;
}

RenderSurfaceHandle GfxDeviceGLES30::GetActiveRenderColorSurface(int index)
{
    // Null also while the screen is current without a record, so a null result does not mean that
    // nothing is bound.
    if (m_CurrentFramebuffer == nullptr || index < 0 || index >= FramebufferKeyGLES30::kMaxColors)
        return nullptr;
    RenderSurfaceGLES30* surface = m_CurrentFramebuffer->GetColor(index);
    return surface != nullptr ? surface->Handle() : nullptr;
}

RenderSurfaceHandle GfxDeviceGLES30::GetActiveRenderDepthSurface()
{
    if (m_CurrentFramebuffer == nullptr)
        return nullptr;
    RenderSurfaceGLES30* surface = m_CurrentFramebuffer->GetDepth();
    return surface != nullptr ? surface->Handle() : nullptr;
}

// ---- The host's screen ----

RenderSurfaceHandle GfxDeviceGLES30::CreateColorSurfaceGLES(GLESDeviceLayer /*layer*/, RenderSurfaceHandle surface,
                                                            const GLESSurfaceParams& params)
{
    // A sample count of 0 or less is passed on as 1.
    return CreateSystemColorSurfaceGLES30(*this, surface, params.textureName, params.renderbufferName,
                                          params.width, params.height, params.highPrecision,
                                          std::max(params.samples, 1), params.isBackBuffer);
}

RenderSurfaceHandle GfxDeviceGLES30::CreateDepthSurfaceGLES(GLESDeviceLayer /*layer*/, RenderSurfaceHandle surface,
                                                            const GLESSurfaceParams& params)
{
    return CreateSystemDepthSurfaceGLES30(*this, surface, params.textureName, params.renderbufferName,
                                          params.width, params.height, params.highPrecision,
                                          std::max(params.samples, 1), params.isBackBuffer);
}

void GfxDeviceGLES30::DestroyRenderSurfaceGLES(GLESDeviceLayer /*layer*/, RenderSurfaceHandle handle)
{
    RenderSurfaceGLES30* surface = RenderSurfaceGLES30::FromHandle(handle);
    if (surface == nullptr)
        return;
    // Same order as in DestroyRenderSurface: framebuffer records first, then the base device, then
    // the surface itself.
    ForgetSurfaceFramebuffers(surface);
    ForgetSurface(handle);
    if (surface->isColor)
        DestroySystemColorSurfaceGLES30(handle);
    else
        DestroySystemDepthSurfaceGLES30(handle);
}

void GfxDeviceGLES30::SetRenderSurfaceGLES(GLESDeviceLayer /*layer*/, RenderSurfaceHandle color,
                                           RenderSurfaceHandle depth, int framebuffer)
{
    RegisterSystemFramebufferGLES30(GetFramebufferCache(), color, depth, static_cast<GLuint>(framebuffer));
}

void GfxDeviceGLES30::SetBackBufferGLES(GLESDeviceLayer layer, RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    GfxDevice::SetBackBufferGLES(layer, color, depth);
    // This call binds the framebuffer as well, so the default and current pointers are set to its
    // record together; a following SetRenderTargets with the back buffer then returns early.
    m_DefaultFramebuffer = &SetBackBufferAndBindGLES30(GetFramebufferCache(), color, depth);
    m_CurrentFramebuffer = m_DefaultFramebuffer;
}

// ---- Read-back ----

bool GfxDeviceGLES30::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    // With a record, format and sample count come from its first colour surface. Without one, GL
    // itself has to be asked about the screen.
    if (m_CurrentFramebuffer != nullptr) {
        const int slot = FirstColorAttachmentGLES30(m_CurrentFramebuffer);
        RenderSurfaceGLES30* color = slot >= 0 ? m_CurrentFramebuffer->GetColor(slot) : nullptr;
        if (color == nullptr || !IsScreenshotFormat(color->GetInternalFormat())) {
            ErrorString("Active FBO is not compatible with screenshots");
            return false;
        }
        // glReadPixels fails on a multisampled framebuffer, so the colour is first resolved into a
        // single-sampled scratch.
        if (color->samples >= 2) {
            GL().glBindFramebuffer(GL_READ_FRAMEBUFFER, m_CurrentFramebuffer->name);
            // Resolves from the origin to the far corner of the wanted area. With left 10 and
            // width 100 that is columns 0 to 110, and the read below can use left unchanged.
            ResolveIntoScratch(GetFramebufferCache(), color->GetInternalFormat(), color->width, color->height,
                               left + width, bottom + height, GL_COLOR_ATTACHMENT0 + slot);
            ReadPixels(left, bottom, width, height, rgba32);
            // The resolve left the scratch bound, while m_CurrentFramebuffer still names this
            // target; binding it again brings the two back in step.
            BindFramebufferGLES30(*m_CurrentFramebuffer);
            return true;
        }
        GL().glReadBuffer(GL_COLOR_ATTACHMENT0 + slot);
        ReadPixels(left, bottom, width, height, rgba32);
        return true;
    }
    if (!ScreenIsMultisampled()) {
        ReadPixels(left, bottom, width, height, rgba32);
        return true;
    }
    // No surface tells the screen's size here, so the scratch is just large enough to reach the
    // far corner of the wanted area.
    ResolveIntoScratch(GetFramebufferCache(), GetCurrentFramebufferColorFormatGLES30(), left + width,
                       bottom + height, left + width, bottom + height, GL_COLOR_ATTACHMENT0);
    ReadPixels(left, bottom, width, height, rgba32);
    BindDefaultFramebufferGLES30(GetFramebufferCache());
    GL().glReadBuffer(GL_COLOR_ATTACHMENT0);
    return true;
}

bool GfxDeviceGLES30::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                                    int destY)
{
    if (width <= 0 || height <= 0 || image.IsEmpty())
        return false;
    // Reads straight into the image when its rows match GL's tightly packed ones. For a 64 by 32
    // RGBA image, a read of 64 by 16 to row 8 qualifies: rows are 64 * 4 = 256 bytes and 8 + 16 is
    // within 32.
    if (image.GetFormat() == kFormatRGBA32 && destX == 0 && image.GetRowBytes() == width * 4 && destY >= 0 &&
        destY + height <= image.GetHeight())
        return CaptureScreenshot(left, bottom, width, height, image.GetRow(destY));
    // Widened before multiplying, so that large areas do not overflow int.
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[size]());
    if (!CaptureScreenshot(left, bottom, width, height, pixels.get()))
        return false;
    const PixelImageRef source(width, height, width * 4, kFormatRGBA32, pixels.get());
    // The blit takes over what the direct path cannot do: another pixel format, a column offset or
    // padded rows.
    BlitImage(image.SubRect(destX, destY, width, height), source, kBlitCopy);
    return true;
}

bool GfxDeviceGLES30::GrabBySubImageCopy(RenderSurfaceGLES30& target, GLenum sourceFormat, bool sourceMultisampled,
                                         int x, int y, int width, int height)
{
    // glCopyTexSubImage2D reads the bound framebuffer and cannot read a multisampled one. The
    // shortcut is kept to the screen without a record and to 2D textures; false sends the caller
    // on to the blit.
    if (target.GetKind() != RenderSurfaceGLES30::kTexture2D || m_CurrentFramebuffer != nullptr || sourceMultisampled)
        return false;
    const CopyClass source = CopyClassOf(sourceFormat);
    const CopyClass destination = CopyClassOf(target.GetInternalFormat());
    // The source must supply every channel the texture has. GL_RGBA8 into GL_RGB565 passes with 4
    // against 3 channels, while GL_RGB565 into GL_RGBA8 is refused with 3 against 4.
    if (source.channels == 0 || destination.channels == 0 || source.channels < destination.channels ||
        (destination.alpha && !source.alpha))
        return false;
    BindTextureForUpload(target.textureID, kGrabDimension2D);
    GL().glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    return true;
}

void GfxDeviceGLES30::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle /*depth*/, int x, int y,
                                            int width, int height)
{
    RenderSurfaceGLES30* target = RenderSurfaceGLES30::FromHandle(color);
    if (target == nullptr)
        return;
    if (target->samples >= 2) {
        ErrorString("GrabIntoRenderTexture(): Grabbing to MSAA RenderSurfaces is not supported");
        return;
    }
    GLenum sourceFormat = 0;
    bool multisampled = false;
    // For the screen, the far corner of the area stands in for the size; a surface replaces both
    // values with its own below.
    int sourceWidth = x + width;
    int sourceHeight = y + height;
    GLenum readAttachment = GL_COLOR_ATTACHMENT0;
    if (m_CurrentFramebuffer != nullptr) {
        const int slot = FirstColorAttachmentGLES30(m_CurrentFramebuffer);
        // A target without colour has nothing to grab.
        if (slot < 0)
            return;
        const RenderSurfaceGLES30* source = m_CurrentFramebuffer->GetColor(slot);
        sourceFormat = source->GetInternalFormat();
        multisampled = source->samples > 1;
        sourceWidth = source->width;
        sourceHeight = source->height;
        readAttachment = GL_COLOR_ATTACHMENT0 + slot;
    } else {
        sourceFormat = GetCurrentFramebufferColorFormatGLES30();
        multisampled = ScreenIsMultisampled();
    }
    // GL does not blit between integer and other colour formats, so the mismatch is reported
    // before anything is bound.
    if (IsIntegerFormat(sourceFormat) != IsIntegerFormat(target->GetInternalFormat())) {
        ErrorString("GrabIntoRenderTexture(): Conversion between integer and non-integer RenderSurfaces is not "
                    "supported");
        return;
    }
    if (GrabBySubImageCopy(*target, sourceFormat, multisampled, x, y, width, height))
        return;

    FramebufferGLES30& destination = GetFramebufferCache().GetOrCreate(SingleColorKey(target, nullptr));
    const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
    // A direct multisample resolve needs equal formats and equal rectangles. The destination
    // starts at 0, so a grab at x = 16 of width 100 would map 16..116 to 0..100 and has to go
    // through the scratch; at x = 0 and y = 0 with one format it can go directly.
    if (multisampled && (sourceFormat != target->GetInternalFormat() || x != 0 || y != 0)) {
        ResolveIntoScratch(GetFramebufferCache(), sourceFormat, sourceWidth, sourceHeight, sourceWidth, sourceHeight,
                           readAttachment);
        // The scratch stays bound for reading and takes the source's place; only the draw side
        // moves to the destination.
        GL().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination.name);
        GL().glDrawBuffers(1, &drawBuffer);
    } else {
        GL().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination.name);
        GL().glDrawBuffers(1, &drawBuffer);
        GL().glReadBuffer(readAttachment);
    }
    // The same source rectangle serves both branches, because the scratch holds the pixels at
    // their original coordinates.
    GL().glBlitFramebuffer(x, y, x + width, y + height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The grab changed the bindings behind m_CurrentFramebuffer, so the target it stands for is
    // bound again.
    if (m_CurrentFramebuffer != nullptr)
        BindFramebufferGLES30(*m_CurrentFramebuffer);
    else
        BindDefaultFramebufferGLES30(GetFramebufferCache());
    GL().glReadBuffer(GL_COLOR_ATTACHMENT0);
}
