// Render surfaces, framebuffers, deferred binding and read-back of the
// OpenGL ES 2.0 device.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/ImageReference.h"
#include "Runtime/devices/NativeTextureMap.h"
#include "Runtime/devices/gles/FramebufferStatusGLES.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GlesEntryPointTable.h"
#include "Runtime/devices/gles20/EntryPointsGLES20.h"
#include "Runtime/devices/gles20/GfxDeviceGLES20.h"
#include "Runtime/devices/gles20/TextureUploadGLES20.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/PixelImage.h"

namespace {

// Creates the device's render surfaces, caches framebuffer objects by the set of surfaces they
// attach, and delays GL binding until the targets are used. SetRenderTargetsGLES20 only records a
// key in m_ActiveKey; BindPendingRenderTargets later copies it to m_BoundKey, finds or builds the
// framebuffer, and runs any clears that are due. Discards go out earlier, while the outgoing
// target is still bound. The entry under m_DefaultKey stands for the screen. Keys and cache
// entries hold raw surface pointers, so a surface must be removed from them before it is freed.
// Read-back and grabs resolve multisampled targets into a temporary surface first.
constexpr int kCubeDimension = 4;
constexpr int kPlainDimension = 2;
constexpr uint32_t kCreateMips = 1u << 1;
constexpr uint32_t kCreateSRGB = 1u << 2;
constexpr uint32_t kCreateDepthCompare = 1u << 3;
constexpr uint32_t kCreateRegenerateMips = 1u << 7;
constexpr GLenum kReadFramebufferApple = 0x8CAA;
constexpr GLenum kDrawFramebufferApple = 0x8CA9;

// Returns 0 both for kNoTextureID and for an ID with no entry in the map. Callers read 0 as "not
// backed by a texture" and turn to the renderbuffer instead.
GLuint TextureNameOf(TextureID tex)
{
    if (tex == kNoTextureID)
        return 0;
    NativeTextureMap& map = GetNativeTextureMap();
    NativeTextureMap::iterator found = map.Find(tex);
    return found != map.end() ? static_cast<GLuint>(found->value) : 0;
}

// These two formats are accepted as colour surfaces but get no colour storage:
// CreateRenderColorSurface returns early for them, and GetOrCreateFramebuffer attaches their zero
// renderbuffer and switches the draw buffer off.
bool IsDepthColorFormat(int format)
{
    return format == 1 || format == 3;
}

// One enum serves as both internal format and format, because ES 2.0 requires the two to match in
// glTexImage2D.
struct ColorStorage {
    GLenum format;
    GLenum type;
};

ColorStorage ColorStorageFor(int format, uint32_t flags)
{
    // The half-float enum differs between the OES extension and core ES 3, so it is taken from the
    // caps instead of being fixed here.
    const GLenum half = static_cast<GLenum>(GetGraphicsCaps().halfFloatType);
    switch (format) {
    case 0:
        // Only format 0 has an sRGB variant; kCreateSRGB changes nothing for the other formats.
        return (flags & kCreateSRGB) ? ColorStorage{GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE}
                                     : ColorStorage{GL_RGBA, GL_UNSIGNED_BYTE};
    case 2: return {GL_RGBA, half};
    case 4: return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case 5: return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case 6: return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    case 11: return {GL_RGBA, GL_FLOAT};
    case 12: return {GL_RG_EXT, GL_FLOAT};
    case 13: return {GL_RG_EXT, half};
    case 14: return {GL_RED_EXT, GL_FLOAT};
    case 15: return {GL_RED_EXT, half};
    case 16: return {GL_RED_EXT, GL_UNSIGNED_BYTE};
    // Formats without a row yield zeros, which GL does not accept as a format, so enabling another
    // format in the caps also needs a row here.
    default: return {0, 0};
    }
}

// The sized renderbuffer enum is for glRenderbufferStorage; the format and type pair is for
// glTexImage2D. packed tells that stencil shares the same storage.
struct DepthStorage {
    GLenum renderbuffer;
    GLenum format;
    GLenum type;
    bool packed;
};

// Picks the best storage the caps allow. Format 2 gives packed 24/8 with stencil support, else
// plain 24-bit depth, else 16-bit; format 1 goes straight to 16-bit. Format 0 also lands on the
// 16-bit row, so the caller decides whether to allocate anything for it.
DepthStorage DepthStorageFor(int depthFormat)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (depthFormat == 2 && caps.hasStencil)
        return {GL_DEPTH24_STENCIL8_OES, GL_DEPTH_STENCIL_OES, GL_UNSIGNED_INT_24_8_OES, true};
    if (depthFormat == 2 && caps.hasDepth24)
        return {GL_DEPTH_COMPONENT24_OES, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, false};
    // The non-linear variant applies to renderbuffers only; a 16-bit depth texture uses the same
    // format and type either way.
    return {caps.hasNonLinearDepth16 ? GLenum(GL_DEPTH_COMPONENT16_NONLINEAR_NV) : GLenum(GL_DEPTH_COMPONENT16),
            GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, false};
}

// The six face enums are consecutive, so face 3 gives NEGATIVE_Y. The clamp turns the -1 passed by
// the two-argument SetRenderTargets into POSITIVE_X.
GLenum CubeFaceTarget(int face)
{
    return GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(std::clamp(face, 0, 5));
}

