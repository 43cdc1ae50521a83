/*
 * Checks integer blits by comparing BlitPixels with slow, plainly written models of its rules.
 * AlignValue moves one channel between masks, and ReferencePixel builds a whole converted pixel
 * from it. Clearing the from-masks flag steers the same pixels through the general row functions,
 * so both paths can be checked against expected values. The bilinear tests carry their own models,
 * which combine a start and step in 16.16 fixed point with two truncating filter stages. The
 * remaining tests pin down hand-worked values, overlap copying, empty surfaces and widths above
 * 65535.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>

#include "Runtime/textures/images/BlitPixels.h"
#include "tests/textures/images/PixelLayouts.h"

using namespace PixelLayouts;

namespace {

// The channel alignment rule written out plainly: top bits lined up,
// narrowing drops low bits, widening leaves zeros.
uint32_t AlignValue(uint32_t pixel, uint32_t sourceMask, uint32_t destinationMask)
{
    // A missing channel contributes nothing. The early return also keeps zero away from
    // __builtin_clz, whose result is undefined for it.
    if (sourceMask == 0 || destinationMask == 0)
        return 0;
    // Each height is the position just above the mask's top bit. For 5-6-5 red (0xF800, height 16)
    // into 0x00FF0000 (height 24) the bits move up by 8, so 31 becomes 0xF8 with three zero low
    // bits.
    const int hs = 32 - __builtin_clz(sourceMask);
    const int hd = 32 - __builtin_clz(destinationMask);
    const uint64_t bits = pixel & sourceMask;
    const uint64_t moved = hd >= hs ? bits << (hd - hs) : bits >> (hs - hd);
    return uint32_t(moved) & destinationMask;
}

// Models one converted pixel; note that the destination layout comes before the source. A
// single-channel source feeds its blue mask to red, green and blue alike, and a source without
// alpha fills the destination's alpha bits.
uint32_t ReferencePixel(uint32_t pixel, const PixelFormatDesc& d, const PixelFormatDesc& s, bool replicateAlpha)
{
    const bool single = (s.flags & kPixelFormatSingleChannel) != 0;
    const uint32_t red = single ? s.blueMask : s.redMask;
    const uint32_t green = single ? s.blueMask : s.greenMask;
    uint32_t out = s.alphaMask == 0 ? d.alphaMask : 0;
    // Multiplying the alpha nibble by 0x11 copies it into both halves of the byte: 0x1 becomes
    // 0x11, where plain alignment would give 0x10. The colours are still only aligned.
    if (replicateAlpha)
        out |= ((pixel >> 12) & 0xF) * 0x11000000u;
    else
        out |= AlignValue(pixel, s.alphaMask, d.alphaMask);
    if (d.flags & kPixelFormatSingleChannel)
    {
        const float r = float(AlignValue(pixel, red, 0xFF)), g = float(AlignValue(pixel, green, 0xFF)),
                    b = float(AlignValue(pixel, s.blueMask, 0xFF));
        // Each product is truncated before the sum, so white gives 76 + 149 + 29 = 254 rather than
        // 255. Adding first and truncating once would not match.
        const uint32_t luminance = uint32_t(r * 0.299f) + uint32_t(g * 0.587f) + uint32_t(b * 0.114f);
        return out | AlignValue(luminance, 0xFF, d.blueMask);
    }
    return out | AlignValue(pixel, red, d.redMask) | AlignValue(pixel, green, d.greenMask) |
           AlignValue(pixel, s.blueMask, d.blueMask);
}

// The same layout without the from-masks bit: never a standard layout, so
// blits through it take the general row functions.
PixelFormatDesc WithoutFromMasksBit(PixelFormatDesc desc)
{
    desc.flags &= ~uint32_t(kPixelFormatFromMasks);
    return desc;
}

bool IsStandard(const PixelFormatDesc& desc)
{
    for (const PixelFormatDesc& s : {RGB565(), BGR24(), ARGB4444(), ARGB32()})
        if (PixelFormatDescEquals(desc, s))
            return true;
    return false;
}

void FillRandom(TestImage& image, std::mt19937& random)
{
    for (int y = 0; y < image.surface.height; ++y)
        for (int x = 0; x < image.surface.width; ++x)
            image.Set(x, y, random());
}

uint32_t PixelMask(const PixelFormatDesc& desc)
{
    // Shifting a 32-bit value by 32 is undefined, so full-width pixels need their own case. For 24
    // bits the shift gives 0xFFFFFF.
    return desc.BitsPerPixel() == 32 ? 0xFFFFFFFFu : (1u << desc.BitsPerPixel()) - 1;
}

}  // namespace

TEST(BlitPixels, EveryConversionFollowsTheChannelRules)
{
    const PixelFormatDesc layouts[] = {RGB565(), BGR24(), ARGB4444(), ARGB32(), RGB24(), RGBA32(), Alpha8(),
                                       Luminance8(),
                                       MakePixelFormatDesc(16, 0, 0, 0xFF, 0xFF00, kPixelFormatInteger | kPixelFormatSingleChannel)};
    // The fixed seed makes std::mt19937 repeat the same sequence, so a failing combination can be
    // reproduced.
    std::mt19937 random(7);
    for (const PixelFormatDesc& from : layouts)
        for (const PixelFormatDesc& to : layouts)
        {
            // Equal layouts are left out because the model does not describe a plain copy: it
            // would weigh a luminance of 255 down to 254.
            if (PixelFormatDescEquals(from, to))
                continue;
            const bool dedicated = IsStandard(from) && IsStandard(to);
            // This is the one pair whose dedicated conversion replicates alpha. The general path
            // for the same pair is checked below with replication off.
            const bool replicate = PixelFormatDescEquals(from, ARGB4444()) && PixelFormatDescEquals(to, ARGB32());
            for (const bool point : {false, true})
                for (const int width : {1, 5, 8, 19})
                    for (const int misalign : {0, 1, 2, 3})
                    {
                        SCOPED_TRACE(testing::Message() << std::hex << "from flags " << from.flags << " red " << from.redMask
                                                        << " to flags " << to.flags << " red " << to.redMask << std::dec
                                                        << (point ? " point" : "") << " width " << width << " misalign "
                                                        << misalign);
                        // Point mode shrinks an odd width, 5 from 11 for example, and 3 rows to 2,
                        // so the sampling positions have fractions. Copy mode uses equal sizes.
                        const int sourceWidth = point ? width * 2 + 1 : width;
                        TestImage source(sourceWidth, 3, from, misalign, (misalign * 3) % 4);
                        FillRandom(source, random);
                        // The row padding of 4 - misalign is 4 down to 1 bytes, never 0, so the
                        // check after each row always has bytes to look at.
                        TestImage destination(width, point ? 2 : 3, to, 4 - misalign, misalign);
                        TestImage general(width, point ? 2 : 3, WithoutFromMasksBit(to), 4 - misalign, misalign);
                        BlitPixels(destination.surface, source.surface, point ? kBlitPoint : kBlitCopy);
                        TestImage generalSource(sourceWidth, 3, WithoutFromMasksBit(from), misalign, (misalign * 3) % 4);
                        // Both source images share size, padding and offset, so the whole byte
                        // buffer can be copied over. The two blits then differ only in the layout
                        // flags.
                        generalSource.bytes = source.bytes;
                        BlitPixels(general.surface, generalSource.surface, point ? kBlitPoint : kBlitCopy);

                        const int64_t xStep = (int64_t(sourceWidth) << 16) / width, yStep = (int64_t(3) << 16) / 2;
                        for (int y = 0; y < destination.surface.height; ++y)
                            for (int x = 0; x < width; ++x)
                            {
                                // Sampling starts half a step in. For 3 rows to 2 the step is 1.5,
                                // so the positions are 0.75 and 2.25 and rows 0 and 2 are taken.
                                const int sx = point ? int((xStep / 2 + x * xStep) >> 16) : x;
                                const int sy = point ? int((yStep / 2 + y * yStep) >> 16) : y;
                                const uint32_t pixel = source.Get(sx, sy) & PixelMask(from);
                                const uint32_t got = destination.Get(x, y) & PixelMask(to);
                                ASSERT_EQ(got, ReferencePixel(pixel, to, from, dedicated && replicate)) << x << "," << y;
                                ASSERT_EQ(general.Get(x, y) & PixelMask(to), ReferencePixel(pixel, to, from, false));
                            }
                        // Nothing beyond each row's pixels changes.
                        for (int y = 0; y < destination.surface.height; ++y)
                            for (int b = width * to.BytesPerPixel(); b < destination.surface.rowBytes; ++b)
                                ASSERT_EQ(destination.Pixel(0, y)[b], 0xEE);
                    }
        }
}

TEST(BlitPixels, ChannelWidthsAlphaAndLuminance)
{
    struct Case {
        PixelFormatDesc from, to;
        uint32_t pixel, expected;
    };
    // The cases pin the model to literal numbers. In the first, white in 5-6-5 widens to F8, FC,
    // F8 because red and blue have 5 bits and green 6. In the luminance cases pure red keeps only
    // its own share, 255 x 0.299 = 76.
    const Case cases[] = {
        {RGB565(), ARGB32(), 0xFFFF, 0xFFF8FCF8},        // low bits zero, alpha filled
        {ARGB4444(), ARGB32(), 0xF000, 0xFF000000},      // alpha replicated
        {ARGB4444(), RGBA32(), 0xF000, 0xF0000000},      // another byte order: the general rule
        {ARGB4444(), ARGB32(), 0x1234, 0x11203040},
        {ARGB32(), ARGB4444(), 0x8FFFFFFF, 0x8FFF},      // top four bits of alpha
        {ARGB32(), Luminance8(), 0xFFFFFFFF, 254},
        {ARGB32(), Luminance8(), 0x00FF0000, 76},
        {Alpha8(), ARGB32(), 0x7B, 0x7B000000},          // black, with the alpha
        {BGR24(), Alpha8(), 0x123456, 0xFF},             // no alpha: opaque
        {Luminance8(), ARGB32(), 0x9A, 0xFF9A9A9A},      // one value feeds every colour channel
    };
    for (const Case& c : cases)
    {
        TestImage source(1, 1, c.from);
        source.Set(0, 0, c.pixel);
        TestImage destination(1, 1, c.to);
        BlitPixels(destination.surface, source.surface, kBlitCopy);
        EXPECT_EQ(destination.Get(0, 0) & PixelMask(c.to), c.expected) << std::hex << c.pixel;
    }
}

TEST(BlitPixels, SameLayoutCopiesTheOverlapAndIgnoresTheMode)
{
    for (const PixelFormatDesc& target : {ARGB32(), RGB565()})
    {
        // A 3 x 3 source and a 5 x 2 destination overlap in 3 x 2 pixels, so each is larger in one
        // direction. Columns 3 and 4 must keep the 0xEE fill.
        TestImage source(3, 3, ARGB32(), 4);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                source.Set(x, y, 0xFF000000u | uint32_t(y * 16 + x) << 16);
        TestImage destination(5, 2, target);
        const std::vector<uint8_t> before = destination.bytes;
        BlitPixels(destination.surface, source.surface, kBlitCopy);
        TestImage expected(5, 2, target);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 5; ++x)
            {
                if (x < 3)
                    EXPECT_EQ(destination.Get(x, y), ReferencePixel(source.Get(x, y), target, ARGB32(), false));
                else
                    EXPECT_EQ(destination.Get(x, y) & PixelMask(target), 0xEEEEEEEEu & PixelMask(target));
            }
    }
    TestImage a(2, 2, RGB565()), b(2, 2, RGB565());
    a.Set(1, 1, 0xBEEF);
    // With equal sizes and layouts, each mode has to reproduce the source byte for byte.
    for (BlitScaleMode mode : {kBlitCopy, kBlitPoint, kBlitBilinear})
    {
        BlitPixels(b.surface, a.surface, mode);
        EXPECT_EQ(b.bytes, a.bytes);
    }
}

TEST(BlitPixels, PointSamplingTakesTheSpanCentres)
{
    TestImage source(3, 1, ARGB32());
    for (int x = 0; x < 3; ++x)
        source.Set(x, 0, 0x11111111u * uint32_t(x + 1));
    TestImage destination(2, 1, ARGB32());
    // The step is 3 / 2 = 1.5 and the start 0.75, so the samples fall at 0.75 and 2.25: pixels 0
    // and 2.
    BlitPixels(destination.surface, source.surface, kBlitPoint);
    EXPECT_EQ(destination.Get(0, 0), 0x11111111u);
    EXPECT_EQ(destination.Get(1, 0), 0x33333333u);

    // Between layouts a bilinear request samples by point.
    TestImage other(2, 1, RGBA32());
    // The four bytes of each source pixel are equal, so reordering channels does not alter them,
    // and the expected values show which pixel was picked. Filtering would have blended neighbours
    // instead.
    BlitPixels(other.surface, source.surface, kBlitBilinear);
    EXPECT_EQ(other.Get(0, 0), 0x11111111u);
    EXPECT_EQ(other.Get(1, 0), 0x33333333u);
}

TEST(BlitPixels, GeneralBilinearSamplesAtSixteenBitPositions)
{
    // Upscaling 2 to 4 samples at 0, 0x5555, 0xAAAA and 0xFFFF.
    TestImage source(2, 1, Luminance8());
    source.Set(0, 0, 0);
    source.Set(1, 0, 255);
    TestImage destination(4, 3, Luminance8());
    BlitPixels(destination.surface, source.surface, kBlitBilinear);
    for (int y = 0; y < 3; ++y)  // a one-row source is its own next row
    {
        EXPECT_EQ(destination.Get(0, y) & 0xFF, 0u);
        // The filter truncates: 255 x 0x5555 / 65536 = 84.998 gives 84, and 0xFFFF gives 254, so
        // the far pixel's full value is not reached.
        EXPECT_EQ(destination.Get(1, y) & 0xFF, 84u);
        EXPECT_EQ(destination.Get(2, y) & 0xFF, 169u);
        EXPECT_EQ(destination.Get(3, y) & 0xFF, 254u);
    }
    // Downscaling 4 to 2 samples at 0.5 and 2.5.
    TestImage wide(4, 1, RGBA32());
    const uint32_t values[4] = {0, 100, 200, 50};
    for (int x = 0; x < 4; ++x)
        wide.Set(x, 0, values[x] * 0x01010101u);
    TestImage narrow(2, 1, RGBA32());
    BlitPixels(narrow.surface, wide.surface, kBlitBilinear);
    // The shrink step is 2 and the start is half a step less half a pixel, 0.5. That averages 0
    // with 100 and, at 2.5, 200 with 50.
    EXPECT_EQ(narrow.Get(0, 0), 50u * 0x01010101u);
    EXPECT_EQ(narrow.Get(1, 0), 125u * 0x01010101u);
}

TEST(BlitPixels, DedicatedBilinearFiltersAtEachChannelsWidth)
{
    // RGB 5-6-5 with 5-bit weights: red 0 to 31 over 4 pixels gives 0, 9, 20, 30.
    TestImage source(2, 1, RGB565());
    source.Set(0, 0, 0);
    source.Set(1, 0, 0xF800);
    TestImage destination(4, 1, RGB565());
    BlitPixels(destination.surface, source.surface, kBlitBilinear);
    // The weights are the top 5 bits of the fraction. 0x5555 gives 10, and 31 x 10 / 32 = 9.7
    // truncates to 9; 0xAAAA gives 21 and so 20.
    const uint32_t reds[4] = {0, 9, 20, 30};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(destination.Get(x, 0), reds[x] << 11) << x;

    // 32-bit ARGB with 8-bit weights, 2 x 2 down to 1 x 1: the average of each channel.
    TestImage square(2, 2, ARGB32());
    square.Set(0, 0, 0x00000000);
    square.Set(1, 0, 0xFF0000FF);
    square.Set(0, 1, 0x00FF00FF);
    square.Set(1, 1, 0xFFFFFF01);
    TestImage one(1, 1, ARGB32());
    BlitPixels(one.surface, square.surface, kBlitBilinear);
    // The sample lies at 0.5, 0.5, so both weights are 128 of 256. Green shows the two
    // truncations: its top row gives 0, its bottom row 127, and their average 63.5 becomes 0x3F.
    EXPECT_EQ(one.Get(0, 0), 0x7F7F3F7Fu);

    // ARGB 4-4-4-4 with 4-bit weights, 24-bit B, G, R with 8-bit weights.
    TestImage nibbles(2, 1, ARGB4444());
    nibbles.Set(0, 0, 0x0000);
    nibbles.Set(1, 0, 0xFFFF);
    TestImage nibblesOut(4, 1, ARGB4444());
    BlitPixels(nibblesOut.surface, nibbles.surface, kBlitBilinear);
    EXPECT_EQ(nibblesOut.Get(1, 0), 0x4444u);  // 15 x 5 / 16
    EXPECT_EQ(nibblesOut.Get(3, 0), 0xEEEEu);  // 15 x 15 / 16
    TestImage bytes(2, 1, BGR24());
    bytes.Set(0, 0, 0x000000);
    bytes.Set(1, 0, 0xFFFFFF);
    TestImage bytesOut(4, 1, BGR24());
    BlitPixels(bytesOut.surface, bytes.surface, kBlitBilinear);
    // The 8-bit weight is 0x55 = 85, and 255 x 85 / 256 = 84.7 truncates to 0x54.
    EXPECT_EQ(bytesOut.Get(1, 0) & 0xFFFFFF, 0x545454u);
    EXPECT_EQ(bytesOut.Get(3, 0) & 0xFFFFFF, 0xFEFEFEu);
}

TEST(BlitPixels, DedicatedBilinearOf32BitARGBMatchesItsRuleAtAnySize)
{
    // Each 8-bit channel in two truncating stages with 8-bit weights.
    auto reference = [](TestImage& source, int64_t x, int64_t y, int channel) {
        const int64_t lastRow = source.surface.height - 1;
        const int64_t row = std::min<int64_t>(y >> 16, lastRow), next = row < lastRow ? row + 1 : row;
        // The right neighbour is used only when there is a fraction. A position exactly on the
        // last column would otherwise read one pixel past the row.
        const int column = int(x >> 16), right = (x & 0xFFFF) != 0 ? column + 1 : column;
        const uint32_t wx = uint32_t(x & 0xFFFF) >> 8, wy = uint32_t(y & 0xFFFF) >> 8;
        auto at = [&](int cx, int64_t cy) { return (source.Get(cx, int(cy)) >> (channel * 8)) & 0xFF; };
        // Each row is blended and truncated first, and the two results are blended after that.
        // Merging both stages into one product would keep low bits that this rule drops.
        const uint32_t top = (at(column, row) * (256 - wx) + at(right, row) * wx) >> 8;
        const uint32_t bottom = (at(column, next) * (256 - wx) + at(right, next) * wx) >> 8;
        return (top * (256 - wy) + bottom * wy) >> 8;
    };
    auto positions = [](int64_t from, int64_t to) -> std::pair<int64_t, int64_t> {
        // Shrinking centres each sample in its span of source pixels: 4 to 2 gives start 0x8000
        // and step 0x20000. Otherwise the ends are lined up: 2 to 4 gives start 0 and step 0x5555.
        // The std::max avoids dividing by zero when one pixel maps to one.
        if (to < from)
            return {((from << 16) / to >> 1) - 0x8000, (from << 16) / to};
        return {0, ((from << 16) - 0x10000) / std::max<int64_t>(to - 1, 1)};
    };
    std::mt19937 random(11);
    // Each entry is source width, source height, destination width, destination height. The set
    // has growth, shrinking, a single source row and a reduction to one pixel.
    const int sizes[][4] = {{7, 5, 12, 9}, {13, 11, 5, 4}, {9, 1, 17, 3}, {2, 2, 1, 1}};
    for (const auto& size : sizes)
    {
        TestImage source(size[0], size[1], ARGB32(), 4);
        FillRandom(source, random);
        TestImage destination(size[2], size[3], ARGB32(), 8);
        BlitPixels(destination.surface, source.surface, kBlitBilinear);
        const auto [xStart, xStep] = positions(size[0], size[2]);
        const auto [yStart, yStep] = positions(size[1], size[3]);
        for (int y = 0; y < size[3]; ++y)
            for (int x = 0; x < size[2]; ++x)
                for (int channel = 0; channel < 4; ++channel)
                    ASSERT_EQ((destination.Get(x, y) >> (channel * 8)) & 0xFF,
                              reference(source, xStart + x * xStep, yStart + y * yStep, channel))
                        << size[0] << "x" << size[1] << " to " << size[2] << "x" << size[3] << " at " << x << "," << y;
    }
}

TEST(BlitPixels, GeneralBilinearMatchesItsRuleAtAnySize)
{
    // Each channel aligned to 8 bits, filtered in two truncating stages with
    // 16-bit weights and aligned back; bits outside every channel are 0.
    auto reference = [](TestImage& source, int64_t x, int64_t y) {
        const PixelFormatDesc& f = source.surface.format;
        const int64_t lastRow = source.surface.height - 1;
        const int64_t row = std::min<int64_t>(y >> 16, lastRow), next = row < lastRow ? row + 1 : row;
        const int column = int(x >> 16), right = (x & 0xFFFF) != 0 ? column + 1 : column;
        const uint32_t fx = uint32_t(x & 0xFFFF), fy = uint32_t(y & 0xFFFF);
        const bool single = (f.flags & kPixelFormatSingleChannel) != 0;
        // A single-channel layout is filtered through its blue mask alone, plus alpha if present.
        // A mask of 0 yields 0 in AlignValue, so absent channels need no special case.
        const uint32_t masks[4] = {single ? 0 : f.redMask, single ? 0 : f.greenMask, f.blueMask, f.alphaMask};
        // Starting from 0 means that bits outside the masks are expected to be cleared. In the
        // 32-bit layout without alpha the top byte must be 0, although the source byte there is
        // random and the destination was filled with 0xEE.
        uint32_t out = 0;
        for (uint32_t mask : masks)
        {
            auto at = [&](int cx, int64_t cy) { return AlignValue(source.Get(cx, int(cy)), mask, 0xFF); };
            const uint32_t top = (at(column, row) * (0x10000 - fx) + at(right, row) * fx) >> 16;
            const uint32_t bottom = (at(column, next) * (0x10000 - fx) + at(right, next) * fx) >> 16;
            // Narrow channels are filtered at 8 bits and then cut back: nibbles 0 and 15 widen to
            // 0 and 240, halfway between them is 120 (0x78), and the stored nibble is 7.
            out |= AlignValue((top * (0x10000 - fy) + bottom * fy) >> 16, 0xFF, mask);
        }
        return out;
    };
    auto positions = [](int64_t from, int64_t to) -> std::pair<int64_t, int64_t> {
        if (to < from)
            return {((from << 16) / to >> 1) - 0x8000, (from << 16) / to};
        return {0, ((from << 16) - 0x10000) / std::max<int64_t>(to - 1, 1)};
    };
    // Whole-byte channels (with a missing one, single-channel ones, 1 to 4
    // bytes) and, for comparison, nibble channels.
    const PixelFormatDesc layouts[] = {
        RGBA32(), RGB24(), ARGBBytes(), Alpha8(), Luminance8(),
        MakePixelFormatDesc(32, 0xFF, 0xFF00, 0xFF0000, 0, kPixelFormatInteger),
        MakePixelFormatDesc(16, 0, 0, 0xFF, 0xFF00, kPixelFormatInteger | kPixelFormatSingleChannel),
        WithoutFromMasksBit(ARGB4444())};
    // Wider than one strip of columns, shrinking and growing, one row and one column.
    const int sizes[][4] = {{7, 5, 12, 9}, {13, 11, 5, 4}, {9, 1, 17, 3}, {2, 2, 1, 1}, {600, 9, 1031, 17},
                            {1030, 6, 517, 3}, {1, 7, 5, 12}};
    std::mt19937 random(5);
    for (const PixelFormatDesc& layout : layouts)
    {
        for (const auto& size : sizes)
        {
            // Paddings of 3 and 5 bytes make the row strides differ from the packed pixel width,
            // so the blit has to follow each surface's own rowBytes.
            TestImage source(size[0], size[1], layout, 3);
            FillRandom(source, random);
            TestImage destination(size[2], size[3], layout, 5);
            BlitPixels(destination.surface, source.surface, kBlitBilinear);
            const auto [xStart, xStep] = positions(size[0], size[2]);
            const auto [yStart, yStep] = positions(size[1], size[3]);
            const int bytes = layout.BytesPerPixel();
            for (int y = 0; y < size[3]; ++y)
            {
                for (int x = 0; x < size[2]; ++x)
                    ASSERT_EQ(destination.Get(x, y), reference(source, xStart + x * xStep, yStart + y * yStep))
                        << layout.BitsPerPixel() << "-bit " << std::hex << layout.redMask << " " << layout.blueMask
                        << std::dec << " " << size[0] << "x" << size[1] << " to " << size[2] << "x" << size[3]
                        << " at " << x << "," << y;
                // The row padding is not written.
                for (int k = 0; k < 5; ++k)
                    ASSERT_EQ(destination.Pixel(0, y)[size[2] * bytes + k], 0xEE);
            }
        }
    }
}

TEST(BlitPixels, EmptySurfacesAreLeftAlone)
{
    TestImage source(2, 2, ARGB32());
    TestImage destination(2, 2, ARGB32());
    const std::vector<uint8_t> before = destination.bytes;
    // These copies of the surface still describe the same pixels, and each spoils just one field,
    // so the null pointer, the zero width and the negative height are tried separately.
    BlitSurface noData = source.surface;
    noData.data = nullptr;
    BlitSurface noWidth = source.surface;
    noWidth.width = 0;
    BlitSurface negative = source.surface;
    negative.height = -3;
    for (const BlitSurface& s : {noData, noWidth, negative})
    {
        BlitPixels(destination.surface, s, kBlitBilinear);
        EXPECT_EQ(destination.bytes, before);
    }
    BlitSurface emptyDestination = destination.surface;
    emptyDestination.width = -1;
    BlitPixels(emptyDestination, source.surface, kBlitCopy);
    EXPECT_EQ(destination.bytes, before);
}

TEST(BlitPixels, SizesBeyondSixteenBitsScaleCorrectly)
{
    // 70000 << 16 does not fit 32 bits: positions must not wrap.
    constexpr int kWide = 70000;
    TestImage wide(kWide, 1, Alpha8());
    // Zeroing the row makes the two marked pixels stand out: a sample taken anywhere else reads 0.
    // In 32 bits 70000 << 16 would wrap to 4464 << 16 and the samples would miss them.
    std::fill(wide.bytes.begin(), wide.bytes.end(), 0);
    wide.Set(17500, 0, 0x11);
    wide.Set(52500, 0, 0x22);
    TestImage two(2, 1, Alpha8());
    // The step is 35000 pixels and the start half of that, so the samples fall on pixels 17500 and
    // 52500.
    BlitPixels(two.surface, wide.surface, kBlitPoint);
    EXPECT_EQ(two.Get(0, 0) & 0xFF, 0x11u);
    EXPECT_EQ(two.Get(1, 0) & 0xFF, 0x22u);

    // Bilinear 70000 to 2 samples halfway between pixels 17499 and 17500.
    wide.Set(17499, 0, 0);
    wide.Set(17500, 0, 200);
    wide.Set(52499, 0, 100);
    wide.Set(52500, 0, 100);
    // The start is now 17500 - 0.5, so the first sample averages 0 and 200 to 100. The second, at
    // 52499.5, lies between two pixels of 100.
    BlitPixels(two.surface, wide.surface, kBlitBilinear);
    EXPECT_EQ(two.Get(0, 0) & 0xFF, 100u);
    EXPECT_EQ(two.Get(1, 0) & 0xFF, 100u);
}
