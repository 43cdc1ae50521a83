/*
 * Builds, presents and tears down the OpenGL ES buffers of one display, held as names in its
 * surface record. A frame flows from the multisample framebuffer, if any, through the off-screen
 * target, if any, into the on-screen framebuffer systemFB, and for the main display on into the
 * window. Buffers are made in a fixed order, since later steps read what earlier ones stored:
 * system surface, rendering surface, shared depth buffer, engine surfaces. A name of 0 means "not
 * there", and much of the code picks its path by testing for it. The feature flags and extension
 * entry points are shared by all surfaces and filled by InitRenderingGLES, which therefore has to
 * run first.
 */
#include "Classes/Orvane/GlesHelper.h"

#include <EGL/egl.h>

#include <cstdio>

#include "Classes/Orvane/CVTextureCache.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Platform/OpenGLES/GLESContext.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/DisplayView.h"
#include "Platform/UIKit/RenderingApiChoice.h"
#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/player/PlayerSurfaceBridges.h"

// Every GL call is followed by the error check of its line.
#define GLES_CHK(call)                          \
    do {                                        \
        call;                                   \
        CheckGLESError(__FILE__, __LINE__);     \
    } while (0)

namespace {

constexpr const char* kAssertFile = "Classes/Orvane/DisplayManager";

constexpr GLenum kColorFormatRGBA8 = 0x8058;
constexpr GLenum kColorFormatRGB565 = 0x8D62;
constexpr GLenum kDepthFormat16 = 0x81A5;
constexpr GLenum kDepthFormat24 = 0x81A6;
constexpr GLenum kDepthFormat24Stencil8 = 0x88F0;

// The 2.0 extension entry points, looked up when the extension is listed.
struct ExtensionEntryPoints {
    // These stay null on a 3.0 context, which has the same abilities in its core functions, and on
    // a 2.0 context that doesn't list the extension, so callers test before calling.
    void(GL_APIENTRY* discardFramebuffer)(GLenum, GLsizei, const GLenum*) = nullptr;
    void(GL_APIENTRY* renderbufferStorageMultisample)(GLenum, GLsizei, GLenum, GLsizei, GLsizei) = nullptr;
    void(GL_APIENTRY* resolveMultisampleFramebuffer)() = nullptr;
};

ExtensionEntryPoints& Extensions()
{
    static ExtensionEntryPoints entryPoints;
    return entryPoints;
}

template <typename Function>
void LookUp(Function& function, const char* name)
{
    // eglGetProcAddress may return a non-null pointer even for a function the context doesn't
    // support. That is why InitRenderingGLES consults the extension list first and doesn't rely on
    // the pointer alone.
    function = reinterpret_cast<Function>(eglGetProcAddress(name));
}

// A 3.0 context is one whose version exceeds 2.
bool IsES3Context()
{
    return GLESContextMajorVersion() > 2;
}

bool Multisampled(const OrvaneDisplaySurfaceGLES& surface)
{
    // Colour and depth creation both ask this function, so the two buffers agree on being
    // multisampled; a framebuffer with differing sample counts is incomplete. With support
    // present, msaaSamples 4 gives true, while 1 or 0 gives false.
    return SurfaceFeatureFlags().msaaSupported && surface.msaaSamples > 1;
}

void RenderbufferStorageMultisample(GLsizei samples, GLenum format, GLsizei width, GLsizei height)
{
    // Storage goes to whichever renderbuffer is bound, so the caller binds its own first. GLES_CHK
    // expands to a do-while statement, which is what lets it stand unbraced between if and else.
    if (IsES3Context())
        GLES_CHK(GL().glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height));
    else if (Extensions().renderbufferStorageMultisample != nullptr)
        GLES_CHK(Extensions().renderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height));
}

// 3.0 contexts invalidate, 2.0 contexts discard (when they can).
void DiscardAttachments(GLenum target, GLsizei count, const GLenum* attachments)
{
    // Discarding only tells the driver that the contents are no longer needed, which saves memory
    // traffic. Where neither function exists, skipping it leaves the picture unchanged.
    if (IsES3Context())
        GLES_CHK(GL().glInvalidateFramebuffer(target, count, attachments));
    else if (Extensions().discardFramebuffer != nullptr)
        GLES_CHK(Extensions().discardFramebuffer(target, count, attachments));
}