// Asks the driver rather than the cached keys, because the bound name may have been set by the
// host or by a resolve step.
GLint CurrentFramebuffer()
{
    GLint name = 0;
    GL().glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
    return name;
}

}  // namespace

// ---- Surfaces ----

RenderSurfaceGLES20* GfxDeviceGLES20::NewSurface(TextureID tex, int width, int height, int samples, bool color)
{
    auto* surface = new RenderSurfaceGLES20();
    surface->isColor = color;
    surface->width = width;
    surface->height = height;
    // Limits the request to what the device offers: 8 samples with a maximum of 4 gives 4, and a
    // reported maximum of 0 still permits 1.
    surface->samples = std::min(samples, std::max(GetGraphicsCaps().maxSamples, 1));
    surface->textureID = tex;
    // An ID that already has a GL name keeps it. Otherwise a name is generated and mapped here, so
    // the create methods can bind the texture and give it storage.
    if (tex != kNoTextureID && TextureNameOf(tex) == 0) {
        GLuint name = 0;
        GL().glGenTextures(1, &name);
        NativeTextureMap& map = GetNativeTextureMap();
        map.GrowForInsert(1);
        map.Insert(tex, static_cast<intptr_t>(name));
    }
    // Membership in m_Surfaces marks a record as allocated here. The destroy methods check it
    // before deleting, and the back-buffer members are never in it.
    m_Surfaces.insert(surface);
    return surface;
}

void GfxDeviceGLES20::AllocateRenderbuffer(RenderSurfaceGLES20& surface, GLenum internalFormat)
{
    // The new renderbuffer stays bound after return; its name is stored in the surface, and
    // FreeSurface deletes it.
    GL().glGenRenderbuffers(1, &surface.renderbuffer);
    GL().glBindRenderbuffer(GL_RENDERBUFFER, surface.renderbuffer);
    // The entry point is tested along with the caps bit, so a missing function falls back to
    // single-sampled storage instead of a call through null.
    const auto storeMultisampled = GlesEntryPoints20().renderbufferStorageMultisample;
    if (surface.samples > 1 && GetGraphicsCaps().hasMultiSample && storeMultisampled != nullptr)
        storeMultisampled(GL_RENDERBUFFER, surface.samples, internalFormat, surface.width, surface.height);
    else
        GL().glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, surface.width, surface.height);
}

RenderSurfaceHandle GfxDeviceGLES20::CreateRenderColorSurface(TextureID tex, int width, int height, int samples,
                                                             int /*depth*/, int32_t dimension, int32_t format,
                                                             uint32_t createFlags)
{
    // Refuses before anything is created, so a null return leaves no record or texture name
    // behind.
    if (!AcceptsColorSurfaceGLES20(GetGraphicsCaps(), format))
        return nullptr;
    RenderSurfaceGLES20* surface = NewSurface(tex, width, height, samples, true);
    surface->format = format;
    surface->dimension = dimension;
    surface->flags = createFlags;
    // Nothing is allocated for formats 1 and 3; the record alone is enough to build a depth-only
    // framebuffer.
    if (IsDepthColorFormat(format))
        return surface;
    const ColorStorage storage = ColorStorageFor(format, createFlags);
    if (tex == kNoTextureID) {
        const GLenum internal = format == 0 ? GL_RGBA8_OES : format == 4 ? GL_RGB565 : 0;
        AllocateRenderbuffer(*surface, internal);
        return surface;
    }
    // The texture must be bound first, since the glTexImage2D and glTexParameteri calls below act
    // on whatever is bound.
    SetTexture(0, 0, 0, tex, dimension, INFINITY);
    GLenum target = GL_TEXTURE_2D;
    if (dimension == kCubeDimension) {
        target = GL_TEXTURE_CUBE_MAP;
        for (int face = 0; face < 6; ++face)
            GL().glTexImage2D(CubeFaceTarget(face), 0, static_cast<GLint>(storage.format), width, height, 0,
                              storage.format, storage.type, nullptr);
    } else {
        // ES 2.0 samples a texture of non-power-of-two size only with clamped wrapping and a
        // filter that needs no mips. The default minification filter expects a full mip chain,
        // which would leave a single-level texture incomplete.
        GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        GL().glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(storage.format), width, height, 0, storage.format,
                          storage.type, nullptr);
    }
    // Runs after level 0 has its size, because the chain is derived from it. The contents are
    // still undefined here; BindPendingRenderTargets can regenerate the mips once the surface has
    // been drawn to.
    if (createFlags & kCreateMips)
        GL().glGenerateMipmap(target);
    return surface;
}

RenderSurfaceHandle GfxDeviceGLES20::CreateRenderDepthSurface(TextureID tex, int width, int height, int samples,
                                                             int32_t /*dimension*/, int32_t depthFormat,
                                                             uint32_t createFlags)
{
    if (!GetGraphicsCaps().hasRenderToTexture)
        return nullptr;
    RenderSurfaceGLES20* surface = NewSurface(tex, width, height, samples, false);
    surface->format = depthFormat;
    surface->flags = createFlags;
    const DepthStorage storage = DepthStorageFor(depthFormat);
    // GetOrCreateFramebuffer relies on this flag to decide whether the same object may also be
    // attached as stencil.
    surface->stencilPacked = storage.packed ? 1 : 0;
    // NewSurface has already named the texture, so this separates sampled depth from renderbuffer
    // depth. With no texture and format 0, the surface gets no storage and its renderbuffer name
    // stays 0.
    if (TextureNameOf(tex) != 0) {
        SetTexture(0, 0, 0, tex, kPlainDimension, INFINITY);
        GL().glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(storage.format), width, height, 0, storage.format,
                          storage.type, nullptr);
        GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Makes sampling return a comparison result instead of the stored depth: with GL_LEQUAL
        // the texel passes when the reference value is less than or equal to it.
        if (createFlags & kCreateDepthCompare) {
            GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_EXT, GL_COMPARE_REF_TO_TEXTURE_EXT);
            GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_EXT, GL_LEQUAL);
        }
        SetTexture(0, 0, 0, kNoTextureID, kPlainDimension, INFINITY);
    } else if (depthFormat != 0) {
        AllocateRenderbuffer(*surface, storage.renderbuffer);
    }
    return surface;
}

