/*
 * Checks clearing, flipping, pasting and rectangle intersection directly on surfaces. Images come
 * from TestImage, whose spare bytes are all 0xEE, so a write outside the intended pixels is
 * visible. The tests therefore compare padding or whole buffers as well as pixels, and refused or
 * fully clipped operations must leave every byte as it was.
 */
#include <gtest/gtest.h>

#include <climits>

#include "Runtime/textures/images/SurfaceOperations.h"
#include "tests/ConsoleCapture.h"
#include "tests/textures/images/PixelLayouts.h"

using namespace PixelLayouts;

TEST(SurfaceOperations, ClearWritesTheFlaggedChannels)
{
    struct Case {
        PixelFormatDesc format;
        uint32_t before, colour;
        int32_t flags;
        uint32_t after;
    };
    // Colours are given as 0xAARRGGBB and then placed by the layout's masks. For ARGB4444, FF 80
    // 10 reduces to the nibbles F, 8, 1, and the alpha nibble 5 of 0x5ABC stays because its flag
    // isn't set, giving 0x5F81. RGBA32 has red in the low byte, so 0xAABBCCDD is stored as
    // 0xAADDCCBB. With no flags nothing changes. White in Luminance8 is expected as exactly 254.
    const Case cases[] = {
        {RGB565(), 0x1234, 0xFF00FF00, kClearColour | kClearAlpha, 0x07E0},  // opaque green
        {RGB565(), 0x1234, 0xFF00FF00, kClearAlpha, 0x1234},                  // no alpha to write
        {ARGB4444(), 0x5ABC, 0x00FF8010, kClearColour, 0x5F81},               // alpha nibble kept
        {Alpha8(), 0x00, 0x80FFFFFF, kClearColour | kClearAlpha, 0x80},
        {Luminance8(), 0x00, 0x00FFFFFF, kClearColour, 254},
        {ARGB32(), 0x11223344, 0xAABBCCDD, kClearAlpha, 0xAA223344},
        {BGR24(), 0x112233, 0xAABBCCDD, kClearColour | kClearAlpha, 0xBBCCDD},
        {RGBA32(), 0x11223344, 0xAABBCCDD, kClearColour | kClearAlpha, 0xAADDCCBB},
        {ARGB32(), 0x11223344, 0xAABBCCDD, 0, 0x11223344},
    };
    for (const Case& c : cases)
    {
        TestImage image(3, 2, c.format, 1);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                image.Set(x, y, c.before);
        ClearSurface(image.surface, c.colour, c.flags);
        // Shifting a 32-bit one by 32 is undefined, so 32-bit layouts take a ready mask. 16 bits
        // give 0xFFFF.
        const uint32_t mask = c.format.BitsPerPixel() == 32 ? ~0u : (1u << c.format.BitsPerPixel()) - 1;
        for (int y = 0; y < 2; ++y)
        {
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(image.Get(x, y) & mask, c.after) << std::hex << c.colour << " flags " << c.flags;
            EXPECT_EQ(image.Pixel(3, y)[0], 0xEE);  // the row's padding
        }
    }
}

TEST(SurfaceOperations, ClearingHalfOrFloatImagesIsRefused)
{
    for (const PixelFormatDesc& format : {ARGBFloat(), RGBAHalf()})
    {
        TestImage image(2, 2, format);
        const std::vector<uint8_t> before = image.bytes;
        ConsoleCapture console;
        ClearSurface(image.surface, 0xFFFFFFFF, kClearColour | kClearAlpha);
        EXPECT_EQ(ConsoleCapture::Count("Clearing float images not supported in player"), 1u);
        // Compares the whole buffer, so a partial clear before the refusal would fail too.
        EXPECT_EQ(image.bytes, before);
    }
}

TEST(SurfaceOperations, FlipReversesTheRows)
{
    for (const PixelFormatDesc& format : {BGR24(), Alpha8(), RGBAHalf(), ARGBFloat()})
    {
        // Odd heights have a middle row that stays in place, and height 1 has nothing to swap.
        for (int height : {1, 2, 3, 4})
        {
            TestImage image(3, height, format, 2);
            // Multiplying by the odd number 7 gives 256 different values in a row. The largest
            // buffer here has 4 * 50 + 16 = 216 bytes, so no two bytes are equal and no misplaced
            // one can match by chance.
            for (size_t i = 0; i < image.bytes.size(); ++i)
                image.bytes[i] = uint8_t(i * 7 + 1);
            // The copy has its own bytes, but its surface still points into image. Read the old
            // contents through original.bytes, not through its surface.
            const TestImage original = image;
            FlipSurfaceY(image.surface);
            const size_t rowBytes = size_t(3 * format.BytesPerPixel());
            for (int y = 0; y < height; ++y)
            {
                const uint8_t* row = image.surface.data + y * image.surface.rowBytes;
                const uint8_t* expected = original.bytes.data() + (height - 1 - y) * image.surface.rowBytes;
                EXPECT_EQ(std::memcmp(row, expected, rowBytes), 0) << "height " << height << " row " << y;
                // Row padding stays where it is.
                EXPECT_EQ(row[rowBytes], original.bytes[size_t(row - image.bytes.data()) + rowBytes]);
            }
        }
    }
    // An integer layout wider than 4 bytes is left as it is.
    TestImage wide(1, 2, MakePixelFormatDesc(64, 0xFF, 0xFF00, 0xFF0000, 0, kPixelFormatInteger));
    // Makes the two rows differ, since otherwise a swap would leave no trace.
    wide.bytes[0] = 1;
    const std::vector<uint8_t> before = wide.bytes;
    FlipSurfaceY(wide.surface);
    EXPECT_EQ(wide.bytes, before);
}

