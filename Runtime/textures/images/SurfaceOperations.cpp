/*
 * Clears, flips and pastes pixel surfaces. Clearing turns the colour into one mask and value pair
 * for the layout and applies it to each pixel with a loop chosen by pixel size. Flipping swaps
 * rows from the outside in, and pasting cuts both surfaces down to their overlap and leaves
 * conversion to BlitPixels. The surface structs are copied or read, while the pixels they point to
 * are changed.
 */
#include "Runtime/textures/images/SurfaceOperations.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/textures/images/BlitPixels.h"
#include "Runtime/textures/images/PixelConverter.h"

namespace {

// The flagged bits of a pixel and the value they take.
struct ClearPattern {
    uint32_t mask;
    uint32_t value;
};

// The clear colour arranges its channels as a 32-bit ARGB pixel (bytes B, G, R, A).
constexpr uint32_t kColourRed = 0x00FF0000u, kColourGreen = 0x0000FF00u, kColourBlue = 0x000000FFu,
                   kColourAlpha = 0xFF000000u;

// The value holds all channels whatever the flags say; the mask alone selects what is written, and
// FillRows combines the two.
ClearPattern MakeClearPattern(const PixelFormatDesc& format, uint32_t colour, int32_t flags)
{
    const bool colourBits = (flags & kClearColour) != 0;
    const bool alphaBits = (flags & kClearAlpha) != 0;
    ClearPattern pattern;
    // Alpha 0x80 sits in the colour as 0x80000000; lined up with a 4-bit mask of 0xF000 it becomes
    // 0x8000. A layout's alphaMask may be 0, in which case the alpha part of the mask is empty as
    // well.
    const uint32_t alpha = AlignChannel(kColourAlpha, format.alphaMask).Apply(colour);
    if (format.IsSingleChannel())
    {
        pattern.mask = (colourBits ? format.blueMask : 0) | (alphaBits ? format.alphaMask : 0);
        // Each table entry holds a channel's weighted share, so adding three lookups gives the
        // luminance without multiplying. The sum is then aligned as an 8-bit channel (mask 0xFF).
        const uint32_t luminance = uint32_t(LuminanceWeightTable[(colour >> 16) & 0xFF].red) +
                                   LuminanceWeightTable[(colour >> 8) & 0xFF].green +
                                   LuminanceWeightTable[colour & 0xFF].blue;
        pattern.value = AlignChannel(0xFF, format.blueMask).Apply(luminance) | alpha;
        return pattern;
    }
    pattern.mask = (colourBits ? format.redMask | format.greenMask | format.blueMask : 0) |
                   (alphaBits ? format.alphaMask : 0);
    pattern.value = AlignChannel(kColourRed, format.redMask).Apply(colour) |
                    AlignChannel(kColourGreen, format.greenMask).Apply(colour) |
                    AlignChannel(kColourBlue, format.blueMask).Apply(colour) | alpha;
    return pattern;
}

template <int Bytes>
void FillRows(const BlitSurface& surface, ClearPattern pattern)
{
    const uint32_t keep = ~pattern.mask;
    // Masking the value keeps unflagged channels out of the OR. Clearing only alpha in ARGB32 has
    // mask 0x000000FF, so the upper three bytes come through unchanged.
    const uint32_t set = pattern.value & pattern.mask;
    for (int32_t y = 0; y < surface.height; ++y)
    {
        uint8_t* p = surface.Row(y);
        for (int32_t x = 0; x < surface.width; ++x, p += Bytes)
        {
            // Copying exactly Bytes bytes matters for 3-byte pixels: a 4-byte access would touch
            // the next pixel, or run past the end at the last one. The zero fills the byte not
            // read.
            uint32_t pixel = 0;
            std::memcpy(&pixel, p, Bytes);  // little-endian: the low Bytes bytes
            pixel = (pixel & keep) | set;
            std::memcpy(p, &pixel, Bytes);
        }
    }
}

}  // namespace

