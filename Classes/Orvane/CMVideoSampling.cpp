/*
 * Keeps one native texture for the latest video frame and replaces it with each new sample buffer.
 * InitCMVideoSampling comes first, SampleIntoTexture then runs once per frame, and
 * ReleaseCMVideoSampling ends the use; the record holds the cache, the current texture and its
 * picture between these calls.
 */
#include "Classes/Orvane/CMVideoSampling.h"

#include "Classes/Orvane/CVTextureCache.h"
#include "Classes/Orvane/GlesHelper.h"
#include "Classes/OrvaneAppController.h"
#include "Platform/UIKit/RenderingApiChoice.h"
#include "Platform/Video/SampleBuffer.h"
#include "Runtime/devices/gles/GLFunctions.h"

namespace {

constexpr const char* kSourceFile = "Classes/Orvane/CMVideoSampling";

// Every GL call is followed by the error check of its line.
#define SAMPLING_GL_CHK(call)                     \
    do {                                          \
        call;                                     \
        CheckGLESError(kSourceFile, __LINE__);    \
    } while (0)

// The frame's GL texture samples linearly and clamps to its edges; left unbound.
void SetSamplerState(uint32_t texture)
{
    const GLFunctions& gl = GL();
    SAMPLING_GL_CHK(gl.glBindTexture(GL_TEXTURE_2D, texture));
    SAMPLING_GL_CHK(gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
    SAMPLING_GL_CHK(gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
    SAMPLING_GL_CHK(gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
    SAMPLING_GL_CHK(gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
    SAMPLING_GL_CHK(gl.glBindTexture(GL_TEXTURE_2D, 0));
}

#undef SAMPLING_GL_CHK

}  // namespace

void InitCMVideoSampling(CMVideoSampling* sampling)
{
    *sampling = CMVideoSampling{};
    // The old contents are overwritten, not released, so a record in use goes through
    // ReleaseCMVideoSampling first.
    sampling->cvTextureCache = CreateCVTextureCache();
}

void ReleaseCMVideoSampling(CMVideoSampling* sampling)
{
    sampling->cvImageBuffer.reset();
    // Given back while the cache is alive, the texture joins the kept ones, which the release of
    // the cache then deletes.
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
    // The order lets one texture serve a whole video: the release puts the old one back as fresh,
    // the flush spares it, and the creation takes it again if the size is the same.
    ReleaseCVTextureCacheTexture(sampling->cvTextureCacheTexture);
    FlushCVTextureCache(sampling->cvTextureCache);
    sampling->cvTextureCacheTexture = CreateTextureFromCVTextureCache(sampling->cvTextureCache, image.get(), *width, *height);
    // The previous picture is let go only here, after its texture was given back.
    sampling->cvImageBuffer = std::move(image);
    const int api = OrvaneSelectedRenderingAPI();
    if (sampling->cvTextureCacheTexture != nullptr && (api == kApiOpenGLES2 || api == kApiOpenGLES3))
        SetSamplerState(GetGLTextureFromCVTextureCache(sampling->cvTextureCacheTexture));
    // Without a picture or after a failed upload the texture is null, and this answers 0.
    return LastSampledTexture(sampling);
}

intptr_t LastSampledTexture(const CMVideoSampling* sampling)
{
    return GetTextureFromCVTextureCache(sampling->cvTextureCacheTexture);
}
