/*
 * Wraps GL objects the host made in render surfaces, pairs those surfaces into framebuffer records
 * and keeps two placeholder surfaces. Colour and depth creation share one path, which ties a
 * texture id to the GL name before building the surface. The framebuffer functions turn a colour
 * and depth handle into a cache key, so registering a pair and later making it the back buffer use
 * equal keys. The default has to be set in the cache before it is bound, because binding reads it
 * from there. The dummies sit in two file-level pointers used without a lock.
 */
#include "Runtime/devices/gles/SystemSurfacesGLES30.h"

#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/NativeTextureMap.h"
#include "Runtime/devices/gles/FramebufferCacheGLES30.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/RenderSurfaceGLES30.h"

namespace {

// Both pointers own their surface. A handle returned for a dummy goes stale once that dummy is
// replaced or destroyed.
RenderSurfaceGLES30* g_DummyColor = nullptr;
RenderSurfaceGLES30* g_DummyDepth = nullptr;

// A non-zero textureName decides the kind of surface, and renderbufferName is then ignored.
RenderSurfaceHandle CreateSystemSurface(GfxDevice& device, RenderSurfaceHandle reuse, GLuint textureName,
                                        GLuint renderbufferName, int width, int height, GLenum format, int samples,
                                        bool backBuffer, bool isColor)
{
    // Taking over the id lets code that holds it reach the new GL texture without being told of
    // the change.
    const TextureID texture = reuse != nullptr ? reuse->textureID : device.CreateTextureID();
    NativeTextureMap& map = GetNativeTextureMap();
    // A reused id can still be mapped to its previous GL name, so that entry is dropped first. The
    // insert runs for a renderbuffer too, and the id then reads as 0.
    map.Erase(texture);
    map.Insert(texture, static_cast<intptr_t>(textureName));
    RenderSurfaceGLES30* surface = nullptr;
    if (textureName != 0)
        surface = ORVANE_NEW(RenderTexture2DGLES30, MemoryLabel::GfxDevice)(nullptr, texture, format, width, height,
                                                                            samples, true);
    else
        surface = ORVANE_NEW(RenderBufferGLES30, MemoryLabel::GfxDevice)(format, width, height, samples,
                                                                         renderbufferName);
    // The renderbuffer constructor is not given the id, so it is set here for both kinds.
    surface->textureID = texture;
    surface->isBackBuffer = backBuffer;
    surface->isColor = isColor;
    return surface->Handle();
}

// Describes one colour attachment in slot 0 plus depth. The key holds surface pointers, so it
// stands for these very objects and not for their size or format.
FramebufferKeyGLES30 PairKey(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    FramebufferKeyGLES30 key;
    key.colorCount = 1;
    key.colors[0] = RenderSurfaceGLES30::FromHandle(color);
    key.depth = RenderSurfaceGLES30::FromHandle(depth);
    return key;
}

// The slot is passed by reference, so the new surface takes the place of the freed pointer at
// once. The size stays 0 x 0 until SetBackBufferGLES30 copies a real one in.
RenderSurfaceHandle ReplaceDummy(RenderSurfaceGLES30*& slot, bool isColor)
{
    if (slot != nullptr)
        DestroyRenderSurfaceGLES30(slot);
    slot = ORVANE_NEW(DummyRenderSurfaceGLES30, MemoryLabel::GfxDevice)(0, 0);
    slot->isBackBuffer = true;
    slot->isColor = isColor;
    return slot->Handle();
}

}  // namespace

RenderSurfaceHandle CreateSystemColorSurfaceGLES30(GfxDevice& device, RenderSurfaceHandle reuse, GLuint textureName,
                                                   GLuint renderbufferName, int width, int height, bool rgba32,
                                                   int samples, bool backBuffer)
{
    return CreateSystemSurface(device, reuse, textureName, renderbufferName, width, height,
                               rgba32 ? GL_RGBA8 : GL_RGB565, samples, backBuffer, true);
}