TEST(SurfaceOperations, PasteWritesOnlyTheOverlap)
{
    TestImage source(4, 4, ARGB32());
    // Each pixel records where it came from: row in bits 8 and up, column in the low byte.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source.Set(x, y, 0xFF000000u | uint32_t(y << 8 | x));
    TestImage destination(8, 8, ARGB32());
    const std::vector<uint8_t> before = destination.bytes;
    PasteSurface(destination.surface, -2, -2, source.surface);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            // At (-2, -2) the source's lower right 2 x 2 pixels remain, so destination (0, 0) gets
            // source (2, 2), which is 0xFF000202.
            const uint32_t expected = x < 2 && y < 2 ? 0xFF000000u | uint32_t((y + 2) << 8 | (x + 2)) : 0xEEEEEEEEu;
            EXPECT_EQ(destination.Get(x, y), expected) << x << "," << y;
        }

    TestImage untouched(8, 8, RGB565());
    const std::vector<uint8_t> clean = untouched.bytes;
    // 8 and -4 are the first positions where the 4-pixel source merely touches the 8-pixel image.
    // At INT_MAX, adding the source size would overflow an int.
    for (const auto& at : {std::pair{8, 0}, std::pair{0, 8}, std::pair{-4, 0}, std::pair{INT_MAX, INT_MAX},
                           std::pair{INT_MIN, 0}})
    {
        PasteSurface(untouched.surface, at.first, at.second, source.surface);
        EXPECT_EQ(untouched.bytes, clean) << at.first << "," << at.second;
    }
    // Converted on the way: the bottom-right corner of an RGB 5-6-5 image.
    PasteSurface(untouched.surface, 6, 7, source.surface);
    // The two source pixels that land are 0xFF000000 and 0xFF000001. A blue of 1 out of 255 is too
    // small for five bits, so both become 0, while the neighbour to the left keeps its fill.
    EXPECT_EQ(untouched.Get(6, 7), 0u);
    EXPECT_EQ(untouched.Get(7, 7), 0u);
    EXPECT_EQ(untouched.Get(5, 7), 0xEEEEu);
}

TEST(SurfaceOperations, IntersectPixelRects)
{
    struct Case {
        PixelRect a, b;
        bool overlap;
        PixelRect result;
    };
    // Shared edges and zero widths don't count as overlap. Far edges can exceed INT_MAX: the
    // rectangle starting at INT_MAX - 1 is cut off at INT_MAX, which leaves a width of 1. In the
    // last row the far edge is INT_MIN + INT_MAX = -1, just short of 0.
    const Case cases[] = {
        {{0, 0, 8, 8}, {-2, -2, 4, 4}, true, {0, 0, 2, 2}},
        {{0, 0, 8, 8}, {6, 3, 4, 4}, true, {6, 3, 2, 4}},
        {{0, 0, 8, 8}, {8, 0, 4, 4}, false, {}},
        {{0, 0, 8, 8}, {-4, 0, 4, 4}, false, {}},
        {{0, 0, 8, 8}, {2, 2, 0, 3}, false, {}},
        {{0, 0, INT_MAX, INT_MAX}, {INT_MAX - 1, 5, INT_MAX, 1}, true, {INT_MAX - 1, 5, 1, 1}},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 4, 4}, false, {}},
    };
    for (const Case& c : cases)
    {
        PixelRect result;
        ASSERT_EQ(IntersectPixelRects(c.a, c.b, result), c.overlap) << c.b.x << "," << c.b.y;
        // The result is compared for overlapping pairs alone, so its contents after a false return
        // are left open.
        if (c.overlap)
        {
            EXPECT_EQ(result.x, c.result.x);
            EXPECT_EQ(result.y, c.result.y);
            EXPECT_EQ(result.width, c.result.width);
            EXPECT_EQ(result.height, c.result.height);
        }
    }
}
