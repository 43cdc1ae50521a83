/*
 * Checks how a gradient's separate colour and alpha keys are baked into one list of times with
 * packed colours, and how bad key counts are handled. Colour key i and alpha key i share the entry
 * m_Keys[i], RGB for one and alpha for the other, but each has its own time. Baking merges the two
 * sets of times and blends whichever part has no key at a given time. RepairKeyCounts changes the
 * gradient itself, while a bake also has to cope with counts that weren't repaired.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "Runtime/core/curves/Gradient.h"

namespace {

// Counts and times keep their defaults, two keys of each kind at 0 and 65535.
Gradient TwoColorGradient(uint32_t from, uint32_t to)
{
    Gradient g;
    g.m_Keys[0] = ColorRGBA32(from);
    g.m_Keys[1] = ColorRGBA32(to);
    return g;
}

// Shifts 0, 8 and 16 pick the colour channels, and 24 picks alpha. The result is signed so that
// callers can subtract channels.
int Channel(uint32_t color, int shift)
{
    return int((color >> shift) & 0xFF);
}

} // namespace

TEST(Gradient, DefaultBakesToTwoOpaqueWhiteEntries)
{
    Gradient g;
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.m_NumAlphaKeys, 2);
    OptimizedGradient baked;
    g.BakeOptimized(baked);
    ASSERT_EQ(baked.count, 2u);
    EXPECT_EQ(baked.times[0], 0u);
    EXPECT_EQ(baked.times[1], 65535u);
    EXPECT_EQ(baked.colors[0], 0xFFFFFFFFu);
    EXPECT_EQ(baked.colors[1], 0xFFFFFFFFu);
    // The factor is 2^24 divided by the gap to the previous time, plus 1: 16777216 / 65535 is 256
    // in integers, so 257.
    EXPECT_EQ(baked.reciprocals[1], 257u);
}

TEST(Gradient, ReadRepairGivesTwoKeysFromOne)
{
    Gradient g;
    g.m_Keys[0] = ColorRGBA32(10, 20, 30, 40);
    g.m_Keys[1] = ColorRGBA32(1, 2, 3, 4);
    g.m_ColorTimes[0] = 500;
    g.m_ColorTimes[1] = 600;
    g.m_NumColorKeys = 1;
    // Key 0's colour is copied to key 1 and the times 500 and 600 give way to the full range, so
    // the gradient has one colour throughout.
    g.RepairKeyCounts();
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.m_Keys[1], ColorRGBA32(10, 20, 30, 4));  // alpha key 1 untouched
    EXPECT_EQ(g.m_ColorTimes[0], 0);
    EXPECT_EQ(g.m_ColorTimes[1], 65535);
    EXPECT_EQ(g.m_NumAlphaKeys, 2);

    g.m_NumAlphaKeys = 0;
    g.m_AlphaTimes[1] = 7;
    // Zero alpha keys are repaired in the same way: alpha 40 of slot 0 replaces the 4 in slot 1,
    // and the time 7 becomes 65535.
    g.RepairKeyCounts();
    EXPECT_EQ(g.m_NumAlphaKeys, 2);
    EXPECT_EQ(g.m_Keys[1], ColorRGBA32(10, 20, 30, 40));
    EXPECT_EQ(g.m_AlphaTimes[0], 0);
    EXPECT_EQ(g.m_AlphaTimes[1], 65535);
}

// Counts from a stream are one byte each; anything above the 8 stored keys is
// clamped, both by the read repair and by a bake of an unrepaired gradient.
TEST(Gradient, KeyCountsAboveEightAreClamped)
{
    Gradient g;
    for (int i = 0; i < Gradient::kMaxKeys; ++i) {
        g.m_Keys[i] = ColorRGBA32(uint8_t(i * 30), 0, 0, 255);
        g.m_ColorTimes[i] = uint16_t(i * 9000);
        // The offset of 100 keeps all 16 times different, so none are merged and the bake must
        // give 8 + 8 entries. The largest, 63100, still fits in 16 bits.
        g.m_AlphaTimes[i] = uint16_t(i * 9000 + 100);
    }
    g.m_NumColorKeys = 200;
    g.m_NumAlphaKeys = 9;
    OptimizedGradient unrepaired;
    g.BakeOptimized(unrepaired);
    EXPECT_EQ(unrepaired.count, 16u);

    Gradient repaired = g;
    repaired.RepairKeyCounts();
    EXPECT_EQ(repaired.m_NumColorKeys, 8);
    EXPECT_EQ(repaired.m_NumAlphaKeys, 8);
    OptimizedGradient expected;
    repaired.BakeOptimized(expected);
    // This compares every byte of the two results, including any that the bake doesn't fill for a
    // given count.
    EXPECT_EQ(0, memcmp(&expected, &unrepaired, sizeof expected));
}

TEST(Gradient, SharedTimesAreBakedOnceInAscendingOrder)
{
    Gradient g;
    g.m_NumColorKeys = 4;
    g.m_NumAlphaKeys = 4;
    const uint16_t colorTimes[] = {0, 30000, 30000, 65535};
    // The alpha times are deliberately out of order, and 30000 occurs three times across both
    // lists but must be baked once.
    const uint16_t alphaTimes[] = {65535, 100, 30000, 0};
    for (int i = 0; i < 4; ++i) {
        g.m_ColorTimes[i] = colorTimes[i];
        g.m_AlphaTimes[i] = alphaTimes[i];
    }
    OptimizedGradient baked;
    g.BakeOptimized(baked);
    ASSERT_EQ(baked.count, 4u);
    const uint32_t expected[] = {0, 100, 30000, 65535};
    for (int m = 0; m < 4; ++m)
        EXPECT_EQ(baked.times[m], expected[m]);
    // Entry m holds the reciprocal of the gap before it: 100 - 0 = 100 for entry 1, and 65535 -
    // 30000 = 35535 for entry 3.
    EXPECT_EQ(baked.reciprocals[1], 16777216u / 100u + 1u);
    EXPECT_EQ(baked.reciprocals[3], 16777216u / 35535u + 1u);
}

// The packed 8.8 lanes give each channel within one step of a plain blend, for
// rising and falling channels alike.
TEST(Gradient, BakedChannelsFollowTheKeys)
{
    std::mt19937 engine(3);
    for (int n = 0; n < 500; ++n) {
        const uint32_t from = engine(), to = engine();
        // mid runs from 1 to 65534, so it can't coincide with an end key and each bake has three
        // entries.
        const uint16_t mid = uint16_t(1 + engine() % 65534);
        // This is the blend weight in 256ths: a mid of 32768 gives 128, about half. The product
        // stays within 32 bits, as 65534 * 65536 is below 2^32.
        const uint32_t f = ((uint32_t(mid) * 65536u) / 65535u) / 256u;

        // Colour blend at an alpha key's time.
        Gradient colour = TwoColorGradient(from, to);
        colour.m_NumAlphaKeys = 3;
        // The middle alpha key forces a baked entry at a time without a colour key, so its RGB has
        // to be blended. A third key takes over the end at 65535.
        colour.m_AlphaTimes[1] = mid;
        colour.m_AlphaTimes[2] = 65535;
        OptimizedGradient baked;
        colour.BakeOptimized(baked);
        ASSERT_EQ(baked.count, 3u);
        for (int shift : {0, 8, 16}) {
            const int a = Channel(from, shift), b = Channel(to, shift);
            // f is cast to int because b - a is negative for a falling channel, and unsigned
            // arithmetic would wrap around.
            EXPECT_NEAR(Channel(baked.colors[1], shift), a + (b - a) * int(f) / 256.0, 1.0) << shift;
            EXPECT_EQ(Channel(baked.colors[0], shift), a);
            EXPECT_EQ(Channel(baked.colors[2], shift), b);
        }
        EXPECT_EQ(Channel(baked.colors[1], 24), Channel(to, 24));  // alpha key 1 at mid

        // Alpha blend at a colour key's time.
        Gradient alpha = TwoColorGradient(from, to);
        alpha.m_NumColorKeys = 3;
        alpha.m_ColorTimes[1] = mid;
        alpha.m_ColorTimes[2] = 65535;
        alpha.BakeOptimized(baked);
        const int a = Channel(from, 24), b = Channel(to, 24);
        EXPECT_NEAR(Channel(baked.colors[1], 24), a + (b - a) * int(f) / 256.0, 1.0);
        // The entry falls exactly on colour key 1, so its RGB must match without any rounding
        // error.
        EXPECT_EQ(baked.colors[1] & 0xFFFFFFu, to & 0xFFFFFFu);  // colour key 1 at mid
    }
}

TEST(Gradient, FewerThanTwoBakedColourKeysGiveOpaqueWhite)
{
    Gradient g = TwoColorGradient(0x80102030u, 0x00405060u);
    // The count is left unrepaired on purpose: a bake then uses white for RGB instead of spreading
    // the one colour, while alpha 0x80 and 0x00 still come from the keys.
    g.m_NumColorKeys = 1;
    OptimizedGradient baked;
    g.BakeOptimized(baked);
    ASSERT_EQ(baked.count, 2u);
    EXPECT_EQ(baked.colors[0], 0x80FFFFFFu);
    EXPECT_EQ(baked.colors[1], 0x00FFFFFFu);
}
