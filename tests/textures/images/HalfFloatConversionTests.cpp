/*
 * Pins the conversion between 32-bit floats and 16-bit halves down to the bit. Chosen values fix
 * rounding, overflow and NaN handling in FloatToHalf, a loop over all 65536 halves checks that
 * widening and narrowing agree, and the last test looks straight into the exponent table.
 * FloatFromBits and BitsOf copy raw bits, so NaN payloads and the sign of zero can be set and
 * compared.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>

#include "Runtime/textures/images/HalfFloatConversion.h"

namespace {
float FloatFromBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
uint32_t BitsOf(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}
}  // namespace

TEST(HalfFloatConversion, FloatToHalfRoundsHalfUp)
{
    struct Case {
        float value;
        uint16_t half;
    };
    // Ties separate this rounding from the usual ties-to-even: 1 + 2^-11 lies midway between
    // 0x3C00 and 0x3C01, and to-even would pick 0x3C00. Likewise 65520 lies midway between 65504
    // and 65536, which is already infinity.
    const Case cases[] = {
        {1.0f, 0x3C00},
        {65504.0f, 0x7BFF},
        {65520.0f, 0x7C00},                    // rounds up into infinity
        {-0.0f, 0x0000},
        {std::ldexp(1.0f, -24), 0x0001},       // smallest denormal
        {std::ldexp(1.0f, -26), 0x0000},
        {std::ldexp(1.0f, -25), 0x0001},       // half the smallest denormal rounds up
        {std::ldexp(1.0f, -14), 0x0400},       // smallest normal
        {1.0f + std::ldexp(1.0f, -11), 0x3C01},  // exactly between two halves: up
        {1.0f + std::ldexp(1.0f, -12), 0x3C00},
        {-2.0f, 0xC000},
        {32768.0f, 0x7800},
        {1e10f, 0x7C00},
        {-1e10f, 0xFC00},
        {INFINITY, 0x7C00},
        {-INFINITY, 0xFC00},
        {1e-30f, 0x0000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHalf(c.value), c.half) << c.value;
}

TEST(HalfFloatConversion, NaNsStayNaNs)
{
    EXPECT_EQ(FloatToHalf(FloatFromBits(0x7FC00000)), 0x7E00);
    // A payload only in the bits a half drops still gives a NaN, not infinity.
    const uint16_t lowPayload = FloatToHalf(FloatFromBits(0x7F800001));
    EXPECT_EQ(lowPayload & 0x7C00, 0x7C00);
    EXPECT_NE(lowPayload & 0x3FF, 0);
    // The table holds float bit patterns indexed by the half's bits. Payload 1 moves up 13 places
    // to 0x2000.
    EXPECT_EQ(HalfToFloatTable[0x7C01], 0x7F802000u);
    EXPECT_TRUE(std::isnan(HalfToFloat(0x7C01)));
}

TEST(HalfFloatConversion, OverflowRaisesTheOverflowFlag)
{
    // Flags stay set until cleared, so one left by earlier arithmetic would make the check below
    // pass by itself.
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(FloatToHalf(70000.0f), 0x7C00);
    EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW));
}

TEST(HalfFloatConversion, EveryHalfWidensExactlyAndComesBack)
{
    for (uint32_t h = 0; h < 65536; ++h)
    {
        const float value = HalfToFloat(uint16_t(h));
        if (std::isnan(value))
            continue;
        // Negative zero is the one value that does not come back (it gives 0).
        const uint16_t expected = h == 0x8000 ? 0 : uint16_t(h);
        ASSERT_EQ(FloatToHalf(value), expected) << std::hex << h;
    }
    // Compared as bits because == treats 0 and -0 as equal.
    EXPECT_EQ(BitsOf(HalfToFloat(0x0001)), BitsOf(std::ldexp(1.0f, -24)));
    EXPECT_EQ(BitsOf(HalfToFloat(0x8000)), 0x80000000u);
    EXPECT_EQ(HalfToFloat(0x7BFF), 65504.0f);
    EXPECT_EQ(HalfToFloat(0xFC00), -INFINITY);
}

TEST(HalfFloatConversion, ExponentTableCoversTheNormalRange)
{
    // The index is the float's sign and exponent bits. 113 is 2^-14, which has half exponent 1;
    // 141 is 2^14, exponent 29; adding 256 sets the sign. Entry 142 is 0 although 32768, with that
    // exponent, must still convert to 0x7800.
    EXPECT_EQ(HalfExponentTable[113], 1 << 10);
    EXPECT_EQ(HalfExponentTable[141], 29 << 10);
    EXPECT_EQ(HalfExponentTable[141 + 256], (29 << 10) | 0x8000);
    EXPECT_EQ(HalfExponentTable[112], 0);
    EXPECT_EQ(HalfExponentTable[142], 0);
}
