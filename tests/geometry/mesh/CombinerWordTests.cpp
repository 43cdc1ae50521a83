/*
 * Checks how a 32-bit combiner word splits into operation, sources, modifiers and scale, and when
 * a word or a pair of words reads the texture. Bit 15 selects between the two layouts: clear for
 * two operands, set for three.
 */
#include "Runtime/geometry/mesh/CombinerWord.h"

#include <gtest/gtest.h>

TEST(CombinerWordTest, TwoOperandWordSplitsIntoItsFields)
{
    const CombinerWord word = CombinerWord::Decode((1u << 8) | (1u << 16) | (1u << 24));
    EXPECT_EQ(word.operation, 1u);
    EXPECT_EQ(word.source[0], CombinerWord::kSourceTexture);
    EXPECT_EQ(word.source[1], CombinerWord::kSourcePrevious);
    EXPECT_EQ(word.modifier[0], 0u);
    EXPECT_EQ(word.modifier[1], 0u);
    EXPECT_EQ(word.scale, 1u);
    EXPECT_TRUE(word.ReadsTexture());

    // A mixed pattern shows where each field ends: 0x3E is source 2 with modifier 15 (2 + 4 × 15),
    // 0xBF is source 3 with modifier 47, and 0x7F fills the operation without touching bit 15.
    const CombinerWord all = CombinerWord::Decode(0x04BF7F3Eu);
    EXPECT_EQ(all.source[1], 2u);
    EXPECT_EQ(all.modifier[1], 15u);
    EXPECT_EQ(all.operation, 0x7Fu);
    EXPECT_EQ(all.source[0], 3u);
    EXPECT_EQ(all.modifier[0], 47u);
    EXPECT_EQ(all.scale, 4u);
    EXPECT_EQ(all.source[2], 0u);
    EXPECT_EQ(all.modifier[2], 0u);
}

TEST(CombinerWordTest, ThreeOperandWordsAndTheirOperations)
{
    struct Case {
        uint32_t index;
        uint32_t operation;
    };
    // Bits 13 and 14 pick the operation, and not in rising order: index 2 gives 10 and index 3
    // gives 9.
    for (const Case c : {Case{0, 5}, Case{1, 8}, Case{2, 10}, Case{3, 9}}) {
        for (uint32_t x = 0; x < 4; ++x) {
            const uint32_t raw = (1u << 15) | (c.index << 13) | (x << 11) | (1u << 8) | (1u << 24);
            const CombinerWord word = CombinerWord::Decode(raw);
            EXPECT_EQ(word.operation, c.operation);
            EXPECT_EQ(word.source[2], CombinerWord::kSourceTexture);
            // The two bits of x sit above a fixed low bit: x = 3 gives 7.
            EXPECT_EQ(word.modifier[2], 2 * x + 1) << "always odd";
            // Operation 10 reads no texture even though its third source names one.
            EXPECT_EQ(word.ReadsTexture(), c.operation < 10) << "operation " << c.operation;
        }
    }
}

TEST(CombinerWordTest, StageReadsItsTextureThroughEitherWord)
{
    const uint32_t previousOnly = (1u << 8) | (1u << 24);        // a0 × a1 of the previous result
    const uint32_t texture = (1u << 8) | (1u << 16) | (1u << 24);  // operand 0 is the texture
    const uint32_t unsupported = (1u << 15) | (2u << 13) | 1u;     // operation 10 over the texture
    EXPECT_FALSE(CombinerStageReadsTexture(previousOnly, previousOnly));
    EXPECT_TRUE(CombinerStageReadsTexture(previousOnly, texture));
    EXPECT_TRUE(CombinerStageReadsTexture(texture, previousOnly));
    EXPECT_FALSE(CombinerStageReadsTexture(unsupported, previousOnly));
}
