/*
 * Copies BGRA pixel buffers into OpenGL ES or Metal textures and recycles those textures by size.
 * A cache and the textures it hands out share one pool, so either may be released first. Creating
 * a texture takes a kept one of the same size or makes a new one, and uploads the picture;
 * releasing it puts it back into the pool; flushing deletes what stayed unused since the flush
 * before. GL work that touches the pool's textures runs under a guard for the pool's context.
 */
#include "Classes/Orvane/CVTextureCache.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Classes/Orvane/DisplayManager.h"
#include "Classes/Orvane/GlesHelper.h"
#include "Classes/OrvaneAppController.h"
#include "Platform/Metal/MetalPlatform.h"
#include "Platform/Metal/MetalTexture.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/RenderingApiChoice.h"
#include "Platform/Video/PixelBuffer.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/gles/GLFunctions.h"
// After the core header GLFunctions.h takes.
#include <GLES2/gl2ext.h>

namespace {

constexpr const char* kSourceFile = "Classes/Orvane/CVTextureCache";

// Texture-cache statuses, numbered as the video framework numbers its own.
constexpr int kStatusError = -6660;
constexpr int kStatusInvalidArgument = -6661;
constexpr int kStatusAllocationFailed = -6662;

// A texture kept for reuse: its GL name or Metal texture and size. `fresh`
// until the first flush that finds it unused.
struct KeptTexture {
    // 0 until glGenTextures has given a name; the creation tells by this whether storage is still
    // to be made.
    uint32_t glName = 0;
    mtl::TextureRef metal;
    int width = 0;
    int height = 0;
    bool fresh = true;
};

}  // namespace

// What the cache and its textures share: textures given back outlive a
// released cache only until they are given back.
struct CVTexturePool {
    int api = 0;
    // OpenGL ES: the main display's context, which the cache's GL work runs in.
    void* context = nullptr;
    // Cleared when the cache is released. From then on a texture given back is deleted instead of
    // kept, as no flush would come for it.
    bool alive = true;
    // OpenGL ES: GL_BGRA_EXT uploads (the internal format that goes with
    // them), else BGRA bytes swapped into `scratch` and uploaded as RGBA.
    bool bgraUpload = false;
    GLenum bgraInternalFormat = GL_BGRA_EXT;
    // Whether GL can skip the padding at the end of rows through GL_UNPACK_ROW_LENGTH.
    bool rowLength = false;
    // Holds just the textures nobody uses: one handed out is taken off the list, so it can't be
    // given out twice or flushed.
    std::vector<KeptTexture> kept;
    // Kept between uploads, so frames of one size reuse its memory. A pointer from PackRows is
    // good until the next call.
    std::vector<uint32_t> scratch;
};

class CVTextureCache {
public:
    std::shared_ptr<CVTexturePool> pool;
};

// Has its own share of the pool, which keeps the API and the context known when the texture is
// given back after its cache is gone.
class CVTextureCacheTexture {
public:
    std::shared_ptr<CVTexturePool> pool;
    KeptTexture texture;
};

