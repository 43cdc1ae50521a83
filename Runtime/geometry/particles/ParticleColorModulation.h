/*
 * Multiplies particle colours by a tint in 8-bit fixed point, either one tint for a whole range or
 * one per particle. ModulateByGradient picks the path from the gradient's mode: a plain colour
 * goes to ModulateEach in blocks of four, while the other modes work out a tint per particle and
 * apply it with ModulateColor. Both routes use the same integer formula, so a colour comes out the
 * same whichever handles it.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/curves/OptimizedGradient.h"
#include "Runtime/geometry/particles/MinMaxGradient.h"
#include "Runtime/geometry/particles/ParticleArrays.h"
#include "Runtime/geometry/particles/ParticleLanes.h"
#include "Runtime/geometry/particles/ParticleRandom.h"

// The colour arithmetic the two colour modules share; included by their
// sources only.

// Per channel (c * (m + 1)) >> 8: white keeps the colour, zero clears it.
inline ColorRGBA32 ModulateColor(ColorRGBA32 c, ColorRGBA32 m)
{
    // Red sits in the lowest byte and alpha in the highest. Adding 1 to the factor makes 255
    // exact: 200 * 256 >> 8 = 200, while a factor of 127 gives 200 * 128 >> 8 = 100 and a factor
    // of 0 gives 200 >> 8 = 0.
    const uint32_t a = c.rgba;
    const uint32_t b = m.rgba;
    const uint32_t r = ((a & 0xFFu) * ((b & 0xFFu) + 1u)) >> 8;
    const uint32_t g = (((a >> 8) & 0xFFu) * (((b >> 8) & 0xFFu) + 1u)) >> 8;
    const uint32_t bl = (((a >> 16) & 0xFFu) * (((b >> 16) & 0xFFu) + 1u)) >> 8;
    const uint32_t al = ((a >> 24) * ((b >> 24) + 1u)) >> 8;
    return ColorRGBA32(r | (g << 8) | (bl << 16) | (al << 24));
}

// ModulateEach loads four colours as one 128-bit register, which holds only while they lie four
// bytes apart.
static_assert(sizeof(ColorRGBA32) == sizeof(uint32_t), "colours are read as packed words");

// Per channel colors[i] = (colors[i] * (m + 1)) >> 8 for every i < n: white
// keeps the colours, zero clears them.
inline void ModulateEach(ColorRGBA32* colors, size_t n, ColorRGBA32 m)
{
    size_t i = 0;
#if ORVANE_PARTICLE_LANES
    // 16-bit lanes: 255 * 256 still fits.
    const __m128i factor = _mm_setr_epi16(int16_t((m.rgba & 0xFFu) + 1u), int16_t(((m.rgba >> 8) & 0xFFu) + 1u),
                                          int16_t(((m.rgba >> 16) & 0xFFu) + 1u), int16_t((m.rgba >> 24) + 1u),
                                          int16_t((m.rgba & 0xFFu) + 1u), int16_t(((m.rgba >> 8) & 0xFFu) + 1u),
                                          int16_t(((m.rgba >> 16) & 0xFFu) + 1u), int16_t((m.rgba >> 24) + 1u));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colors + i));
        // Each half widens two colours to 16 bits, which is why the factor repeats its four
        // channels. The shift must be the logical one: 255 * 256 = 65280 has the top bit set and
        // would turn negative in an arithmetic shift.
        const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(c, zero), factor), 8);
        const __m128i high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(c, zero), factor), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colors + i), _mm_packus_epi16(low, high));
    }
#endif
    // Finishes the last n mod 4 colours, or all of them without vector support.
    for (; i < n; ++i)
        colors[i] = ModulateColor(colors[i], m);
}

// The gradient's colour for each particle of [first, end) at the parameter
// `parameter(i)` (clamped to 0 … 1), multiplied into colors[i].
template <class ParameterF>
void ModulateByGradient(const MinMaxGradient& gradient, const ParticleArrays& p, ColorRGBA32* colors, size_t first,
                        size_t end, uint32_t randomOffset, ParameterF&& parameter)
{
    // Also keeps the unsigned end - first below from wrapping.
    if (end <= first)
        return;
    if (gradient.minMaxState == kMinMaxGradientColor) {
        ModulateEach(colors + first, end - first, gradient.maxColor);
        return;
    }
    // Baked once per call, so the particle loops only evaluate the finished forms.
    OptimizedGradient high;
    OptimizedGradient low;
    gradient.PrepareFast(high, low);
    switch (gradient.minMaxState) {
    case kMinMaxGradientGradient:
        for (size_t i = first; i < end; ++i)
            colors[i] = ModulateColor(colors[i], MinMaxGradient::EvaluateOptimized(high, parameter(i)));
        break;
    case kMinMaxGradientRandomColors:
        for (size_t i = first; i < end; ++i) {
            // The blend byte comes from the particle's own seed, not from its parameter, so the
            // tint does not change with age or speed.
            const uint32_t k = ParticleRandomByte(p.randomSeed[i], randomOffset);
            colors[i] = ModulateColor(colors[i], MinMaxGradient::Blend(gradient.minColor, gradient.maxColor, k));
        }
        break;
    default:
        for (size_t i = first; i < end; ++i) {
            // Read once, so both gradients are sampled at the same point before they are blended.
            const float t = parameter(i);
            const uint32_t k = ParticleRandomByte(p.randomSeed[i], randomOffset);
            colors[i] = ModulateColor(colors[i], MinMaxGradient::Blend(MinMaxGradient::EvaluateOptimized(low, t),
                                                                       MinMaxGradient::EvaluateOptimized(high, t), k));
        }
        break;
    }
}