// Last step of destruction. Textures and cached framebuffers are not handled here, so callers deal
// with them first; the pointer is dead afterwards.
void GfxDeviceGLES20::FreeSurface(RenderSurfaceGLES20* surface)
{
    // A host-owned renderbuffer was created outside the device, so its name is left alone.
    if (surface->renderbuffer != 0 && !surface->hostOwned)
        GL().glDeleteRenderbuffers(1, &surface->renderbuffer);
    ForgetSurface(surface);
    m_Surfaces.erase(surface);
    delete surface;
}

// Removes each cached framebuffer whose key holds the surface, including those that merely share
// it as depth. The other surfaces in such a key survive, and the framebuffer is rebuilt on the
// next lookup.
void GfxDeviceGLES20::ForgetFramebuffersOf(RenderSurfaceGLES20* surface)
{
    const GLint previous = CurrentFramebuffer();
    for (auto entry = m_Framebuffers.begin(); entry != m_Framebuffers.end();) {
        const FramebufferKeyGLES20& key = entry->first;
        // Name 0 is the window system's framebuffer and cannot be deleted, so an entry with that
        // name is dropped from the map without GL calls.
        if (!key.Holds(surface) || entry->second == 0) {
            if (key.Holds(surface))
                entry = m_Framebuffers.erase(entry);
            else
                ++entry;
            continue;
        }
        // Detaching works on the bound framebuffer, so each one is bound in turn and the earlier
        // binding is put back before the delete.
        GL().glBindFramebuffer(GL_FRAMEBUFFER, entry->second);
        for (int i = 0; i < key.colorCount; ++i)
            GL().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i), GL_TEXTURE_2D,
                                        0, 0);
        GL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        GL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        GL().glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        // If this framebuffer was itself the previous binding, GL falls back to 0 on deletion;
        // DestroyRenderSurface rebinds later for that case.
        GL().glDeleteFramebuffers(1, &entry->second);
        entry = m_Framebuffers.erase(entry);
    }
}

void GfxDeviceGLES20::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES20* surface = RenderSurfaceGLES20::FromHandle(handle);
    if (surface == nullptr)
        return;
    // Back-buffer surfaces and pointers not in m_Surfaces are not this method's to delete. The
    // handle is left unchanged then, whereas a destroyed surface has its handle set to null.
    if (surface->isBackBuffer || m_Surfaces.count(surface) == 0) {
        InvalidateState();
        return;
    }
    if (surface->textureID != kNoTextureID)
        DeleteTexture(surface->textureID);
    ForgetFramebuffersOf(surface);
    bool rebind = false;
    // The default key replaces the active one before anything is bound again; otherwise the next
    // lookup would build a framebuffer around the dying surface.
    if (m_ActiveKey.Holds(surface)) {
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        m_ActiveKey = m_DefaultKey;
        // The qualified call bypasses this class's override, so the base is told of the change
        // without the key comparison and discards of SetRenderTargetsGLES20.
        GfxDevice::SetRenderTargets(GetBackBufferColorSurface(), GetBackBufferDepthSurface());
        rebind = true;
    }
    // Checked separately because binding is delayed: after a switch that has not been applied yet,
    // the surface may be in the bound key but no longer in the active one.
    if (m_BoundKey.Holds(surface)) {
        m_BoundKey = m_DefaultKey;
        rebind = true;
    }
    if (rebind)
        BindActiveFramebuffer();
    FreeSurface(surface);
    handle = nullptr;
    InvalidateState();
}

// ---- Targets and binding ----

void GfxDeviceGLES20::SetRenderTargets(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    // A single target is drawn at mip 0. Face -1 means no particular face, which a cube surface
    // resolves to its first one.
    SetRenderTargetsGLES20(1, &color, depth, 0, -1);
}

void GfxDeviceGLES20::SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                       int mipLevel, int32_t face)
{
    SetRenderTargetsGLES20(count, colors, depth, mipLevel, face);
}