// The full list is for buffers whose picture has already been copied onward; the depth list is for
// framebuffers whose colour is still to be read.
constexpr GLenum kAllAttachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
constexpr GLenum kDepthAttachments[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};

void DeleteRenderbuffer(uint32_t& name)
{
    // The name is passed by reference and zeroed, so a second delete does nothing and later tests
    // for 0 see the buffer as gone. The context that holds the name must be current.
    if (name != 0)
        GLES_CHK(GL().glDeleteRenderbuffers(1, &name));
    name = 0;
}

void DeleteFramebuffer(uint32_t& name)
{
    if (name != 0)
        GLES_CHK(GL().glDeleteFramebuffers(1, &name));
    name = 0;
}

// The framebuffer the engine renders into and its colour buffer.
uint32_t RenderedIntoFramebuffer(const OrvaneDisplaySurfaceGLES& surface)
{
    // The multisample framebuffer is tested first because it can exist beside an off-screen
    // target: the engine then draws into msaaFB, and targetFB only receives the resolved picture.
    if (surface.msaaFB != 0)
        return surface.msaaFB;
    return surface.targetFB != 0 ? surface.targetFB : surface.systemFB;
}

// The framebuffer binding and scissor test the device believes in, put back
// when the present's own binds are done.
class DeviceBindingScope {
public:
    // The scissor test also clips glBlitFramebuffer, so a rectangle left over from the engine's
    // drawing would cut the copied frame. It is turned off for the life of the scope.
    DeviceBindingScope()
    {
        GLint binding = 0;
        GL().glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
        framebuffer = static_cast<GLuint>(binding);
        GLint enabled = 0;
        GL().glGetIntegerv(GL_SCISSOR_TEST, &enabled);
        scissor = enabled != 0;
        if (scissor)
            GL().glDisable(GL_SCISSOR_TEST);
    }
    ~DeviceBindingScope()
    {
        // Binding to GL_FRAMEBUFFER sets the read and the draw binding together, which undoes the
        // separate binds made by the blits.
        GL().glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        if (scissor)
            GL().glEnable(GL_SCISSOR_TEST);
    }
    DeviceBindingScope(const DeviceBindingScope&) = delete;
    DeviceBindingScope& operator=(const DeviceBindingScope&) = delete;

    // Open to change while the scope lives: PreparePresentGLES overwrites it when the engine's
    // back buffer has moved to another framebuffer, and the destructor binds that one instead.
    GLuint framebuffer = 0;
    bool scissor = false;
};

void ResolveMultisample(const OrvaneDisplaySurfaceGLES& surface)
{
    // Without an off-screen target the samples resolve straight into the on-screen buffer. This
    // fits because CreateRenderingSurfaceGLES omits the target only when the rendering and
    // on-screen sizes are equal.
    const GLuint draw = surface.targetFB != 0 ? surface.targetFB : surface.systemFB;
    GLES_CHK(GL().glBindFramebuffer(GL_READ_FRAMEBUFFER, surface.msaaFB));
    GLES_CHK(GL().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw));
    // Only colour is resolved, so multisampled depth and stencil can be dropped already, before
    // the copy.
    if (IsES3Context() || SurfaceFeatureFlags().discardSupported)
        DiscardAttachments(GL_READ_FRAMEBUFFER, 2, kDepthAttachments);
    const auto width = static_cast<GLint>(surface.targetW);
    const auto height = static_cast<GLint>(surface.targetH);
    // A multisample resolve in OpenGL ES 3.0 requires identical source and destination rectangles,
    // so it can't scale. Scaling is a separate step, in BlitTargetToScreen.
    if (IsES3Context())
        GLES_CHK(GL().glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST));
    else if (Extensions().resolveMultisampleFramebuffer != nullptr)
        GLES_CHK(Extensions().resolveMultisampleFramebuffer());
}

