#pragma once

#include <cstdint>

#include "Scripts/EngineApi/AnimationCurve.h"
#include "Scripts/EngineApi/Texture2D.h"

namespace Effects::LookupTextures {

// The 256 sample steps of a curve lookup: t from 0 by 1/255 (accumulated in
// single precision) while t is at most 1, with the column floor(t * 255).
template <class Step>
void ForEachStep(Step step)
{
    for (float t = 0.0f; t <= 1.0f; t += 0.003921569f)
        step(t, static_cast<int32_t>(t * 255.0f));
}

// Texel (column, row) = (v, v, v, 1) for the curve's value at t clamped to
// 0..1. A missing curve raises the script null-reference error.
void WriteGrey(OrvaneEngine::Texture2D* lookup, int32_t column, int32_t row, OrvaneEngine::AnimationCurve* curve,
               float t);

}  // namespace Effects::LookupTextures
