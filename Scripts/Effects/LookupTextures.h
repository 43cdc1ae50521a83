#pragma once

#include <cstdint>

#include "Scripts/EngineApi/AnimationCurve.h"
#include "Scripts/EngineApi/Texture2D.h"

namespace Effects::LookupTextures {

// The step between the 256 samples of a curve lookup: t runs from 0 by this
// (accumulated in single precision) while it is at most 1, which visits the
// columns floor(t * 255) = 0 to 255 once each.
inline constexpr float kLookupStep = 0.003921569f;

// Texel (column, row) = (v, v, v, 1) for the curve's value at t clamped to
// 0..1. A missing curve raises the script null-reference error.
void WriteGrey(OrvaneEngine::Texture2D* lookup, int32_t column, int32_t row, OrvaneEngine::AnimationCurve* curve,
               float t);

}  // namespace Effects::LookupTextures