// The off-screen target, scaled onto the whole on-screen buffer, which
// becomes the engine's back buffer. 2.0 contexts have no framebuffer blit:
// the engine's lower-resolution blit draws it.
void BlitTargetToScreen(const OrvaneDisplaySurfaceGLES& surface)
{
    // Both handles exist only after CreateEngineRenderSurfacesGLES has run with an off-screen
    // target or multisample buffer in place.
    if (surface.systemColorBuffer == nullptr || surface.systemDepthBuffer == nullptr)
        HandleAssertionFailure(kAssertFile, __LINE__, "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
    // This has to precede the 2.0 path below, whose call passes a source texture and sizes but no
    // destination framebuffer.
    PlayerApi::SetBackBufferGLES(surface.api, surface.systemColorBuffer, surface.systemDepthBuffer);
    const auto targetW = static_cast<GLint>(surface.targetW);
    const auto targetH = static_cast<GLint>(surface.targetH);
    const auto systemW = static_cast<GLint>(surface.systemW);
    const auto systemH = static_cast<GLint>(surface.systemH);
    if (!IsES3Context()) {
        PlayerApi::BlitLowerResolutionGLES(surface.targetColorRT, targetW, targetH, systemW, systemH);
        return;
    }
    GLES_CHK(GL().glBindFramebuffer(GL_READ_FRAMEBUFFER, surface.targetFB));
    GLES_CHK(GL().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, surface.systemFB));
    // Linear filtering smooths the change of size, for example 960x540 stretched over 1920x1080.
    // It is allowed only because the blit copies colour alone; depth and stencil blits must use
    // GL_NEAREST.
    GLES_CHK(GL().glBlitFramebuffer(0, 0, targetW, targetH, 0, 0, systemW, systemH, GL_COLOR_BUFFER_BIT, GL_LINEAR));
}

void DiscardAfterPresent(const OrvaneDisplaySurfaceGLES& surface)
{
    // PreparePresentGLES calls this last, when the picture has reached systemFB. The multisample
    // buffer and the target can lose everything, but systemFB keeps its colour, because
    // PresentGLES still has to copy it to the window.
    if (surface.msaaFB != 0) {
        GLES_CHK(GL().glBindFramebuffer(GL_READ_FRAMEBUFFER, surface.msaaFB));
        DiscardAttachments(GL_READ_FRAMEBUFFER, 3, kAllAttachments);
    }
    if (surface.targetFB != 0) {
        GLES_CHK(GL().glBindFramebuffer(GL_FRAMEBUFFER, surface.targetFB));
        DiscardAttachments(GL_FRAMEBUFFER, 3, kAllAttachments);
    }
    GLES_CHK(GL().glBindFramebuffer(GL_FRAMEBUFFER, surface.systemFB));
    DiscardAttachments(GL_FRAMEBUFFER, 2, kDepthAttachments);
}

bool IsMainDisplaySurface(const OrvaneDisplaySurfaceGLES* surface)
{
    // Exists is asked first because Instance would create the manager as a side effect.
    if (!DisplayManager::Exists())
        return false;
    const DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    return main != nullptr && main->Surface() == surface;
}

// The on-screen colour, pixel for pixel, into the window surface's back buffer.
void CopySystemBufferToWindow(const OrvaneDisplaySurfaceGLES& surface)
{
    const auto width = static_cast<GLint>(surface.systemW);
    const auto height = static_cast<GLint>(surface.systemH);
    // Framebuffer 0 is the window surface's own buffer. Both bindings change here, so the caller
    // wraps the call in a DeviceBindingScope, which also keeps the scissor test from clipping the
    // copy.
    GLES_CHK(GL().glBindFramebuffer(GL_READ_FRAMEBUFFER, surface.systemFB));
    GLES_CHK(GL().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0));
    GLES_CHK(GL().glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST));
}

// Describes existing GL storage to the engine. The callers here give a texture name or a
// renderbuffer name, not both; both are 0 for the on-screen depth partner, which has no storage.
GLESSurfaceParams SurfaceParams(uint32_t texture, uint32_t renderbuffer, uint32_t width, uint32_t height,
                                bool highPrecision, int samples)
{
    GLESSurfaceParams params;
    params.textureName = texture;
    params.renderbufferName = renderbuffer;
    params.width = static_cast<int32_t>(width);
    params.height = static_cast<int32_t>(height);
    params.samples = samples;
    params.highPrecision = highPrecision;
    params.isBackBuffer = true;
    return params;
}

}  // namespace

