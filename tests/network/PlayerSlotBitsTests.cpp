// The per-slot bits of a network view: the inline first word, the words
// beyond it, and growing and shrinking.
#include <gtest/gtest.h>

#include <cstddef>

#include "Runtime/network/PlayerSlotBits.h"

namespace {

TEST(PlayerSlotBitsTests, BitsBeyondTheFirstWordKeepTheirValuesAndNewSlotsTakeTheGivenOne)
{
    PlayerSlotBits bits;
    bits.Resize(200, true);
    ASSERT_EQ(bits.Size(), 200u);
    for (size_t index : {0u, 63u, 64u, 127u, 128u, 199u})
        EXPECT_TRUE(bits.Test(index)) << index;
    for (size_t index : {1u, 63u, 64u, 65u, 130u, 199u})
        bits.Set(index, false);
    for (size_t index : {1u, 63u, 64u, 65u, 130u, 199u})
        EXPECT_FALSE(bits.Test(index)) << index;
    EXPECT_TRUE(bits.Test(62u));
    EXPECT_TRUE(bits.Test(66u));
    EXPECT_TRUE(bits.Test(129u));

    // Dropped slots come back with the value they are grown with.
    bits.Resize(65, false);
    EXPECT_EQ(bits.Size(), 65u);
    bits.Resize(140, false);
    for (size_t index = 65; index < 140; ++index)
        EXPECT_FALSE(bits.Test(index)) << index;
    EXPECT_TRUE(bits.Test(0u));
    EXPECT_FALSE(bits.Test(64u));

    bits.Clear();
    EXPECT_EQ(bits.Size(), 0u);
    bits.Resize(3, false);
    EXPECT_FALSE(bits.Test(0u));
}

}  // namespace
