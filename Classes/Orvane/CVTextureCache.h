#pragma once

#include <cstdint>
#include <memory>

namespace media {
class PixelBuffer;
}
namespace mtl {
class Texture;
}

// Texture caches: textures of the rendering API in use made over pixel
// buffers (Platform/Video/PixelBuffer.h). A pixel buffer is BGRA memory; on
// OpenGL ES its texture is a GL texture holding the buffer's pixels as they
// were when the texture was made (uploaded then), on Metal a stand-in texture
// of format BGRA8Unorm made from them. Textures are never flipped: the first
// row of the buffer is the texture's first row. The cache reuses the GL
// textures of released cache textures of the same size, so a stream of
// frames uploads into the same texture names. Main thread.

class CVTextureCache;
class CVTextureCacheTexture;

// A cache for the rendering API the application selected
// (OrvaneSelectedRenderingAPI): Metal with the selected device, or OpenGL ES
// with the main display's context (MainDisplayGLESContext), in which its GL
// work then runs. Null, after printing "Error at CVOpenGLESTextureCacheCreate: %d"
// with the status (for both APIs), when there is no device or context to make
// textures for.
CVTextureCache* CreateCVTextureCache();
// Frees the cache and the textures it keeps for reuse; textures made by it
// and not yet released stay valid until they are. Accepts null.
void ReleaseCVTextureCache(CVTextureCache* cache);
// Frees the kept textures that were not reused since the previous flush.
void FlushCVTextureCache(CVTextureCache* cache);

// A texture of width x height over the pixel buffer's pixels (GL_TEXTURE_2D,
// internal format GL_RGBA from BGRA bytes; Metal: BGRA8Unorm). Null when the
// cache or the buffer is null; null, after printing
// "Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d" with the status,
// when the size is not the buffer's or the API refuses.
CVTextureCacheTexture* CreateTextureFromCVTextureCache(CVTextureCache* cache, media::PixelBuffer* image, int width,
                                                       int height);
// Gives the texture back to its cache (whose next texture of the same size
// may reuse it). Accepts null.
void ReleaseCVTextureCacheTexture(CVTextureCacheTexture* texture);

// The GL texture name (asserting "OrvaneSelectedRenderingAPI() != apiMetal"
// of a Metal cache texture); 0 for null.
uint32_t GetGLTextureFromCVTextureCache(CVTextureCacheTexture* texture);
// The Metal stand-in texture (asserting "OrvaneSelectedRenderingAPI() == apiMetal"
// of a GL cache texture); null for null.
mtl::Texture* GetMetalTextureFromCVTextureCache(CVTextureCacheTexture* texture);
// The native texture of the texture's API, as the graphics device takes it
// (RegisterNativeTexture): the GL name, or the Metal texture's address. 0 for null.
intptr_t GetTextureFromCVTextureCache(CVTextureCacheTexture* texture);
// Whether the texture's rows run bottom first: never (false).
bool IsCVTextureFlipped(CVTextureCacheTexture* texture);

// A BGRA pixel buffer of width x height (rows of width x 4 bytes); null when
// a side is 0 or less.
std::shared_ptr<media::PixelBuffer> CreateCVPixelBuffer(int width, int height);
// CreateCVPixelBuffer, then CreateTextureFromCVTextureCache over it; the
// buffer goes to *pixelBuffer (null when it could not be made).
CVTextureCacheTexture* CreatePixelBufferAndTexture(CVTextureCache* cache, int width, int height,
                                                   std::shared_ptr<media::PixelBuffer>* pixelBuffer);
