#include "Classes/Orvane/CMVideoSampling.h"

#include "Classes/Orvane/CVTextureCache.h"
#include "Platform/Video/SampleBuffer.h"

// The cache textures sample linearly and clamp to their edges from the
// moment the cache makes them (CVTextureCache.cpp), so nothing is set here.

void InitCMVideoSampling(CMVideoSampling* sampling)
{
    *sampling = CMVideoSampling{};
    sampling->cvTextureCache = CreateCVTextureCache();
}

void ReleaseCMVideoSampling(CMVideoSampling* sampling)
{
    sampling->cvImageBuffer.reset();
    ReleaseCVTextureCacheTexture(sampling->cvTextureCacheTexture);
    sampling->cvTextureCacheTexture = nullptr;
    ReleaseCVTextureCache(sampling->cvTextureCache);
    sampling->cvTextureCache = nullptr;
}

intptr_t SampleIntoTexture(CMVideoSampling* sampling, const media::SampleBuffer& sampleBuffer, int* width,
                           int* height)
{
    media::PixelBufferRef image = sampleBuffer.imageBuffer;
    *width = image != nullptr ? image->Width() : 0;
    *height = image != nullptr ? image->Height() : 0;
    ReleaseCVTextureCacheTexture(sampling->cvTextureCacheTexture);
    FlushCVTextureCache(sampling->cvTextureCache);
    sampling->cvTextureCacheTexture = CreateTextureFromCVTextureCache(sampling->cvTextureCache, image.get(), *width, *height);
    sampling->cvImageBuffer = std::move(image);
    return LastSampledTexture(sampling);
}

intptr_t LastSampledTexture(const CMVideoSampling* sampling)
{
    return GetTextureFromCVTextureCache(sampling->cvTextureCacheTexture);
}
