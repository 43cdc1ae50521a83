/*
 * Converts and scales pixels when a half or float layout is involved. BlitFloatPixels picks one of
 * six routes from which side is integer and whether a resize is wanted. The routes without a
 * resize walk the top-left overlap channel by channel; integer layouts outside kByteLayouts pass
 * through a 32-bit temporary and BlitPixels. The resizing routes filter only between equal 128-bit
 * float layouts, so an integer side is converted before or after the filter.
 */
#include "Runtime/textures/images/BlitFloatPixels.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/textures/images/BlitPositions.h"
#include "Runtime/textures/images/HalfFloatConversion.h"

namespace {

constexpr const char* kOnlyRGBAFloat = "Bilinear floating-point blitter is only supported for RGBA float formats";
constexpr const char* kDifferentFormats = "Bilinear floating-point blitter is not supported for different pixel formats";
// 1/255 as a float. The product for byte 255 rounds to exactly 1.0, so a full channel stays full.
constexpr float kByteToUnit = 0.003921569f;

// The integer layouts that convert to and from half and float directly.
struct ByteLayout {
    uint32_t bits, red, green, blue, alpha;
};
constexpr ByteLayout kByteLayouts[] = {
    {32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000},  // bytes B, G, R, A
    {32, 0x00FF00, 0xFF0000, 0xFF000000, 0x0000FF},  // bytes A, R, G, B
    {24, 0xFF0000, 0x00FF00, 0x0000FF, 0},           // bytes B, G, R
    {24, 0x0000FF, 0x00FF00, 0xFF0000, 0},           // bytes R, G, B
};

bool IsByteLayout(const PixelFormatDesc& desc)
{
    for (const ByteLayout& l : kByteLayouts)
    {
        // The whole flags word must match, so a layout with the same masks but one more flag is
        // not taken as plain bytes and goes through the temporary instead.
        if (desc.flags == (l.bits | kPixelFormatInteger | kPixelFormatFromMasks) && desc.redMask == l.red &&
            desc.greenMask == l.green && desc.blueMask == l.blue && desc.alphaMask == l.alpha)
            return true;
    }
    return false;
}

// The layout of the integer temporaries. Each of its four channels fills a whole byte, which
// ByteLayoutToFloat and FloatToByteLayout need because they address channels by byte.
PixelFormatDesc Argb32Layout()
{
    const ByteLayout& l = kByteLayouts[0];
    return MakePixelFormatDesc(l.bits, l.red, l.green, l.blue, l.alpha, kPixelFormatInteger);
}

// The index of the highest set bit: 0xFF0000 gives 23, which lies in byte 23 / 8 = 2. A zero mask
// gives -1, so callers test the mask before using the result.
int TopBit(uint32_t mask)
{
    return 31 - std::countl_zero(mask);
}

// The channels of a layout in the order red, green, blue, alpha.
void ChannelMasks(const PixelFormatDesc& desc, uint32_t masks[4])
{
    masks[0] = desc.redMask;
    masks[1] = desc.greenMask;
    masks[2] = desc.blueMask;
    masks[3] = desc.alphaMask;
}

// Half and float channels name their element by their mask's bit; every such
// element must lie inside the pixel.
bool HasSoundElements(const PixelFormatDesc& desc)
{
    const int elementBytes = desc.IsFloat() ? 4 : 2;
    uint32_t masks[4];
    ChannelMasks(desc, masks);
    for (uint32_t mask : masks)
    {
        // In a 16-byte float pixel a mask of 8 has top bit 3 and ends at (3 + 1) * 4 = 16, which
        // fits; a mask of 16 would end at 20 and is refused.
        if (mask != 0 && (TopBit(mask) + 1) * elementBytes > desc.BytesPerPixel())
            return false;
    }
    return true;
}

// Checked for both sides before any route is chosen, since the element reads and writes below do
// no bounds checks of their own.
bool IsConvertibleLayout(const PixelFormatDesc& desc)
{
    if (desc.IsInteger())
        return desc.BitsPerPixel() <= 32 && desc.BytesPerPixel() >= 1 && desc.BytesPerPixel() <= 4;
    return (desc.IsHalf() || desc.IsFloat()) && HasSoundElements(desc);
}

float ReadElement(const uint8_t* pixel, int element, bool half)
{
    if (half)
    {
        uint16_t h;
        // Copied with memcpy because a pixel's address need not be aligned for its element type.
        std::memcpy(&h, pixel + element * 2, 2);
        return HalfToFloat(h);
    }
    float f;
    std::memcpy(&f, pixel + element * 4, 4);
    return f;
}

void WriteElement(uint8_t* pixel, int element, bool half, float value)
{
    if (half)
    {
        const uint16_t h = FloatToHalf(value);
        std::memcpy(pixel + element * 2, &h, 2);
    }
    else
        std::memcpy(pixel + element * 4, &value, 4);
}

uint8_t UnitToByte(float x)
{
    if (!(x > 0.0f))  // negative, zero and NaN
        return 0;
    if (x > 1.0f)
        return 255;
    // Rounds to nearest, which undoes the scaling by kByteToUnit: byte 128 becomes about 0.50196,
    // then 128.5 after the added half, and truncates back to 128.
    return uint8_t(x * 255.0f + 0.5f);
}

// Calls visit(destinationPixel, sourcePixel) over the top-left overlap.
template <class Visit>
void ForEachOverlapPixel(const BlitSurface& destination, const BlitSurface& source, Visit visit)
{
    const int32_t width = std::min(destination.width, source.width);
    const int32_t height = std::min(destination.height, source.height);
    // Kept in 64 bits so that the column offsets x * bytes cannot overflow int32 on very wide
    // rows.
    const int64_t destinationBytes = destination.format.BytesPerPixel();
    const int64_t sourceBytes = source.format.BytesPerPixel();
    for (int32_t y = 0; y < height; ++y)
    {
        uint8_t* d = destination.data + int64_t(y) * destination.rowBytes;
        const uint8_t* s = source.data + int64_t(y) * source.rowBytes;
        for (int32_t x = 0; x < width; ++x)
            visit(d + x * destinationBytes, s + x * sourceBytes);
    }
}

// Needs source masks that each cover one whole byte. A mask's top bit names a byte on the source
// side (top bit / 8) but a half or float element on the destination side.
void ByteLayoutToFloat(const BlitSurface& destination, const BlitSurface& source)
{
    uint32_t sourceMasks[4], destinationMasks[4];
    ChannelMasks(source.format, sourceMasks);
    ChannelMasks(destination.format, destinationMasks);
    const bool half = destination.format.IsHalf();
    ForEachOverlapPixel(destination, source, [&](uint8_t* d, const uint8_t* s) {
        for (int c = 0; c < 4; ++c)
        {
            // A channel the destination lacks is skipped, so nothing is written for it.
            if (destinationMasks[c] == 0)
                continue;
            // A channel missing from the source reads as 255, so a 24-bit source gets alpha 1.0;
            // any missing colour becomes 1.0 too.
            const uint8_t byte = sourceMasks[c] != 0 ? s[TopBit(sourceMasks[c]) / 8] : 255;
            WriteElement(d, TopBit(destinationMasks[c]), half, float(byte) * kByteToUnit);
        }
    });
}

// The reverse of ByteLayoutToFloat, with elements on the source side and bytes on the destination
// side. UnitToByte clamps, so values below 0 or above 1 do not survive: 2.5 is stored as 255.
void FloatToByteLayout(const BlitSurface& destination, const BlitSurface& source)
{
    uint32_t sourceMasks[4], destinationMasks[4];
    ChannelMasks(source.format, sourceMasks);
    ChannelMasks(destination.format, destinationMasks);
    const bool half = source.format.IsHalf();
    ForEachOverlapPixel(destination, source, [&](uint8_t* d, const uint8_t* s) {
        for (int c = 0; c < 4; ++c)
        {
            if (destinationMasks[c] == 0)
                continue;
            const uint8_t byte = sourceMasks[c] != 0 ? UnitToByte(ReadElement(s, TopBit(sourceMasks[c]), half)) : 255;
            d[TopBit(destinationMasks[c]) / 8] = byte;
        }
    });
}

void IntegerToFloat(const BlitSurface& destination, const BlitSurface& source)
{
    if (IsByteLayout(source.format))
    {
        ByteLayoutToFloat(destination, source);
        return;
    }
    // Other integer layouts are first brought to whole bytes. The temporary has the full source
    // size, so the overlap with the destination is still settled by the last step.
    OwnedBlitSurface temporary(source.width, source.height, Argb32Layout());
    if (!temporary.IsValid())
        return;
    // Both layouts are integer here, so BlitPixels does not call back into BlitFloatPixels.
    BlitPixels(temporary.Surface(), source, kBlitCopy);
    ByteLayoutToFloat(destination, temporary.Surface());
}

void FloatToInteger(const BlitSurface& destination, const BlitSurface& source)
{
    if (IsByteLayout(destination.format))
    {
        FloatToByteLayout(destination, source);
        return;
    }
    // The temporary covers the overlap only, so nothing unwritten reaches the destination.
    OwnedBlitSurface temporary(std::min(destination.width, source.width), std::min(destination.height, source.height),
                               Argb32Layout());
    if (!temporary.IsValid())
        return;
    FloatToByteLayout(temporary.Surface(), source);
    BlitPixels(destination, temporary.Surface(), kBlitCopy);
}

// Handles half and float in either direction, and reorders channels when the masks differ. Nothing
// is clamped here, so negative values and values above 1 are passed on; a channel missing from the
// source becomes 1.0.
void FloatToFloat(const BlitSurface& destination, const BlitSurface& source)
{
    uint32_t sourceMasks[4], destinationMasks[4];
    ChannelMasks(source.format, sourceMasks);
    ChannelMasks(destination.format, destinationMasks);
    const bool sourceHalf = source.format.IsHalf();
    const bool destinationHalf = destination.format.IsHalf();
    ForEachOverlapPixel(destination, source, [&](uint8_t* d, const uint8_t* s) {
        for (int c = 0; c < 4; ++c)
        {
            if (destinationMasks[c] == 0)
                continue;
            const float value = sourceMasks[c] != 0 ? ReadElement(s, TopBit(sourceMasks[c]), sourceHalf) : 1.0f;
            WriteElement(d, TopBit(destinationMasks[c]), destinationHalf, value);
        }
    });
}

struct Float4 {
    float v[4];
};

Float4 LoadFloat4(const uint8_t* p)
{
    Float4 f;
    std::memcpy(f.v, p, sizeof f.v);
    return f;
}

// The weights are 1 - t and t. Callers pass a 16-bit fraction over 65536, so t runs from 0 to just
// below 1, and for finite values t = 0 returns a.
Float4 Mix(const Float4& a, const Float4& b, float t)
{
    Float4 r;
    for (int k = 0; k < 4; ++k)
        r.v[k] = a.v[k] * (1.0f - t) + b.v[k] * t;
    return r;
}

// Bilinear scaling of a 128-bit float image; false (reported, nothing
// written) for other layouts.
bool ScaleFloatBilinear(const BlitSurface& destination, const BlitSurface& source)
{
    if (!PixelFormatDescEquals(destination.format, source.format))
    {
        ErrorString(kDifferentFormats);
        return false;
    }
    // The loads and stores below move 16 bytes per pixel, so a float layout with fewer bits must
    // be refused. Channel order does not matter, because both layouts are equal and the elements
    // are filtered alike.
    if (!source.format.IsFloat() || source.format.BitsPerPixel() != 128)
    {
        ErrorString(kOnlyRGBAFloat);
        return false;
    }
    constexpr int64_t kPixelBytes = 16;
    // Growing 2 columns to 4 gives start 0 and step (131072 - 65536) / 3 = 21845. The samples lie
    // at 0, 21845, 43690 and 65535, the last one just short of source column 1.
    const BlitPositions xs = BilinearBlitPositions(source.width, destination.width);
    const BlitPositions ys = BilinearBlitPositions(source.height, destination.height);
    const int64_t lastRow = source.height - 1;
    for (int32_t i = 0; i < destination.height; ++i)
    {
        // Never negative: growing starts at 0, and shrinking has a step of at least 0x10000, so
        // half of it minus 0x8000 is at least 0. For 3 rows to 2 the step is 98304 and the samples
        // lie at 16384 and 114688, rows 0.25 and 1.75.
        const int64_t y = ys.start + int64_t(i) * ys.step;
        const int64_t row = std::min<int64_t>(y >> 16, lastRow);
        const uint8_t* top = source.data + row * source.rowBytes;
        // The last row has none below it, so it is blended with itself.
        const uint8_t* bottom = row < lastRow ? top + source.rowBytes : top;
        const float fy = float(y & 0xFFFF) * (1.0f / 65536.0f);
        uint8_t* out = destination.data + int64_t(i) * destination.rowBytes;
        int64_t x = xs.start;
        for (int32_t j = 0; j < destination.width; ++j, x += xs.step)
        {
            const float fx = float(x & 0xFFFF) * (1.0f / 65536.0f);
            const int64_t at = (x >> 16) * kPixelBytes;
            // The right neighbour of the last column has weight zero: read the pixel itself.
            const int64_t next = (x & 0xFFFF) != 0 ? at + kPixelBytes : at;
            const Float4 upper = Mix(LoadFloat4(top + at), LoadFloat4(top + next), fx);
            const Float4 lower = Mix(LoadFloat4(bottom + at), LoadFloat4(bottom + next), fx);
            const Float4 result = Mix(upper, lower, fy);
            std::memcpy(out + j * kPixelBytes, result.v, kPixelBytes);
        }
    }
    return true;
}

// Converts first and filters second, as the filter takes only float. The temporary has the
// source's size and the destination's layout, which gives the filter the equal layouts it demands.
// A half destination is refused before anything is allocated.
void ScaleIntoFloat(const BlitSurface& destination, const BlitSurface& source)
{
    if (!destination.format.IsFloat())
    {
        ErrorString(kOnlyRGBAFloat);
        return;
    }
    OwnedBlitSurface temporary(source.width, source.height, destination.format);
    if (!temporary.IsValid())
        return;
    IntegerToFloat(temporary.Surface(), source);
    ScaleFloatBilinear(destination, temporary.Surface());
}

// Filters first, at the destination's size and in the source's layout, so that rounding to
// integers happens once, on the finished values.
void ScaleFromFloat(const BlitSurface& destination, const BlitSurface& source)
{
    if (!source.format.IsFloat())
    {
        ErrorString(kOnlyRGBAFloat);
        return;
    }
    OwnedBlitSurface temporary(destination.width, destination.height, source.format);
    if (!temporary.IsValid())
        return;
    // A refused scale leaves the temporary unwritten, so it must not reach the destination.
    if (ScaleFloatBilinear(temporary.Surface(), source))
        FloatToInteger(destination, temporary.Surface());
}

void ScaleBetweenFloats(const BlitSurface& destination, const BlitSurface& source)
{
    // Two half layouts and a half-float mix differ only in the error reported. Float pairs go on
    // to the filter, which still checks that the layouts are equal and 128 bits wide.
    if (destination.format.IsHalf() && source.format.IsHalf())
        ErrorString(kOnlyRGBAFloat);
    else if (destination.format.IsHalf() != source.format.IsHalf())
        ErrorString(kDifferentFormats);
    else
        ScaleFloatBilinear(destination, source);
}

}  // namespace

void BlitFloatPixels(const BlitSurface& destination, const BlitSurface& source, BlitScaleMode mode)
{
    const bool sourceInteger = source.format.IsInteger();
    const bool destinationInteger = destination.format.IsInteger();
    if (!IsConvertibleLayout(source.format) || !IsConvertibleLayout(destination.format))
        return;
    // kBlitCopy never counts as a resize: an 8x8 source copied onto a 4x4 destination fills its 16
    // pixels from the top-left corner.
    const bool resize = (destination.width != source.width || destination.height != source.height) &&
                        (mode == kBlitPoint || mode == kBlitBilinear);
    if (sourceInteger)
        resize ? ScaleIntoFloat(destination, source) : IntegerToFloat(destination, source);
    else if (destinationInteger)
        resize ? ScaleFromFloat(destination, source) : FloatToInteger(destination, source);
    else
        resize ? ScaleBetweenFloats(destination, source) : FloatToFloat(destination, source);
}
