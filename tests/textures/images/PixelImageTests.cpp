/*
 * Covers images that refer to someone else's pixels and images that own a buffer, along with the
 * blit, flip, clear and paste calls that work on both. A reference whose size, format or pointer
 * is unusable counts as empty, and the operations must then do nothing. The owning image adds
 * buffer reuse, moving and conversion, which are checked through its data pointer and its bytes.
 * The last test pins the channel layouts that image formats translate to.
 */
#include "Runtime/textures/images/PixelImage.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/textures/TextureFormat.h"

namespace {

// Gives each test the allocation manager's per-thread setup, which has to come before the images
// are created.
class PixelImageTest : public testing::Test {
protected:
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }
};

}  // namespace

TEST_F(PixelImageTest, ReferencesWithoutPixelsAreEmptyAndOperationsLeaveThemAlone)
{
    uint8_t bytes[64];
    std::memset(bytes, 0x5A, sizeof bytes);
    struct Case {
        int32_t width, height, format;
        void* data;
    };
    // Each row has one reason to be empty: no width, no data, a format that isn't accepted
    // (AlphaLum16, and DXT1 even with data), or a negative height.
    const Case cases[] = {
        {0, 4, TextureFormat::RGBA32, bytes},
        {4, 4, TextureFormat::RGBA32, nullptr},
        {4, 4, TextureFormat::AlphaLum16, bytes},
        {2, 2, TextureFormat::DXT1, bytes},
        {2, -1, TextureFormat::RGB24, bytes},
    };
    for (const Case& c : cases)
    {
        const PixelImageRef image(c.width, c.height, c.width * 4, c.format, c.data);
        EXPECT_TRUE(image.IsEmpty()) << c.format;
        // An empty reference still reports the width and format it was given.
        EXPECT_EQ(image.GetWidth(), c.width);
        EXPECT_EQ(image.GetFormat(), c.format);
        const PixelImageRef raw(4, 4, 16, TextureFormat::RGBA32, bytes);
        BlitImage(image, raw, kBlitCopy);
        BlitImage(raw, image, kBlitCopy);
        FlipImageY(image);
        // None of these colour bytes is 0x5A, so a clear that wrote anything would show up in the
        // loop at the end.
        ClearImage(image, ColorRGBA32(1, 2, 3, 4), 3);
        PasteImage(raw, 0, 0, image);
    }
    for (uint8_t b : bytes)
        ASSERT_EQ(b, 0x5A);
}

TEST_F(PixelImageTest, SubRectClampsToTheImage)
{
    std::vector<uint8_t> bytes(64);
    const PixelImageRef image(4, 4, 16, TextureFormat::RGBA32, bytes.data());
    // The origin moves to (0, 2), leaving 4 columns and 4 - 2 = 2 rows. The row stride stays that
    // of the parent, and the data starts 2 * 16 = 32 bytes in.
    const PixelImageRef sub = image.SubRect(-5, 2, 10, 10);
    EXPECT_EQ(sub.GetWidth(), 4);
    EXPECT_EQ(sub.GetHeight(), 2);
    EXPECT_EQ(sub.GetRowBytes(), 16);
    EXPECT_EQ(sub.GetData(), bytes.data() + 32);

    const PixelImageRef inner = image.SubRect(1, 1, 2, 1);
    // One row of 16 bytes plus one pixel of 4.
    EXPECT_EQ(inner.GetData(), bytes.data() + 16 + 4);
    EXPECT_EQ(inner.GetWidth(), 2);

    // A start equal to the width leaves no columns.
    EXPECT_TRUE(image.SubRect(4, 0, 3, 3).IsEmpty());
    EXPECT_TRUE(image.SubRect(1, 1, INT_MIN, 3).IsEmpty());
    // Start plus size would overflow an int here, and the width must still come out as 0 and not
    // negative.
    const PixelImageRef far = image.SubRect(INT_MAX, INT_MAX, INT_MAX, INT_MAX);
    EXPECT_TRUE(far.IsEmpty());
    EXPECT_EQ(far.GetWidth(), 0);

    const PixelImageRef empty(0, 0, 0, TextureFormat::RGB24, nullptr);
    const PixelImageRef emptySub = empty.SubRect(0, 0, 2, 2);
    EXPECT_TRUE(emptySub.IsEmpty());
    EXPECT_EQ(emptySub.GetWidth(), 0);
    EXPECT_EQ(emptySub.GetRowBytes(), 0);
    EXPECT_EQ(emptySub.GetFormat(), TextureFormat::RGB24);
}

TEST_F(PixelImageTest, OwningImagesSizeTheirRowsAndRefuseWhatHasNoBuffer)
{
    PixelImage image(3, 2, TextureFormat::RGB24);
    ASSERT_FALSE(image.IsEmpty());
    EXPECT_EQ(image.GetRowBytes(), 9);
    // The buffer must start on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image.GetData()) % 16, 0u);

    const struct {
        int32_t width, height, format;
    } refused[] = {{0, 3, TextureFormat::RGBA32},
                   {3, 0, TextureFormat::RGBA32},
                   {4, 4, TextureFormat::DXT5},
                   {4, 4, 60},
                   {INT_MAX, 1, TextureFormat::ARGBFloat}};
    for (const auto& c : refused)
    {
        PixelImage none(c.width, c.height, c.format);
        EXPECT_TRUE(none.IsEmpty()) << c.width << "x" << c.height << " code " << c.format;
        // The first refusal finds a valid image and has to empty it, so a failed call doesn't
        // leave the old pixels in use. Later rounds start from an empty image.
        image.Reinitialize(c.width, c.height, c.format);
        EXPECT_TRUE(image.IsEmpty());
    }
}