namespace {

void DeleteKept(const CVTexturePool& pool, const KeptTexture& kept)
{
    // A Metal texture needs no call here: it is let go with the reference in its KeptTexture.
    if (pool.api == kApiMetal || kept.glName == 0)
        return;
    ScopedContextGuard guard(pool.context);
    GL().glDeleteTextures(1, &kept.glName);
}

// Four pixels at a time in the vector unit's lanes.
using PixelLanes = uint32_t __attribute__((vector_size(16)));

// B, G, R, A to R, G, B, A: the red and blue bytes of each pixel trade places.
void SwapRedAndBlue(const uint8_t* row, uint32_t* out, int width)
{
    int x = 0;
    // A width of 10 takes two rounds of four pixels here and leaves the last two to the loop
    // below.
    for (; x + 4 <= width; x += 4) {
        PixelLanes pixels;
        // Copied with memcpy because a row need not be aligned for a 16-byte vector.
        std::memcpy(&pixels, row + x * 4, sizeof(pixels));
        // Bytes 11 22 33 FF (B, G, R, A) read as 0xFF332211 on a little-endian CPU. The masks give
        // 0xFF002200, 0x33 and 0x110000, together 0xFF112233, which is stored as 33 22 11 FF (R,
        // G, B, A).
        pixels = (pixels & 0xFF00FF00u) | (pixels >> 16 & 0xFFu) | (pixels & 0xFFu) << 16;
        std::memcpy(out + x, &pixels, sizeof(pixels));
    }
    for (; x < width; ++x) {
        uint32_t pixel;
        std::memcpy(&pixel, row + x * 4, 4);
        out[x] = (pixel & 0xFF00FF00u) | (pixel >> 16 & 0xFFu) | (pixel & 0xFFu) << 16;
    }
}

// The rows of the buffer, tightly packed, in the byte order GL is told;
// null when the buffer's own memory can go as it is.
const uint32_t* PackRows(CVTexturePool& pool, const media::PixelBuffer& image, const uint8_t* bytes)
{
    const int width = image.Width(), height = image.Height();
    const size_t tight = static_cast<size_t>(width) * 4;
    // True when rows have padding that GL can't skip by itself. At width 100 a row is 400 bytes;
    // with 448 bytes per row, ES 3.0 can skip the rest, while ES 2.0 needs the rows packed.
    const bool strided = image.BytesPerRow() != tight && !(pool.rowLength && image.BytesPerRow() % 4 == 0);
    // Without BGRA uploads the rows are always rewritten, padded or not, since the colours have to
    // be swapped.
    if (pool.bgraUpload && !strided)
        return nullptr;
    pool.scratch.resize(static_cast<size_t>(width) * height);
    uint32_t* out = pool.scratch.data();
    for (int y = 0; y < height; ++y, out += width) {
        // The source moves on by its own row size, padding included, and the output by exactly
        // width pixels.
        const uint8_t* row = bytes + image.BytesPerRow() * y;
        if (pool.bgraUpload) {
            std::memcpy(out, row, tight);
            continue;
        }
        SwapRedAndBlue(row, out, width);
    }
    return pool.scratch.data();
}

// Uploads the picture into the texture (new storage when `fresh`), leaving
// the binding of the active unit and the unpack state as they were.
void UploadGL(CVTexturePool& pool, const media::PixelBuffer& image, const uint8_t* bytes, uint32_t name, bool fresh)
{
    const GLFunctions& gl = GL();
    GLint bound = 0;
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    gl.glBindTexture(GL_TEXTURE_2D, name);
    const GLenum format = pool.bgraUpload ? GL_BGRA_EXT : GL_RGBA;
    const uint32_t* packed = PackRows(pool, image, bytes);
    const void* pixels = packed != nullptr ? static_cast<const void*>(packed) : bytes;
    // Only for the buffer's own memory: packed rows have no padding, and a row length would make
    // GL read past them.
    const bool setRowLength = packed == nullptr && image.BytesPerRow() != static_cast<size_t>(image.Width()) * 4;
    // GL counts the row length in pixels: 448 bytes become 112.
    if (setRowLength)
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(image.BytesPerRow() / 4));
    // A new texture gets its sampling state and storage here. A reused one has both already and
    // the same size, so only its pixels are replaced.
    if (fresh) {
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        const GLint internal = pool.bgraUpload ? static_cast<GLint>(pool.bgraInternalFormat) : GL_RGBA;
        gl.glTexImage2D(GL_TEXTURE_2D, 0, internal, image.Width(), image.Height(), 0, format, GL_UNSIGNED_BYTE,
                        pixels);
    } else {
        gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.Width(), image.Height(), format, GL_UNSIGNED_BYTE, pixels);
    }
    // Back to 0, GL's default, or later uploads by other code would step through their rows
    // wrongly.
    if (setRowLength)
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

