#include "Classes/Orvane/CMVideoSampling.h"

#include "Classes/Orvane/CVTextureCache.h"
#include "Platform/Video/SampleBuffer.h"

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
    sampling->cvImageBuffer = sampleBuffer.imageBuffer;
    *width = sampleBuffer.imageBuffer != nullptr ? sampleBuffer.imageBuffer->Width() : 0;
    *height = sampleBuffer.imageBuffer != nullptr ? sampleBuffer.imageBuffer->Height() : 0;
    ReleaseCVTextureCacheTexture(sampling->cvTextureCacheTexture);
    FlushCVTextureCache(sampling->cvTextureCache);
    sampling->cvTextureCacheTexture =
        CreateTextureFromCVTextureCache(sampling->cvTextureCache, sampling->cvImageBuffer.get(), *width, *height);
    return LastSampledTexture(sampling);
}

intptr_t LastSampledTexture(const CMVideoSampling* sampling)
{
    return GetTextureFromCVTextureCache(sampling->cvTextureCacheTexture);
}
