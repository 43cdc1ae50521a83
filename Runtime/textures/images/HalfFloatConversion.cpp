/*
 * Converts between 16-bit and 32-bit floats with tables built at compile time. One table maps each
 * half to its float bits. FloatToHalf looks up sign and exponent together and finishes common
 * values with one addition; a zero entry sends the rest to FullFloatToHalf.
 */
#include "Runtime/textures/images/HalfFloatConversion.h"

#include <cfenv>

namespace {

constexpr uint32_t HalfBitsToFloatBits(uint32_t half)
{
    const uint32_t sign = (half & 0x8000u) << 16;
    uint32_t exponent = (half >> 10) & 0x1F;
    uint32_t mantissa = half & 0x3FF;
    if (exponent == 31)
        return sign | 0x7F800000u | (mantissa << 13);
    if (exponent == 0)
    {
        if (mantissa == 0)
            return sign;
        // Denormal: shift until the hidden bit appears, counting the shifts.
        uint32_t shifts = 0;
        while ((mantissa & 0x400) == 0)
        {
            mantissa <<= 1;
            ++shifts;
        }
        mantissa &= 0x3FF;
        // Half 0x0001 takes 10 shifts, giving exponent 103, which is 2^-24.
        return sign | ((113 - shifts) << 23) | (mantissa << 13);
    }
    // 112 is the difference of the exponent biases, 127 - 15.
    return sign | ((exponent + 112) << 23) | (mantissa << 13);
}

constexpr std::array<uint32_t, 65536> BuildHalfToFloatTable()
{
    std::array<uint32_t, 65536> table{};
    for (uint32_t half = 0; half < 65536; ++half)
        table[half] = HalfBitsToFloatBits(half);
    return table;
}

constexpr std::array<uint16_t, 512> BuildHalfExponentTable()
{
    std::array<uint16_t, 512> table{};
    // Exponent 142 also fits a half but is left out, because rounding up there can reach infinity.
    for (uint32_t exponentByte = 113; exponentByte <= 141; ++exponentByte)
    {
        table[exponentByte] = uint16_t((exponentByte - 112) << 10);
        table[exponentByte + 256] = uint16_t(((exponentByte - 112) << 10) | 0x8000);
    }
    return table;
}

// Values outside the table's normal range: tiny values become denormals (or
// zero), large ones round into infinity, infinities and NaNs keep their kind.
uint16_t FullFloatToHalf(uint32_t bits)
{
    const uint32_t sign = (bits >> 16) & 0x8000;
    const int32_t exponentByte = int32_t((bits >> 23) & 0xFF);
    int32_t k = exponentByte - 112;
    uint32_t mantissa = bits & 0x7FFFFF;
    if (k <= 0)
    {
        // Too small even for the least denormal; the sign is dropped as well.
        if (k < -10)
            return 0;
        // Restores the hidden bit first: 2^-24 has k = -9 and ends as 1.
        mantissa = (mantissa | 0x800000) >> (1 - k);
        if (mantissa & 0x1000)
            mantissa += 0x2000;
        return uint16_t(sign | (mantissa >> 13));
    }
    if (exponentByte == 255)
    {
        if (mantissa == 0)
            return uint16_t(sign | 0x7C00);
        // A NaN whose payload lies only in the dropped low bits stays a
        // (quiet) NaN instead of turning into infinity.
        const uint32_t payload = mantissa >> 13;
        return uint16_t(sign | 0x7C00 | (payload != 0 ? payload : 0x200));
    }
    if (bits & 0x1000)
    {
        mantissa += 0x2000;
        // Rounding carried out of the mantissa: 65520 moves from k = 30 to 31 and becomes
        // infinity.
        if (mantissa & 0x800000)
        {
            mantissa = 0;
            k += 1;
        }
    }
    if (k >= 31)
    {
        std::feraiseexcept(FE_OVERFLOW);
        return uint16_t(sign | 0x7C00);
    }
    return uint16_t(sign | uint32_t(k << 10) | (mantissa >> 13));
}

}  // namespace

constinit const std::array<uint32_t, 65536> HalfToFloatTable = BuildHalfToFloatTable();
constinit const std::array<uint16_t, 512> HalfExponentTable = BuildHalfExponentTable();

uint16_t FloatToHalf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Both zeros give 0x0000, so -0.0 loses its sign.
    if ((bits & 0x7FFFFFFFu) == 0)
        return 0;
    const uint32_t exponent = HalfExponentTable[bits >> 23];
    // Addition, not OR, lets a rounding carry raise the exponent: just under 2.0 becomes 0x3C00 +
    // 0x400 = 0x4000.
    if (exponent != 0)
        return uint16_t(exponent + (((bits & 0x7FFFFF) + 0x1000) >> 13));
    return FullFloatToHalf(bits);
}
