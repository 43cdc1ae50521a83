/*
 * Checks how PixelImage is created, converted between pixel formats and encoded to PNG. The
 * encoded bytes go through a temporary file and DecodePNGFile, so the pixels are compared with
 * what a reader of the file gets. The two tests share no images, only a fixture that initialises
 * the allocation manager for the thread before each one.
 */
#include "Runtime/textures/PixelImage.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>

#include "Runtime/core/memory/AllocationManager.h"
#include "TemporaryFolder.h"
#include "player/ScreenshotTestSupport.h"

namespace {

class PixelImageTest : public testing::Test {
protected:
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }
};

}  // namespace

TEST_F(PixelImageTest, CreateRefusesSizesThatAreEmptyOrOverflow)
{
    struct Case {
        int width;
        int height;
        PixelImage::Format format;
    };
    const Case refused[] = {
        {0, 10, PixelImage::Format::RGBA32},
        {10, -1, PixelImage::Format::RGB24},
        {INT_MIN, 5, PixelImage::Format::RGBA32},
    };
    for (const Case& c : refused)
    {
        // The image holds a valid 2 x 2 picture before the refused call, so the checks below show
        // that a failed Create empties it instead of keeping the old pixels.
        PixelImage image;
        ASSERT_TRUE(image.Create(2, 2, PixelImage::Format::RGBA32));
        EXPECT_FALSE(image.Create(c.width, c.height, c.format)) << c.width << " x " << c.height;
        EXPECT_TRUE(image.IsEmpty());
        EXPECT_EQ(image.GetWidth(), 0);
    }
}

TEST_F(PixelImageTest, ConvertsBetweenFormatsAndEncodesTopRowFirst)
{
    PixelImage rgba;
    ASSERT_TRUE(rgba.Create(3, 2, PixelImage::Format::RGBA32));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
        {
            uint8_t* pixel = rgba.PixelAt(x, y);
            pixel[0] = static_cast<uint8_t>(10 * x);
            pixel[1] = static_cast<uint8_t>(100 + y);
            pixel[2] = 7;
            pixel[3] = 3;
        }
    PixelImage rgb;
    ASSERT_TRUE(rgba.ConvertTo(PixelImage::Format::RGB24, rgb));
    // 3 x 2 pixels of 3 bytes make 18, so the rows carry no padding.
    ASSERT_EQ(rgb.GetByteSize(), 18u);
    EXPECT_EQ(rgb.PixelAt(2, 1)[0], 20);
    EXPECT_EQ(rgb.PixelAt(2, 1)[1], 101);
    PixelImage back;
    ASSERT_TRUE(rgb.ConvertTo(PixelImage::Format::RGBA32, back));
    // RGB24 drops the source alpha of 3, so the way back has to fill in 255.
    EXPECT_EQ(back.PixelAt(1, 0)[3], 255) << "alpha made opaque";
    EXPECT_EQ(back.PixelAt(1, 0)[0], 10);

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(rgb.EncodeToPNG(bytes));
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/image.png";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const DecodedPNG decoded = DecodePNGFile(path);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.width, 3);
    EXPECT_EQ(decoded.height, 2);
    // Green was set to 100 + y, so 101 belongs to row 1; row 0 would give 100.
    EXPECT_EQ(decoded.rgb[1], 101) << "the first stored row is the top one: image row 1";
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(0, std::memcmp(decoded.PixelFromBottom(x, y), rgb.PixelAt(x, y), 3)) << x << "," << y;

    PixelImage empty;
    EXPECT_FALSE(empty.EncodeToPNG(bytes));
    EXPECT_FALSE(empty.ConvertTo(PixelImage::Format::RGB24, rgb));
}