// Records the new targets without binding them and returns false if nothing changed. In that case
// pending discards and clears stay pending.
bool GfxDeviceGLES20::SetRenderTargetsGLES20(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                             int mipLevel, int32_t face)
{
    FramebufferKeyGLES20 key;
    // At least one colour slot is kept even for a count of 0, and too large a count is cut to the
    // array size. With a null colors array the loop does not run and the slots keep their
    // defaults.
    key.colorCount = std::clamp(count, 1, FramebufferKeyGLES20::kMaxColors);
    for (int i = 0; i < key.colorCount && colors != nullptr; ++i)
        key.colors[i] = RenderSurfaceGLES20::FromHandle(colors[i]);
    key.depth = RenderSurfaceGLES20::FromHandle(depth);
    key.mipLevel = mipLevel;
    key.face = face;
    if (key == m_ActiveKey)
        return false;
    GfxDevice::SetRenderTargets(key.colors[0], key.depth);
    // Must happen while the original framebuffer is still bound, or one of the device's own would
    // be recorded as the screen.
    CaptureInitialFramebuffer();
    // Runs before m_ActiveKey changes: the flags belong to the target still bound in GL, and
    // Discard looks at m_ActiveKey to choose its attachment names.
    ApplyPendingDiscards();
    m_ActiveKey = key;
    m_BoundIsCurrent = false;
    // The colour mask depends on the target: the next blend state re-applies it.
    m_CurrentBlend = nullptr;
    return true;
}

bool AcceptsColorSurfaceGLES20(const GraphicsCaps& caps, int32_t format)
{
    // The range tests come before the array access, so a negative or too large format is rejected
    // without indexing the table.
    return caps.hasRenderToTexture && format >= 0 && format < GraphicsCaps::kRenderTextureFormatCount &&
           caps.supportsRenderTextureFormat[format];
}

int32_t GfxDeviceGLES20::GetDefaultRTFormat()
{
    const RenderSurfaceGLES20* color = m_ActiveKey.colors[0];
    // Fills m_BackBufferColorFormat on first use, so it has to come before the line that reads it.
    CaptureInitialFramebuffer();
    const int format = color == nullptr || color->isBackBuffer ? m_BackBufferColorFormat : color->format;
    const bool supported = format >= 0 && format < GraphicsCaps::kRenderTextureFormatCount &&
                           GetGraphicsCaps().supportsRenderTextureFormat[format];
    // For example, a 5/6/5 screen reports format 4 if render textures support it, and 0 otherwise.
    return supported ? format : 0;
}

int32_t GfxDeviceGLES20::GetDefaultHDRRTFormat()
{
    // Format 2 is half-float RGBA; without it the ordinary default is returned, so the result need
    // not be a high-range format.
    return GetGraphicsCaps().supportsRenderTextureFormat[2] ? 2 : GetDefaultRTFormat();
}

RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderColorSurface(int /*index*/)
{
    return m_ActiveKey.colors[0];
}

RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderDepthSurface()
{
    return m_ActiveKey.depth;
}

bool GfxDeviceGLES20::IsColorTargetWritable() const
{
    const RenderSurfaceGLES20* color = m_ActiveKey.colors[0];
    // No colour surface and the screen both count as writable; only formats 1 and 3, which have no
    // colour storage, do not.
    return color == nullptr || color->isBackBuffer || !IsDepthColorFormat(color->format);
}

void GfxDeviceGLES20::CaptureInitialFramebuffer()
{
    // Runs once until ClearFramebufferCache resets the flag. SetBackBufferGLES sets the flag
    // itself so that its own default entry is not overwritten here.
    if (m_InitialCaptured)
        return;
    m_InitialCaptured = true;
    // The framebuffer found at start need not be 0, as a host may draw its screen through an
    // object of its own.
    const GLint framebuffer = CurrentFramebuffer();
    GLint bits[4] = {};
    const GLenum names[4] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS};
    for (int i = 0; i < 4; ++i)
        GL().glGetIntegerv(names[i], &bits[i]);
    auto is = [&](int r, int g, int b, int a) { return bits[0] == r && bits[1] == g && bits[2] == b && bits[3] == a; };
    // The channel depths select the matching format: 5/6/5/0 gives 4, 5/5/5/1 gives 6, 4/4/4/4
    // gives 5. Anything else, 8/8/8/8 included, gives 0.
    m_BackBufferColorFormat = is(4, 4, 4, 4) ? 5 : is(5, 5, 5, 1) ? 6 : is(5, 6, 5, 0) ? 4 : 0;
    m_Framebuffers[m_DefaultKey] = static_cast<GLuint>(framebuffer);
    GLint depthBits = 0;
    GL().glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    // No depth bits gives 0, exactly 16 gives 1, and any other depth, such as 24, gives 2.
    m_BackBufferDepthFormat = depthBits == 0 ? 0 : depthBits == 16 ? 1 : 2;
}

