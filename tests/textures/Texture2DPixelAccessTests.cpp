/*
 * Checks reading and writing a texture's pixels from the CPU: single pixels, blocks, screen
 * read-back, 32-bit conversion, image encoding and resizing. The fixture builds either a texture
 * holding one image or one marked unreadable, the test calls a method on it, and TakeErrors then
 * compares the logged messages with exact texts. The log entries are static and emptied by
 * TakeErrors, so an expectation sees what was logged since the previous call. Screen reads end in
 * a fake device that records the rectangle it is given, so the clipping is checked on numbers and
 * not on screen contents.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/devices/ImageReference.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/PNGCodec.h"
#include "tests/core/memory/LogCapture.h"
#include "tests/textures/TextureTestSupport.h"

namespace {

// Records read-backs and writes the byte 0x5A into the rectangle it reads.
class ReadbackDevice : public RecordingGfxDevice {
public:
    struct Read {
        int x, y, width, height, destX, destY;
    };
    // The destination is addressed in pixels, so the column is multiplied by the bytes per pixel
    // of the image's format. The rectangle is written unchecked, which makes the caller's clipping
    // a precondition: a rectangle past the image would write out of its rows.
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                       int destY) override
    {
        reads.push_back({left, bottom, width, height, destX, destY});
        const int bytes = TextureFormatBytesPerPixel(image.GetFormat());
        for (int row = destY; row < destY + height; ++row)
            std::fill_n(image.GetRow(row) + destX * bytes, width * bytes, uint8_t(0x5A));
        return true;
    }
    std::vector<Read> reads;
};

class Texture2DPixelAccessTest : public TextureTest {
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        // The clipping cases depend on this 120 x 100 target: a read of 50 x 50 at (100, 90) has
        // 20 x 10 pixels left.
        readback.targetWidth = 120;
        readback.targetHeight = 100;
        // Reading outside a frame logs a message, so the frame is opened here, and the test that
        // wants the message ends it.
        readback.BeginFrame();
    }
    Texture2D* MakeImage(int width, int height, int32_t format, bool mipMaps = false)
    {
        Texture2D* texture = Make();
        texture->SetName("Stones");
        EXPECT_TRUE(texture->InitTexture(width, height, format, mipMaps ? kTextureOptionMipMaps : 0, 1));
        return texture;
    }
    // A texture whose pixels are not kept in memory.
    Texture2D* MakeUnreadable()
    {
        // InitTexture is not called, so this texture has neither the readable flag nor data.
        // Methods that report it as not readable therefore look at the flag before they look for
        // data.
        Texture2D* texture = Make();
        texture->SetName("Stones");
        texture->SetIsReadable(false);
        return texture;
    }
    // Returns the messages in logging order and empties the shared list, so calling it twice in a
    // row gives an empty second answer.
    static std::vector<std::string> TakeErrors()
    {
        std::vector<std::string> messages;
        for (const LogCapture::Entry& entry : LogCapture::Entries())
            messages.push_back(entry.message);
        LogCapture::Entries().clear();
        return messages;
    }
    ReadbackDevice readback;
    LogCapture log;
};

// Compared word for word with the log; the quoted name has to match the SetName calls in the
// helpers above.
const char* const kNotReadable = "Texture 'Stones' is not readable, the texture memory can not be accessed from "
                                 "scripts. You can make the texture readable in the Texture Import Settings.";

}  // namespace

TEST_F(Texture2DPixelAccessTest, SetPixelChecksReadabilityAndImageIndex)
{
    Texture2D* texture = MakeImage(4, 4, TextureFormat::RGBA32);
    // 4 x 4 pixels of 4 bytes, 64 in total, kept to show that the refused write below changes
    // nothing.
    std::vector<uint8_t> before(texture->GetImageData(), texture->GetImageData() + 64);
    texture->SetPixel(1, 0, 0, ColorRGBA(1, 0, 0, 1));
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"SetPixel called on an undefined image (valid values are 0 - 0"});
    EXPECT_TRUE(std::equal(before.begin(), before.end(), texture->GetImageData()));

    texture->SetWrapMode(1);
    texture->SetPixel(0, 9, 1, ColorRGBA(1, 0, 0, 1));  // clamped to x 3
    // Row 1, column 3 is pixel 7, which starts at byte 28.
    const uint8_t* pixel = texture->GetImageData() + (1 * 4 + 3) * 4;
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);

    MakeUnreadable()->SetPixel(0, 0, 0, ColorRGBA(1, 1, 1, 1));
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{kNotReadable});
    Texture2D* empty = Make();
    empty->SetName("Stones");
    // Readable but without data: this gets a different message from the unreadable texture above.
    empty->SetPixel(0, 0, 0, ColorRGBA(1, 1, 1, 1));
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Texture 'Stones' has no data"});
}

TEST_F(Texture2DPixelAccessTest, BilinearAndBlockReads)
{
    // An unreadable texture still yields a colour, opaque white, along with the message.
    const ColorRGBA white = MakeUnreadable()->GetPixelBilinear(0, 0.5f, 0.5f);
    EXPECT_EQ(white, ColorRGBA(1, 1, 1, 1));
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{kNotReadable});

    ColorRGBA colour;
    // A block of width 0 succeeds before readability is examined, so even an unreadable texture
    // logs nothing here.
    EXPECT_TRUE(MakeUnreadable()->GetPixelBlock(0, 0, 0, 4, 0, &colour, 0));
    EXPECT_TRUE(TakeErrors().empty());

    Texture2D* texture = MakeImage(8, 8, TextureFormat::RGBA32, true);
    texture->SetPixel(0, 1, 0, ColorRGBA(0, 1, 0, 1));
    ColorRGBA block[2];
    ASSERT_TRUE(texture->GetPixelBlock(0, 0, 2, 1, 0, block, 0));
    EXPECT_EQ(block[1], ColorRGBA(0, 1, 0, 1));
    // An 8 x 8 texture has levels 0 to 3, so 4 is the first invalid one. The next call has a valid
    // level but asks for image 2 of a texture with one image.
    EXPECT_FALSE(texture->GetPixelBlock(0, 0, 1, 1, 4, block, 0));
    EXPECT_FALSE(texture->GetPixelBlock(0, 0, 1, 1, 0, block, 2));
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{
                                "Invalid mip level", "GetPixels called on an undefined image (valid values are 0 - 0"}));
    EXPECT_TRUE(texture->GetPixelBlock(0, 0, 1, 1, 3, block, 0));  // the 1 x 1 level
}

TEST_F(Texture2DPixelAccessTest, ReadPixelsClipsToTextureAndTarget)
{
    Texture2D* texture = MakeImage(64, 64, TextureFormat::RGB24);
    struct Case {
        int x, y, width, height, destX, destY;
        int readX, readY, readWidth, readHeight;  // readWidth 0: nothing read
    };
    // The rectangle is cut by the target and by the room left in the texture. Starting at x -10
    // with width 50 leaves 40 from x 0; writing 100 x 100 at (10, 20) into 64 x 64 leaves 54 x 44.
    // The last two lie wholly left of the target and wholly right of it.
    for (const Case& c : {Case{-10, 0, 50, 10, 2, 3, 0, 0, 40, 10}, Case{0, -5, 10, 10, 0, 0, 0, 0, 10, 5},
                          Case{0, 0, 100, 100, 10, 20, 0, 0, 54, 44}, Case{100, 90, 50, 50, 0, 0, 100, 90, 20, 10},
                          Case{-60, 0, 50, 10, 0, 0, 0, 0, 0, 0}, Case{130, 0, 10, 10, 0, 0, 0, 0, 0, 0}}) {
        readback.reads.clear();
        texture->ReadPixels(0, c.x, c.y, c.width, c.height, c.destX, c.destY, false, false);
        if (c.readWidth == 0) {
            EXPECT_TRUE(readback.reads.empty()) << c.x << "," << c.width;
            continue;
        }
        ASSERT_EQ(readback.reads.size(), 1u) << c.x << "," << c.width;
        const ReadbackDevice::Read& read = readback.reads[0];
        EXPECT_EQ(read.x, c.readX);
        EXPECT_EQ(read.y, c.readY);
        EXPECT_EQ(read.width, c.readWidth) << c.x << "," << c.width;
        EXPECT_EQ(read.height, c.readHeight) << c.y << "," << c.height;
        // The destination stays as requested even when the left or bottom edge is cut: the first
        // case loses 10 columns and still writes at (2, 3).
        EXPECT_EQ(read.destX, c.destX);
        EXPECT_EQ(read.destY, c.destY);
    }
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(Texture2DPixelAccessTest, ReadPixelsRefusalsAndFlip)
{
    Texture2D* rgba = MakeImage(8, 8, TextureFormat::RGBA32);
    // The format is checked after the other conditions: the next three calls use the same RGBA32
    // texture, yet report their own reason.
    rgba->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, false);
    rgba->ReadPixels(0, 0, 0, 4, 4, 8, 0, false, false);
    rgba->ReadPixels(0, 0, 0, -1, 4, 0, 0, false, false);
    rgba->ReadPixels(1, 0, 0, 4, 4, 0, 0, false, false);
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"Unsupported image format - the texture needs to be ARGB32 or RGB24",
                                                      "Trying to read pixels out of bounds",
                                                      "Negative read pixels rectangle width|height",
                                                      "ReadPixels called on undefined image 1 (valid values are 0 - 0"}));
    EXPECT_TRUE(readback.reads.empty());

    // Alpha8 is read on the OpenGL ES devices; outside a frame the read
    // goes on after the message. Flipping reverses the rows written.
    Texture2D* alpha = MakeImage(4, 4, TextureFormat::Alpha8);
    std::fill_n(alpha->GetWritableImageData(), 16, uint8_t(0));
    readback.EndFrame();
    // With a height of 1 the flip maps the row onto itself, so row 0 receives the bytes and row 1,
    // from byte 4 on, stays zero.
    alpha->ReadPixels(0, 0, 0, 4, 1, 0, 0, true, false);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{
                                "ReadPixels was called to read pixels from system frame buffer, while not inside "
                                "drawing frame."});
    ASSERT_EQ(readback.reads.size(), 1u);
    EXPECT_EQ(alpha->GetImageData()[0], 0x5A);
    EXPECT_EQ(alpha->GetImageData()[4], 0);
}

TEST_F(Texture2DPixelAccessTest, GetPixels32DecodesSupportedCompressedLevels)
{
    struct Case {
        int32_t format;
        bool decoded;
    };
    for (const Case& c : {Case{TextureFormat::PVRTC_RGB4, true}, Case{TextureFormat::DXT1, false}}) {
        Texture2D* texture = MakeImage(16, 16, c.format, true);
        // Level 3 of a 16 x 16 texture is 2 x 2, but decoding PVRTC fills 8 x 8 pixels, so a
        // caller must provide room for 64. The extra element is a guard that has to keep its
        // value.
        std::vector<ColorRGBA32> pixels(8 * 8 + 1, ColorRGBA32(0x01020304u));
        EXPECT_EQ(texture->GetPixels32(3, pixels.data()), c.decoded) << c.format;
        if (c.decoded) {
            EXPECT_NE(pixels[63].rgba, 0x01020304u);
            EXPECT_EQ(pixels[64].rgba, 0x01020304u);  // nothing past 8 x 8
        }
    }
    Texture2D* rgb = MakeImage(2, 1, TextureFormat::RGB24);
    std::fill_n(rgb->GetWritableImageData(), 6, uint8_t(10));
    ColorRGBA32 converted[2];
    ASSERT_TRUE(rgb->GetPixels32(0, converted));
    // Three bytes of 10 (0x0A) become the colour, and the missing alpha is filled with 0xFF in the
    // top byte.
    EXPECT_EQ(converted[1].rgba, 0xFF0A0A0Au);
    EXPECT_FALSE(MakeUnreadable()->GetPixels32(0, converted));
}

TEST_F(Texture2DPixelAccessTest, EncodingAndResizing)
{
    Texture2D* texture = MakeImage(4, 4, TextureFormat::RGB24);
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    ASSERT_TRUE(texture->EncodeToPNG(bytes));
    // A PNG file starts with an 8-byte signature whose second byte is the letter P.
    EXPECT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes[1], 'P');
    EXPECT_FALSE(texture->EncodeTo(bytes, 2, 75));
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Failed to encode to JPG"});
    EXPECT_FALSE(MakeImage(8, 8, TextureFormat::DXT1)->EncodeToPNG(bytes));
    EXPECT_EQ(TakeErrors(),
              std::vector<std::string>{"Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"});

    EXPECT_TRUE(texture->Resize(8, 2, TextureFormat::RGBA32, false));
    EXPECT_EQ(texture->GetDataWidth(), 8);
    EXPECT_FALSE(texture->Resize(8, 8, TextureFormat::DXT1, false));
    texture->SetIsReadable(false);  // the copy is still there
    // The readable flag decides, not the presence of the data.
    EXPECT_FALSE(texture->Resize(4, 4, TextureFormat::RGBA32, false));
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"Can't resize to a compressed texture format",
                                                      "Texture is not readable."}));
}