void InitRenderingGLES(int api)
{
    if (api != kApiOpenGLES2 && api != kApiOpenGLES3)
        HandleAssertionFailure(kAssertFile, __LINE__, "api == apiOpenGLES2 || api == apiOpenGLES3");
    SurfaceFeatures& features = SurfaceFeatureFlags();
    ExtensionEntryPoints& entryPoints = Extensions();
    // Clears pointers from an earlier call, so that none outlives a change of API or extension
    // list.
    entryPoints = ExtensionEntryPoints();
    // Version 3.0 has invalidation, multisampled renderbuffers and packed depth-stencil in its
    // core, so no extension is looked up and the entry points stay null.
    if (api == kApiOpenGLES3) {
        features.discardSupported = true;
        features.msaaSupported = true;
        features.packedDepthStencilSupported = true;
        return;
    }
    features.discardSupported = HasGLExtension("GL_EXT_discard_framebuffer");
    features.msaaSupported = HasGLExtension("GL_APPLE_framebuffer_multisample");
    features.packedDepthStencilSupported = HasGLExtension("GL_OES_packed_depth_stencil");
    if (features.discardSupported)
        LookUp(entryPoints.discardFramebuffer, "glDiscardFramebufferEXT");
    if (features.msaaSupported) {
        LookUp(entryPoints.renderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE");
        LookUp(entryPoints.resolveMultisampleFramebuffer, "glResolveMultisampleFramebufferAPPLE");
    }
}

// No context is created: the caller gets back the one it passed in, or else the process's main
// context. Surfaces that start from the same context can therefore use each other's GL names.
void* CreateSurfaceContext(void* shareContext)
{
    if (shareContext != nullptr)
        return shareContext;
    // The process's context was made for a version the player allows.
    return GLESMainContext();
}

void ContextGuardEnter(ContextGuard& guard, void* context)
{
    // The previous context is recorded even when no switch is needed. Guards nest freely: a create
    // function calls its destroy function, whose inner guard finds the context already current and
    // switches neither on entry nor on leaving.
    guard.previous = GLESCurrentContext();
    guard.guarded = context;
    guard.entered = true;
    if (context != guard.previous)
        MakeContextCurrent(context);
}

void ContextGuardEnterForSurface(ContextGuard& guard, const OrvaneDisplaySurfaceBase* surface)
{
    // A missing or Metal surface has no GL context, so the guard stays un-entered and leaving it
    // does nothing. The check must also come before the cast below, which is valid only for an
    // OpenGL ES record.
    if (surface == nullptr || surface->api == kApiMetal) {
        guard = ContextGuard();
        return;
    }
    ContextGuardEnter(guard, static_cast<const OrvaneDisplaySurfaceGLES*>(surface)->context);
}

void ContextGuardLeave(ContextGuard& guard)
{
    // Switches back only if entering switched. The reset that follows makes a second leave
    // harmless.
    if (guard.entered && guard.previous != guard.guarded)
        MakeContextCurrent(guard.previous);
    guard = ContextGuard();
}

void MakeContextCurrent(void* context)
{
    GLESMakeContextCurrent(context);
}

void AttachLayerStorage(void* /*context*/, const DisplayLayer& layer)
{
    // Works on the currently bound renderbuffer and takes the format from the layer, so the caller
    // binds the buffer and sets the layer's colorFormat beforehand.
    const GLenum format = layer.colorFormat == DisplayLayer::ColorFormat::RGBA8 ? kColorFormatRGBA8 : kColorFormatRGB565;
    GLES_CHK(GL().glRenderbufferStorage(GL_RENDERBUFFER, format, layer.PixelWidth(), layer.PixelHeight()));
}

void DetachLayerStorage(void* /*context*/)
{
    // The renderbuffer is deleted next; its storage goes with it.
}

void CheckGLESError(const char* file, int line)
{
    // glGetError returns a recorded error and clears it. An error raised by an earlier unchecked
    // call, such as those in DeviceBindingScope, is thus reported at the next checked line. Errors
    // are only printed; execution goes on.
    const GLenum error = GL().glGetError();
    if (error != GL_NO_ERROR)
        std::printf("OpenGLES error 0x%04X in %s:%i\n", static_cast<unsigned>(error), file, line);
}

// ---- On-screen buffers ----

void CreateSystemRenderingSurfaceGLES(OrvaneDisplaySurfaceGLES* surface)
{
    ScopedContextGuard guard(surface);
    // Destroying first makes the function repeatable. On a fresh record the names are all 0, so
    // this only clears the bindings.
    DestroySystemRenderingSurfaceGLES(surface);
    DisplayLayer& layer = *surface->layer;
    layer.opaque = true;
    layer.retainedBacking = false;
    layer.colorFormat = surface->use32bitColor ? DisplayLayer::ColorFormat::RGBA8 : DisplayLayer::ColorFormat::RGB565;
    // Kept equal to the layer's format, because CreateRenderingSurfaceGLES allocates the
    // multisample colour buffer with it; the system surface must therefore be created before the
    // rendering surface.
    surface->colorFormat = surface->use32bitColor ? kColorFormatRGBA8 : kColorFormatRGB565;
    GLES_CHK(GL().glGenRenderbuffers(1, &surface->systemColorRB));
    GLES_CHK(GL().glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRB));
    AttachLayerStorage(surface->context, layer);
    GLES_CHK(GL().glGenFramebuffers(1, &surface->systemFB));
    GLES_CHK(GL().glBindFramebuffer(GL_FRAMEBUFFER, surface->systemFB));
    GLES_CHK(GL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                            surface->systemColorRB));
}

