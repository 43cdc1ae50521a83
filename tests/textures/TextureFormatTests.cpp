/*
 * Pins the texture format helpers: byte sizes of whole images and rows, the sets of valid and
 * compressed codes, pixel sizes, block metrics, family names and two render texture predicates.
 * Formats are plain int32_t codes, so the tests also pass numbers that name no format and expect a
 * neutral answer such as 0, 1 or "UNKNOWN". The expected tables are literals kept here, so a
 * change to a format's rule has to be repeated in them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "Runtime/textures/TextureFormat.h"

TEST(TextureFormat, ImageByteSizeFollowsEachFamilysRule)
{
    struct Case {
        int32_t width, height, format;
        int64_t bytes;
    };
    // DXT, ATC and ASTC round each side up to whole blocks: DXT3 at 5 x 9 is 2 x 3 blocks of 16
    // bytes. PVRTC and ETC count bits instead, after raising small sides to a minimum: ETC1 at 6 x
    // 6 is 36 * 4 / 8 = 18 bytes, while 1 x 1 counts as 4 x 4 and gives 8. Unknown codes, reserved
    // and device formats and a negative width give 0.
    const Case cases[] = {
        {1, 1, TextureFormat::DXT1, 8},          {1, 1, TextureFormat::DXT5, 16},
        {5, 9, TextureFormat::DXT3, 2 * 3 * 16},  {5, 5, TextureFormat::ATC_RGB4, 2 * 2 * 8},
        {8, 8, TextureFormat::PVRTC_RGB2, 32},    {32, 16, TextureFormat::PVRTC_RGBA2, 128},
        {4, 4, TextureFormat::PVRTC_RGB4, 32},    {16, 8, TextureFormat::PVRTC_RGBA4, 64},
        {1, 1, TextureFormat::ETC1_RGB4, 8},      {6, 6, TextureFormat::ETC1_RGB4, 18},
        {6, 6, TextureFormat::ETC2_RGBA8, 36},    {2, 2, TextureFormat::EAC_RG, 16},
        {13, 7, TextureFormat::ASTC_12x12, 32},   {13, 7, TextureFormat::ASTC2_12x12, 32},
        {5, 5, TextureFormat::ASTC_4x4, 4 * 16},  {6, 7, TextureFormat::ASTC2_6x6, 2 * 16},
        {64, 64, TextureFormat::ReservedCompressed39, 0},
        {10, 10, TextureFormat::DeviceBGRA32, 0}, {3, 2, TextureFormat::RGB24, 18},
        {5, 5, TextureFormat::RGBAHalf, 200},     {7, 3, TextureFormat::ARGBFloat, 336},
        {4, 4, 15, 0},                            {4, 4, 60, 0},
        {4, 4, -1, 0},                            {-4, 4, TextureFormat::RGBA32, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " code " << c.format);
        EXPECT_EQ(ImageByteSize(c.width, c.height, c.format), c.bytes);
    }
}

TEST(TextureFormat, ImageByteSizeDoesNotOverflowThirtyTwoBits)
{
    // INT_MAX squared is 2^62 - 2^32 + 1, so one byte per pixel fits in int64 but four or sixteen
    // do not; those sizes stop at INT64_MAX instead of wrapping.
    EXPECT_EQ(ImageByteSize(INT_MAX, INT_MAX, TextureFormat::ARGBFloat), INT64_MAX);  // beyond int64
    EXPECT_EQ(ImageByteSize(INT_MAX, INT_MAX, TextureFormat::RGBA32), INT64_MAX);
    EXPECT_EQ(ImageByteSize(INT_MAX, INT_MAX, TextureFormat::Alpha8), int64_t(INT_MAX) * INT_MAX);
    // The bit count, w * h * 8, passes int64 before it is divided by 8, so this gives the maximum
    // although Alpha8 with as many bytes does not.
    EXPECT_EQ(ImageByteSize(INT_MAX, INT_MAX, TextureFormat::ETC2_RGBA8), INT64_MAX);
    // At two bits per pixel the sum is 2^63 - 2^33 + 9, which still fits, so the exact size is
    // expected.
    EXPECT_EQ(ImageByteSize(INT_MAX, INT_MAX, TextureFormat::PVRTC_RGB2), (int64_t(INT_MAX) * INT_MAX * 2 + 7) / 8);
    EXPECT_EQ(ImageByteSize(65536, 65536, TextureFormat::RGBA32), int64_t(1) << 34);
    // (INT_MAX + 3) / 4 is 2^29 blocks a side, a sum that needs more than 32 bits; the image takes
    // 2^62 bytes.
    EXPECT_EQ(ImageByteSize(INT_MAX, INT_MAX, TextureFormat::DXT5), int64_t(536870912) * 536870912 * 16);
    // A height of 2 is counted as 4, hence the factor.
    EXPECT_EQ(ImageByteSize(INT_MAX, 2, TextureFormat::ETC2_RGBA8), int64_t(INT_MAX) * 4);
    EXPECT_EQ(TextureFormatRowBytes(INT_MAX, TextureFormat::ARGBFloat), int64_t(INT_MAX) * 16);
}

TEST(TextureFormat, ValidAndCompressedSets)
{
    const std::set<int32_t> valid = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 17, 30, 31, 32,
                                     33, 34, 35, 36, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51,
                                     52, 53, 54, 55, 56, 57, 58, 59};
    const std::set<int32_t> compressed = {10, 11, 12, 30, 31, 32, 33, 34, 35, 36, 38, 39, 40, 41, 42,
                                          43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59};
    // The block metrics fall back to 1 rather than 0, so rounding or dividing by them leaves a
    // size unchanged.
    for (int32_t code : {INT_MIN, -1, 60, 61, 1000, INT_MAX})
    {
        EXPECT_FALSE(IsValidTextureFormat(code)) << code;
        EXPECT_FALSE(IsCompressedTextureFormat(code)) << code;
        EXPECT_EQ(TextureFormatBytesPerPixel(code), 0) << code;
        EXPECT_EQ(TextureFormatBlockEdge(code), 1) << code;
        EXPECT_EQ(TextureFormatBlockSize(code), 1) << code;
    }
    // The codes that must be refused in this range are 0, 15, 16, 18 to 29 and 37.
    for (int32_t code = 0; code < 60; ++code)
    {
        SCOPED_TRACE(code);
        EXPECT_EQ(IsValidTextureFormat(code), valid.count(code) == 1);
        EXPECT_EQ(IsCompressedTextureFormat(code), compressed.count(code) == 1);
        if (compressed.count(code))
        {
            EXPECT_EQ(TextureFormatBytesPerPixel(code), 0);
        }
    }
}

TEST(TextureFormat, PixelSizesAndBlockEdges)
{
    // Indexed by format code. Codes 10 to 12 are compressed and have no whole bytes per pixel; 0,
    // 15 and 16 are no formats.
    const int32_t bytesPerPixel[18] = {0, 1, 2, 3, 4, 4, 16, 2, 3, 2, 0, 0, 0, 2, 4, 0, 0, 8};
    for (int32_t code = 0; code < 18; ++code)
        EXPECT_EQ(TextureFormatBytesPerPixel(code), bytesPerPixel[code]) << code;
    EXPECT_EQ(TextureFormatRowBytes(5, TextureFormat::RGB24), 15);

    struct Case {
        int32_t format, edge, blockSize;
    };
    // Edge and block size are separate answers: PVRTC reports edge 1 with block size 16 or 8. ASTC
    // reports 1 for both, so its byte size cannot be worked out from these two.
    const Case cases[] = {{TextureFormat::DXT1, 4, 4},         {TextureFormat::ATC_RGBA8, 4, 4},
                          {TextureFormat::ETC2_RGBA8, 4, 4},   {TextureFormat::EAC_R, 4, 4},
                          {TextureFormat::PVRTC_RGB2, 1, 16},  {TextureFormat::PVRTC_RGBA4, 1, 8},
                          {TextureFormat::ASTC_4x4, 1, 1},     {TextureFormat::ReservedCompressed38, 1, 1},
                          {TextureFormat::RGBA32, 1, 1},       {TextureFormat::DeviceBGRA32, 1, 1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(TextureFormatBlockEdge(c.format), c.edge) << c.format;
        EXPECT_EQ(TextureFormatBlockSize(c.format), c.blockSize) << c.format;
    }
    EXPECT_EQ(ImageBufferPadding(), 16);
}

TEST(TextureFormat, FamilyNamesAndRenderTexturePredicates)
{
    EXPECT_STREQ(TextureFormatFamilyName(TextureFormat::PVRTC_RGBA2), "PVRTC");
    EXPECT_STREQ(TextureFormatFamilyName(TextureFormat::DXT3), "DXT");
    EXPECT_STREQ(TextureFormatFamilyName(TextureFormat::ETC1_RGB4), "ETC1");
    EXPECT_STREQ(TextureFormatFamilyName(TextureFormat::ATC_RGBA8), "ATC");
    EXPECT_STREQ(TextureFormatFamilyName(TextureFormat::ETC2_RGBA1), "ETC2");
    EXPECT_STREQ(TextureFormatFamilyName(TextureFormat::EAC_RG_SIGNED), "EAC");
    // ASTC has no family name of its own and shares the answer for an invalid code.
    EXPECT_STREQ(TextureFormatFamilyName(TextureFormat::ASTC_4x4), "UNKNOWN");
    EXPECT_STREQ(TextureFormatFamilyName(-3), "UNKNOWN");

    for (int32_t code = -1; code < 20; ++code)
    {
        EXPECT_EQ(IsDepthRenderTextureFormat(code), code == 1 || code == 3) << code;
        EXPECT_EQ(IsPointFilteredRenderTextureFormat(code),
                  code == 1 || code == 2 || code == 3 || code == 13 || code == 15)
            << code;
    }
}
