#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/ETC2Decoder.h"
#include "Runtime/textures/images/PVRTCDecoder.h"

// The block decoders against blocks whose pixels are worked out by hand from
// the formats' definitions.

namespace {

using Bytes = std::vector<uint8_t>;

struct Pixel {
    int x, y;
    uint8_t r, g, b, a;
};

// Decodes a level into a w x h RGBA destination inside a guard of 0xEE bytes.
struct Decoded {
    Decoded(int32_t format, int32_t width, int32_t height, const Bytes& level, int32_t destinationWidth,
            int32_t destinationHeight)
        : width(destinationWidth), pixels(size_t(destinationWidth * destinationHeight * 4 + 64), 0xEE)
    {
        ok = DecompressBlockImage(format, width, height, 0, level.data(), level.size(), destinationWidth,
                                  destinationHeight, pixels.data());
    }
    const uint8_t* At(int x, int y) const { return pixels.data() + (y * width + x) * 4; }
    void Expect(const Pixel& p) const
    {
        const uint8_t* q = At(p.x, p.y);
        EXPECT_EQ(q[0], p.r) << p.x << "," << p.y;
        EXPECT_EQ(q[1], p.g) << p.x << "," << p.y;
        EXPECT_EQ(q[2], p.b) << p.x << "," << p.y;
        EXPECT_EQ(q[3], p.a) << p.x << "," << p.y;
    }

    int32_t width;
    Bytes pixels;
    bool ok = false;
};

// Four identical little-endian PVRTC words a block, n blocks.
Bytes PVRTCBlocks(int n, uint32_t modulation, uint32_t colours)
{
    Bytes bytes;
    for (int i = 0; i < n; ++i)
        for (uint32_t word : {modulation, colours})
            for (int b = 0; b < 4; ++b)
                bytes.push_back(uint8_t(word >> (8 * b)));
    return bytes;
}

}  // namespace

TEST(PVRTCDecoderTest, PunchThroughWeightTwoIsTransparentAndHalfway)
{
    // A: opaque red, mode flag set; B: opaque cyan. Every modulation value 2.
    const Decoded d(TextureFormat::PVRTC_RGBA4, 8, 8, PVRTCBlocks(4, 0xAAAAAAAAu, 0x83FFFC01u), 8, 8);
    ASSERT_TRUE(d.ok);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            d.Expect({x, y, 127, 127, 127, 0});
}

TEST(PVRTCDecoderTest, OpaqueColoursWidenToFullAlpha)
{
    // 4 x 4 reads the same 2 x 2 blocks as 8 x 8; modulation 0 gives colour A.
    // A: opaque, red 16, green 8, blue 4-bit 5 (bits 1-4 = 0b0101 -> 0b01010 | 0).
    const uint32_t a = 0x8000u | 16u << 10 | 8u << 5 | 0x0Au;
    const Decoded d(TextureFormat::PVRTC_RGB4, 4, 4, PVRTCBlocks(4, 0, a | 0x8000u << 16), 4, 4);
    ASSERT_TRUE(d.ok);
    // 5-bit v -> (16 v) >> 1 = 8 v, plus (8 v) >> 5.
    d.Expect({0, 0, 128 + 4, 64 + 2, 80 + 2, 255});
    d.Expect({3, 3, 132, 66, 82, 255});
    EXPECT_EQ(d.pixels[4 * 16], 0xEE) << "nothing past the 4 x 4 destination";
}

TEST(PVRTCDecoderTest, EqualColoursIgnoreTheModulation)
{
    // A = B = opaque white (A's 4 stored blue bits widen to 31), mode flag clear.
    const Decoded four(TextureFormat::PVRTC_RGB4, 8, 8, PVRTCBlocks(4, 0x1B6E4F93u, 0xFFFFFFFEu), 8, 8);
    ASSERT_TRUE(four.ok);
    const Decoded two(TextureFormat::PVRTC_RGBA2, 16, 8, PVRTCBlocks(4, 0x1B6E4F93u, 0xFFFFFFFEu), 16, 8);
    ASSERT_TRUE(two.ok);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            four.Expect({x, y, 255, 255, 255, 255});
            two.Expect({2 * x, y, 255, 255, 255, 255});
            two.Expect({2 * x + 1, y, 255, 255, 255, 255});
        }
}

