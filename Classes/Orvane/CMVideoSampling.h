#pragma once

#include <cstdint>

#include "Platform/Video/PixelBuffer.h"

namespace media {
struct SampleBuffer;
}
class CVTextureCache;
class CVTextureCacheTexture;

// Turns delivered video frames (sample buffers) into native textures through
// a texture cache (CVTextureCache.h). Main thread, with the player's
// graphics device current.
struct CMVideoSampling {
    CVTextureCache* cvTextureCache = nullptr;
    // The texture of the last frame sampled.
    CVTextureCacheTexture* cvTextureCacheTexture = nullptr;
    // The last frame's picture, kept while its texture is in use.
    media::PixelBufferRef cvImageBuffer;
    // Textures for systems without texture caches: always 0 here.
    uint32_t glTex[2] = {0, 0};
};

// Clears the record and makes its texture cache (null when none can be made:
// SampleIntoTexture then answers 0).
void InitCMVideoSampling(CMVideoSampling* sampling);
// Releases the kept picture, the last texture and the cache, and clears them.
void ReleaseCMVideoSampling(CMVideoSampling* sampling);
// Makes the frame's texture (replacing the last one) and answers its native
// texture (a GL texture name, or a Metal texture's address), 0 when none
// could be made; *width and *height get the frame's size (0 without a
// picture). On OpenGL ES the texture samples linearly, clamped to its edges.
intptr_t SampleIntoTexture(CMVideoSampling* sampling, const media::SampleBuffer& sampleBuffer, int* width,
                           int* height);
// The native texture of the last frame sampled, 0 when there is none.
intptr_t LastSampledTexture(const CMVideoSampling* sampling);