// A cached name is returned without touching the binding, but a newly built framebuffer is left
// bound. Callers must therefore bind the result themselves and save the old binding beforehand if
// they need it.
GLuint GfxDeviceGLES20::GetOrCreateFramebuffer(const FramebufferKeyGLES20& key)
{
    const auto found = m_Framebuffers.find(key);
    if (found != m_Framebuffers.end())
        return found->second;
    const GraphicsCaps& caps = GetGraphicsCaps();
    GLuint name = 0;
    GL().glGenFramebuffers(1, &name);
    GL().glBindFramebuffer(GL_FRAMEBUFFER, name);
    GLenum drawBuffers[FramebufferKeyGLES20::kMaxColors] = {};
    bool multisampled = false;
    for (int i = 0; i < key.colorCount; ++i) {
        const RenderSurfaceGLES20* color = key.colors[i];
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
        drawBuffers[i] = attachment;
        // The slot stays in the list as 0, which is GL_NONE, so later attachments keep their own
        // indices.
        if (color == nullptr) {
            drawBuffers[i] = 0;
            continue;
        }
        const GLuint texture = TextureNameOf(color->textureID);
        if (texture == 0 || IsDepthColorFormat(color->format)) {
            GL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, color->renderbuffer);
            if (color->renderbuffer == 0)
                drawBuffers[i] = 0;
            // Remembered for the depth step, because all attachments of a framebuffer need
            // matching sample counts.
            if (color->samples > 1 && !caps.hasMultiSampleAutoResolve)
                multisampled = true;
        } else if (color->dimension == kCubeDimension) {
            const GLenum target = key.face > 5 ? GL_TEXTURE_CUBE_MAP_NEGATIVE_Z : CubeFaceTarget(key.face);
            GL().glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, target, texture, key.mipLevel);
        } else if (color->samples > 1 && caps.hasMultiSampleAutoResolve &&
                   GlesEntryPoints20().framebufferTexture2DMultisample != nullptr) {
            // The texture itself stays single-sampled; the driver renders with several samples and
            // resolves into it, so no separate resolve pass is needed.
            GlesEntryPoints20().framebufferTexture2DMultisample(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture,
                                                                key.mipLevel, color->samples);
            multisampled = true;
        } else {
            GL().glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, key.mipLevel);
        }
    }
    if (caps.hasNVDrawBuffers && GlesExtensionEntryPoints20().drawBuffers != nullptr)
        GlesExtensionEntryPoints20().drawBuffers(key.colorCount, drawBuffers);
    if (const RenderSurfaceGLES20* depth = key.depth) {
        const GLuint texture = TextureNameOf(depth->textureID);
        const bool stencil = caps.hasStencil && depth->stencilPacked;
        // A plain depth texture has one sample and cannot accompany multisampled colour, so the
        // renderbuffer is attached then. Name 0 leaves the attachment point empty.
        if (texture == 0 || multisampled) {
            GL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->renderbuffer);
            // ES 2.0 has no combined depth-stencil attachment point, so packed storage is attached
            // twice under the same name.
            GL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                           stencil ? depth->renderbuffer : 0);
        } else {
            GL().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
            // Stencil inside a depth texture needs its own capability; without it the stencil
            // point is explicitly left empty.
            GL().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                                        stencil && caps.hasStencilInDepthTexture ? texture : 0, 0);
        }
    }
    // An incomplete framebuffer is reported once, when it is made, and used all the same.
    const GLenum status = GL().glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        ErrorString(PrintfToString("Framebuffer is not complete: %s", FramebufferStatusTextGLES(status)).c_str());
    // Stored even when incomplete, so the check and its message are not repeated at every bind.
    m_Framebuffers[key] = name;
    return name;
}

// Viewport and scissor are context state, not framebuffer state, so the device's values are sent
// again with each bind. m_BoundKey is not updated here; callers keep it in step.
void GfxDeviceGLES20::BindActiveFramebuffer()
{
    GL().glBindFramebuffer(GL_FRAMEBUFFER, GetOrCreateFramebuffer(m_ActiveKey));
    GL().glViewport(m_Viewport[0], m_Viewport[1], m_Viewport[2], m_Viewport[3]);
    GL().glScissor(m_Scissor[0], m_Scissor[1], m_Scissor[2], m_Scissor[3]);
}

void GfxDeviceGLES20::BindPendingRenderTargets()
{
    if (m_BoundIsCurrent)
        return;
    // Set before the work starts, so a nested call from any step below returns at once.
    m_BoundIsCurrent = true;
    // Saved before m_BoundKey is overwritten, as the outgoing surface is needed for the mip step
    // at the end.
    RenderSurfaceGLES20* previous = m_BoundKey.colors[0];
    m_BoundKey = m_ActiveKey;
    CaptureInitialFramebuffer();
    BindActiveFramebuffer();
    // Needs both the new m_BoundKey, whose flags it reads, and the new framebuffer, which the
    // clear writes to.
    ApplyPendingClears();
    // Mips are rebuilt when the target is left, since its level 0 is final only then. Both flags
    // must be set, and the surface must be in m_Surfaces.
    if (previous != nullptr && (previous->flags & kCreateMips) && (previous->flags & kCreateRegenerateMips) &&
        m_Surfaces.count(previous) != 0) {
        SetTexture(0, 0, 0, previous->textureID, previous->dimension, INFINITY);
        GL().glGenerateMipmap(previous->dimension == kCubeDimension ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D);
    }
}

void GfxDeviceGLES20::ClearFramebufferCache()
{
    // Names are forgotten without any GL call. The default entry stays at 0 until
    // CaptureInitialFramebuffer reads the binding again.
    m_Framebuffers.clear();
    m_Framebuffers[m_DefaultKey] = 0;
    m_InitialCaptured = false;
    m_BoundIsCurrent = false;
}

// ---- Discards and clears on bind ----

void GfxDeviceGLES20::DiscardContents(RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES20* surface = RenderSurfaceGLES20::FromHandle(handle);
    if (surface == nullptr)
        return;
    // A discard applies to the current framebuffer, so only a surface that is an active target can
    // have one pending; the call itself waits for the next target switch.
    const bool active = surface->isColor ? surface == m_ActiveKey.colors[0] : surface == m_ActiveKey.depth;
    surface->discardPending = active && GetGraphicsCaps().hasDiscardFramebuffer;
    // Set for inactive surfaces too: the old contents are given up, so the next bind starts from a
    // clear.
    surface->clearOnBind = 1;
}