void DestroySystemRenderingSurfaceGLES(OrvaneDisplaySurfaceGLES* surface)
{
    // Must run before DestroyRenderingSurfaceGLES, which zeroes targetFB and msaaFB. With those
    // already 0, the shared depth buffer would be taken for the system framebuffer's own and
    // deleted here.
    ScopedContextGuard guard(surface);
    GLES_CHK(GL().glBindRenderbuffer(GL_RENDERBUFFER, 0));
    GLES_CHK(GL().glBindFramebuffer(GL_FRAMEBUFFER, 0));
    if (surface->systemColorRB != 0) {
        GLES_CHK(GL().glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRB));
        DetachLayerStorage(surface->context);
        GLES_CHK(GL().glBindRenderbuffer(GL_RENDERBUFFER, 0));
        DeleteRenderbuffer(surface->systemColorRB);
    }
    // Without an off-screen target or multisample buffer the depth buffer
    // hangs on the system framebuffer and goes with it.
    if (surface->targetFB == 0 && surface->msaaFB == 0)
        DeleteRenderbuffer(surface->depthRB);
    DeleteFramebuffer(surface->systemFB);
}

// ---- Off-screen target and multisample buffer ----

namespace {

// The target texture: from the video texture cache when one can be made,
// otherwise a plain texture; true when the cache made it.
bool MakeTargetTexture(OrvaneDisplaySurfaceGLES& surface)
{
    // Relies on targetColorRT being 0 on entry, as DestroyRenderingSurfaceGLES leaves it. If there
    // is no cache, or it yields no texture name, the 0 remains and a plain texture name is
    // generated instead.
    if (surface.useCVTextureCache)
        surface.cvTextureCache = CreateCVTextureCache();
    if (surface.cvTextureCache != nullptr) {
        surface.cvTextureCacheTexture =
            CreatePixelBufferAndTexture(surface.cvTextureCache, static_cast<int>(surface.targetW),
                                        static_cast<int>(surface.targetH), &surface.cvPixelBuffer);
        surface.targetColorRT = GetGLTextureFromCVTextureCache(surface.cvTextureCacheTexture);
    }
    if (surface.targetColorRT != 0)
        return true;
    GLES_CHK(GL().glGenTextures(1, &surface.targetColorRT));
    return false;
}

}  // namespace

