#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/RenderTexture.h"

// What the bloom family, the blurs, motion blur, tonemapping and the
// vignette share: their codes and a few steps they all take.
namespace Effects::EffectBlits {

// The smallest normal float: amounts at or below it count as zero, and
// divisors are kept at least this large.
inline constexpr float kSmallestNormal = 1.1754944e-38f;
// Blur offsets given in units of 1/512 of the image.
inline constexpr float kTexel512 = 1.0f / 512.0f;
// Render-texture formats: half-float colour, the default colour format and
// two-channel half float.
inline constexpr int32_t kFormatHalfFloat = 2;
inline constexpr int32_t kFormatDefault = 7;
inline constexpr int32_t kFormatTwoChannelHalf = 13;

// A temporary of the size (each side at least one texel: the pool reads 0
// as "the camera's size"), no depth buffer, in the format.
OrvaneEngine::RenderTexture* Temporary(int32_t width, int32_t height, OrvaneEngine::RenderTextureFormat format);
// As Temporary, with bilinear filtering.
OrvaneEngine::RenderTexture* BilinearTemporary(int32_t width, int32_t height, OrvaneEngine::RenderTextureFormat format);
// One repetition of a separable blur at the size and format: `pass` from the
// texture into a new bilinear temporary, `pass + 1` from there into another.
// Releases the texture and the step between; answers the blurred texture.
OrvaneEngine::RenderTexture* SeparableBlurRepeat(OrvaneEngine::RenderTexture* texture,
                                                 OrvaneEngine::Material* material, int32_t pass, int32_t width,
                                                 int32_t height, OrvaneEngine::RenderTextureFormat format);
// Makes the texture the render target and clears its colour to opaque black.
void ClearToBlack(OrvaneEngine::RenderTexture* target);
// The colour as a shader vector.
OrvaneEngine::Vector4 AsVector(OrvaneEngine::Color color);
// Whether a bloom renders in half float: hdrMode 0 when the source is half
// float and the effect's camera has HDR on, 1 always, any other value never;
// and in every case only where half-float textures are supported.
bool UsesHdr(int32_t hdrMode, bool hdrTexturesSupported, OrvaneEngine::RenderTexture* source,
             OrvaneEngine::Component* effect);
// Sets the flare material's four tints (A to D), each scaled by intensity.
void SetFlareTints(OrvaneEngine::Material* flareMaterial, const OrvaneEngine::Color (&tints)[4], float intensity);

}  // namespace Effects::EffectBlits
