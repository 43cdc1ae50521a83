#pragma once

#include <atomic>
#include <cstring>
#include <cstdint>
#include <mutex>

// Converts a 16-bit half float to a 32-bit float exactly: zeros keep their
// sign, subnormal halves become their exact float value, normal halves get
// their exponent rebiased, and infinities and NaNs (exponent 31) keep their
// mantissa. No table is needed.
inline float ConvertHalfToFloat(uint16_t half)
{
    constexpr uint32_t kHalfExponent = 0x7C00u << 13;
    uint32_t bits = uint32_t(half & 0x7FFF) << 13;
    const uint32_t exponent = bits & kHalfExponent;
    bits += (127 - 15) << 23;
    // Infinity or NaN: the float exponent becomes 255.
    bits += exponent == kHalfExponent ? (128 - 16) << 23 : 0;
    // Zero or subnormal: one more exponent step, taken back exactly by
    // subtracting 2^-14.
    bits += exponent == 0 ? 1 << 23 : 0;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    value -= 6.103515625e-05f;
    uint32_t subnormalBits;
    std::memcpy(&subnormalBits, &value, sizeof subnormalBits);
    bits = exponent == 0 ? subnormalBits : bits;
    bits |= uint32_t(half & 0x8000) << 16;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Converts 32-bit floats to 16-bit half floats through a base and a shift
// table indexed by the float's biased exponent. The tables are filled on the
// first conversion; one converter may be shared between threads. The
// mantissa is truncated; out-of-range magnitudes become infinity, values
// below the smallest subnormal become zero with their sign, and infinities
// and NaNs are kept.
class HalfConversionTables {
public:
    uint16_t ConvertFloatToHalf(float value);

private:
    void FillTables();

    uint16_t m_Base[256] = {};
    uint8_t m_Shift[256] = {};
    std::atomic<bool> m_Ready{false};
    std::once_flag m_FillOnce;
};
