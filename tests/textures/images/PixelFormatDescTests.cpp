/*
 * Pins how a channel layout is derived from its masks, when two layouts count as equal, and when a
 * surface that owns its memory gets any.
 */
#include <gtest/gtest.h>

#include <climits>

#include "Runtime/textures/images/BlitSurface.h"
#include "tests/textures/images/PixelLayouts.h"

TEST(PixelFormatDesc, MasksGiveCountsAndTopBits)
{
    const PixelFormatDesc desc = PixelLayouts::RGB565();
    // The low 16 bits of the flags hold the bits per pixel, here 0x10.
    EXPECT_EQ(desc.flags, 0x90000010u);
    EXPECT_EQ(desc.BitsPerPixel(), 16);
    EXPECT_EQ(desc.BytesPerPixel(), 2);
    const uint8_t counts[4] = {5, 6, 5, 0};
    // Channels run blue, green, red, alpha, and 0xFF marks one that is absent.
    const uint8_t tops[4] = {4, 10, 15, 0xFF};
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(desc.bitCounts[c], counts[c]) << c;
        EXPECT_EQ(desc.topBits[c], tops[c]) << c;
    }
    uint8_t count = 0, top = 0;
    CountMaskBits(0x80000001u, count, top);  // counted from the lowest to the highest set bit
    // Gaps count too: bits 0 to 31 span 32, though two are set.
    EXPECT_EQ(count, 32);
    EXPECT_EQ(top, 31);
    EXPECT_EQ(PixelLayouts::ARGBFloat().BytesPerPixel(), 16);
    // In float layouts a mask bit names an element, so alpha mask 1 means element 0.
    EXPECT_EQ(PixelLayouts::ARGBFloat().topBits[kPixelChannelAlpha], 0);
}

TEST(PixelFormatDesc, EqualityComparesMasksAndFlagsOnly)
{
    PixelFormatDesc a = PixelLayouts::Alpha8();
    PixelFormatDesc b = MakePixelFormatDesc(8, 0, 0, 0, 0xFF, kPixelFormatInteger | kPixelFormatSingleChannel);
    EXPECT_FALSE(PixelFormatDescEquals(a, b));  // the same layout, built another way
    b.flags = a.flags;
    // The derived counts don't take part, so a wrong one goes unnoticed.
    b.bitCounts[0] = 99;
    EXPECT_TRUE(PixelFormatDescEquals(a, b));
    EXPECT_FALSE(PixelFormatDescEquals(PixelLayouts::ARGB32(), PixelLayouts::RGBA32()));
}

TEST(OwnedBlitSurface, OwnsPackedRowsOrNothing)
{
    OwnedBlitSurface surface(5, 3, PixelLayouts::BGR24());
    ASSERT_TRUE(surface.IsValid());
    // Rows are packed without padding: 5 pixels * 3 bytes.
    EXPECT_EQ(surface.Surface().rowBytes, 15);
    // One spare pixel after the last row.
    surface.Surface().data[15 * 3 + 2] = 1;
    surface.Release();
    EXPECT_FALSE(surface.IsValid());
    // After Release the surface description is emptied too, so no stale pointer can be mistaken
    // for pixels.
    EXPECT_TRUE(surface.Surface().IsEmpty());

    struct Case {
        int32_t width, height;
        PixelFormatDesc format;
    };
    const Case refused[] = {{0, 3, PixelLayouts::ARGB32()},
                            {3, -1, PixelLayouts::ARGB32()},
                            {INT_MAX / 8, 1, PixelLayouts::ARGBFloat()},  // a row over 2^31 bytes
                            {4, 4, PixelFormatDesc()}};
    for (const Case& c : refused)
        EXPECT_FALSE(OwnedBlitSurface(c.width, c.height, c.format).IsValid()) << c.width << "x" << c.height;
}
