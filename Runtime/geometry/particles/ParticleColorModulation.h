#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/curves/OptimizedGradient.h"
#include "Runtime/geometry/particles/MinMaxGradient.h"
#include "Runtime/geometry/particles/ParticleArrays.h"
#include "Runtime/geometry/particles/ParticleRandom.h"

// The colour arithmetic the two colour modules share; included by their
// sources only.

// Per channel (c * (m + 1)) >> 8: white keeps the colour, zero clears it.
inline ColorRGBA32 ModulateColor(ColorRGBA32 c, ColorRGBA32 m)
{
    const uint32_t a = c.rgba;
    const uint32_t b = m.rgba;
    const uint32_t r = ((a & 0xFFu) * ((b & 0xFFu) + 1u)) >> 8;
    const uint32_t g = (((a >> 8) & 0xFFu) * (((b >> 8) & 0xFFu) + 1u)) >> 8;
    const uint32_t bl = (((a >> 16) & 0xFFu) * (((b >> 16) & 0xFFu) + 1u)) >> 8;
    const uint32_t al = ((a >> 24) * ((b >> 24) + 1u)) >> 8;
    return ColorRGBA32(r | (g << 8) | (bl << 16) | (al << 24));
}

// The gradient's colour for each particle of [first, end) at the parameter
// `parameter(i)` (clamped to 0 … 1), multiplied into colors[i].
template <class ParameterF>
void ModulateByGradient(const MinMaxGradient& gradient, const ParticleArrays& p, ColorRGBA32* colors, size_t first,
                        size_t end, uint32_t randomOffset, ParameterF&& parameter)
{
    OptimizedGradient high;
    OptimizedGradient low;
    gradient.PrepareFast(high, low);
    switch (gradient.minMaxState) {
    case kMinMaxGradientColor:
        for (size_t i = first; i < end; ++i)
            colors[i] = ModulateColor(colors[i], gradient.maxColor);
        break;
    case kMinMaxGradientGradient:
        for (size_t i = first; i < end; ++i)
            colors[i] = ModulateColor(colors[i], MinMaxGradient::EvaluateOptimized(high, parameter(i)));
        break;
    case kMinMaxGradientRandomColors:
        for (size_t i = first; i < end; ++i) {
            const uint32_t k = ParticleRandomByte(p.randomSeed[i], randomOffset);
            colors[i] = ModulateColor(colors[i], MinMaxGradient::Blend(gradient.minColor, gradient.maxColor, k));
        }
        break;
    default:
        for (size_t i = first; i < end; ++i) {
            const float t = parameter(i);
            const uint32_t k = ParticleRandomByte(p.randomSeed[i], randomOffset);
            colors[i] = ModulateColor(colors[i], MinMaxGradient::Blend(MinMaxGradient::EvaluateOptimized(low, t),
                                                                       MinMaxGradient::EvaluateOptimized(high, t), k));
        }
        break;
    }
}