void CreateRenderingSurfaceGLES(OrvaneDisplaySurfaceGLES* surface)
{
    ScopedContextGuard guard(surface);
    DestroyRenderingSurfaceGLES(surface);
    // With a 1920x1080 screen, a 1280x720 rendering size needs a target, while 1920x1080 doesn't
    // and the engine draws directly into systemFB. A texture cache forces a target even at equal
    // sizes, since its texture must be what is rendered into.
    const bool offScreen =
        surface->targetW != surface->systemW || surface->targetH != surface->systemH || surface->useCVTextureCache;
    const auto width = static_cast<GLsizei>(surface->targetW);
    const auto height = static_cast<GLsizei>(surface->targetH);
    if (offScreen) {
        const bool fromCache = MakeTargetTexture(*surface);
        GLES_CHK(GL().glBindTexture(GL_TEXTURE_2D, surface->targetColorRT));
        // The texture has no mipmaps, and GL's default minifying filter expects them, which would
        // leave it incomplete. Clamping matters on 2.0 contexts, where textures whose sides aren't
        // powers of two can't repeat.
        GLES_CHK(GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
        GLES_CHK(GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
        GLES_CHK(GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        GLES_CHK(GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        // A texture from the cache already has the pixel buffer as its storage, so only a plain
        // one is allocated here.
        if (!fromCache) {
            if (surface->use32bitColor)
                GLES_CHK(GL().glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                                           nullptr));
            else
                GLES_CHK(GL().glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB,
                                           GL_UNSIGNED_SHORT_5_6_5, nullptr));
        }
        GLES_CHK(GL().glGenFramebuffers(1, &surface->targetFB));
        GLES_CHK(GL().glBindFramebuffer(GL_FRAMEBUFFER, surface->targetFB));
        GLES_CHK(GL().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                             surface->targetColorRT, 0));
        GLES_CHK(GL().glBindTexture(GL_TEXTURE_2D, 0));
    }
    // Independent of the off-screen choice: it takes the rendering size, and its samples later
    // resolve into the target if there is one, else into systemFB.
    if (Multisampled(*surface)) {
        GLES_CHK(GL().glGenRenderbuffers(1, &surface->msaaColorRB));
        GLES_CHK(GL().glBindRenderbuffer(GL_RENDERBUFFER, surface->msaaColorRB));
        GLES_CHK(GL().glGenFramebuffers(1, &surface->msaaFB));
        GLES_CHK(GL().glBindFramebuffer(GL_FRAMEBUFFER, surface->msaaFB));
        RenderbufferStorageMultisample(surface->msaaSamples, surface->colorFormat, width, height);
        GLES_CHK(GL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                                surface->msaaColorRB));
    }
}

void DestroyRenderingSurfaceGLES(OrvaneDisplaySurfaceGLES* surface)
{
    ScopedContextGuard guard(surface);
    // A name that came from the cache belongs to the cache's texture object and goes when that is
    // released below; only a plainly generated texture is deleted here.
    if (surface->targetColorRT != 0 && surface->cvTextureCacheTexture == nullptr)
        GLES_CHK(GL().glDeleteTextures(1, &surface->targetColorRT));
    surface->targetColorRT = 0;
    // Released from the dependent object upward: the texture, then the pixel buffer behind it,
    // then the cache that made them.
    ReleaseCVTextureCacheTexture(surface->cvTextureCacheTexture);
    surface->cvTextureCacheTexture = nullptr;
    surface->cvPixelBuffer.reset();
    ReleaseCVTextureCache(surface->cvTextureCache);
    surface->cvTextureCache = nullptr;
    DeleteFramebuffer(surface->targetFB);
    DeleteRenderbuffer(surface->msaaColorRB);
    DeleteFramebuffer(surface->msaaFB);
}

// ---- Depth buffer ----

