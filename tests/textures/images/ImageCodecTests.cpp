/*
 * Checks the PNG and JPEG decoders and encoders against files built by the fixtures and against
 * each other. A decoder reads the file's header, asks an ImageDecodeDestination for memory of a
 * given size and format, and fills it with the file's top row in the last image row. Most tests
 * decode into a PixelImage through the fixture's helpers; FixedDestination instead hands back
 * memory of the test's choosing, to see what a decoder accepts. JPEG samples are mostly compared
 * with a tolerance because the format is lossy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/ErrorImage.h"
#include "Runtime/textures/images/JPEGCodec.h"
#include "Runtime/textures/images/PNGCodec.h"
#include "TemporaryFolder.h"
#include "tests/textures/images/EncodedImageFixtures.h"

using namespace EncodedImageFixtures;

namespace {

class ImageCodecTest : public testing::Test {
protected:
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }

    // ImageBytes takes its allocator at construction, so each output buffer is made here with the
    // texture label.
    static ImageBytes NewBytes() { return ImageBytes(LabelAllocator<uint8_t>(MemoryLabel::Texture)); }
    static bool DecodePNG(const Bytes& bytes, PixelImage& image)
    {
        PixelImageDecodeDestination destination(image);
        return DecodePNGImage(bytes.data(), bytes.size(), destination);
    }
    static bool DecodeJPEG(const Bytes& bytes, PixelImage& image)
    {
        PixelImageDecodeDestination destination(image);
        return DecodeJPEGImage(bytes.data(), bytes.size(), destination);
    }
};

// Answers a fixed image whatever is asked, and remembers the question.
class FixedDestination : public ImageDecodeDestination {
public:
    explicit FixedDestination(PixelImageRef image) : m_Image(image) {}
    PixelImageRef PrepareImage(int32_t width, int32_t height, int32_t format) override
    {
        asked = {width, height, format};
        return m_Image;
    }
    // Width, height and format of the latest request; a new request replaces the old one.
    std::vector<int32_t> asked;

private:
    PixelImageRef m_Image;
};

// Here y counts rows in memory, so y 0 is the bottom line of a decoded file and height - 1 its top
// line.
const uint8_t* Pixel(const PixelImage& image, int x, int y)
{
    return image.GetRow(y) + x * TextureFormatBytesPerPixel(image.GetFormat());
}

}  // namespace

TEST_F(ImageCodecTest, PalettePNGKeepsItsTransparencyInTheFirstByte)
{
    PNGSpec spec;
    spec.width = 2;
    spec.colourType = PNG_COLOR_TYPE_PALETTE;
    spec.palette = {{10, 20, 30}, {40, 50, 60}};
    // One alpha for two palette entries: an entry without its own tRNS value is opaque, hence the
    // 255 for the second pixel below.
    spec.transparency = {128};
    spec.rows = {{0, 1}};
    PixelImage image;
    ASSERT_TRUE(DecodePNG(MakePNG(spec), image));
    ASSERT_EQ(image.GetFormat(), TextureFormat::ARGB32);
    const uint8_t expected[8] = {128, 10, 20, 30, 255, 40, 50, 60};
    EXPECT_EQ(0, std::memcmp(image.GetData(), expected, 8));
}

TEST_F(ImageCodecTest, SixteenBitGreyAppliesItsGamma)
{
    PNGSpec spec;
    spec.width = 3;
    spec.colourType = PNG_COLOR_TYPE_GRAY;
    spec.bitDepth = 16;
    spec.gamma = 1 / 2.2;
    // Three big-endian samples: 0, 0x8080 and 65535. Black and white are unchanged by any gamma,
    // so the middle one shows the correction.
    spec.rows = {{0x00, 0x00, 0x80, 0x80, 0xFF, 0xFF}};
    PixelImage image;
    ASSERT_TRUE(DecodePNG(MakePNG(spec), image));
    ASSERT_EQ(image.GetWidth(), 3);
    // Screen gamma 2.0 over file gamma 1 / 2.2: v^(1 / (2.0 / 2.2)) = v^1.1.
    const double expected = 255.0 * std::pow(0x8080 / 65535.0, 1.1);
    const uint8_t* middle = Pixel(image, 1, 0);
    EXPECT_EQ(middle[0], 255);
    EXPECT_NEAR(middle[1], expected, 1.0);
    EXPECT_EQ(middle[1], middle[2]);
    EXPECT_EQ(middle[1], middle[3]);
    EXPECT_EQ(Pixel(image, 0, 0)[1], 0);
    EXPECT_EQ(Pixel(image, 2, 0)[1], 255);
}

TEST_F(ImageCodecTest, EveryColourTypeAndDepthArrivesAsARGBWithTheTopRowLast)
{
    struct Case {
        int colourType, bitDepth;
    };
    const Case cases[] = {{PNG_COLOR_TYPE_GRAY, 1},       {PNG_COLOR_TYPE_GRAY, 2}, {PNG_COLOR_TYPE_GRAY, 4},
                          {PNG_COLOR_TYPE_GRAY, 8},       {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
                          {PNG_COLOR_TYPE_RGB, 8},        {PNG_COLOR_TYPE_RGB, 16},
                          {PNG_COLOR_TYPE_RGB_ALPHA, 8},  {PNG_COLOR_TYPE_RGB_ALPHA, 16}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "colour type " << c.colourType << ", depth " << c.bitDepth);
        const int channels = c.colourType == PNG_COLOR_TYPE_GRAY ? 1 : c.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                             : c.colourType == PNG_COLOR_TYPE_RGB ? 3 : 4;
        // Nine by seven is large enough for all seven Adam7 passes to hold pixels, and nine is no
        // multiple of eight, so rows of low depths end in a partly used byte.
        PNGSpec spec;
        spec.width = 9;
        spec.height = 7;
        spec.colourType = c.colourType;
        spec.bitDepth = c.bitDepth;
        // Top row all ones bits (white, opaque), the rest a pattern.
        const int rowBytes = (9 * channels * c.bitDepth + 7) / 8;
        // Pattern is used for raw row bytes here, not pixels, so that one call fits every depth.
        spec.rows = Pattern(rowBytes, 7, 1);
        spec.rows[0].assign(size_t(rowBytes), 0xFF);
        PixelImage flat, interlaced;
        ASSERT_TRUE(DecodePNG(MakePNG(spec), flat));
        // The same rows are written again in Adam7 order, so both files describe one picture and
        // must decode to identical bytes.
        spec.interlaced = true;
        ASSERT_TRUE(DecodePNG(MakePNG(spec), interlaced));
        ASSERT_EQ(flat.GetWidth(), 9);
        ASSERT_EQ(flat.GetHeight(), 7);
        EXPECT_EQ(0, std::memcmp(flat.GetData(), interlaced.GetData(), 9 * 7 * 4)) << "interlaced decodes alike";
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(0, std::memcmp(Pixel(flat, x, 6), "\xFF\xFF\xFF\xFF", 4)) << "file's top row in row 6";
    }
}

TEST_F(ImageCodecTest, DecodersRefuseWhatIsNotAWholeImage)
{
    PNGSpec spec;
    spec.width = 16;
    spec.height = 16;
    spec.rows = Pattern(16, 16, 3);
    const Bytes png = MakePNG(spec);
    // The cuts are: less than the 8-byte signature, the signature alone, a stop beyond the 33
    // bytes of signature and header, a tail without a signature, and a file lacking its last 20
    // bytes. Those 20 are the 12-byte end chunk and the last 8 bytes of the image data chunk.
    const Bytes cuts[] = {Bytes(png.begin(), png.begin() + 7), Bytes(png.begin(), png.begin() + 8),
                          Bytes(png.begin(), png.begin() + 60), Bytes(png.end() - 40, png.end()),
                          Bytes(png.begin(), png.end() - 20), Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'g'}};
    for (const Bytes& bytes : cuts)
    {
        PixelImage image;
        EXPECT_FALSE(DecodePNG(bytes, image)) << bytes.size() << " bytes";
        EXPECT_FALSE(DecodeJPEG(bytes, image)) << bytes.size() << " bytes";
    }
    PixelImage image;
    // A null pointer must be refused even when the size claims there is data.
    EXPECT_FALSE(DecodePNGImage(nullptr, 100, *std::make_unique<PixelImageDecodeDestination>(image)));
}

TEST_F(ImageCodecTest, DestinationsMustBeExactlyTheImage)
{
    PNGSpec spec;
    spec.width = 4;
    spec.height = 4;
    spec.rows = Pattern(4, 4, 3);
    const Bytes png = MakePNG(spec);
    JPEGSpec jspec;
    jspec.width = 4;
    jspec.height = 4;
    jspec.rows = Shades(4, 4, 3);
    const Bytes jpeg = MakeJPEG(jspec);

    // Filled with a marker byte so that a write through a refused destination shows up after the
    // loop.
    std::vector<uint8_t> guard(4 * 4 * 4 + 16, 0xEE);
    // No memory at all, one column short, one row short, the right size in the wrong channel
    // order, and a smaller image in the format the JPEG decoder asks for. Each must be turned down
    // by both decoders.
    const PixelImageRef answers[] = {
        PixelImageRef(),
        PixelImageRef(3, 4, 16, TextureFormat::ARGB32, guard.data()),
        PixelImageRef(4, 3, 16, TextureFormat::ARGB32, guard.data()),
        PixelImageRef(4, 4, 16, TextureFormat::RGBA32, guard.data()),
        PixelImageRef(2, 2, 6, TextureFormat::RGB24, guard.data()),
    };
    for (const PixelImageRef& answer : answers)
    {
        FixedDestination destination(answer);
        EXPECT_FALSE(DecodePNGImage(png.data(), png.size(), destination));
        // The two decoders ask for different formats, so a question left over from the previous
        // decode cannot satisfy these checks.
        EXPECT_EQ(destination.asked, (std::vector<int32_t>{4, 4, TextureFormat::ARGB32}));
        EXPECT_FALSE(DecodeJPEGImage(jpeg.data(), jpeg.size(), destination));
        EXPECT_EQ(destination.asked, (std::vector<int32_t>{4, 4, TextureFormat::RGB24}));
    }
    for (uint8_t b : guard)
        ASSERT_EQ(b, 0xEE);

    // With the last argument true the decoders ask for a compressed format, yet accept an RGBA32
    // answer of the same size and fill it with plain pixels.
    FixedDestination compressing(PixelImageRef(4, 4, 16, TextureFormat::RGBA32, guard.data()));
    EXPECT_TRUE(DecodePNGImage(png.data(), png.size(), compressing, true));
    EXPECT_EQ(compressing.asked, (std::vector<int32_t>{4, 4, TextureFormat::DXT5}));
    // Rows are 16 bytes, so the file's top row starts at byte 48, in image row 3.
    EXPECT_EQ(0, std::memcmp(guard.data() + 12 * 4, spec.rows[0].data(), 3)) << "R, G, B, A rows, top row last";
    EXPECT_EQ(guard[12 * 4 + 3], 255);
    EXPECT_TRUE(DecodeJPEGImage(jpeg.data(), jpeg.size(), compressing, true));
    EXPECT_EQ(compressing.asked, (std::vector<int32_t>{4, 4, TextureFormat::DXT1}));
    EXPECT_EQ(guard[3], 255);
}

TEST_F(ImageCodecTest, EncodedPNGDecodesToTheSameImage)
{
    PixelImage argb(5, 3, TextureFormat::ARGB32);
    for (int i = 0; i < 5 * 3 * 4; ++i)
        argb.GetData()[i] = uint8_t(i * 37 + 11);
    ImageBytes bytes = NewBytes();
    ASSERT_TRUE(EncodeImagePNG(argb, bytes));
    // Byte 25 is the colour type in a PNG header: 8 bytes of signature, 4 of chunk length, 4 of
    // chunk name, 4 of width, 4 of height and 1 of bit depth come before it.
    EXPECT_EQ(bytes[25], PNG_COLOR_TYPE_RGB_ALPHA);
    PixelImage back;
    ASSERT_TRUE(DecodePNG(Bytes(bytes.begin(), bytes.end()), back));
    ASSERT_EQ(back.GetFormat(), TextureFormat::ARGB32);
    EXPECT_EQ(0, std::memcmp(back.GetData(), argb.GetData(), 5 * 3 * 4));

    PixelImage rgb565(2, 1, TextureFormat::RGB565);
    // Low byte first: 0xF800 is full red and 0x001F full blue. A format without alpha is saved as
    // plain RGB and comes back with alpha 255.
    const uint8_t words[4] = {0x00, 0xF8, 0x1F, 0x00};
    std::memcpy(rgb565.GetData(), words, 4);
    ImageBytes rgbBytes = NewBytes();
    ASSERT_TRUE(EncodeImagePNG(rgb565, rgbBytes));
    EXPECT_EQ(rgbBytes[25], PNG_COLOR_TYPE_RGB);
    ASSERT_TRUE(DecodePNG(Bytes(rgbBytes.begin(), rgbBytes.end()), back));
    // The blit engine widens 5-bit fields by shifting: 31 -> 0xF8.
    const uint8_t expected[8] = {255, 0xF8, 0, 0, 255, 0, 0, 0xF8};
    EXPECT_EQ(0, std::memcmp(back.GetData(), expected, 8));

    // Three different values, since a swap of red and blue would go unseen with equal ones.
    PixelImage bgr(1, 1, TextureFormat::BGR24);
    std::memcpy(bgr.GetData(), "\x01\x02\x03", 3);
    ImageBytes bgrBytes = NewBytes();
    ASSERT_TRUE(EncodeImagePNG(bgr, bgrBytes));
    ASSERT_TRUE(DecodePNG(Bytes(bgrBytes.begin(), bgrBytes.end()), back));
    EXPECT_EQ(0, std::memcmp(back.GetData(), "\xFF\x03\x02\x01", 4)) << "BGR24 keeps its colours";

    ImageBytes none = NewBytes();
    // An empty image is refused, and nothing is added to the output.
    EXPECT_FALSE(EncodeImagePNG(PixelImage(), none));
    EXPECT_TRUE(none.empty());
}

TEST_F(ImageCodecTest, WriteImagePNGFileWritesTheEncodedBytes)
{
    TemporaryFolder folder;
    PixelImage image(3, 2, TextureFormat::RGB24);
    // 3 x 2 pixels of 3 bytes are 18 bytes.
    std::memset(image.GetData(), 0x42, 18);
    const std::string path = folder.Path() + "/image.png";
    ASSERT_TRUE(WriteImagePNGFile(image, path.c_str()));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PixelImage back;
    ASSERT_TRUE(DecodePNG(written, back));
    // Decoded pixels are ARGB32, so index 1 is red.
    EXPECT_EQ(Pixel(back, 2, 1)[1], 0x42);
    // A path whose folder does not exist and an image without pixels must both be reported as
    // false.
    EXPECT_FALSE(WriteImagePNGFile(image, (folder.Path() + "/no/such/folder/image.png").c_str()));
    EXPECT_FALSE(WriteImagePNGFile(PixelImage(), (folder.Path() + "/empty.png").c_str()));
}

TEST_F(ImageCodecTest, GreyJPEGDecodesToEqualChannels)
{
    JPEGSpec spec;
    spec.width = 8;
    spec.height = 8;
    spec.components = 1;
    // One channel gives Shades' first ramp, 40 + 2 * x, the same in every row, so row order plays
    // no part here.
    spec.rows = Shades(8, 8, 1);
    PixelImage image;
    ASSERT_TRUE(DecodeJPEG(MakeJPEG(spec), image));
    ASSERT_EQ(image.GetFormat(), TextureFormat::RGB24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const uint8_t* p = Pixel(image, x, y);
            EXPECT_EQ(p[0], p[1]);
            EXPECT_EQ(p[1], p[2]);
            EXPECT_NEAR(p[0], 40 + 2 * x, 3);
        }
}

TEST_F(ImageCodecTest, ColourJPEGsDecodeRedFirstWithTheTopRowLast)
{
    // Baseline and progressive files store their coefficients in different orders, but the decoded
    // picture has to meet the same expectations.
    for (bool progressive : {false, true})
    {
        JPEGSpec spec;
        spec.width = 32;
        spec.height = 16;
        spec.progressive = progressive;
        spec.rows = Shades(32, 16, 3);
        PixelImage image;
        ASSERT_TRUE(DecodeJPEG(MakeJPEG(spec), image)) << progressive;
        // Image row 15 is the file's row 0, where Shades gives 40 + 2 * 10 = 60, 200 and 128.
        // Image row 0 is the file's row 15, with green 200 - 30 = 170.
        const uint8_t* top = Pixel(image, 10, 15);
        EXPECT_NEAR(top[0], 60, 4);
        EXPECT_NEAR(top[1], 200, 4);
        EXPECT_NEAR(top[2], 128, 4);
        EXPECT_NEAR(Pixel(image, 10, 0)[1], 170, 4);
    }
}

TEST_F(ImageCodecTest, AJPEGCutShortStillDecodes)
{
    JPEGSpec spec;
    spec.width = 128;
    spec.height = 128;
    // The file is baseline, which stores blocks from the top down, so half of its bytes hold the
    // upper part of the picture. A progressive file would spread its detail over later scans.
    spec.rows = Pattern(128, 128, 3);
    const Bytes jpeg = MakeJPEG(spec);
    const Bytes cut(jpeg.begin(), jpeg.begin() + ptrdiff_t(jpeg.size() / 2));
    PixelImage whole, image;
    ASSERT_TRUE(DecodeJPEG(jpeg, whole));
    // Unlike a cut PNG, a cut JPEG must decode and keep its full height.
    ASSERT_TRUE(DecodeJPEG(cut, image));
    ASSERT_EQ(image.GetHeight(), 128);
    // The first row of blocks arrived whole.
    for (int y = 120; y < 128; ++y)
        EXPECT_EQ(0, std::memcmp(whole.GetRow(y), image.GetRow(y), 128 * 3)) << y;
}

TEST_F(ImageCodecTest, JPEGEncodingRoundTripsAndFailsWithoutExiting)
{
    PixelImage image(16, 8, TextureFormat::RGBA32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
        {
            uint8_t* p = image.GetRow(y) + 4 * x;
            // Red changes between rows 3 and 4, inside one 8-line block, where coding blurs the
            // edge. The checks therefore read rows 0 and 7, far from it, and also show that the
            // encoder kept the image's row order.
            p[0] = y < 4 ? 30 : 220;
            p[1] = 90;
            p[2] = 160;
            // JPEG has no alpha, so this value is not looked for after decoding.
            p[3] = 7;
        }
    ImageBytes bytes = NewBytes();
    ASSERT_TRUE(EncodeImageJPG(image, bytes, 90));
    PixelImage back;
    ASSERT_TRUE(DecodeJPEG(Bytes(bytes.begin(), bytes.end()), back));
    EXPECT_NEAR(Pixel(back, 3, 7)[0], 220, 6);
    EXPECT_NEAR(Pixel(back, 3, 0)[0], 30, 6);
    EXPECT_NEAR(Pixel(back, 3, 0)[2], 160, 6);

    // Wider than the format allows: a library error, answered false.
    PixelImage tooWide(70000, 1, TextureFormat::RGB24);
    ASSERT_FALSE(tooWide.IsEmpty());
    std::memset(tooWide.GetData(), 0, 70000 * 3);
    ImageBytes kept = NewBytes();
    // One byte put in beforehand shows that a failed encode adds nothing to the caller's buffer.
    kept.push_back(9);
    EXPECT_FALSE(EncodeImageJPG(tooWide, kept, 75));
    EXPECT_EQ(kept.size(), 1u);
}

TEST_F(ImageCodecTest, ErrorImageIsAQuestionMark)
{
    // 8 x 8 pixels of 3 bytes.
    ASSERT_EQ(kErrorImagePixels.size(), 192u);
    int red = 0;
    for (size_t i = 0; i < 192; i += 3)
    {
        EXPECT_EQ(kErrorImagePixels[i], 0xFF);
        EXPECT_EQ(kErrorImagePixels[i + 1], kErrorImagePixels[i + 2]);
        // Red is full in every pixel and green equals blue, so a zero green byte marks a pure red
        // pixel, part of the drawn sign.
        red += kErrorImagePixels[i + 1] == 0 ? 1 : 0;
    }
    // Red pixels per row, starting with row 0. The sign is stored bottom row first: rows 0 and 1
    // hold the dot, row 2 the gap, and the hook is above.
    EXPECT_EQ(red, 2 + 2 + 0 + 2 + 2 + 4 + 4 + 4);
    auto isRed = [](int x, int y) { return kErrorImagePixels[size_t(3 * (8 * y + x) + 1)] == 0; };
    EXPECT_TRUE(isRed(3, 0));
    EXPECT_TRUE(isRed(4, 1));
    EXPECT_FALSE(isRed(3, 2));
    EXPECT_TRUE(isRed(5, 4));
    EXPECT_TRUE(isRed(1, 6));
    EXPECT_TRUE(isRed(2, 7));
    EXPECT_FALSE(isRed(0, 7));
}
