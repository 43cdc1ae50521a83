#include <gtest/gtest.h>

#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/text/NativeTextGenerator.h"
#include "tests/text/TextLayoutTestSupport.h"

namespace {

// A box of the given size, text placed from its top-left corner.
TextGenerationSettings Box(float width, float height)
{
    TextGenerationSettings settings;
    settings.extents = {width, height};
    settings.pivot = {0.0f, 1.0f};
    return settings;
}

}  // namespace

using NativeTextGeneratorTest = TextLayoutTest;

TEST_F(NativeTextGeneratorTest, TextIsPlacedYUpFromTheBoxByAnchorAndPivot)
{
    Font* font = MakeBitmapFont();
    NativeTextGenerator generator;
    generator.Populate("AB\nW", font, Box(100, 50));
    ASSERT_TRUE(generator.IsPopulated());
    EXPECT_EQ(generator.GetVertexCount(), 20);
    ASSERT_EQ(generator.GetVertices().size(), 20u);
    EXPECT_EQ(generator.GetVertices()[4].position, Vector3f(6, 0, 0));
    EXPECT_EQ(generator.GetVertices()[6].position, Vector3f(11, -10, 0));
    EXPECT_EQ(generator.GetVertices()[12].position, Vector3f(0, -12, 0));
    ASSERT_EQ(generator.GetCharacters().size(), 5u);
    EXPECT_EQ(generator.GetCharacters()[1].cursorPos, Vector2f(6, 0));
    EXPECT_EQ(generator.GetCharacters()[1].charWidth, 6.0f);
    ASSERT_EQ(generator.GetLines().size(), 2u);
    EXPECT_EQ(generator.GetLines()[1].startCharIdx, 3);
    EXPECT_EQ(generator.GetLines()[1].height, 12);
    EXPECT_NEAR(generator.GetExtentsWidth(), 100.0f, 0.001f);

    // Lower right with the pivot at the centre: the block ends at the box's
    // lower-right corner, the box centred on the origin.
    TextGenerationSettings lowerRight = Box(100, 50);
    lowerRight.anchor = 8;
    lowerRight.pivot = {0.5f, 0.5f};
    generator.Populate("AB", font, lowerRight);
    const UIVertex* b = &generator.GetVertices()[4];
    EXPECT_NEAR(b[1].position.x, 49.0f, 0.001f);  // the glyph is 1 narrower than its advance
    EXPECT_NEAR(b[0].position.y, -25.0f + 12.0f, 0.001f);
}

TEST_F(NativeTextGeneratorTest, WithoutAFontNothingChanges)
{
    Font* font = MakeBitmapFont();
    NativeTextGenerator generator;
    generator.Populate("AB", font, Box(100, 50));
    generator.Populate("ABCD", nullptr, Box(100, 50));
    EXPECT_FALSE(generator.IsPopulated());
    EXPECT_EQ(generator.GetVertices().size(), 12u);
    EXPECT_EQ(generator.GetCharacters().size(), 3u);
}

TEST_F(NativeTextGeneratorTest, OverflowWrapsTruncatesOrFollowsTheText)
{
    Font* font = MakeBitmapFont();
    NativeTextGenerator generator;
    struct Case {
        int32_t horizontal, vertical;
        bool outOfBounds, updateBounds;
        size_t lines;
        int32_t vertices;
        float width, height;
    };
    const Case cases[] = {
        {0, 0, false, false, 2, 24, 20, 30},        // wrapped at 20, cut after two lines
        {0, 0, true, false, 4, 44, 20, 30},         // lines past the box are generated
        {0, 1, false, true, 4, 44, 20, 48},         // height follows the text
        {1, 0, false, true, 1, 44, 60, 30},         // one line, width follows the text
        {1, 0, false, false, 1, 44, 20, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        TextGenerationSettings settings = Box(20, 30);
        settings.horizontalOverflow = c.horizontal;
        settings.verticalOverflow = c.vertical;
        settings.generateOutOfBounds = c.outOfBounds;
        settings.updateBounds = c.updateBounds;
        generator.Populate("ABCDEFGHIJ", font, settings);
        EXPECT_TRUE(generator.IsPopulated());
        EXPECT_EQ(generator.GetLines().size(), c.lines);
        EXPECT_EQ(generator.GetVertexCount(), c.vertices);
        EXPECT_NEAR(generator.GetExtentsWidth(), c.width, 0.001f);
        EXPECT_NEAR(generator.GetExtentsHeight(), c.height, 0.001f);
    }
}

TEST_F(NativeTextGeneratorTest, BestFitSearchesTheLargestSizeThatFits)
{
    // The bitmap font's lines are 1.2 x the size high: a box 30 high holds
    // one line up to size 25.
    Font* font = MakeBitmapFont();
    NativeTextGenerator generator;
    EXPECT_EQ(generator.GetFontSizeUsedForBestFit(), 0);
    struct Case {
        float height;
        int32_t fontSize, minSize, maxSize;
        float scale;
        int32_t used;
    };
    const Case cases[] = {
        {30, 20, 10, 40, 1, 25},
        {100, 20, 10, 40, 1, 40},      // fits at the maximum
        {5, 20, 10, 40, 1, 20},        // fits nowhere: the starting size
        {60, 20, 10, 40, 2, 50},       // sizes scale with the factor, the box too
        {1e9f, 2000, 10, 5000, 1, 1000},  // never above 1000
        {30, 20, 40, 10, 1, 40},       // the larger of the two bounds the search
    };
    ConsoleCapture console;  // the bitmap font reports the size override
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        TextGenerationSettings settings = Box(1000, c.height);
        settings.bestFit = true;
        settings.fontSize = c.fontSize;
        settings.minSize = c.minSize;
        settings.maxSize = c.maxSize;
        settings.scaleFactor = c.scale;
        if (c.scale != 1.0f)
            settings.extents = {1000.0f, c.height / c.scale};
        generator.Populate("A", font, settings);
        EXPECT_EQ(generator.GetFontSizeUsedForBestFit(), c.used);
    }
    EXPECT_GT(ConsoleCapture::Count("Font size and style overrides are only supported for dynamic fonts."), 0u);
}
