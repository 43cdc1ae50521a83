/*
 * Compares a table-driven float-to-half converter with fixed values and with a reference written
 * out in plain bit arithmetic. Both drop surplus mantissa bits instead of rounding, turn
 * magnitudes from 65536 up into infinity and keep NaNs as NaNs. The reference serves the sweep
 * over the float range and the test with several threads on one converter.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "Runtime/core/math/HalfConversionTables.h"

namespace {

// Truncating float-to-half conversion written from the formats' definitions.
uint16_t ReferenceHalf(uint32_t bits)
{
    const uint32_t sign = (bits >> 16) & 0x8000;
    const int exponent = int((bits >> 23) & 0xFF);
    const uint32_t mantissa = bits & 0x7FFFFF;
    if (exponent == 255) {
        // Infinity, or a NaN keeping the top of its payload (quiet when that is empty).
        const uint32_t payload = mantissa == 0 ? 0 : (mantissa >> 13 ? mantissa >> 13 : 0x200);
        return uint16_t(sign | 0x7C00 | payload);
    }
    const int e = exponent - 127;
    if (e > 15)
        return uint16_t(sign | 0x7C00);
    // Here e + 15 runs from 1 to 30, the exponents of normal halves. For 1 + 2^-10 the mantissa is
    // 0x2000, so 15 << 10 | 1 gives 0x3C01.
    if (e >= -14)
        return uint16_t(sign | uint32_t(e + 15) << 10 | mantissa >> 13);
    // Subnormal result: the implicit leading one is written out and the whole mantissa shifted
    // down. For 2^-15 the shift is 14 and 0x800000 becomes 0x200; for 2^-24 it is 23, which leaves
    // 1.
    if (e >= -24)
        return uint16_t(sign | (0x800000 | mantissa) >> (-e - 1));
    return uint16_t(sign);
}

TEST(HalfConversionTables, KnownValues)
{
    struct Case {
        float value;
        uint16_t expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {1.0009765625f, 0x3C01},          // 1 + 2^-10
        {1.00048828125f, 0x3C00},         // 1 + 2^-11 is truncated, not rounded
        {65504.0f, 0x7BFF},               // largest half
        {65535.0f, 0x7BFF},
        {65536.0f, 0x7C00},
        {1e10f, 0x7C00},
        {-1e10f, 0xFC00},
        {inf, 0x7C00},
        {-inf, 0xFC00},
        {std::ldexp(1.0f, -14), 0x0400},  // smallest normal half
        {std::ldexp(1.0f, -15), 0x0200},
        {std::ldexp(1.0f, -24), 0x0001},  // smallest subnormal half
        {std::ldexp(1.5f, -24), 0x0001},
        {std::ldexp(1.0f, -25), 0x0000},
        {-std::ldexp(1.0f, -25), 0x8000},
        {1e-30f, 0x0000},
        {std::numeric_limits<float>::denorm_min(), 0x0000},
    };
    HalfConversionTables tables;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(tables.ConvertFloatToHalf(c.value), c.expected);
    }
}

TEST(HalfConversionTables, NaNsStayNaNs)
{
    HalfConversionTables tables;
    EXPECT_EQ(tables.ConvertFloatToHalf(std::bit_cast<float>(0x7FC00000u)), 0x7E00);
    EXPECT_EQ(tables.ConvertFloatToHalf(std::bit_cast<float>(0xFFC00000u)), 0xFE00);
    // A payload only in the low mantissa bits must not turn into infinity.
    for (uint32_t bits : {0x7F800001u, 0xFF801FFFu, 0x7F800100u}) {
        const uint16_t half = tables.ConvertFloatToHalf(std::bit_cast<float>(bits));
        EXPECT_EQ(half & 0x7C00, 0x7C00);
        EXPECT_NE(half & 0x03FF, 0);
    }
}

TEST(HalfConversionTables, MatchesReferenceAcrossTheFloatRange)
{
    HalfConversionTables tables;
    // Every exponent, with a spread of mantissas and both signs.
    for (uint64_t bits = 0; bits <= 0xFFFFFFFFull; bits += 8191) {
        // Narrowing loses nothing: the loop counter is 64 bits wide only so that it can pass
        // 0xFFFFFFFF and end the loop.
        const uint32_t b = uint32_t(bits);
        ASSERT_EQ(tables.ConvertFloatToHalf(std::bit_cast<float>(b)), ReferenceHalf(b)) << std::hex << b;
    }
}

TEST(HalfConversionTables, OneConverterSharedByThreads)
{
    HalfConversionTables tables;
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value since it changes while the threads run. Each thread writes only
        // its own counter, and the counters are read after the joins.
        threads.emplace_back([&, t] {
            for (uint32_t i = 0; i < 20000; ++i) {
                // The offset t gives the threads different bit patterns, from 2^-7 up to about
                // 0.04, all of them normal halves.
                const uint32_t bits = 0x3C000000u + i * 977u + uint32_t(t);
                if (tables.ConvertFloatToHalf(std::bit_cast<float>(bits)) != ReferenceHalf(bits))
                    ++mismatches[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int m : mismatches)
        EXPECT_EQ(m, 0);
}

} // namespace