TEST(PVRTCDecoderTest, FirstRowAndColumnBlendWithTheLastBlocks)
{
    // 2 x 2 blocks, twiddled (block (bx, by) at index by + 2 bx): block (1, 1)
    // white, the others opaque black; A = B in each.
    Bytes level = PVRTCBlocks(3, 0, 0x80008000u);
    const Bytes white = PVRTCBlocks(1, 0, 0xFFFFFFFEu);
    level.insert(level.end(), white.begin(), white.end());
    const Decoded d(TextureFormat::PVRTC_RGB4, 8, 8, level, 8, 8);
    ASSERT_TRUE(d.ok);
    // Pixel (0, 0) weighs blocks (1, 1), (0, 1), (1, 0) and (0, 0) equally:
    // 4 x 31 + 2 (0 - 31) = 62, 4 x 62 - 2 x 62 = 124, >> 1 = 62, + 1 = 63.
    d.Expect({0, 0, 63, 63, 63, 255});
    d.Expect({2, 2, 0, 0, 0, 255});
    d.Expect({6, 6, 255, 255, 255, 255});
}

TEST(PVRTCDecoderTest, RefusedFormatsAndSizesWriteNothing)
{
    const Bytes level(64, 0x55);
    for (int32_t format : {int32_t(TextureFormat::DXT1), int32_t(TextureFormat::ETC1_RGB4), 0, 60, -3})
    {
        const Decoded d(format, 8, 8, level, 8, 8);
        EXPECT_FALSE(d.ok) << format;
        for (uint8_t b : d.pixels)
            ASSERT_EQ(b, 0xEE);
    }
    const Decoded odd(TextureFormat::PVRTC_RGB4, 12, 8, level, 12, 8);
    EXPECT_FALSE(odd.ok) << "not a power of two";
    for (uint8_t b : odd.pixels)
        ASSERT_EQ(b, 0xEE);
}

TEST(PVRTCDecoderTest, ShortLevelsReadAsZero)
{
    // Only the first block's 8 bytes: the rest decode as zero blocks.
    const Bytes level = PVRTCBlocks(1, 0, 0xFFFFFFFEu);
    const Decoded d(TextureFormat::PVRTC_RGBA4, 8, 8, level, 8, 8);
    ASSERT_TRUE(d.ok);
    d.Expect({2, 2, 255, 255, 255, 255});
    d.Expect({6, 6, 0, 0, 0, 0});
}