void GfxDeviceGLES20::Discard(bool color, bool depth)
{
    const auto discard = GlesExtensionEntryPoints20().discardFramebuffer;
    if (!GetGraphicsCaps().hasDiscardFramebuffer || discard == nullptr || (!color && !depth))
        return;
    const RenderSurfaceGLES20* activeColor = m_ActiveKey.colors[0];
    // Framebuffer 0 takes GL_COLOR_EXT and its siblings, while framebuffer objects take attachment
    // points. The screen may be either, so the bound name is checked as well as the surface.
    const bool screen = activeColor != nullptr && activeColor->isBackBuffer && CurrentFramebuffer() == 0;
    // Three slots suffice: one for colour, and two for depth, which always brings stencil with it.
    GLenum attachments[3];
    int count = 0;
    if (color)
        attachments[count++] = screen ? GL_COLOR_EXT : GL_COLOR_ATTACHMENT0;
    if (depth) {
        attachments[count++] = screen ? GL_DEPTH_EXT : GL_DEPTH_ATTACHMENT;
        attachments[count++] = screen ? GL_STENCIL_EXT : GL_STENCIL_ATTACHMENT;
    }
    discard(GL_FRAMEBUFFER, count, attachments);
}

void GfxDeviceGLES20::ApplyPendingDiscards()
{
    bool color = false;
    bool depth = false;
    if (RenderSurfaceGLES20* surface = m_BoundKey.colors[0]) {
        color = surface->discardPending != 0;
        // The flag is reset whether or not Discard ends up issuing the call, so a request lasts
        // for one switch only.
        surface->discardPending = 0;
    }
    if (RenderSurfaceGLES20* surface = m_BoundKey.depth) {
        depth = surface->discardPending != 0;
        surface->discardPending = 0;
    }
    Discard(color, depth);
}

void GfxDeviceGLES20::ApplyPendingClears()
{
    uint32_t flags = 0;
    if (RenderSurfaceGLES20* surface = m_BoundKey.colors[0]) {
        if (surface->clearOnBind)
            flags |= kClearColor;
        // Reset before Clear is called, so the same request cannot trigger a second clear.
        surface->clearOnBind = 0;
    }
    if (RenderSurfaceGLES20* surface = m_BoundKey.depth) {
        if (surface->clearOnBind)
            flags |= kClearDepth | kClearStencil;
        surface->clearOnBind = 0;
    }
    if (flags == 0)
        return;
    // Opaque black, the farthest depth and stencil 0. If only the colour surface asked for a
    // clear, flags holds just kClearColor and depth is untouched.
    const float black[4] = {0, 0, 0, 1};
    Clear(flags, black, 1.0f, 0);
}

// ---- Resolve and read-back ----

FramebufferKeyGLES20 GfxDeviceGLES20::SingleTargetKey(RenderSurfaceGLES20* color, RenderSurfaceGLES20* depth)
{
    // Null arguments are replaced by the addresses of m_NoColor and m_NoDepth, so a key built here
    // never has null in these two slots.
    FramebufferKeyGLES20 key;
    key.colors[0] = color != nullptr ? color : &m_NoColor;
    key.depth = depth != nullptr ? depth : &m_NoDepth;
    return key;
}

// Resolves from the framebuffer that is bound on entry. It returns with separate read and draw
// bindings, so a caller that goes on to read or copy must bind GL_FRAMEBUFFER again.
void GfxDeviceGLES20::ResolveInto(RenderSurfaceGLES20* destination)
{
    const auto resolve = GlesExtensionEntryPoints20().resolveMultisampleFramebuffer;
    if (!GetGraphicsCaps().hasAppleFramebufferMultisample || resolve == nullptr)
        return;
    // Depth is not needed for a colour resolve, so its pending discard is issued now, and the flag
    // is reset to prevent a repeat at the next switch.
    if (RenderSurfaceGLES20* depth = m_BoundKey.depth; depth != nullptr && depth->discardPending) {
        Discard(false, true);
        depth->discardPending = 0;
    }
    // Read before the lookup below, because building a new framebuffer changes the binding.
    const GLint bound = CurrentFramebuffer();
    GL().glBindFramebuffer(kDrawFramebufferApple, GetOrCreateFramebuffer(SingleTargetKey(destination, nullptr)));
    GL().glBindFramebuffer(kReadFramebufferApple, static_cast<GLuint>(bound));
    resolve();
    // Once resolved, the multisampled colour is no longer needed. Dropping it here makes a pending
    // colour discard redundant, hence the reset that follows.
    Discard(true, false);
    if (RenderSurfaceGLES20* color = m_BoundKey.colors[0])
        color->discardPending = 0;
}

