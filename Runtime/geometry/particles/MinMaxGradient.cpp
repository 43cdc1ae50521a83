/*
 * Evaluates particle colors in integer arithmetic, from a fixed color, a gradient, or a random
 * blend of two of either. Evaluate picks the mode and works on the keyed gradients through
 * EvaluateGradient and Blend. For repeated lookups, PrepareFast bakes the gradients into tables
 * that EvaluateOptimized reads, and blending the two results is then left to the caller. Weights
 * are fractions of 256, so a shift by 8 replaces the division.
 */
#include "Runtime/geometry/particles/MinMaxGradient.h"

#include <algorithm>
#include <cmath>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

int32_t Channel(uint32_t packed, int channel)
{
    return int32_t((packed >> (8 * channel)) & 0xFFu);
}

// The segment of `times` (count >= 2 keys) holding u, already clamped into
// the key range: keys i and i+1, with the 8-bit fraction f of u between them.
struct KeySpan {
    int left;
    int right;
    int32_t fraction;
};

KeySpan FindKeySpan(const uint16_t* times, int count, uint32_t u)
{
    // The search stops at the last key, so `right` is a valid index even when no key time reaches
    // u. With keys at 0 and 32768, u = 16384 gives 16384 * 65536 / 32768 = 32768, shifted down to
    // a fraction of 128, or one half. A u exactly on the right key gives 256.
    int right = 1;
    while (right < count - 1 && times[right] < u)
        ++right;
    const int left = right - 1;
    // The products need 64 bits: an offset of 65535 times 65536 does not fit a signed 32-bit
    // integer.
    const int64_t length = int64_t(times[right]) - int64_t(times[left]);
    const int64_t offset = int64_t(u) - int64_t(times[left]);
    const int64_t fraction = (offset * 65536 / (length == 0 ? 1 : length)) >> 8;
    return {left, right, int32_t(fraction)};
}

uint32_t ClampToKeys(uint32_t u, const uint16_t* times, int count)
{
    // Clamping keeps the fraction from leaving 0 … 256 before the first key or after the last. The
    // bounds are ordered first because std::clamp requires low <= high.
    const uint32_t first = times[0];
    const uint32_t last = times[count - 1];
    return std::clamp(u, std::min(first, last), std::max(first, last));
}

} // namespace

ColorRGBA32 MinMaxGradient::Blend(ColorRGBA32 a, ColorRGBA32 b, uint32_t k)
{
    uint32_t out = 0;
    for (int channel = 0; channel < 4; ++channel) {
        const int32_t from = Channel(a.rgba, channel);
        const int32_t to = Channel(b.rgba, channel);
        // The shift rounds down, so k = 255 stops just short of b: from 0 to 255 it gives 65025 >>
        // 8 = 254. Only k = 256 would reach b exactly.
        const int32_t value = from + (((to - from) * int32_t(k)) >> 8);
        out |= uint32_t(value & 0xFF) << (8 * channel);
    }
    return ColorRGBA32(out);
}

ColorRGBA32 MinMaxGradient::EvaluateGradient(const Gradient& gradient, float t, bool startColorAlpha)
{
    // The stored key counts are capped so that they cannot index past the fixed key arrays.
    const int colorKeys = std::min<int>(gradient.m_NumColorKeys, Gradient::kMaxKeys);
    const int alphaKeys = std::min<int>(gradient.m_NumAlphaKeys, Gradient::kMaxKeys);
    if (colorKeys < 2)
        return ColorRGBA32(255, 255, 255, 255);
    // A negative or NaN t fails both tests and leaves u at 0, the start of the gradient.
    uint32_t u = 0;
    if (t > 1.0f)
        u = Gradient::kTimeScale;
    else if (t >= 0.0f)
        u = uint32_t(std::lround(t * float(Gradient::kTimeScale)));

    uint32_t out = 0;
    const KeySpan colorSpan = FindKeySpan(gradient.m_ColorTimes, colorKeys, ClampToKeys(u, gradient.m_ColorTimes, colorKeys));
    for (int channel = 0; channel < 3; ++channel) {
        const int32_t from = Channel(gradient.m_Keys[colorSpan.left].rgba, channel);
        const int32_t to = Channel(gradient.m_Keys[colorSpan.right].rgba, channel);
        out |= uint32_t((from + (((to - from) * colorSpan.fraction) >> 8)) & 0xFF) << (8 * channel);
    }

    // Color and alpha keys share m_Keys but have separate times and counts: entry i holds color
    // key i in its low three bytes and alpha key i in its top byte. The alpha span is therefore
    // searched on its own.
    int32_t alpha = 255;
    if (alphaKeys == 1) {
        alpha = Channel(gradient.m_Keys[0].rgba, 3);
    } else if (alphaKeys >= 2) {
        const KeySpan span = FindKeySpan(gradient.m_AlphaTimes, alphaKeys, ClampToKeys(u, gradient.m_AlphaTimes, alphaKeys));
        const int32_t from = Channel(gradient.m_Keys[span.left].rgba, 3);
        const int32_t to = Channel(gradient.m_Keys[span.right].rgba, 3);
        // Both branches give the same number, since rounding up what is subtracted equals rounding
        // down what is added. From 10 to 5 with fraction 100, the first takes 755 >> 8 = 2 away
        // and the second adds -500 >> 8 = -2, so both give 8.
        if (startColorAlpha)
            alpha = from - ((span.fraction * (from - to) + 255) >> 8);
        else
            alpha = from + (((to - from) * span.fraction) >> 8);
    }
    out |= uint32_t(alpha & 0xFF) << 24;
    return ColorRGBA32(out);
}