TEST(ETC2DecoderTest, EachColourModeMatchesItsDefinition)
{
    struct Case {
        const char* mode;
        int32_t format;
        Bytes block;
        std::vector<Pixel> pixels;
    };
    const Bytes individual = {0xF0, 0x81, 0x23, 0x1C, 0x81, 0x00, 0x80, 0x01};
    const Case cases[] = {
        // Bases (FF, 88, 22) and (00, 11, 33); tables 0 (2, 8) and 7 (47, 183), side by side.
        {"individual", TextureFormat::ETC2_RGB4, individual,
         {{0, 0, 255, 144, 42, 255}, {1, 0, 255, 138, 36, 255}, {2, 0, 0, 0, 4, 255},
          {3, 0, 47, 64, 98, 255}, {3, 3, 0, 0, 0, 255}}},
        // Bases 5-bit (16, 31, 0) and (19, 30, 0): (132, 255, 0), (156, 247, 0); tables 1 and 2, stacked.
        {"differential", TextureFormat::ETC2_RGB4, {0x83, 0xFF, 0x00, 0x2B, 0x00, 0x80, 0x00, 0x80},
         {{0, 0, 137, 255, 5, 255}, {0, 2, 165, 255, 9, 255}, {1, 3, 127, 218, 0, 255}}},
        // Colours (221, 34, 68) and (102, 136, 170), distance 32.
        {"T", TextureFormat::ETC2_RGB4, {0xF9, 0x24, 0x68, 0xAB, 0x11, 0x00, 0x10, 0x10},
         {{0, 0, 221, 34, 68, 255}, {1, 0, 134, 168, 202, 255}, {2, 0, 102, 136, 170, 255},
          {3, 0, 70, 104, 138, 255}, {0, 1, 221, 34, 68, 255}}},
        // Colours (51, 85, 238) and (136, 102, 255); the first is smaller, distance index 4: 23.
        {"H", TextureFormat::ETC2_RGB4, {0x1A, 0xFB, 0x43, 0x7E, 0x00, 0x0C, 0x00, 0x0A},
         {{0, 0, 74, 108, 255, 255}, {0, 1, 28, 62, 215, 255}, {0, 2, 159, 125, 255, 255},
          {0, 3, 113, 79, 232, 255}}},
        // O (130, 0, 125), H (255, 129, 0), V (0, 255, 255).
        {"planar", TextureFormat::ETC2_RGB4, {0x40, 0x00, 0xFB, 0xFF, 0x80, 0x00, 0x1F, 0xFF},
         {{0, 0, 130, 0, 125, 255}, {3, 0, 224, 97, 31, 255}, {0, 3, 33, 191, 223, 255},
          {3, 3, 126, 255, 129, 255}}},
        // The differential block without the opaque bit: small modifiers 0, index 2 transparent.
        {"punch-through", TextureFormat::ETC2_RGBA1, {0x83, 0xFF, 0x00, 0x29, 0x00, 0x81, 0x00, 0x90},
         {{0, 0, 0, 0, 0, 0}, {1, 0, 149, 255, 17, 255}, {0, 1, 132, 255, 0, 255},
          {0, 2, 156, 247, 0, 255}, {1, 3, 127, 218, 0, 255}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        const Decoded d(c.format, 4, 4, c.block, 4, 4);
        ASSERT_TRUE(d.ok);
        for (const Pixel& p : c.pixels)
            d.Expect(p);
    }
}

TEST(ETC2DecoderTest, EACAlphaBlocksScaleTheirModifiers)
{
    // Base 100, multiplier 3, table 13 (-1 -2 -3 -10 0 1 2 9): pixel (0, 0)
    // index 7, (0, 1) index 3, (1, 0) index 4, the rest index 0; then the
    // individual-mode colour block.
    Bytes block = {0x64, 0x3D, 0xEC, 0x08, 0x00, 0x00, 0x00, 0x00};
    const Bytes colour = {0xF0, 0x81, 0x23, 0x1C, 0x81, 0x00, 0x80, 0x01};
    block.insert(block.end(), colour.begin(), colour.end());
    const Decoded d(TextureFormat::ETC2_RGBA8, 4, 4, block, 4, 4);
    ASSERT_TRUE(d.ok);
    d.Expect({0, 0, 255, 144, 42, 127});
    d.Expect({0, 1, 255, 138, 36, 70});
    d.Expect({1, 0, 255, 138, 36, 100});
    d.Expect({3, 3, 0, 0, 0, 97});

    uint8_t alpha[16];
    DecodeEACAlphaBlock(0xF0F0000000000000ull | uint64_t(07) << 45 | uint64_t(03) << 42, alpha);
    // Base 240, multiplier 15, table 0 (-3 -6 -9 -15 2 5 8 14).
    EXPECT_EQ(alpha[0], 255) << "240 + 14 x 15 clamps";
    EXPECT_EQ(alpha[4], 15) << "(0, 1): 240 - 15 x 15";
    EXPECT_EQ(alpha[1], 195) << "(1, 0): 240 - 3 x 15";
}

TEST(ETC2DecoderTest, SixBySixWritesExactlyItsPixelsFromEighteenBytes)
{
    // The level's 18 bytes: two whole blocks and two bytes of the third.
    Bytes level;
    for (int i = 0; i < 2; ++i)
        level.insert(level.end(), {0xF0, 0x81, 0x23, 0x1C, 0x81, 0x00, 0x80, 0x01});
    level.insert(level.end(), {0x00, 0x00});
    const Decoded d(TextureFormat::ETC2_RGB4, 6, 6, level, 6, 6);
    ASSERT_TRUE(d.ok);
    for (size_t i = 0; i < d.pixels.size(); ++i)
        EXPECT_EQ(d.pixels[i] == 0xEE, i >= 6 * 6 * 4) << i;
    d.Expect({4, 0, 255, 144, 42, 255});
    // The third block reads as zeros: individual mode, black bases, +2.
    d.Expect({0, 5, 2, 2, 2, 255});

    // A destination smaller than the image keeps its own width.
    const Decoded narrow(TextureFormat::ETC2_RGBA8, 6, 6, level, 3, 2);
    ASSERT_TRUE(narrow.ok);
    for (size_t i = 0; i < narrow.pixels.size(); ++i)
        EXPECT_EQ(narrow.pixels[i] == 0xEE, i >= 3 * 2 * 4) << i;
}
