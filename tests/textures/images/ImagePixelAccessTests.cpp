/*
 * Exercises the pixel readers and writers on small byte arrays laid out by hand, so that each
 * expected colour can be worked out on paper. Successful calls are judged by the colours or bytes
 * they leave. Refused calls are judged by their fallback result or return value together with the
 * console text, where the expected message must turn up exactly once. For that a ConsoleCapture
 * has to be alive before the call, and loops make a fresh one per case so that counts don't add up
 * across cases.
 */
#include "Runtime/textures/images/ImagePixelAccess.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/textures/TextureFormat.h"
#include "tests/ConsoleCapture.h"

namespace {

// Runs the allocation manager's per-thread setup before each test body. A test added here needs
// TEST_F with this fixture to get it.
class ImagePixelAccessTest : public testing::Test {
protected:
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }
};

// Both texts are searched for in the captured console output, so they must change together with
// the runtime's wording. They don't list every accepted format: RGB565 is read and written below
// without a complaint.
const char* const kReadMessage = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT";
const char* const kWriteMessage = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";

// Packs the expected channels through ColorRGBA32 itself, so the comparison with .rgba doesn't
// depend on how the four bytes are ordered in the word.
uint32_t Word(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return ColorRGBA32(r, g, b, a).rgba; }

// A DXT1 block of one opaque colour (565 word c, all indices 0).
void SolidDXT1Block(uint8_t* block, uint16_t colour)
{
    // The colour word is stored low byte first: 0xF800 becomes 00 F8.
    block[0] = uint8_t(colour);
    block[1] = uint8_t(colour >> 8);
    // The second colour is 0, so a nonzero first colour is the larger one and the block is in the
    // opaque four-colour mode.
    block[2] = 0;
    block[3] = 0;
    std::memset(block + 4, 0, 4);
}

}  // namespace

TEST_F(ImagePixelAccessTest, SinglePixelReadsOfEveryReadableFormat)
{
    struct Case {
        int32_t format;
        std::vector<uint8_t> bytes;
        uint32_t expected;
    };
    // The 4444 rows show two ways of widening a nibble. In the bytes 5A 3C the low nibbles A and C
    // are multiplied by 17 (170 and 204), while the high nibbles 5 and 3 stay in place as 0x50 and
    // 0x30. Full nibbles therefore read as 255 or 240 depending on their position. The two formats
    // differ in which channel each nibble feeds.
    const Case cases[] = {
        {TextureFormat::Alpha8, {0x80}, Word(255, 255, 255, 0x80)},
        {TextureFormat::ARGB4444, {0xFF, 0xFF}, Word(255, 240, 255, 240)},
        {TextureFormat::ARGB4444, {0x5A, 0x3C}, Word(0xC * 17, 0x50, 0xA * 17, 0x30)},
        {TextureFormat::RGB24, {1, 2, 3}, Word(1, 2, 3, 255)},
        {TextureFormat::RGBA32, {1, 2, 3, 4}, Word(1, 2, 3, 4)},
        {TextureFormat::ARGB32, {1, 2, 3, 4}, Word(2, 3, 4, 1)},
        {TextureFormat::BGRA32, {1, 2, 3, 4}, Word(3, 2, 1, 4)},
        {TextureFormat::RGB565, {0xFF, 0xFF}, Word(255, 255, 255, 255)},
        {TextureFormat::RGB565, {0x1F, 0x00}, Word(0, 0, 255, 255)},
        {TextureFormat::RGBA4444, {0x5A, 0x3C}, Word(0x30, 0xC * 17, 0x50, 0xA * 17)},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        EXPECT_EQ(GetImagePixel32(c.bytes.data(), 1, 1, c.format, true, 0, 0).rgba, c.expected) << c.format;
        EXPECT_TRUE(ConsoleCapture::Text().empty());
    }
    // Refused codes, including a negative one, must give white and one message instead of failing.
    for (int32_t format : {int32_t(TextureFormat::BGR24), int32_t(TextureFormat::RGBAHalf), 32, 45, 59, 60, -1})
    {
        ConsoleCapture console;
        // The pixel data is zero, so the white that comes back is the refusal value and not
        // something read from the image.
        const uint8_t bytes[16] = {};
        EXPECT_EQ(GetImagePixel32(bytes, 1, 1, format, true, 0, 0).rgba, 0xFFFFFFFFu) << format;
        EXPECT_EQ(ConsoleCapture::Count(kReadMessage), 1u) << format;
    }
}

