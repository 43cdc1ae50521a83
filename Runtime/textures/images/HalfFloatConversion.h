#pragma once

#include <array>
#include <cstdint>
#include <cstring>

// The image code's half-float (binary16) conversions. Half to float is one
// lookup in HalfToFloatTable; FloatToHalf rounds the mantissa half up (unlike
// the truncating converter of the core maths). Both tables are built at
// compile time, so they are ready before any caller runs; any thread.

// The binary32 bit pattern of every binary16 value: zeros keep their sign,
// denormals are normalised, infinities and NaNs keep their mantissa moved up
// by 13 bits.
extern const std::array<uint32_t, 65536> HalfToFloatTable;
// Indexed by the top 9 bits (sign and exponent) of a binary32 value: the
// half's sign and exponent bits for exponent bytes 113 to 141, else 0 (those
// values take FloatToHalf's full conversion).
extern const std::array<uint16_t, 512> HalfExponentTable;

inline float HalfToFloat(uint16_t half)
{
    float value;
    std::memcpy(&value, &HalfToFloatTable[half], sizeof value);
    return value;
}

// The binary16 pattern of a float, mantissa rounded half up at its 13th bit.
// Zero of either sign gives 0; magnitudes below 2^-25 give 0; values that
// round to 2^16 or above give infinity (and raise the floating-point overflow
// exception flag); NaNs stay NaNs.
uint16_t FloatToHalf(float value);