void CreateSharedDepthbufferGLES(OrvaneDisplaySurfaceGLES* surface)
{
    ScopedContextGuard guard(surface);
    DestroySharedDepthbufferGLES(surface);
    const SurfaceFeatures& features = SurfaceFeatureFlags();
    // With 24-bit depth and packed support, one buffer serves depth and stencil and is attached at
    // both points below. With 24-bit depth alone, or 16-bit depth, there is no stencil attachment.
    if (!surface->use24bitDepth)
        surface->depthFormat = kDepthFormat16;
    else
        surface->depthFormat = features.packedDepthStencilSupported ? kDepthFormat24Stencil8 : kDepthFormat24;
    const auto width = static_cast<GLsizei>(surface->targetW);
    const auto height = static_cast<GLsizei>(surface->targetH);
    GLES_CHK(GL().glGenRenderbuffers(1, &surface->depthRB));
    GLES_CHK(GL().glBindRenderbuffer(GL_RENDERBUFFER, surface->depthRB));
    if (Multisampled(*surface))
        RenderbufferStorageMultisample(surface->msaaSamples, surface->depthFormat, width, height);
    else
        GLES_CHK(GL().glRenderbufferStorage(GL_RENDERBUFFER, surface->depthFormat, width, height));
    // The depth buffer belongs to the framebuffer the engine draws into, so the rendering surface
    // must already exist; otherwise it would be attached to systemFB by mistake.
    GLES_CHK(GL().glBindFramebuffer(GL_FRAMEBUFFER, RenderedIntoFramebuffer(*surface)));
    GLES_CHK(GL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface->depthRB));
    if (features.packedDepthStencilSupported && surface->use24bitDepth)
        GLES_CHK(GL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                                surface->depthRB));
}

void DestroySharedDepthbufferGLES(OrvaneDisplaySurfaceGLES* surface)
{
    ScopedContextGuard guard(surface);
    // DestroySystemRenderingSurfaceGLES may have deleted this buffer already; its name is then 0
    // and nothing happens.
    DeleteRenderbuffer(surface->depthRB);
}

// ---- Engine surfaces ----

void CreateEngineRenderSurfacesGLES(OrvaneDisplaySurfaceGLES* surface)
{
    ScopedContextGuard guard(surface);
    DestroyEngineRenderSurfacesGLES(surface);
    const int api = surface->api;
    const bool color32 = surface->use32bitColor != 0;
    const bool depth24 = surface->use24bitDepth != 0;
    const int samples = surface->msaaSamples;
    uint32_t colorTexture = 0;
    // Starts from the on-screen buffer and is replaced by the buffer really drawn into, in the
    // same order of preference as RenderedIntoFramebuffer, so that colour storage and framebuffer
    // match.
    uint32_t colorRenderbuffer = surface->systemColorRB;
    if (surface->msaaFB != 0) {
        colorRenderbuffer = surface->msaaColorRB;
    } else if (surface->targetFB != 0) {
        colorTexture = surface->targetColorRT;
        colorRenderbuffer = 0;
    }
    const uint32_t framebuffer = RenderedIntoFramebuffer(*surface);
    surface->renderColorBuffer = PlayerApi::CreateColorSurfaceGLES(
        api, nullptr, SurfaceParams(colorTexture, colorRenderbuffer, surface->targetW, surface->targetH, color32, samples));
    surface->renderDepthBuffer = PlayerApi::CreateDepthSurfaceGLES(
        api, nullptr, SurfaceParams(0, surface->depthRB, surface->targetW, surface->targetH, depth24, samples));
    PlayerApi::SetRenderSurfaceGLES(api, surface->renderColorBuffer, surface->renderDepthBuffer,
                                    static_cast<int>(framebuffer));
    // The engine draws straight into systemFB here, so the surfaces just made already stand for
    // the screen and the system pair stays null.
    if (surface->msaaFB == 0 && surface->targetFB == 0)
        return;
    // Always one sample: on-screen storage is never multisampled, whatever msaaSamples says.
    surface->systemColorBuffer = PlayerApi::CreateColorSurfaceGLES(
        api, nullptr, SurfaceParams(0, surface->systemColorRB, surface->systemW, surface->systemH, color32, 1));
    surface->systemDepthBuffer = PlayerApi::CreateDepthSurfaceGLES(
        api, nullptr, SurfaceParams(0, 0, surface->systemW, surface->systemH, depth24, 1));
    PlayerApi::SetRenderSurfaceGLES(api, surface->systemColorBuffer, surface->systemDepthBuffer,
                                    static_cast<int>(surface->systemFB));
}