void GfxDeviceGLES20::ResolveColorSurface(RenderSurfaceHandle sourceHandle, RenderSurfaceHandle destinationHandle)
{
    RenderSurfaceGLES20* source = RenderSurfaceGLES20::FromHandle(sourceHandle);
    RenderSurfaceGLES20* destination = RenderSurfaceGLES20::FromHandle(destinationHandle);
    if (source == nullptr || destination == nullptr || !source->isColor || !destination->isColor) {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    // The source has to own a renderbuffer and the destination a texture. The source is only
    // validated here; its framebuffer must already be bound, as ResolveInto reads from the current
    // binding.
    if (source->renderbuffer == 0 || TextureNameOf(destination->textureID) == 0) {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    ResolveInto(destination);
}

// Null means there is nothing resolved to read, and the binding is unchanged. Otherwise the
// temporary's framebuffer is left bound, and the caller must restore its own binding and pass the
// surface to DestroyTemporary.
RenderSurfaceGLES20* GfxDeviceGLES20::ResolveToTemporary()
{
    RenderSurfaceGLES20* active = m_ActiveKey.colors[0];
    if (active == nullptr || active->samples <= 1 || !GetGraphicsCaps().hasAppleFramebufferMultisample)
        return nullptr;
    RenderSurfaceGLES20* temporary = RenderSurfaceGLES20::FromHandle(CreateRenderColorSurface(
        CreateTextureID(), active->width, active->height, 1, 0, kPlainDimension, active->format, 0));
    if (temporary == nullptr)
        return nullptr;
    ResolveInto(temporary);
    GL().glBindFramebuffer(GL_FRAMEBUFFER, GetOrCreateFramebuffer(SingleTargetKey(temporary, nullptr)));
    return temporary;
}

void GfxDeviceGLES20::DestroyTemporary(RenderSurfaceGLES20* surface)
{
    // Accepting null lets callers pass on the result of ResolveToTemporary without testing it.
    if (surface == nullptr)
        return;
    if (surface->textureID != kNoTextureID)
        DeleteTexture(surface->textureID);
    ForgetFramebuffersOf(surface);
    FreeSurface(surface);
}

bool GfxDeviceGLES20::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    // Applies a waiting target switch first, so the pixels come from the active target. The buffer
    // must hold width * height * 4 bytes.
    BindPendingRenderTargets();
    GL().glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    return true;
}

bool GfxDeviceGLES20::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                                    int destY)
{
    BindPendingRenderTargets();
    const int32_t format = image.GetFormat();
    int pixelSize = 0;
    // Only these formats can be written to; the size in bytes is needed to find the first
    // destination pixel within its row.
    switch (format) {
    case 1: pixelSize = 1; break;
    case 3: pixelSize = 3; break;
    case 4:
    case 5: pixelSize = 4; break;
    case 7: pixelSize = 2; break;
    default: return false;
    }
    // Checks the rectangle against the image only. For example, destX 10 with width 100 needs an
    // image at least 110 pixels wide.
    if (image.IsEmpty() || width <= 0 || height <= 0 || destX < 0 || destY < 0 ||
        destX + width > image.GetWidth() || destY + height > image.GetHeight())
        return false;
    const GLint previous = CurrentFramebuffer();
    RenderSurfaceGLES20* temporary = ResolveToTemporary();
    // Rows must be tightly packed: 3 pixels of 3 bytes take 9 bytes, which the default alignment
    // of 4 would pad to 12.
    GL().glPixelStorei(GL_PACK_ALIGNMENT, 1);
    uint8_t* destination = image.GetRow(destY) + int64_t(destX) * pixelSize;
    const TextureFormatRowGLES20& row = TextureFormatTableGLES20(format);
    GLint readFormat = 0;
    GLint readType = 0;
    // The preferred read format depends on the bound framebuffer, so it is queried after the
    // temporary has been bound.
    GL().glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
    GL().glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &readType);
    // Direct reading needs the image's own format and its full width, since ES 2.0 has no pack row
    // length to skip the rest of a wider row.
    if (row.linearInternalFormat == readFormat && row.pixelType == readType && image.GetWidth() == width) {
        GL().glReadPixels(left, bottom, width, height, static_cast<GLenum>(readFormat), static_cast<GLenum>(readType),
                          destination);
    } else {
        // RGBA bytes can be read from any normalized colour buffer, so this path converts on the
        // CPU. A 100 by 50 area takes 20000 bytes plus the padding.
        std::vector<uint8_t> rgba(size_t(width) * height * 4 + ImageBufferPadding());
        GL().glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        const PixelImageRef from(width, height, width * 4, 4, rgba.data());
        // Uses the image's full row stride with the rectangle's width, so pixels beside the
        // rectangle are kept.
        const PixelImageRef to(width, height, image.GetRowBytes(), format, destination);
        BlitImage(to, from, kBlitCopy);
    }
    // The old binding is restored before the temporary goes, because ForgetFramebuffersOf rebinds
    // whatever it finds bound, which would otherwise be the framebuffer it is deleting.
    GL().glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    DestroyTemporary(temporary);
    return true;
}

void GfxDeviceGLES20::GrabIntoRenderTexture(RenderSurfaceHandle handle, RenderSurfaceHandle /*depth*/, int x, int y,
                                            int width, int height)
{
    RenderSurfaceGLES20* target = RenderSurfaceGLES20::FromHandle(handle);
    if (target == nullptr || target->isBackBuffer)
        return;
    BindPendingRenderTargets();
    const GLint previous = CurrentFramebuffer();
    RenderSurfaceGLES20* active = m_ActiveKey.colors[0];
    RenderSurfaceGLES20* temporary = nullptr;
    if (active != nullptr && active->samples > 1 && GetGraphicsCaps().hasAppleFramebufferMultisample) {
        // When the whole surface is wanted, the resolve can write straight to the target, saving a
        // temporary and a copy.
        if (x == 0 && y == 0 && width == active->width && height == active->height) {
            ResolveInto(target);
            GL().glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
            return;
        }
        temporary = ResolveToTemporary();
    }
    SetTexture(0, 0, 0, target->textureID, kPlainDimension, INFINITY);
    GL().glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Copies from the bound framebuffer, either the temporary's or the active one. The area
    // starting at x, y always lands at the target's origin.
    GL().glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    GL().glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    DestroyTemporary(temporary);
}