RenderSurfaceHandle CreateSystemDepthSurfaceGLES30(GfxDevice& device, RenderSurfaceHandle reuse, GLuint textureName,
                                                   GLuint renderbufferName, int width, int height,
                                                   bool /*highPrecision*/, int samples, bool backBuffer)
{
    return CreateSystemSurface(device, reuse, textureName, renderbufferName, width, height, GL_DEPTH24_STENCIL8,
                               samples, backBuffer, false);
}

void DestroySystemColorSurfaceGLES30(RenderSurfaceHandle surface)
{
    DestroyRenderSurfaceGLES30(RenderSurfaceGLES30::FromHandle(surface));
}

void DestroySystemDepthSurfaceGLES30(RenderSurfaceHandle surface)
{
    DestroyRenderSurfaceGLES30(RenderSurfaceGLES30::FromHandle(surface));
}

FramebufferGLES30& RegisterSystemFramebufferGLES30(FramebufferCacheGLES30& cache, RenderSurfaceHandle color,
                                                   RenderSurfaceHandle depth, GLuint framebuffer)
{
    return cache.GetOrCreate(PairKey(color, depth), static_cast<int>(framebuffer));
}

FramebufferGLES30& SetBackBufferGLES30(FramebufferCacheGLES30& cache, RenderSurfaceHandle color,
                                       RenderSurfaceHandle depth)
{
    FramebufferGLES30& framebuffer = cache.GetOrCreate(PairKey(color, depth));
    // The record is handed over by address, so it must outlive its time as the default.
    cache.SetDefault(&framebuffer);
    // Colour and depth are handled apart: with a 1920 x 1080 colour surface and a null depth, the
    // dummy colour becomes 1920 x 1080 and the dummy depth keeps its size. A dummy made after this
    // call stays at 0 x 0 until the next one.
    if (g_DummyColor != nullptr && color != nullptr) {
        g_DummyColor->width = color->width;
        g_DummyColor->height = color->height;
    }
    if (g_DummyDepth != nullptr && depth != nullptr) {
        g_DummyDepth->width = depth->width;
        g_DummyDepth->height = depth->height;
    }
    return framebuffer;
}

FramebufferGLES30& SetBackBufferAndBindGLES30(FramebufferCacheGLES30& cache, RenderSurfaceHandle color,
                                              RenderSurfaceHandle depth)
{
    // This must come before the bind, which would otherwise pick up the previous default.
    FramebufferGLES30& framebuffer = SetBackBufferGLES30(cache, color, depth);
    BindDefaultFramebufferGLES30(cache);
    return framebuffer;
}

void BindDefaultFramebufferGLES30(const FramebufferCacheGLES30& cache)
{
    const GLuint name = cache.GetDefault() != nullptr ? cache.GetDefault()->name : 0;
    // GL accepts GL_BACK only for framebuffer 0 and colour attachments only for other
    // framebuffers; the wrong one raises an error and leaves the draw buffer unchanged.
    const GLenum drawBuffer = name != 0 ? GL_COLOR_ATTACHMENT0 : GL_BACK;
    // glDrawBuffers changes the framebuffer bound at that moment, so the bind goes first.
    GL().glBindFramebuffer(GL_FRAMEBUFFER, name);
    GL().glDrawBuffers(1, &drawBuffer);
}

RenderSurfaceHandle CreateDummyColorSurfaceGLES30()
{
    return ReplaceDummy(g_DummyColor, true);
}

RenderSurfaceHandle CreateDummyDepthSurfaceGLES30()
{
    return ReplaceDummy(g_DummyDepth, false);
}

RenderSurfaceGLES30* DummyColorSurfaceGLES30()
{
    return g_DummyColor;
}

RenderSurfaceGLES30* DummyDepthSurfaceGLES30()
{
    return g_DummyDepth;
}

void DestroyDummySurfacesGLES30()
{
    // Walking the slots by address lets each be cleared after the free, so a second call does
    // nothing and the dummies can be made again.
    for (RenderSurfaceGLES30** slot : {&g_DummyColor, &g_DummyDepth}) {
        if (*slot != nullptr)
            DestroyRenderSurfaceGLES30(*slot);
        *slot = nullptr;
    }
}