void DestroyEngineRenderSurfacesGLES(OrvaneDisplaySurfaceGLES* surface)
{
    ScopedContextGuard guard(surface);
    const int api = surface->api;
    PlayerApi::DestroyColorSurfaceGLES(api, surface->renderColorBuffer);
    PlayerApi::DestroyColorSurfaceGLES(api, surface->systemColorBuffer);
    PlayerApi::DestroyDepthSurfaceGLES(api, surface->renderDepthBuffer);
    PlayerApi::DestroyDepthSurfaceGLES(api, surface->systemDepthBuffer);
    // Cleared handles make PrepareFrameRenderingGLES return early until the surfaces are created
    // again.
    surface->renderColorBuffer = nullptr;
    surface->systemColorBuffer = nullptr;
    surface->renderDepthBuffer = nullptr;
    surface->systemDepthBuffer = nullptr;
}

// ---- Frames ----

void PrepareFrameRenderingGLES()
{
    if (!DisplayManager::Exists())
        return;
    const DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    const OrvaneDisplaySurfaceBase* surface = main != nullptr ? main->Surface() : nullptr;
    if (surface == nullptr || surface->renderColorBuffer == nullptr || surface->renderDepthBuffer == nullptr)
        return;
    // Needed each frame when there is an off-screen target, because BlitTargetToScreen left the
    // on-screen buffer set as the back buffer during the previous present.
    PlayerApi::SetBackBufferGLES(surface->api, surface->renderColorBuffer, surface->renderDepthBuffer);
}

void StartFrameRenderingGLES(OrvaneDisplaySurfaceGLES* /*surface*/) {}

void EndFrameRenderingGLES(OrvaneDisplaySurfaceGLES* /*surface*/) {}

void TeardownFrameRenderingGLES() {}

void PreparePresentGLES(OrvaneDisplaySurfaceGLES* surface)
{
    if (surface->systemFB == 0)
        return;
    // The order of these two matters: destructors run in reverse, so the framebuffer binding is
    // restored while the surface's context is still current.
    ScopedContextGuard guard(surface);
    DeviceBindingScope binding;
    // Resolving comes first because the capture and the delegate below need a finished
    // single-sample picture.
    if (Multisampled(*surface) && surface->msaaFB != 0)
        ResolveMultisample(*surface);
    if (surface->screenshotSource && PlayerApi::IsScreenshotRequested()) {
        // Captures read the target before it is scaled, so a screenshot has the rendering size,
        // not the screen's.
        GLES_CHK(GL().glBindFramebuffer(GL_FRAMEBUFFER, surface->targetFB != 0 ? surface->targetFB : surface->systemFB));
        PlayerApi::CaptureScreenshotIfRequested();
    }
    CallRenderDelegate(RenderDelegateSelector::onFrameResolved);
    if (surface->targetColorRT != 0) {
        // The back buffer change and the blit run in the main display's context, whichever display
        // is being presented; the guard ends with this block.
        ScopedContextGuard mainGuard(MainDisplayGLESContext());
        BlitTargetToScreen(*surface);
        // The device now holds the on-screen buffer as its back buffer.
        binding.framebuffer = surface->systemFB;
    }
    if (SurfaceFeatureFlags().discardSupported)
        DiscardAfterPresent(*surface);
}

void PresentGLES(OrvaneDisplaySurfaceGLES* surface)
{
    if (surface->context == nullptr || surface->systemColorRB == 0)
        return;
    ScopedContextGuard guard(surface);
    // Only the main display is copied to the window. For another display, or with no window, the
    // call waits for the GPU to finish the frame and shows nothing.
    if (!HasGLESWindow() || !IsMainDisplaySurface(surface)) {
        GLES_CHK(GL().glFinish());
        return;
    }
    {
        // The inner block ends the scope before the swap, so the device's binding and scissor
        // state are back in place by then.
        DeviceBindingScope binding;
        CopySystemBufferToWindow(*surface);
    }
    SwapGLESWindow();
}
