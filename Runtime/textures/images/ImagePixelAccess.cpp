/*
 * Reads and writes colours in raw image levels: one pixel, a bilinear sample or a rectangle. The
 * public functions check format, sizes and pointers first, then turn coordinates into byte
 * offsets, and the helpers below them rely on those checks. Raw levels are taken as tightly packed
 * rows, or rows of 4 x 4 blocks for DXT, which can be read but not written. Unsupported formats
 * and bad rectangles are reported through ErrorString, whereas missing pixel data gives white,
 * false or no write without a message. The only state shared between calls is a constant
 * byte-to-float table.
 */
#include "Runtime/textures/images/ImagePixelAccess.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/DXTBlockDecoder.h"

namespace {

const char* const kUnsupportedRead =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT";
const char* const kUnsupportedWrite = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";
const char* const kSizesNotPositive = "Width and height must be positive";

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// Band buffers of DXT block reads below this size live on the stack.
constexpr int64_t kStackBandBytes = 2000;

// A range test, so it depends on the DXT format values standing together in the enumeration.
bool IsDXT(int32_t format) { return format >= TextureFormat::DXT1 && format <= TextureFormat::DXT5; }

// Brings a coordinate into 0 .. size - 1, either by holding it at the nearest edge or by repeating
// the image. It takes 64 bits because the bilinear read passes positions, and their right and
// upper neighbours, that may lie outside the 32-bit range.
int32_t ResolveCoordinate(int64_t c, int32_t size, bool clamp)
{
    // Also keeps the divisions below from dividing by zero.
    if (size < 1)
        return 0;
    // Inside the image (the common case) neither rule changes the coordinate.
    if (c >= 0 && c < size)
        return int32_t(c);
    if (clamp)
        return int32_t(std::clamp<int64_t>(c, 0, size - 1));
    // The remainder of a negative number is not positive in C++, so enough whole sizes are added
    // first. With size 4, -5 gets 2 x 4 added and becomes 3, and -4 becomes 4, which the remainder
    // takes to 0.
    if (c < 0)
        c += (1 - c / size) * int64_t(size);
    return int32_t(c % size);
}

// Repeats the top bits in the freed low bits, so the full range is reached: 31 becomes 248 + 7 =
// 255, 16 becomes 132 and 0 stays 0.
uint8_t Widen5(uint32_t v) { return uint8_t(v << 3 | v >> 2); }
uint8_t Widen6(uint32_t v) { return uint8_t(v << 2 | v >> 4); }

// Decodes a whole block to return one of its pixels, so reading many pixels is cheaper through
// ReadDXTBlock. At x 5, y 6 in a level 10 wide there are 3 blocks per row, so the pixel is in
// block 1 + 1 x 3 = 4, at row 2 and column 1, byte 36 of the decoded block.
PackedColorRGBA ReadDXTPixel(const uint8_t* data, int32_t width, int32_t format, int32_t x, int32_t y)
{
    const int64_t blocksPerRow = (int64_t(width) + 3) / 4;
    const int64_t block = x / 4 + int64_t(y / 4) * blocksPerRow;
    uint8_t rgba[64];
    DecodeDXTBlock(format, data + block * DXTBlockBytes(format), rgba);
    const uint8_t* p = rgba + 4 * ((y % 4) * 4 + x % 4);
    return PackedColorRGBA(p[0], p[1], p[2], p[3]);
}

// The pixel at an in-range position; white (with the message) for formats
// without a single-pixel read.
PackedColorRGBA ReadPixel(const uint8_t* data, int32_t width, int32_t format, int32_t x, int32_t y)
{
    // Has to come before the offset below, which only makes sense for formats that store each
    // pixel separately.
    if (IsDXT(format))
        return ReadDXTPixel(data, width, format, x, y);
    // Widened to 64 bits before the multiplication, as width times height may pass 32 bits.
    const int64_t index = int64_t(y) * width + x;
    const uint8_t* p = data + index * TextureFormatBytesPerPixel(format);
    switch (format)
    {
    case TextureFormat::Alpha8:
        return PackedColorRGBA(255, 255, 255, p[0]);
    case TextureFormat::ARGB4444:
        return PackedColorRGBA(uint8_t((p[1] & 0x0F) * 17), uint8_t(p[0] & 0xF0), uint8_t((p[0] & 0x0F) * 17),
                               uint8_t(p[1] & 0xF0));
    case TextureFormat::RGB24:
        return PackedColorRGBA(p[0], p[1], p[2], 255);
    case TextureFormat::RGBA32:
        return PackedColorRGBA(p[0], p[1], p[2], p[3]);
    case TextureFormat::ARGB32:
        return PackedColorRGBA(p[1], p[2], p[3], p[0]);
    case TextureFormat::BGRA32:
        return PackedColorRGBA(p[2], p[1], p[0], p[3]);
    case TextureFormat::RGB565:
    {
        // The low byte is stored first whatever the machine's byte order, with red in the top 5
        // bits: the bytes 00 F8 give 0xF800, pure red.
        const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
        return PackedColorRGBA(Widen5(v >> 11), Widen6((v >> 5) & 63), Widen5(v & 31), 255);
    }
    case TextureFormat::RGBA4444:
        return PackedColorRGBA(uint8_t(p[1] & 0xF0), uint8_t((p[1] & 0x0F) * 17), uint8_t(p[0] & 0xF0),
                               uint8_t((p[0] & 0x0F) * 17));
    default:
        ErrorString(kUnsupportedRead);
        return PackedColorRGBA(kOpaqueWhite);
    }
}

ColorRGBA ToFloats(PackedColorRGBA c)
{
    return ColorRGBA(c.Red() / 255.0f, c.Green() / 255.0f, c.Blue() / 255.0f, c.Alpha() / 255.0f);
}

// Byte i as the float channel i / 255, as ToFloats gives it.
struct ByteToUnitTable {
    float values[256];
    ByteToUnitTable()
    {
        for (int i = 0; i < 256; ++i)
            values[i] = static_cast<float>(i) / 255.0f;
    }
};

const float* ByteToUnit()
{
    // Built on the first call; C++ makes that initialisation happen once even when several threads
    // arrive together.
    static const ByteToUnitTable table;
    return table.values;
}

// RGBA32 rows straight to colours: byte order is the channel order.
// A block of a four-byte format whose red, green, blue and alpha bytes sit
// at the given offsets within each pixel: one table lookup per channel.
void ReadFourByteBlock(const uint8_t* data, int32_t width, int32_t x, int32_t y, int32_t blockWidth,
                       int32_t blockHeight, int r, int g, int b, int a, ColorRGBA* colours)
{
    const float* unit = ByteToUnit();
    for (int32_t row = 0; row < blockHeight; ++row) {
        const uint8_t* bytes = data + ((int64_t(y) + row) * width + x) * 4;
        ColorRGBA* out = colours + int64_t(row) * blockWidth;
        for (int32_t column = 0; column < blockWidth; ++column, bytes += 4)
            out[column] = ColorRGBA(unit[bytes[r]], unit[bytes[g]], unit[bytes[b]], unit[bytes[a]]);
    }
}

// The formats GetImagePixelBilinear accepts. ReadsBlock builds on this list, so a format added
// here must also be handled by ReadPixel.
bool ReadsBilinear(int32_t format)
{
    switch (format)
    {
    case TextureFormat::Alpha8:
    case TextureFormat::RGB24:
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:
    case TextureFormat::BGRA32:
        return true;
    default:
        return IsDXT(format);
    }
}

// A sample position split into its pixel and the fraction past it; positions
// too far out to mean a pixel (and NaN) read as 0.
struct SamplePosition {
    int64_t pixel;
    float fraction;
};

SamplePosition SplitPosition(float position)
{
    // Written as a negated comparison so that NaN, for which the comparison is false, takes this
    // path too. The limit also keeps the conversion to int64_t below in range.
    if (!(std::fabs(position) < 1.0e9f))
        return {0, 0.0f};
    // Floor rather than truncation keeps the fraction in step for negative positions: -0.25 splits
    // into pixel -1 and fraction 0.75.
    const float whole = std::floor(position);
    return {int64_t(whole), position - whole};
}

// The bounds check of both block operations, in 64 bits; the message names the
// last failing test.
bool CheckRectangle(int32_t width, int32_t height, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                    bool detailed)
{
    // Starts zeroed, so an empty string at the end means that none of the tests failed.
    char message[160] = {};
    if (x < 0)
        std::snprintf(message, sizeof message, "Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        std::snprintf(message, sizeof message, "Texture rectangle is out of bounds (%d < 0)", y);
    // A rectangle that ends exactly on the edge passes. Block sizes below 1 are not tested here;
    // both callers refuse them beforehand.
    if (int64_t(x) + blockWidth > width)
        std::snprintf(message, sizeof message, "Texture rectangle is out of bounds (%d + %d > %d)", x, blockWidth,
                      width);
    if (int64_t(y) + blockHeight > height)
        std::snprintf(message, sizeof message, "Texture rectangle is out of bounds (%d + %d > %d)", y, blockHeight,
                      height);
    if (message[0] == '\0')
        return true;
    ErrorString(detailed ? message : "Texture rectangle is out of bounds");
    return false;
}

// The DXT rectangle, decoded one band of block rows at a time.
bool ReadDXTBlock(const uint8_t* data, int32_t width, int32_t format, int32_t x, int32_t y, int32_t blockWidth,
                  int32_t blockHeight, ColorRGBA* colours)
{
    // Each pass decodes one row of blocks, only those the rectangle touches, into a band 4 pixels
    // high, then copies the wanted part out as floats. This way a block is decoded once however
    // many of its pixels are wanted.
    const int64_t blocksPerRow = (int64_t(width) + 3) / 4;
    const int64_t firstBlock = x / 4;
    // Counts from the block of the first pixel to that of the last. With x 3 and a width of 6, the
    // last pixel is 8, so blocks 0 to 2 are needed and the band is 12 pixels wide, 192 bytes.
    const int64_t bandBlocks = (int64_t(x) + blockWidth - 1) / 4 - firstBlock + 1;
    const int64_t bandPixels = bandBlocks * 4;
    const int64_t bandBytes = bandPixels * 4 * 4;
    uint8_t stackBand[kStackBandBytes];
    uint8_t* band = stackBand;
    // A block takes 64 bytes of the band, so up to 31 blocks (1984 bytes) stay on the stack and 32
    // or more are allocated.
    if (bandBytes >= kStackBandBytes)
    {
        band = static_cast<uint8_t*>(ORVANE_MALLOC_NULL(MemoryLabel::TempAlloc, size_t(bandBytes)));
        // Nothing has been written to colours yet, and no message is given.
        if (band == nullptr)
            return false;
    }
    const int32_t blockBytes = DXTBlockBytes(format);
    const int64_t bandX = firstBlock * 4;
    for (int64_t by = y / 4; by <= (int64_t(y) + blockHeight - 1) / 4; ++by)
    {
        const uint8_t* source = data + (by * blocksPerRow + firstBlock) * blockBytes;
        for (int64_t b = 0; b < bandBlocks; ++b)
        {
            uint8_t rgba[64];
            DecodeDXTBlock(format, source + b * blockBytes, rgba);
            // A decoded block is 4 rows of 16 bytes; each goes to its own band row, so that
            // neighbouring blocks join into continuous pixel rows.
            for (int row = 0; row < 4; ++row)
                std::memcpy(band + (row * bandPixels + b * 4) * 4, rgba + row * 16, 16);
        }
        // Clips the band to the rectangle. For y 2 and a height of 5, the first band gives rows 2
        // and 3 and the second gives rows 4 to 6.
        const int64_t rowBegin = std::max<int64_t>(y, by * 4);
        const int64_t rowEnd = std::min<int64_t>(int64_t(y) + blockHeight, by * 4 + 4);
        for (int64_t row = rowBegin; row < rowEnd; ++row)
        {
            // The band starts at a block edge, so the pixels left of x are skipped: 3 of them when
            // x is 3.
            const uint8_t* p = band + ((row - by * 4) * bandPixels + (x - bandX)) * 4;
            ColorRGBA* out = colours + (row - y) * blockWidth;
            for (int32_t i = 0; i < blockWidth; ++i, p += 4)
                out[i] = ColorRGBA(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
        }
    }
    if (band != stackBand)
        ORVANE_FREE(MemoryLabel::TempAlloc, band);
    return true;
}

// RGB565 can be read as a block but is not sampled bilinearly.
bool ReadsBlock(int32_t format)
{
    return ReadsBilinear(format) || format == TextureFormat::RGB565;
}

// Has to agree with the cases of WritePixel, which ignores other formats without a message, and
// with the switch in the raw SetImagePixel, which holds each format's pixel size.
bool WritesPixels(int32_t format)
{
    switch (format)
    {
    case TextureFormat::Alpha8:
    case TextureFormat::RGB24:
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:
    case TextureFormat::RGB565:
        return true;
    default:
        return false;
    }
}

// The comparison comes first because it is false for NaN, which therefore gives 0; positive
// infinity gives 1.
float Saturate(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

// Writes one pixel of a format WritesPixels accepts.
void WritePixel(uint8_t* p, int32_t format, const ColorRGBA& c)
{
    switch (format)
    {
    // Only alpha is kept, and ReadPixel gives it back with white. RGB24 is the opposite: alpha is
    // dropped and reads back as 255.
    case TextureFormat::Alpha8:
        p[0] = ColourChannelToByte(c.a);
        break;
    case TextureFormat::RGB24:
        p[0] = ColourChannelToByte(c.r);
        p[1] = ColourChannelToByte(c.g);
        p[2] = ColourChannelToByte(c.b);
        break;
    case TextureFormat::RGBA32:
        p[0] = ColourChannelToByte(c.r);
        p[1] = ColourChannelToByte(c.g);
        p[2] = ColourChannelToByte(c.b);
        p[3] = ColourChannelToByte(c.a);
        break;
    case TextureFormat::ARGB32:
        p[0] = ColourChannelToByte(c.a);
        p[1] = ColourChannelToByte(c.r);
        p[2] = ColourChannelToByte(c.g);
        p[3] = ColourChannelToByte(c.b);
        break;
    case TextureFormat::RGB565:
    {
        // Adding 0.5 before truncation rounds to nearest: 0.5 in red gives 15.5 + 0.5 = 16. As the
        // inputs are saturated, the largest results are 31 and 63, so no field spills into its
        // neighbour.
        const uint32_t v = uint32_t(Saturate(c.r) * 31.0f + 0.5f) << 11 | uint32_t(Saturate(c.g) * 63.0f + 0.5f) << 5 |
                           uint32_t(Saturate(c.b) * 31.0f + 0.5f);
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        break;
    }
    default:
        break;
    }
}

bool HasPixels(const uint8_t* data, int32_t width, int32_t height)
{
    return data != nullptr && width > 0 && height > 0;
}

}  // namespace

// Rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5, cut to 255. A byte read as i
// / 255 comes back as the same byte.
uint8_t ColourChannelToByte(float value)
{
    // Saturate sends NaN to 0 too; no branch, as every written channel comes here.
    return uint8_t(Saturate(value) * 255.0f + 0.5f);
}

PackedColorRGBA GetImagePixel32(const uint8_t* data, int32_t width, int32_t height, int32_t format, bool clamp,
                                int32_t x, int32_t y)
{
    // Tested before the data, so an unsupported format is reported even for an empty image. The
    // two 4-bit formats are readable only here, not through the block or bilinear reads.
    if (!ReadsBlock(format) && format != TextureFormat::ARGB4444 && format != TextureFormat::RGBA4444)
    {
        ErrorString(kUnsupportedRead);
        return PackedColorRGBA(kOpaqueWhite);
    }
    if (!HasPixels(data, width, height))
        return PackedColorRGBA(kOpaqueWhite);
    return ReadPixel(data, width, format, ResolveCoordinate(x, width, clamp), ResolveCoordinate(y, height, clamp));
}

// Blends the pixel at the scaled position with its right, upper and upper-right neighbours. There
// is no half-pixel shift: with width 4, u 0.5 falls exactly on pixel 2, and u 0.375 gives 1.5, an
// even mix of pixels 1 and 2.
ColorRGBA GetImagePixelBilinear(const uint8_t* data, int32_t width, int32_t height, int32_t format, bool clamp,
                                float u, float v)
{
    if (!ReadsBilinear(format))
    {
        ErrorString(kUnsupportedRead);
        return ColorRGBA(1, 1, 1, 1);
    }
    if (!HasPixels(data, width, height))
        return ColorRGBA(1, 1, 1, 1);
    const auto [x0, fx] = SplitPosition(float(width) * u);
    const auto [y0, fy] = SplitPosition(float(height) * v);

    ColorRGBA s[4];
    // Inside the image the four pixels are read as one rectangle, which decodes each touched block
    // once instead of once per pixel. The result needs no test: format and bounds are already
    // known to be good, and a band of at most two blocks never needs an allocation.
    if (IsDXT(format) && x0 >= 0 && y0 >= 0 && x0 + 1 < width && y0 + 1 < height)
    {
        GetImagePixelBlock(data, width, height, format, int32_t(x0), int32_t(y0), 2, 2, s);
    }
    else
    {
        for (int i = 0; i < 4; ++i)
        {
            // Bit 0 of i picks the column and bit 1 the row, the same order the block read fills.
            // Neighbours are resolved separately, so at u 1 and width 4, pixels 4 and 5 become 0
            // and 1 when repeating, or 3 and 3 when clamping.
            const int32_t sx = ResolveCoordinate(x0 + (i & 1), width, clamp);
            const int32_t sy = ResolveCoordinate(y0 + (i >> 1), height, clamp);
            s[i] = ToFloats(ReadPixel(data, width, format, sx, sy));
        }
    }
    const float wx = fx;
    const float wy = fy;
    // The member pointer lets one formula serve the four channels. Fractions of 0.25 across and
    // 0.5 up weigh the pixels 0.375, 0.125, 0.375 and 0.125.
    auto blend = [&s, wx, wy](float ColorRGBA::*channel) {
        const float bottom = s[0].*channel * (1 - wx) + s[1].*channel * wx;
        const float top = s[2].*channel * (1 - wx) + s[3].*channel * wx;
        return bottom * (1 - wy) + top * wy;
    };
    return ColorRGBA(blend(&ColorRGBA::r), blend(&ColorRGBA::g), blend(&ColorRGBA::b), blend(&ColorRGBA::a));
}

// Fills colours row by row from the rectangle's first row, so it must have room for blockWidth x
// blockHeight entries. On false, nothing has been written to it.
bool GetImagePixelBlock(const uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t x, int32_t y,
                        int32_t blockWidth, int32_t blockHeight, ColorRGBA* colours)
{
    // Has to precede CheckRectangle, which would let a negative size through.
    if (blockWidth <= 0 || blockHeight <= 0)
    {
        ErrorString(kSizesNotPositive);
        return false;
    }
    if (!CheckRectangle(width, height, x, y, blockWidth, blockHeight, true))
        return false;
    if (!ReadsBlock(format))
    {
        ErrorString(kUnsupportedRead);
        return false;
    }
    if (data == nullptr || colours == nullptr)
        return false;
    if (IsDXT(format))
        return ReadDXTBlock(data, width, format, x, y, blockWidth, blockHeight, colours);
    // The four-byte formats skip the per-pixel format switch; their results equal those of the
    // general loop at the end, which is left with Alpha8, RGB24 and RGB565.
    if (format == TextureFormat::RGBA32) {
        ReadFourByteBlock(data, width, x, y, blockWidth, blockHeight, 0, 1, 2, 3, colours);
        return true;
    }
    if (format == TextureFormat::ARGB32) {
        ReadFourByteBlock(data, width, x, y, blockWidth, blockHeight, 1, 2, 3, 0, colours);
        return true;
    }
    if (format == TextureFormat::BGRA32) {
        ReadFourByteBlock(data, width, x, y, blockWidth, blockHeight, 2, 1, 0, 3, colours);
        return true;
    }
    for (int32_t row = 0; row < blockHeight; ++row)
        for (int32_t column = 0; column < blockWidth; ++column)
            colours[int64_t(row) * blockWidth + column] = ToFloats(ReadPixel(data, width, format, x + column, y + row));
    return true;
}

// Every test comes before the first write, so a false result leaves the image unchanged.
bool SetImagePixelBlock(uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t x, int32_t y,
                        int32_t blockWidth, int32_t blockHeight, int32_t colourCount, const ColorRGBA* colours)
{
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(kUnsupportedWrite);
        return false;
    }
    if (blockWidth <= 0 || blockHeight <= 0)
    {
        ErrorString(kSizesNotPositive);
        return false;
    }
    // Multiplied in 64 bits: a block of 65536 x 65536 needs 2^32 colours, more than 32 bits can
    // hold. Extra colours are allowed and ignored.
    if (int64_t(colourCount) < int64_t(blockWidth) * blockHeight)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    if (!CheckRectangle(width, height, x, y, blockWidth, blockHeight, false))
        return false;
    if (!WritesPixels(format))
    {
        ErrorString(kUnsupportedWrite);
        return false;
    }
    if (data == nullptr || colours == nullptr)
        return false;
    const int64_t bytesPerPixel = TextureFormatBytesPerPixel(format);
    for (int32_t row = 0; row < blockHeight; ++row)
    {
        uint8_t* p = data + ((int64_t(y) + row) * width + x) * bytesPerPixel;
        const ColorRGBA* c = colours + int64_t(row) * blockWidth;
        for (int32_t column = 0; column < blockWidth; ++column, p += bytesPerPixel)
            WritePixel(p, format, c[column]);
    }
    return true;
}

void SetImagePixel(uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t x, int32_t y, bool clamp,
                   const ColorRGBA& colour)
{
    if (!HasPixels(data, width, height))
        return;
    // Counts pixels rather than bytes; the switch scales it by the size of the format's pixel.
    const int64_t index = int64_t(ResolveCoordinate(y, height, clamp)) * width + ResolveCoordinate(x, width, clamp);
    // One switch picks the pixel's size and its conversion.
    switch (format)
    {
    case TextureFormat::Alpha8:
        WritePixel(data + index, format, colour);
        return;
    case TextureFormat::RGB565:
        WritePixel(data + index * 2, format, colour);
        return;
    case TextureFormat::RGB24:
        WritePixel(data + index * 3, format, colour);
        return;
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:
        WritePixel(data + index * 4, format, colour);
        return;
    default:
        ErrorString(kUnsupportedWrite);
        return;
    }
}

// Goes through GetRow instead of assuming packed rows, so it also suits images whose rows are
// further apart than their pixels need.
void SetImagePixel(const PixelImageRef& image, int32_t x, int32_t y, bool clamp, const ColorRGBA& colour)
{
    if (image.IsEmpty())
        return;
    if (!WritesPixels(image.GetFormat()))
    {
        ErrorString(kUnsupportedWrite);
        return;
    }
    const int32_t px = ResolveCoordinate(x, image.GetWidth(), clamp);
    const int32_t py = ResolveCoordinate(y, image.GetHeight(), clamp);
    WritePixel(image.GetRow(py) + int64_t(px) * TextureFormatBytesPerPixel(image.GetFormat()), image.GetFormat(),
               colour);
}