// Makes the Metal texture on first use, then copies the picture into it. The BGRA format takes the
// bytes as they are and the row size is passed along, so nothing is packed or swapped.
bool UploadMetal(const media::PixelBuffer& image, const uint8_t* bytes, KeptTexture& texture)
{
    if (texture.metal == nullptr) {
        mtl::Device* device = SelectedMetalDevice();
        if (device == nullptr)
            return false;
        mtl::TextureDescriptor desc;
        desc.pixelFormat = mtl::PixelFormat::BGRA8Unorm;
        desc.width = image.Width();
        desc.height = image.Height();
        texture.metal = device->newTexture(desc);
        if (texture.metal == nullptr)
            return false;
    }
    mtl::Region region;
    region.size = {image.Width(), image.Height(), 1};
    return texture.metal->replaceRegion(region, 0, 0, bytes, image.BytesPerRow(), 0);
}

// A kept texture of the size, taken out of the list; none: an empty one.
KeptTexture TakeKept(CVTexturePool& pool, int width, int height)
{
    // Only an exact match will do, because a reused GL texture is filled whole without new
    // storage.
    const auto found = std::find_if(pool.kept.begin(), pool.kept.end(), [&](const KeptTexture& kept) {
        return kept.width == width && kept.height == height;
    });
    // Name 0 and no Metal texture tell the upload that it has to make one.
    if (found == pool.kept.end())
        return KeptTexture{0, nullptr, width, height, true};
    KeptTexture kept = std::move(*found);
    pool.kept.erase(found);
    return kept;
}

void PrintCreateError(int status)
{
    ConsolePrint("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", status);
}

}  // namespace

CVTextureCache* CreateCVTextureCache()
{
    const int api = OrvaneSelectedRenderingAPI();
    void* context = api == kApiOpenGLES2 || api == kApiOpenGLES3 ? MainDisplayGLESContext() : nullptr;
    // For an API that is neither Metal nor OpenGL ES the context stays null, so no cache is made.
    const bool available = api == kApiMetal ? SelectedMetalDevice() != nullptr : context != nullptr;
    if (!available) {
        ConsolePrint("Error at CVOpenGLESTextureCacheCreate: %d\n", kStatusError);
        return nullptr;
    }
    auto pool = std::make_shared<CVTexturePool>();
    pool->api = api;
    pool->context = context;
    if (api != kApiMetal) {
        // Extensions can only be asked for with a context current.
        ScopedContextGuard guard(context);
        const bool ext = HasGLExtension("GL_EXT_texture_format_BGRA8888") || HasGLExtension("GL_IMG_texture_format_BGRA8888");
        const bool apple = HasGLExtension("GL_APPLE_texture_format_BGRA8888");
        pool->bgraUpload = ext || apple;
        // The EXT and IMG forms want the format as the internal format too.
        pool->bgraInternalFormat = ext ? GL_BGRA_EXT : GL_RGBA;
        pool->rowLength = api == kApiOpenGLES3;
    }
    auto* cache = new CVTextureCache;
    cache->pool = std::move(pool);
    return cache;
}

void ReleaseCVTextureCache(CVTextureCache* cache)
{
    if (cache == nullptr)
        return;
    CVTexturePool& pool = *cache->pool;
    for (const KeptTexture& kept : pool.kept)
        DeleteKept(pool, kept);
    pool.kept.clear();
    // Set before the cache goes: textures still in use hold the pool and look at this when they
    // are given back.
    pool.alive = false;
    delete cache;
}

void FlushCVTextureCache(CVTextureCache* cache)
{
    if (cache == nullptr)
        return;
    CVTexturePool& pool = *cache->pool;
    // Moves the fresh textures to the front and deletes the rest. A texture given back before
    // flush 1 is only marked there; if nobody has taken it by flush 2, it is deleted.
    const auto stale = std::stable_partition(pool.kept.begin(), pool.kept.end(),
                                             [](const KeptTexture& kept) { return kept.fresh; });
    for (auto it = stale; it != pool.kept.end(); ++it)
        DeleteKept(pool, *it);
    pool.kept.erase(stale, pool.kept.end());
    for (KeptTexture& kept : pool.kept)
        kept.fresh = false;
}

