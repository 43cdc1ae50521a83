#pragma once

#include <GLES3/gl3.h>

#include "Runtime/devices/RenderSurface.h"

class FramebufferCacheGLES30;
class GfxDevice;
struct FramebufferGLES30;
class RenderSurfaceGLES30;

// The OpenGL ES 3.0 device's surfaces for the screen objects the host
// makes, the back-buffer framebuffer, and the two dummy surfaces the device
// uses as its back buffer until the host supplies the real one. The device
// hands in itself (texture ids) and its framebuffer cache. Thread that owns
// the GL context.

// A colour surface over the host's texture (non-zero texture name: a 2D
// texture surface wrapping it) or renderbuffer (adopted), GL_RGBA8 when
// rgba32 else GL_RGB565. Its texture id is that of `reuse` when given (only
// the id is taken; `reuse` itself is left to the caller), else a new one;
// the native texture map then maps the id to the texture name (0 for a
// renderbuffer).
RenderSurfaceHandle CreateSystemColorSurfaceGLES30(GfxDevice& device, RenderSurfaceHandle reuse, GLuint textureName,
                                                   GLuint renderbufferName, int width, int height, bool rgba32,
                                                   int samples, bool backBuffer);
// The same for depth: always GL_DEPTH24_STENCIL8.
RenderSurfaceHandle CreateSystemDepthSurfaceGLES30(GfxDevice& device, RenderSurfaceHandle reuse, GLuint textureName,
                                                   GLuint renderbufferName, int width, int height, bool highPrecision,
                                                   int samples, bool backBuffer);
// Frees the surface (framebuffers using it are not touched).
void DestroySystemColorSurfaceGLES30(RenderSurfaceHandle surface);
void DestroySystemDepthSurfaceGLES30(RenderSurfaceHandle surface);

// Caches the host's own framebuffer for the pair: the record takes its
// name and nothing is attached.
FramebufferGLES30& RegisterSystemFramebufferGLES30(FramebufferCacheGLES30& cache, RenderSurfaceHandle color,
                                                   RenderSurfaceHandle depth, GLuint framebuffer);
// Makes the pair's record the default framebuffer (the cache's default; the
// device stores the result as its default target too) and gives the dummy
// colour and depth surfaces the sizes of the colour and depth surface.
FramebufferGLES30& SetBackBufferGLES30(FramebufferCacheGLES30& cache, RenderSurfaceHandle color,
                                       RenderSurfaceHandle depth);
// SetBackBufferGLES30, then binds the default framebuffer.
FramebufferGLES30& SetBackBufferAndBindGLES30(FramebufferCacheGLES30& cache, RenderSurfaceHandle color,
                                              RenderSurfaceHandle depth);
// Binds the cache's default framebuffer (0 without one) with its colour as
// the only draw buffer.
void BindDefaultFramebufferGLES30(const FramebufferCacheGLES30& cache);

// Make the module's dummy colour / depth surface (size 0, one sample, a
// back buffer) and return its handle; a previous one is freed.
RenderSurfaceHandle CreateDummyColorSurfaceGLES30();
RenderSurfaceHandle CreateDummyDepthSurfaceGLES30();
// The module's dummy surfaces, null before they are made.
RenderSurfaceGLES30* DummyColorSurfaceGLES30();
RenderSurfaceGLES30* DummyDepthSurfaceGLES30();
// Frees both dummies (the device, when it is destroyed).
void DestroyDummySurfacesGLES30();