// ---- The host's screen surfaces ----

RenderSurfaceHandle GfxDeviceGLES20::CreateColorSurfaceGLES(GLESDeviceLayer /*layer*/, RenderSurfaceHandle reuse,
                                                           const GLESSurfaceParams& params)
{
    const TextureID tex = reuse != nullptr && reuse->textureID != kNoTextureID ? reuse->textureID : CreateTextureID();
    NativeTextureMap& map = GetNativeTextureMap();
    // The old mapping is erased first so that a reused ID points to the host's current texture
    // name.
    map.Erase(tex);
    map.Insert(tex, static_cast<intptr_t>(params.textureName));
    RenderSurfaceGLES20* surface = NewSurface(tex, params.width, params.height, std::max(params.samples, 1), true);
    surface->renderbuffer = params.renderbufferName;
    surface->format = params.highPrecision ? 0 : 4;
    // Keeps FreeSurface from deleting the host's renderbuffer.
    surface->hostOwned = true;
    surface->isBackBuffer = params.isBackBuffer;
    return surface;
}

RenderSurfaceHandle GfxDeviceGLES20::CreateDepthSurfaceGLES(GLESDeviceLayer /*layer*/, RenderSurfaceHandle reuse,
                                                           const GLESSurfaceParams& params)
{
    const TextureID tex = reuse != nullptr && reuse->textureID != kNoTextureID ? reuse->textureID : CreateTextureID();
    NativeTextureMap& map = GetNativeTextureMap();
    map.Erase(tex);
    map.Insert(tex, static_cast<intptr_t>(params.textureName));
    RenderSurfaceGLES20* surface = NewSurface(tex, params.width, params.height, std::max(params.samples, 1), false);
    surface->renderbuffer = params.renderbufferName;
    surface->format = params.highPrecision ? 2 : 1;
    surface->hostOwned = true;
    // Runs the same caps choice as device-made depth: format 2 with stencil support counts as
    // packed, format 1 never does.
    surface->stencilPacked = DepthStorageFor(surface->format).packed ? 1 : 0;
    surface->isBackBuffer = params.isBackBuffer;
    return surface;
}

void GfxDeviceGLES20::DestroyRenderSurfaceGLES(GLESDeviceLayer /*layer*/, RenderSurfaceHandle handle)
{
    RenderSurfaceGLES20* surface = RenderSurfaceGLES20::FromHandle(handle);
    // Surfaces this device did not register are handed to the base class rather than freed here.
    if (surface == nullptr || m_Surfaces.count(surface) == 0) {
        GfxDevice::DestroyRenderSurfaceGLES(GLESDeviceLayer::OpenGLES20, handle);
        return;
    }
    // Entries are dropped without deleting the GL framebuffers, since the names may be the host's,
    // registered through SetRenderSurfaceGLES. The active and bound keys are not changed, so the
    // surface must no longer be a target.
    for (auto entry = m_Framebuffers.begin(); entry != m_Framebuffers.end();)
        entry = entry->first.Holds(surface) ? m_Framebuffers.erase(entry) : std::next(entry);
    FreeSurface(surface);
}

void GfxDeviceGLES20::SetRenderSurfaceGLES(GLESDeviceLayer /*layer*/, RenderSurfaceHandle color,
                                           RenderSurfaceHandle depth, int framebuffer)
{
    // Registers the host's framebuffer under this pair, so GetOrCreateFramebuffer finds it instead
    // of building its own.
    m_Framebuffers[SingleTargetKey(RenderSurfaceGLES20::FromHandle(color), RenderSurfaceGLES20::FromHandle(depth))] =
        static_cast<GLuint>(framebuffer);
}

void GfxDeviceGLES20::SetBackBufferGLES(GLESDeviceLayer /*layer*/, RenderSurfaceHandle color,
                                        RenderSurfaceHandle depth)
{
    // The screen's records are copied into the device's back-buffer surfaces.
    if (const RenderSurfaceGLES20* source = RenderSurfaceGLES20::FromHandle(color))
        m_BackColor = *source;
    if (const RenderSurfaceGLES20* source = RenderSurfaceGLES20::FromHandle(depth))
        m_BackDepth = *source;
    m_BackColor.isBackBuffer = true;
    m_BackDepth.isBackBuffer = true;
    FramebufferKeyGLES20 screen = SingleTargetKey(RenderSurfaceGLES20::FromHandle(color), nullptr);
    screen.depth = RenderSurfaceGLES20::FromHandle(depth);
    // Points the default key at the host's framebuffer if one is registered for this pair, and
    // otherwise at one built from the two surfaces. Registration therefore has to come first.
    m_Framebuffers[m_DefaultKey] = GetOrCreateFramebuffer(screen);
    m_InitialCaptured = true;
    // Set after the copies above, which would overwrite it; the first bind of the screen then
    // clears it.
    m_BackColor.clearOnBind = 1;
    m_BackDepth.clearOnBind = 1;
    m_ActiveKey = m_DefaultKey;
    // The key may compare equal to the old one while its framebuffer has changed, so a rebind is
    // forced.
    m_BoundIsCurrent = false;
    GfxDevice::SetRenderTargets(&m_BackColor, &m_BackDepth);
}