CVTextureCacheTexture* CreateTextureFromCVTextureCache(CVTextureCache* cache, media::PixelBuffer* image, int width,
                                                       int height)
{
    if (cache == nullptr || image == nullptr)
        return nullptr;
    // The caller's size must be the picture's own, since the upload reads and the pool files the
    // texture by it.
    if (width != image->Width() || height != image->Height()) {
        PrintCreateError(kStatusInvalidArgument);
        return nullptr;
    }
    CVTexturePool& pool = *cache->pool;
    KeptTexture texture = TakeKept(pool, width, height);
    // The lock spans the whole upload, because the bytes are read until then.
    image->LockReadOnly();
    const uint8_t* bytes = image->BaseAddress();
    bool made = true;
    if (pool.api == kApiMetal) {
        made = UploadMetal(*image, bytes, texture);
    } else {
        ScopedContextGuard guard(pool.context);
        // Read before a name is made, as afterwards a new texture could not be told from a reused
        // one.
        const bool fresh = texture.glName == 0;
        if (fresh)
            GL().glGenTextures(1, &texture.glName);
        made = texture.glName != 0;
        if (made)
            UploadGL(pool, *image, bytes, texture.glName, fresh);
    }
    image->UnlockReadOnly();
    // A texture that failed is dropped, not put back into the pool.
    if (!made) {
        PrintCreateError(kStatusAllocationFailed);
        return nullptr;
    }
    texture.fresh = true;
    auto* result = new CVTextureCacheTexture;
    result->pool = cache->pool;
    result->texture = std::move(texture);
    return result;
}

void ReleaseCVTextureCacheTexture(CVTextureCacheTexture* texture)
{
    if (texture == nullptr)
        return;
    CVTexturePool& pool = *texture->pool;
    if (pool.alive) {
        // Marked fresh so that it survives the next flush, which SampleIntoTexture runs right
        // after giving a texture back.
        texture->texture.fresh = true;
        pool.kept.push_back(std::move(texture->texture));
    } else {
        DeleteKept(pool, texture->texture);
    }
    delete texture;
}

uint32_t GetGLTextureFromCVTextureCache(CVTextureCacheTexture* texture)
{
    if (texture == nullptr)
        return 0;
    if (texture->pool->api == kApiMetal)
        HandleAssertionFailure(kSourceFile, __LINE__, "OrvaneSelectedRenderingAPI() != apiMetal");
    return texture->texture.glName;
}

mtl::Texture* GetMetalTextureFromCVTextureCache(CVTextureCacheTexture* texture)
{
    if (texture == nullptr)
        return nullptr;
    if (texture->pool->api != kApiMetal)
        HandleAssertionFailure(kSourceFile, __LINE__, "OrvaneSelectedRenderingAPI() == apiMetal");
    return texture->texture.metal.get();
}

intptr_t GetTextureFromCVTextureCache(CVTextureCacheTexture* texture)
{
    if (texture == nullptr)
        return 0;
    // Chosen by the API the pool was made for, so the accessor called always matches the texture.
    if (texture->pool->api == kApiMetal)
        return reinterpret_cast<intptr_t>(GetMetalTextureFromCVTextureCache(texture));
    return static_cast<intptr_t>(GetGLTextureFromCVTextureCache(texture));
}

bool IsCVTextureFlipped(CVTextureCacheTexture*)
{
    return false;
}

std::shared_ptr<media::PixelBuffer> CreateCVPixelBuffer(int width, int height)
{
    return media::PixelBuffer::Create(width, height);
}

// The texture gets a copy of the buffer's pixels as they are now; what is written into the buffer
// later does not show in it.
CVTextureCacheTexture* CreatePixelBufferAndTexture(CVTextureCache* cache, int width, int height,
                                                   std::shared_ptr<media::PixelBuffer>* pixelBuffer)
{
    std::shared_ptr<media::PixelBuffer> buffer = CreateCVPixelBuffer(width, height);
    CVTextureCacheTexture* texture = CreateTextureFromCVTextureCache(cache, buffer.get(), width, height);
    // The caller gets the buffer even when the texture could not be made; without a place to put
    // it, it is let go on return.
    if (pixelBuffer != nullptr)
        *pixelBuffer = std::move(buffer);
    return texture;
}