void ClearSurface(const BlitSurface& surface, uint32_t colour, int32_t flags)
{
    // This test comes before the one for emptiness, so an empty surface with a non-integer layout
    // still logs the error.
    if (!surface.format.IsInteger())
    {
        ErrorString("Clearing float images not supported in player");
        return;
    }
    // Pattern and pixel are 32-bit words, so wider layouts cannot be handled.
    if (surface.IsEmpty() || surface.format.BitsPerPixel() > 32)
        return;
    const ClearPattern pattern = MakeClearPattern(surface.format, colour, flags);
    // The pixel size becomes a template argument, which gives the copies in the inner loop a fixed
    // length.
    switch (surface.format.BytesPerPixel())
    {
    case 1:
        return FillRows<1>(surface, pattern);
    case 2:
        return FillRows<2>(surface, pattern);
    case 3:
        return FillRows<3>(surface, pattern);
    case 4:
        return FillRows<4>(surface, pattern);
    default:
        return;
    }
}

void FlipSurfaceY(const BlitSurface& surface)
{
    if (surface.IsEmpty())
        return;
    const PixelFormatDesc& format = surface.format;
    const int64_t bytesPerPixel = format.BytesPerPixel();
    const bool integer = format.IsInteger() && bytesPerPixel >= 1 && bytesPerPixel <= 4;
    if (!integer && !format.IsHalf() && !format.IsFloat())
        return;
    // Half and float rows swap whole 16- or 32-bit units; a byte swap of those
    // units is the same swap.
    int64_t rowBytes = int64_t(surface.width) * bytesPerPixel;
    // Drops a trailing part of a unit, if the layout's pixel size leaves one; for 8-byte half
    // pixels the remainder is 0.
    if (!integer)
        rowBytes -= rowBytes % (format.IsHalf() ? 2 : 4);
    // With height 5, rows 0 and 4 swap, then 1 and 3, and row 2 stays. Bytes between the end of
    // the pixels and the next row are not moved.
    for (int64_t top = 0, bottom = surface.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(surface.Row(top), surface.Row(top) + rowBytes, surface.Row(bottom));
}

void PasteSurface(const BlitSurface& destination, int32_t x, int32_t y, const BlitSurface& source)
{
    PixelRect overlap;
    // An 8 x 8 destination and a 4 x 4 source at (-1, 6) overlap in {0, 6, 3, 2}. The copy then
    // starts at row 0, column 1 of the source.
    if (!IntersectPixelRects({0, 0, destination.width, destination.height}, {x, y, source.width, source.height},
                             overlap))
        return;
    // Both copies get the overlap's size, so no scaling arises; the row strides stay those of the
    // full surfaces.
    BlitSurface to = destination;
    to.width = overlap.width;
    to.height = overlap.height;
    to.data = destination.data + int64_t(overlap.y) * destination.rowBytes +
              int64_t(overlap.x) * destination.format.BytesPerPixel();
    BlitSurface from = source;
    from.width = overlap.width;
    from.height = overlap.height;
    from.data = source.data + (int64_t(overlap.y) - y) * source.rowBytes +
                (int64_t(overlap.x) - x) * source.format.BytesPerPixel();
    BlitPixels(to, from, kBlitCopy);
}

bool IntersectPixelRects(const PixelRect& a, const PixelRect& b, PixelRect& result)
{
    const int64_t ax = a.x, ay = a.y, aRight = ax + a.width, aTop = ay + a.height;
    const int64_t bx = b.x, by = b.y, bRight = bx + b.width, bTop = by + b.height;
    // Touching edges do not count: a rectangle ending at 4 and one starting at 4 fail aRight > bx.
    if (!(aRight > bx && aTop > by && ax <= bRight - 1 && ay <= bTop - 1))
        return false;
    const int64_t x0 = std::max(ax, bx), y0 = std::max(ay, by);
    const int64_t x1 = std::min(aRight, bRight) - 1, y1 = std::min(aTop, bTop) - 1;
    // Catches empty rectangles that pass the first test. Width 0 at x 5 inside 0..10 gives x0 5
    // and x1 4.
    if (x1 < x0 || y1 < y0)
        return false;
    result = {int32_t(x0), int32_t(y0), int32_t(x1 - x0 + 1), int32_t(y1 - y0 + 1)};
    return true;
}