ColorRGBA32 MinMaxGradient::Evaluate(float t, uint32_t k) const
{
    switch (minMaxState) {
    case kMinMaxGradientGradient:
        return EvaluateGradient(maxGradient, t);
    case kMinMaxGradientRandomColors:
        return Blend(minColor, maxColor, k);
    case kMinMaxGradientRandomGradients:
        return Blend(EvaluateGradient(minGradient, t), EvaluateGradient(maxGradient, t), k);
    default:
        return maxColor;
    }
}

ColorRGBA32 MinMaxGradient::EvaluateOptimized(const OptimizedGradient& gradient, float t)
{
    const uint32_t count = std::min<uint32_t>(gradient.count, OptimizedGradient::kMaxEntries);
    if (count == 0)
        return ColorRGBA32(255, 255, 255, 255);
    // NaN fails the comparison and becomes 0, which keeps the integer conversion below defined.
    const float clamped = t > 0.0f ? std::min(t, 1.0f) : 0.0f;
    const uint32_t u = uint32_t(clamped * 65535.0f);
    // Past this test times[0] < u, and the loop keeps times[k - 1] < u, so the unsigned
    // subtraction for f cannot wrap.
    if (u <= gradient.times[0])
        return ColorRGBA32(gradient.colors[0]);
    uint32_t k = 1;
    while (k < count && gradient.times[k] < u)
        ++k;
    if (k >= count)
        return ColorRGBA32(gradient.colors[count - 1]);
    // 8.8 fixed point: f in 0 … 256.
    const uint32_t f = std::min<uint32_t>(uint32_t((uint64_t(u - gradient.times[k - 1]) * gradient.reciprocals[k]) >> 16), 256u);
    const uint32_t a = gradient.colors[k - 1];
    const uint32_t b = gradient.colors[k];
    // Two channels are blended per multiply: each has 8 clear bits above it, and its weighted sum
    // is at most 255 * 256, so nothing spills into its neighbor. With 100, 200 and f = 64, the sum
    // 19200 + 12800 = 32000 gives 125. Green and alpha were shifted down beforehand, so their
    // results already land in the right bytes.
    const uint32_t redBlue = (((a & 0x00FF00FFu) * (256u - f) + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    const uint32_t greenAlpha = (((a >> 8) & 0x00FF00FFu) * (256u - f) + ((b >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
    return ColorRGBA32(redBlue | greenAlpha);
}

void MinMaxGradient::PrepareFast(OptimizedGradient& outMax, OptimizedGradient& outMin) const
{
    maxGradient.BakeOptimized(outMax);
    // outMin is left untouched in the other modes, so callers should read it only for random
    // gradients.
    if (minMaxState == kMinMaxGradientRandomGradients)
        minGradient.BakeOptimized(outMin);
}

void MinMaxGradient::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Transfer(transfer);
}

void MinMaxGradient::TransferWrite(BinaryWriteTransfer& transfer)
{
    Transfer(transfer);
}

void MinMaxGradient::TransferRead(BinaryReadTransfer& transfer)
{
    Transfer(transfer);
}
