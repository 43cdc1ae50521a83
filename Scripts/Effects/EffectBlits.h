#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Color.h"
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
// Makes the texture the render target and clears its colour to opaque black.
void ClearToBlack(OrvaneEngine::RenderTexture* target);
// The colour as a shader vector.
OrvaneEngine::Vector4 AsVector(OrvaneEngine::Color color);

}  // namespace Effects::EffectBlits