TEST_F(ImagePixelAccessTest, CoordinatesClampOrWrap)
{
    // Each column stores its own index, so the alpha that is read names the column that was
    // chosen.
    uint8_t row[8];
    for (int i = 0; i < 8; ++i)
        row[i] = uint8_t(i);
    struct Case {
        int32_t x;
        bool clamp;
        uint8_t column;
    };
    // Wrapping must bring negative remainders back into range: -17 % 8 is -1 in C++, which has to
    // become column 7. INT_MIN is a multiple of 8 and lands on column 0. Clamping goes to the
    // nearest edge, even for INT_MAX.
    const Case cases[] = {{-1, false, 7}, {9, false, 1}, {-8, false, 0}, {-17, false, 7}, {INT_MIN, false, 0},
                          {-1, true, 0},  {9, true, 7},  {INT_MAX, true, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(GetImagePixel32(row, 8, 1, TextureFormat::Alpha8, c.clamp, c.x, 0).Alpha(), c.column)
            << c.x << (c.clamp ? " clamped" : " wrapped");
}

TEST_F(ImagePixelAccessTest, DXTReadsCountTheBlocksTheLevelStores)
{
    // 6 x 4 DXT1: two blocks a row (not 6 / 4 = 1); the second is blue.
    uint8_t level[16];
    SolidDXT1Block(level, 0xF800);
    SolidDXT1Block(level + 8, 0x001F);
    // Column 5 lies in the second block (5 / 4 = 1), at column 1 within it. Counting one block per
    // row would miss it.
    EXPECT_EQ(GetImagePixel32(level, 6, 4, TextureFormat::DXT1, true, 5, 3).rgba, Word(0, 0, 255, 255));
    EXPECT_EQ(GetImagePixel32(level, 6, 4, TextureFormat::DXT1, true, 3, 0).rgba, Word(255, 0, 0, 255));

    ColorRGBA colours[4];
    // The rectangle straddles both blocks: column 3 is red and column 4 blue. Results are packed
    // row by row, so entries 0 and 1 are the first row and entry 3 ends the second.
    ASSERT_TRUE(GetImagePixelBlock(level, 6, 4, TextureFormat::DXT1, 3, 1, 2, 2, colours));
    EXPECT_EQ(colours[0], ColorRGBA(1, 0, 0, 1));
    EXPECT_EQ(colours[1], ColorRGBA(0, 0, 1, 1));
    EXPECT_EQ(colours[3], ColorRGBA(0, 0, 1, 1));

    // Sample positions are u * width with no half-pixel shift: 3.5 / 6 * 6 = 3.5 is halfway
    // between column 3 (red) and column 4 (blue). The tolerance absorbs the rounding of the
    // division.
    const ColorRGBA middle = GetImagePixelBilinear(level, 6, 4, TextureFormat::DXT1, true, 3.5f / 6, 0.25f);
    EXPECT_NEAR(middle.r, 0.5f, 1e-5f);
    EXPECT_NEAR(middle.b, 0.5f, 1e-5f);
}

TEST_F(ImagePixelAccessTest, DXTBlocksDecodeTheirModes)
{
    // DXT1 with the first colour not above the second: index 3 is transparent black.
    uint8_t dxt1[8] = {0x00, 0x00, 0xFF, 0xFF, 0xE4, 0, 0, 0};  // indices 0, 1, 2, 3 in row 0
    EXPECT_EQ(GetImagePixel32(dxt1, 4, 4, TextureFormat::DXT1, true, 0, 0).rgba, Word(0, 0, 0, 255));
    EXPECT_EQ(GetImagePixel32(dxt1, 4, 4, TextureFormat::DXT1, true, 1, 0).rgba, Word(255, 255, 255, 255));
    // Index 2 is the midpoint in this mode: (0 + 255) / 2, rounded down to 127.
    EXPECT_EQ(GetImagePixel32(dxt1, 4, 4, TextureFormat::DXT1, true, 2, 0).rgba, Word(127, 127, 127, 255));
    EXPECT_EQ(GetImagePixel32(dxt1, 4, 4, TextureFormat::DXT1, true, 3, 0).rgba, Word(0, 0, 0, 0));

    // DXT3: explicit 4-bit alpha; DXT5: alpha 0 and 255 interpolated in sevenths.
    uint8_t dxt3[16] = {0x5F};
    std::memcpy(dxt3 + 8, dxt1, 8);
    EXPECT_EQ(GetImagePixel32(dxt3, 4, 4, TextureFormat::DXT3, true, 0, 0).Alpha(), 255);
    EXPECT_EQ(GetImagePixel32(dxt3, 4, 4, TextureFormat::DXT3, true, 1, 0).Alpha(), 0x55);
    // The 3-bit indices start at the lowest bit: 0x0A is 001 010 in binary. Index 2 gives (6 * 255
    // + 0) / 7 = 218 rounded down, and index 1 is the second alpha, 0.
    uint8_t dxt5[16] = {255, 0, 0x0A};  // pixel 0 index 2, pixel 1 index 1
    std::memcpy(dxt5 + 8, dxt1, 8);
    EXPECT_EQ(GetImagePixel32(dxt5, 4, 4, TextureFormat::DXT5, true, 0, 0).Alpha(), 218);
    EXPECT_EQ(GetImagePixel32(dxt5, 4, 4, TextureFormat::DXT5, true, 1, 0).Alpha(), 0);
    // The same colour words that gave transparent black in DXT1 give (0 + 2 * 255) / 3 = 170 here.
    EXPECT_EQ(GetImagePixel32(dxt5, 4, 4, TextureFormat::DXT5, true, 3, 0).rgba, Word(170, 170, 170, 255))
        << "DXT5 colours always use four colours";
}

TEST_F(ImagePixelAccessTest, BilinearBlendsTheFourNeighbours)
{
    const uint8_t pixels[4] = {0, 100, 200, 40};  // 2 x 2 Alpha8
    // 0.25 * 2 = 0.5 on both axes, so all four pixels weigh a quarter.
    const ColorRGBA centre = GetImagePixelBilinear(pixels, 2, 2, TextureFormat::Alpha8, true, 0.25f, 0.25f);
    EXPECT_FLOAT_EQ(centre.a, (0 + 100 + 200 + 40) / 4.0f / 255.0f);
    // Alpha8 stores no colour, and its colour channels read as white.
    EXPECT_EQ(centre.r, 1.0f);
    // 0.75 * 2 = 1.5 blends column 1 with column 2, which wraps to column 0. With v = 0 the second
    // row has no weight.
    const ColorRGBA wrapped = GetImagePixelBilinear(pixels, 2, 2, TextureFormat::Alpha8, false, 0.75f, 0.0f);
    EXPECT_FLOAT_EQ(wrapped.a, (100 * 0.5f + 0 * 0.5f) / 255.0f);
    // These coordinates are far beyond the int range, so they can't simply be cast to a pixel
    // index. The expected 0 is the alpha of pixel (0, 0) and of no other pixel.
    const ColorRGBA far = GetImagePixelBilinear(pixels, 2, 2, TextureFormat::Alpha8, false, 1e30f, -1e30f);
    EXPECT_EQ(far.a, 0.0f);

    ConsoleCapture console;
    // RGB565 can be read singly and in blocks, but the bilinear reader refuses it and answers with
    // white.
    EXPECT_EQ(GetImagePixelBilinear(pixels, 1, 1, TextureFormat::RGB565, true, 0, 0), ColorRGBA(1, 1, 1, 1));
    EXPECT_EQ(ConsoleCapture::Count(kReadMessage), 1u);
}

TEST_F(ImagePixelAccessTest, BlockReadsCheckSizesThenBoundsThenFormat)
{
    const uint8_t pixels[64] = {};
    ColorRGBA colours[64];
    struct Case {
        int32_t x, y, w, h, format;
        const char* message;
    };
    // Row two breaks both sides, and the far edge is the one reported. INT_MAX + INT_MAX would
    // wrap to -2 in 32 bits and look as if it fitted, so the sum needs a wider type. ARGB4444 is
    // refused here although single-pixel reads accept it.
    const Case cases[] = {
        {0, 0, 0, 1, TextureFormat::RGBA32, "Width and height must be positive"},
        {-1, 0, 10, 1, TextureFormat::RGBA32, "Texture rectangle is out of bounds (-1 + 10 > 8)"},
        {-1, 0, 2, 1, TextureFormat::RGBA32, "Texture rectangle is out of bounds (-1 < 0)"},
        {0, 1, 1, 1, TextureFormat::RGBA32, "Texture rectangle is out of bounds (1 + 1 > 1)"},
        {INT_MAX, 0, INT_MAX, 1, TextureFormat::RGBA32, "Texture rectangle is out of bounds (2147483647 + 2147483647 > 8)"},
        {0, 0, 1, 1, TextureFormat::ARGB4444, kReadMessage},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        EXPECT_FALSE(GetImagePixelBlock(pixels, 8, 1, c.format, c.x, c.y, c.w, c.h, colours)) << c.message;
        EXPECT_EQ(ConsoleCapture::Count(c.message), 1u) << ConsoleCapture::Text();
    }
    // Low byte first, the two pixels are 0xF800 (red) and 0x07E0 (green).
    const uint8_t rgb565[4] = {0x00, 0xF8, 0xE0, 0x07};
    ASSERT_TRUE(GetImagePixelBlock(rgb565, 2, 1, TextureFormat::RGB565, 0, 0, 2, 1, colours));
    EXPECT_EQ(colours[0], ColorRGBA(1, 0, 0, 1));
    EXPECT_EQ(colours[1], ColorRGBA(0, 1, 0, 1));
}

TEST_F(ImagePixelAccessTest, BlockWritesCheckTheFormatFirst)
{
    uint8_t pixels[64] = {};
    const ColorRGBA colours[4] = {{1, 0, 0, 1}, {0, 1, 0, 0.5f}, {2, -1, 0.5f, 0}, {0, 0, 1, 1}};
    struct Case {
        int32_t format, x, y, w, h, count;
        const char* message;
    };
    // The DXT1 row also has an empty size, yet the format message must win. 65536 * 65536 is 2^32,
    // which wraps to 0 in 32 bits and would pass for any count. BGRA32 can be read but not
    // written.
    const Case cases[] = {
        {TextureFormat::DXT1, 0, 0, 0, 0, 0, kWriteMessage},
        {TextureFormat::RGBA32, 0, 0, -1, 1, 4, "Width and height must be positive"},
        {TextureFormat::RGBA32, 0, 0, 2, 2, 3, "Array size must be at least width*height"},
        {TextureFormat::RGBA32, 0, 0, 65536, 65536, INT_MAX, "Array size must be at least width*height"},
        {TextureFormat::RGBA32, 3, 0, 2, 1, 4, "Texture rectangle is out of bounds"},
        {TextureFormat::BGRA32, 0, 0, 1, 1, 4, kWriteMessage},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        EXPECT_FALSE(SetImagePixelBlock(pixels, 4, 4, c.format, c.x, c.y, c.w, c.h, c.count, colours)) << c.message;
        EXPECT_EQ(ConsoleCapture::Count(c.message), 1u) << ConsoleCapture::Text();
    }
    // No refused call may have written a pixel before it gave up.
    for (uint8_t b : pixels)
        ASSERT_EQ(b, 0);

    // Channels are clamped to 0..1 and rounded: 2 becomes 255, -1 becomes 0, and 0.5 * 255 = 127.5
    // becomes 128. Alpha leads in memory.
    ASSERT_TRUE(SetImagePixelBlock(pixels, 4, 1, TextureFormat::ARGB32, 0, 0, 4, 1, 4, colours));
    const uint8_t argb[16] = {255, 255, 0, 0, 128, 0, 255, 0, 0, 255, 0, 128, 255, 0, 0, 255};
    EXPECT_EQ(0, std::memcmp(pixels, argb, 16));
    ASSERT_TRUE(SetImagePixelBlock(pixels, 2, 1, TextureFormat::RGB565, 0, 0, 2, 1, 2, colours + 2));
    // Out of (2, -1, 0.5), red clamps to 31 in the top five bits, green to 0, and blue is 0.5 * 31
    // = 15.5, rounded to 16. Alpha has no place to go.
    EXPECT_EQ(pixels[0] | pixels[1] << 8, 0xF800 | 0 | 16);
    EXPECT_EQ(pixels[2] | pixels[3] << 8, 0x001F);
}

TEST_F(ImagePixelAccessTest, SetPixelWritesOneWrappedPixel)
{
    uint8_t bytes[12] = {};
    const PixelImageRef image(3, 1, 12, TextureFormat::RGBA32, bytes);
    // Column -1 wraps to column 2 of 3, which starts at byte 8.
    SetImagePixel(image, -1, 0, false, ColorRGBA(1, 0.5f, 0, 1));
    const uint8_t expected[4] = {255, 128, 0, 255};
    EXPECT_EQ(0, std::memcmp(bytes + 8, expected, 4));

    ConsoleCapture console;
    uint8_t bgra[4] = {};
    SetImagePixel(PixelImageRef(1, 1, 4, TextureFormat::BGRA32, bgra), 0, 0, true, ColorRGBA(1, 1, 1, 1));
    EXPECT_EQ(ConsoleCapture::Count(kWriteMessage), 1u);
    EXPECT_EQ(bgra[0], 0);
}

TEST_F(ImagePixelAccessTest, BlockReadsOfFourByteFormatsPlaceEachChannel)
{
    // A 3 x 2 image whose pixel i holds bytes 10i+1 .. 10i+4 in memory order;
    // the 2 x 2 block at (1, 0) is read.
    uint8_t pixels[24];
    for (int i = 0; i < 24; ++i)
        pixels[i] = uint8_t(10 * (i / 4) + i % 4 + 1);
    struct Case {
        int32_t format;
        int r, g, b, a;  // byte offsets of the channels within a pixel
    };
    const Case cases[] = {
        {TextureFormat::RGBA32, 0, 1, 2, 3},
        {TextureFormat::ARGB32, 1, 2, 3, 0},
        {TextureFormat::BGRA32, 2, 1, 0, 3},
    };
    for (const Case& c : cases)
    {
        ColorRGBA block[4];
        ASSERT_TRUE(GetImagePixelBlock(pixels, 3, 2, c.format, 1, 0, 2, 2, block)) << c.format;
        // With three pixels to a row, the block covers pixels 1 and 2, then 1 + 3 = 4 and 5.
        const int sourcePixels[4] = {1, 2, 4, 5};
        for (int i = 0; i < 4; ++i)
        {
            const uint8_t* p = pixels + 4 * sourcePixels[i];
            EXPECT_EQ(block[i], ColorRGBA(p[c.r] / 255.0f, p[c.g] / 255.0f, p[c.b] / 255.0f, p[c.a] / 255.0f))
                << "format " << c.format << ", pixel " << i;
        }
    }
}