TEST_F(PixelImageTest, ReinitializeKeepsABufferThatIsLargeEnough)
{
    PixelImage image(8, 8, TextureFormat::RGBA32);
    uint8_t* const first = image.GetData();
    // 4 * 4 * 3 = 48 bytes fit in the 256 already held, so the pointer stays and the row size is
    // recomputed.
    image.Reinitialize(4, 4, TextureFormat::RGB24);
    EXPECT_EQ(image.GetData(), first);
    EXPECT_EQ(image.GetRowBytes(), 12);
    // Going back to 256 bytes keeps the buffer as well: what counts is the capacity, not the size
    // last used.
    image.Reinitialize(8, 8, TextureFormat::RGBA32);
    EXPECT_EQ(image.GetData(), first);

    PixelImage moved = std::move(image);
    EXPECT_EQ(moved.GetData(), first);
    // Moving hands over the buffer and leaves the source empty.
    EXPECT_TRUE(image.IsEmpty());
    // 16 * 16 * 4 = 1024 bytes exceed the capacity, so this takes the path that needs a larger
    // buffer.
    moved.Reinitialize(16, 16, TextureFormat::RGBA32);
    EXPECT_FALSE(moved.IsEmpty());
    EXPECT_EQ(moved.GetWidth(), 16);
}

TEST_F(PixelImageTest, ReformatConvertsAndScalesThroughTheBlitEngine)
{
    PixelImage image(2, 1, TextureFormat::ARGB32);
    const uint8_t argb[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    std::memcpy(image.GetData(), argb, 8);
    // Source and result are the same object, so the old pixels must outlive the change of format.
    image.Reformat(2, 1, TextureFormat::RGBA32, kBlitCopy);
    ASSERT_EQ(image.GetFormat(), TextureFormat::RGBA32);
    // Alpha moves from the first byte of each pixel to the last: 11 22 33 44 becomes 22 33 44 11.
    const uint8_t rgba[8] = {0x22, 0x33, 0x44, 0x11, 0x66, 0x77, 0x88, 0x55};
    EXPECT_EQ(0, std::memcmp(image.GetData(), rgba, 8));

    // Point sampling to twice the size repeats each pixel: column x comes from x / 2, and both
    // rows from the single source row.
    image.Reformat(4, 2, TextureFormat::RGBA32, kBlitPoint);
    ASSERT_EQ(image.GetWidth(), 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(0, std::memcmp(image.GetRow(y) + 4 * x, rgba + 4 * (x / 2), 4)) << x << "," << y;
}

TEST_F(PixelImageTest, ClearFlipAndPasteWorkOnImages)
{
    PixelImage image(2, 2, TextureFormat::RGB565);
    ClearImage(image, ColorRGBA32(0, 255, 0, 255), 3);
    uint16_t pixel;
    std::memcpy(&pixel, image.GetData(), 2);
    // Full green fills the six bits from 5 to 10 and nothing else.
    EXPECT_EQ(pixel, 0x07E0);

    PixelImage rows(1, 3, TextureFormat::Alpha8);
    rows.GetRow(0)[0] = 1;
    rows.GetRow(1)[0] = 2;
    rows.GetRow(2)[0] = 3;
    FlipImageY(rows);
    EXPECT_EQ(rows.GetRow(0)[0], 3);
    EXPECT_EQ(rows.GetRow(2)[0], 1);

    PixelImage target(3, 3, TextureFormat::Alpha8);
    std::memset(target.GetData(), 0, 9);
    // After the flip the rows hold 3, 2, 1. Pasting at y = -1 cuts off the 3, so 2 lands in row 0
    // and 1 in row 1 of the last column, while row 2 keeps its 0.
    PasteImage(target, 2, -1, rows);
    EXPECT_EQ(target.GetRow(0)[2], 2);
    EXPECT_EQ(target.GetRow(1)[2], 1);
    EXPECT_EQ(target.GetRow(2)[2], 0);
}

TEST_F(PixelImageTest, LayoutsOfTheImageFormats)
{
    const PixelFormatDesc alpha = TextureFormatToPixelFormat(TextureFormat::Alpha8);
    EXPECT_EQ(alpha.flags, 0x88000008u);
    EXPECT_EQ(alpha.alphaMask, 0xFFu);
    EXPECT_EQ(alpha.topBits[kPixelChannelBlue], 0xFF);
    EXPECT_EQ(alpha.bitCounts[kPixelChannelAlpha], 8);
    // Red is the second byte in memory, which is bits 8 to 15 of a word read low byte first.
    EXPECT_EQ(TextureFormatToPixelFormat(TextureFormat::ARGB32).redMask, 0x0000FF00u);
    EXPECT_EQ(TextureFormatToPixelFormat(TextureFormat::RGBAHalf).flags & 0xFFFF, 64u);
    EXPECT_TRUE(TextureFormatToPixelFormat(TextureFormat::ARGBFloat).IsFloat());
    // A format without a per-channel layout, or an unknown code, gives zero flags, which callers
    // can test for.
    EXPECT_EQ(TextureFormatToPixelFormat(TextureFormat::DXT1).flags, 0u);
    EXPECT_EQ(TextureFormatToPixelFormat(-1).flags, 0u);
}
