// orvane-test: game-scripts
// The HUD font's glyphs rendered from the packaged DejaVu Sans: placement in
// the image, cover in the alpha channel, metrics, and files that cannot be
// rendered.

#include "Tools/DataBuilder/RaceHudFont.h"

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

namespace RaceHudFontTests {

// The result points into the raster, so it is valid only while that raster lives; null means that
// the character has no glyph.
const RaceHudFont::Glyph* Find(const RaceHudFont::Raster& raster, char c)
{
    for (const RaceHudFont::Glyph& glyph : raster.glyphs)
        if (glyph.code == c)
            return &glyph;
    return nullptr;
}

uint8_t AlphaAt(const RaceHudFont::Raster& raster, int x, int yFromTop)
{
    // Image rows are stored bottom first while glyph positions count from the top, so in an image
    // 64 high, row 0 from the top is stored row 63. Byte 3 of a pixel is its alpha.
    return raster.image.At(x, raster.image.height - 1 - yFromTop)[3];
}

TEST(RaceHudFontRaster, EveryCharacterOfTheSetIsPlacedInsideThePowerOfTwoImage)
{
    const std::string file = RaceHudFont::FindFontFile();
    ASSERT_FALSE(file.empty()) << "fonts-dejavu-core is installed";
    const RaceHudFont::Raster raster = RaceHudFont::Rasterise(file, RaceHudFont::kPixelSize, RaceHudFont::kCharacters);
    ASSERT_TRUE(raster.error.empty()) << raster.error;
    EXPECT_EQ(raster.glyphs.size(), std::strlen(RaceHudFont::kCharacters));
    EXPECT_EQ(raster.nominalSize, RaceHudFont::kPixelSize);
    EXPECT_GT(raster.baseOffset, RaceHudFont::kPixelSize / 2);
    EXPECT_LE(raster.baseOffset, RaceHudFont::kPixelSize);
    EXPECT_EQ(raster.image.width, RaceHudFont::kTextureWidth);
    // A power of two shares no bits with the number below it: 64 & 63 is 0, but 96 & 95 is 64.
    EXPECT_EQ(raster.image.height & (raster.image.height - 1), 0);
    for (const RaceHudFont::Glyph& glyph : raster.glyphs)
    {
        EXPECT_GT(glyph.advance, 0) << char(glyph.code);
        EXPECT_GE(glyph.x, RaceHudFont::kPadding);
        EXPECT_LE(glyph.x + glyph.width, raster.image.width);
        EXPECT_LE(glyph.y + glyph.height, raster.image.height);
    }
    // No two glyph rectangles overlap.
    for (size_t i = 0; i < raster.glyphs.size(); ++i)
        for (size_t j = i + 1; j < raster.glyphs.size(); ++j)
        {
            const RaceHudFont::Glyph &a = raster.glyphs[i], &b = raster.glyphs[j];
            // Two rectangles are apart when one ends at or before the start of the other on either
            // axis. Touching edges count as apart: x 2 with width 10 ends at 12, where a neighbour
            // may begin.
            const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                               b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << char(a.code) << " and " << char(b.code);
        }
}

TEST(RaceHudFontRaster, GlyphCoverIsInTheAlphaOfWhitePixels)
{
    const RaceHudFont::Raster raster = RaceHudFont::Rasterise(RaceHudFont::FindFontFile(), 24, "I O");
    ASSERT_TRUE(raster.error.empty()) << raster.error;
    const RaceHudFont::Glyph* bar = Find(raster, 'I');
    ASSERT_NE(bar, nullptr);
    EXPECT_GE(bar->height, 16);
    // offsetY runs down from the top of the line to the glyph's top, so adding the height gives
    // its bottom edge. With a baseline at 22, a capital 18 high has an offsetY of 4.
    EXPECT_EQ(bar->offsetY + bar->height, raster.baseOffset) << "a capital stands on the baseline";
    EXPECT_EQ(AlphaAt(raster, bar->x + bar->width / 2, bar->y + bar->height / 2), 255);
    EXPECT_EQ(AlphaAt(raster, bar->x + bar->width + 1, bar->y), 0) << "the padding";
    const RaceHudFont::Glyph* ring = Find(raster, 'O');
    ASSERT_NE(ring, nullptr);
    // A limit of 64 instead of 0 leaves room for some smoothing from the ring's inner edge.
    EXPECT_LT(AlphaAt(raster, ring->x + ring->width / 2, ring->y + ring->height / 2), 64) << "the hole";
    const RaceHudFont::Glyph* space = Find(raster, ' ');
    ASSERT_NE(space, nullptr);
    // A space covers no pixels, but it still needs a glyph for its advance, or words would run
    // together.
    EXPECT_EQ(space->width * space->height, 0);
    EXPECT_GT(space->advance, 0);
    const uint8_t* anywhere = raster.image.At(0, 0);
    // The AND of the three colour bytes is 255 only if each of them is 255.
    EXPECT_EQ(anywhere[0] & anywhere[1] & anywhere[2], 255) << "white, so edges filter to white";
}

TEST(RaceHudFontRaster, FilesThatCannotRenderGiveAReasonAndNoGlyphs)
{
    // In turn: a path that doesn't exist, a readable file that isn't a font, and a real font with
    // no characters asked for.
    const struct {
        std::string file;
        const char* characters;
    } cases[] = {
        {"/no/such/font.ttf", "A"},
        {"/proc/self/status", "A"},
        {RaceHudFont::FindFontFile(), ""},
    };
    for (const auto& c : cases)
    {
        const RaceHudFont::Raster raster = RaceHudFont::Rasterise(c.file, 24, c.characters);
        // A failure must leave both the glyphs and the pixels empty, so a caller can't pick up
        // half a result.
        EXPECT_FALSE(raster.error.empty()) << c.file;
        EXPECT_TRUE(raster.glyphs.empty()) << c.file;
        EXPECT_TRUE(raster.image.rgba.empty()) << c.file;
    }
}

}  // namespace RaceHudFontTests
