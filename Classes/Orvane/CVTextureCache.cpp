#include "Classes/Orvane/CVTextureCache.h"

#include "Platform/Video/PixelBuffer.h"

// First bodies: no cache can be made yet.

CVTextureCache* CreateCVTextureCache()
{
    return nullptr;
}

void ReleaseCVTextureCache(CVTextureCache*) {}

void FlushCVTextureCache(CVTextureCache*) {}

CVTextureCacheTexture* CreateTextureFromCVTextureCache(CVTextureCache*, media::PixelBuffer*, int, int)
{
    return nullptr;
}

void ReleaseCVTextureCacheTexture(CVTextureCacheTexture*) {}

uint32_t GetGLTextureFromCVTextureCache(CVTextureCacheTexture*)
{
    return 0;
}

mtl::Texture* GetMetalTextureFromCVTextureCache(CVTextureCacheTexture*)
{
    return nullptr;
}

intptr_t GetTextureFromCVTextureCache(CVTextureCacheTexture*)
{
    return 0;
}

bool IsCVTextureFlipped(CVTextureCacheTexture*)
{
    return false;
}

std::shared_ptr<media::PixelBuffer> CreateCVPixelBuffer(int width, int height)
{
    return media::PixelBuffer::Create(width, height);
}

CVTextureCacheTexture* CreatePixelBufferAndTexture(CVTextureCache* cache, int width, int height,
                                                   std::shared_ptr<media::PixelBuffer>* pixelBuffer)
{
    std::shared_ptr<media::PixelBuffer> buffer = CreateCVPixelBuffer(width, height);
    CVTextureCacheTexture* texture = CreateTextureFromCVTextureCache(cache, buffer.get(), width, height);
    if (pixelBuffer != nullptr)
        *pixelBuffer = std::move(buffer);
    return texture;
}
