/*
 * Turns rows of packed integer pixels into another layout, or resamples them within one layout,
 * using shifts and masks worked out once per blit. BuildPixelConverter derives the channel shifts
 * from the two layouts' masks and then stores a function pointer chosen by kind, layout and pixel
 * size. That row function takes the converter and one PixelRowJob, reads source pixels as
 * little-endian integers and writes pixelCount results. Conversions run through ForEachRowPixel or
 * the luminance loop, while the bilinear functions blend two source rows. The converter must be
 * built before its row function is used, and that function pointer can be null. Row functions do
 * no bounds checks, so the job's positions must stay inside the source rows.
 */
#include "Runtime/textures/images/PixelConverter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/textures/images/BlitPixels.h"
#include "Runtime/textures/images/ByteChannelBilinear.h"

// Pixels are little-endian integers of 1 to 4 bytes; 3-byte pixels are read
// and written one byte at a time, least significant first.

namespace {

// Reads exactly Bytes bytes, so the last pixel of a row never touches memory past it. The memcpy
// calls make unaligned addresses legal, and unused high bits of the result are zero.
template <int Bytes>
inline uint32_t LoadPixel(const uint8_t* p)
{
    if constexpr (Bytes == 1)
        return p[0];
    else if constexpr (Bytes == 2)
    {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    else if constexpr (Bytes == 3)
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    else
    {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
}

// Keeps only the low Bytes bytes of v; higher bits are dropped without saturating, a behaviour
// that StoreLanes has to match.
template <int Bytes>
inline void StorePixel(uint8_t* p, uint32_t v)
{
    if constexpr (Bytes == 1)
        p[0] = uint8_t(v);
    else if constexpr (Bytes == 2)
    {
        const uint16_t w = uint16_t(v);
        std::memcpy(p, &w, 2);
    }
    else if constexpr (Bytes == 3)
    {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
    }
    else
        std::memcpy(p, &v, 4);
}

// Eight pixels at a time, as two vectors of four 32-bit lanes, where SSE2 is
// there to widen and narrow 1- and 2-byte pixels (every x86-64 processor);
// elsewhere, and for 3-byte pixels, one pixel at a time.
using PixelLanes = uint32_t __attribute__((vector_size(16)));
constexpr int kLanes = 8;

// Pixels in memory order: low holds the first four and high the next four. Each lane is
// zero-extended just as LoadPixel would return it, so one conversion expression serves both forms.
struct EightPixels {
    PixelLanes low;
    PixelLanes high;
};

#if defined(__SSE2__)

template <int Bytes>
constexpr bool kLoadsAsLanes = Bytes == 1 || Bytes == 2 || Bytes == 4;

template <int Bytes>
inline EightPixels LoadLanes(const uint8_t* p)
{
    // Interleaving with zero widens without sign extension: the 16-bit pixel 0xF800 becomes the
    // lane 0x0000F800.
    const __m128i zero = _mm_setzero_si128();
    if constexpr (Bytes == 4)
        return {PixelLanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                PixelLanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)))};
    else if constexpr (Bytes == 2)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        return {PixelLanes(_mm_unpacklo_epi16(v, zero)), PixelLanes(_mm_unpackhi_epi16(v, zero))};
    }
    else
    {
        // The 64-bit load reads just the eight 1-byte pixels; a full 16-byte load could run past
        // the end of the row.
        const __m128i words = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
        return {PixelLanes(_mm_unpacklo_epi16(words, zero)), PixelLanes(_mm_unpackhi_epi16(words, zero))};
    }
}

// 32-bit lanes holding 16-bit values into 16-bit lanes (sign-extending first,
// so the signed saturating pack keeps every value).
inline __m128i NarrowToWords(const EightPixels& pixels)
{
    // For 0xF800 the shifts give 0xFFFFF800, which is -2048 and packs back to 0xF800. Left as
    // 0x0000F800 (63488) it would saturate to 0x7FFF.
    const __m128i low = _mm_srai_epi32(_mm_slli_epi32(__m128i(pixels.low), 16), 16);
    const __m128i high = _mm_srai_epi32(_mm_slli_epi32(__m128i(pixels.high), 16), 16);
    return _mm_packs_epi32(low, high);
}

template <int Bytes>
inline void StoreLanes(uint8_t* p, const EightPixels& pixels)
{
    if constexpr (Bytes == 4)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), __m128i(pixels.low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), __m128i(pixels.high));
    }
    else if constexpr (Bytes == 2)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), NarrowToWords(pixels));
    else
    {
        // The mask cuts each word to its low byte before the unsigned saturating pack. Without it
        // a word of 0x0123 would store 0xFF instead of 0x23, the value StorePixel writes.
        const __m128i bytes = _mm_and_si128(NarrowToWords(pixels), _mm_set1_epi16(0xFF));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(bytes, bytes));
    }
}

#else

template <int Bytes>
constexpr bool kLoadsAsLanes = false;

// Not called in this configuration, because kLoadsAsLanes is false and the lane loop is discarded;
// it exists so that ForEachRowPixel still compiles.
template <int Bytes>
inline EightPixels LoadLanes(const uint8_t*)
{
    return {};
}

template <int Bytes>
inline void StoreLanes(uint8_t*, const EightPixels&)
{
}

#endif

// ((pixel >> right) << left) & mask on a pixel or on lanes of pixels.
template <class Pixels>
inline Pixels Shift(const ChannelShift& s, Pixels p)
{
    // The mask comes last, so bits of neighbouring channels carried along by the shift are
    // removed. An empty ChannelShift therefore yields 0.
    return ((p >> s.right) << s.left) & s.mask;
}

// Source pixel j of a row: in order, or at the 16.16 position for point sampling.
template <int Bytes, bool Point>
inline const uint8_t* SourcePixel(const PixelRowJob& job, int32_t j, uint64_t x)
{
    // The high bits of x are the source column. With a step of 0x8000, which doubles the width, x
    // runs 0, 0x8000, 0x10000 and picks columns 0, 0, 1. Without Point, x is ignored.
    return Point ? job.source + (x >> 16) * Bytes : job.source + int64_t(j) * Bytes;
}

// Runs convert (a function of a pixel or of lanes of pixels, giving the
// destination pixel) over one row: by lanes where the pixel sizes allow and
// the source is read in order, the rest one pixel at a time.
template <int SourceBytes, int DestinationBytes, bool Point, class Convert>
inline void ForEachRowPixel(const PixelRowJob& job, Convert convert)
{
    int32_t j = 0;
    // Point sampling is left out because a lane load takes eight adjacent pixels, whereas scaled
    // positions may skip or repeat columns.
    if constexpr (!Point && kLoadsAsLanes<SourceBytes> && kLoadsAsLanes<DestinationBytes>)
    {
        // Only whole groups of eight are taken, so neither loads nor stores pass pixelCount. A row
        // of 19 pixels makes two passes here and leaves three for the loop below.
        for (; j + kLanes <= job.pixelCount; j += kLanes)
        {
            const EightPixels in = LoadLanes<SourceBytes>(job.source + int64_t(j) * SourceBytes);
            StoreLanes<DestinationBytes>(job.destination + int64_t(j) * DestinationBytes,
                                         EightPixels{convert(in.low), convert(in.high)});
        }
    }
    // Starts from j so that the position agrees with the pixels already done by lanes; in the
    // Point case j is still 0 here.
    uint64_t x = job.xStart + uint64_t(j) * job.xStep;
    for (; j < job.pixelCount; ++j, x += job.xStep)
    {
        StorePixel<DestinationBytes>(job.destination + int64_t(j) * DestinationBytes,
                                     convert(LoadPixel<SourceBytes>(SourcePixel<SourceBytes, Point>(job, j, x))));
    }
}

constexpr ChannelShift Align(uint32_t sourceMask, uint32_t destinationMask)
{
    // A zero mask has 32 leading zeros and no top bit to line up, so it must be caught before the
    // subtraction. It also keeps both shift amounts below 32 in the code that follows.
    if (sourceMask == 0 || destinationMask == 0)
        return {};
    // The difference in leading zeros is the distance between the top bits. Red 0xF800 into
    // 0xFF0000 gives 16 - 8 = 8: shift left 8 with mask 0xF80000, so full 5-bit red becomes 0xF8,
    // not 0xFF. The opposite direction gives -8: shift right 8 with mask 0xF800.
    const int k = std::countl_zero(sourceMask) - std::countl_zero(destinationMask);
    if (k >= 0)
        return {k, 0, destinationMask & (sourceMask << k)};
    return {0, -k, destinationMask & (sourceMask >> -k)};
}

// ---- Point scaling within one layout -------------------------------------

template <int Bytes>
void ScaleRow(const PixelConverter&, const PixelRowJob& job)
{
    // Copies whole pixels without looking at channels, which is valid only because source and
    // destination share one layout; the converter is not needed.
    uint64_t x = job.xStart;
    for (int32_t j = 0; j < job.pixelCount; ++j, x += job.xStep)
        std::memcpy(job.destination + int64_t(j) * Bytes, job.source + (x >> 16) * Bytes, Bytes);
}

// ---- General conversion --------------------------------------------------

template <int Moves, int SourceBytes, int DestinationBytes, bool Point>
void ConvertRowWithMoves(const PixelConverter& c, const PixelRowJob& job)
{
    // Local copies let the compiler keep these values in registers: a store through the uint8_t
    // destination could otherwise alias the converter and force a reload for each pixel.
    const uint32_t keep = c.keepMask, fill = c.fill;
    ChannelShift moves[4];
    for (int i = 0; i < Moves; ++i)
        moves[i] = c.moves[i];
    // The lambda is generic because ForEachRowPixel calls it with four-lane vectors as well as
    // single pixels; only operators that work on both may be used in it.
    ForEachRowPixel<SourceBytes, DestinationBytes, Point>(job, [&](auto p) {
        auto out = (p & keep) | fill;
        for (int i = 0; i < Moves; ++i)
            out |= Shift(moves[i], p);
        return out;
    });
}

// The general rule: the four channel results and fill ORed together.
template <int SourceBytes, int DestinationBytes, bool Point>
void ConvertRow(const PixelConverter& c, const PixelRowJob& job)
{
    // Turns the run-time count into a template argument, so the inner loop over moves has a fixed
    // length. GroupChannelMoves adds at most one move for each of four channels, so the default
    // case stands for 4.
    switch (c.moveCount)
    {
    case 0:
        return ConvertRowWithMoves<0, SourceBytes, DestinationBytes, Point>(c, job);
    case 1:
        return ConvertRowWithMoves<1, SourceBytes, DestinationBytes, Point>(c, job);
    case 2:
        return ConvertRowWithMoves<2, SourceBytes, DestinationBytes, Point>(c, job);
    case 3:
        return ConvertRowWithMoves<3, SourceBytes, DestinationBytes, Point>(c, job);
    default:
        return ConvertRowWithMoves<4, SourceBytes, DestinationBytes, Point>(c, job);
    }
}

template <int SourceBytes, int DestinationBytes, bool Point>
void LuminanceRow(const PixelConverter& c, const PixelRowJob& job)
{
    // SetConversionShifts aligns red, green and blue to 0xFF here, so each Apply gives a table
    // index from 0 to 255. Here y places the summed weights into the destination's blue mask.
    const ChannelShift r = c.red, g = c.green, b = c.blue, a = c.alpha, y = c.luminance;
    const uint32_t fill = c.fill;
    uint64_t x = job.xStart;
    for (int32_t j = 0; j < job.pixelCount; ++j, x += job.xStep)
    {
        // One pixel at a time in both modes, since the three table lookups below have no lane
        // form.
        const uint32_t p = LoadPixel<SourceBytes>(SourcePixel<SourceBytes, Point>(job, j, x));
        const uint32_t luminance = uint32_t(LuminanceWeightTable[r.Apply(p)].red) +
                                   LuminanceWeightTable[g.Apply(p)].green + LuminanceWeightTable[b.Apply(p)].blue;
        StorePixel<DestinationBytes>(job.destination + int64_t(j) * DestinationBytes,
                                     fill | y.Apply(luminance) | a.Apply(p));
    }
}

// ---- Dedicated conversions between the standard layouts -------------------

struct StandardLayout {
    // The masks refer to the pixel as a little-endian integer, so blue at 0x0000FF is the first
    // byte in memory.
    uint32_t bits, red, green, blue, alpha;
};
// These values index kStandardLayouts, both dimensions of kDedicatedConvertRows, and
// kDedicatedBilinearRows. Reordering or adding one means changing all of those tables in step.
enum StandardLayoutIndex { kRGB565, kBGR24, kARGB4444, kBGRA32, kStandardLayoutCount };
constexpr StandardLayout kStandardLayouts[kStandardLayoutCount] = {
    {16, 0xF800, 0x07E0, 0x001F, 0},
    {24, 0xFF0000, 0x00FF00, 0x0000FF, 0},
    {16, 0x0F00, 0x00F0, 0x000F, 0xF000},
    {32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000},
};

int FindStandardLayout(const PixelFormatDesc& desc)
{
    for (int i = 0; i < kStandardLayoutCount; ++i)
    {
        const StandardLayout& s = kStandardLayouts[i];
        // The flags must match exactly: a layout with the same masks but one extra flag is not
        // standard and falls back to the general row functions.
        if (desc.flags == (s.bits | kPixelFormatInteger | kPixelFormatFromMasks) && desc.redMask == s.red &&
            desc.greenMask == s.green && desc.blueMask == s.blue && desc.alphaMask == s.alpha)
            return i;
    }
    return -1;
}

// The general rule with every shift known at compile time, except that
// ARGB 4-4-4-4 into 32-bit ARGB replicates the alpha nibble into both nibbles.
template <int From, int To, bool Point>
void DedicatedConvertRow(const PixelConverter&, const PixelRowJob& job)
{
    constexpr StandardLayout s = kStandardLayouts[From];
    constexpr StandardLayout d = kStandardLayouts[To];
    constexpr int kSourceBytes = int(s.bits / 8);
    constexpr int kDestinationBytes = int(d.bits / 8);
    constexpr ChannelShift r = Align(s.red, d.red);
    constexpr ChannelShift g = Align(s.green, d.green);
    constexpr ChannelShift b = Align(s.blue, d.blue);
    [[maybe_unused]] constexpr ChannelShift a = Align(s.alpha, d.alpha);
    // A source without alpha gets the destination's whole alpha mask, for instance 0xFF000000 from
    // RGB 5-6-5 to 32-bit. The alpha shift is empty in that case, so the two never mix.
    constexpr uint32_t fill = s.alpha == 0 ? d.alpha : 0;
    constexpr bool kReplicateAlpha = From == kARGB4444 && To == kBGRA32;
    ForEachRowPixel<kSourceBytes, kDestinationBytes, Point>(job, [&](auto p) {
        auto out = fill | Shift(r, p) | Shift(g, p) | Shift(b, p);
        // Alpha nibble 0x8 becomes 0x88, and 0xF becomes 0xFF, so opaque stays fully opaque; plain
        // alignment would give 0xF0. The colour nibbles are not replicated and do widen to 0xF0 at
        // most.
        if constexpr (kReplicateAlpha)
            return out | ((p >> 12) & 0xF) << 24 | ((p >> 12) & 0xF) << 28;
        else
            return out | Shift(a, p);
    });
}

// ---- Bilinear filtering ----------------------------------------------------

inline uint32_t Lerp16(uint32_t a, uint32_t b, uint32_t fraction)
{
    // With inputs up to 255 the sum is at most 255 * 0x10000, which fits in 32 bits. A fraction of
    // 0 returns a unchanged, and the result is truncated: 100 and 200 at 0x8000 give 150.
    return (a * (0x10000 - fraction) + b * fraction) >> 16;
}

// Every channel aligned to 8 bits, filtered with 16-bit weights, and aligned
// back. Single-channel layouts filter their luminance and alpha.
template <int Bytes>
void BilinearRow(const PixelConverter& c, const PixelRowJob& job)
{
    const ChannelShift channels[4] = {c.red, c.green, c.blue, c.alpha};
    // The layout's own masks, used after filtering to cut each 8-bit result back to the bits its
    // channel really has.
    const uint32_t masks[4] = {c.source.redMask, c.source.greenMask, c.source.blueMask, c.source.alphaMask};
    const uint32_t fy = job.yFraction;
    uint64_t x = job.xStart;
    for (int32_t j = 0; j < job.pixelCount; ++j, x += job.xStep)
    {
        const uint32_t fx = uint32_t(x & 0xFFFF);
        const int64_t i = int64_t(x >> 16) * Bytes;
        // The right neighbour of the last column has weight zero: read the pixel itself.
        const int64_t i1 = fx != 0 ? i + Bytes : i;
        const uint32_t p00 = LoadPixel<Bytes>(job.source + i), p01 = LoadPixel<Bytes>(job.source + i1);
        // The lower row is read even when yFraction is 0, so nextSource must point to a readable
        // row for every job, including the last one.
        const uint32_t p10 = LoadPixel<Bytes>(job.nextSource + i), p11 = LoadPixel<Bytes>(job.nextSource + i1);
        uint32_t out = 0;
        for (int k = 0; k < 4; ++k)
        {
            const ChannelShift& ch = channels[k];
            // Channels the layout lacks are skipped; for single-channel layouts SetBilinearShifts
            // leaves red and green empty, so the shared channel is filtered once.
            if (ch.mask == 0)
                continue;
            const uint32_t top = Lerp16(ch.Apply(p00), ch.Apply(p01), fx);
            const uint32_t bottom = Lerp16(ch.Apply(p10), ch.Apply(p11), fx);
            const uint32_t v = Lerp16(top, bottom, fy);
            // Undoes the alignment by swapping the two shifts. A red mask of 0xF800 was aligned
            // with right 8, so a filtered 0xB3 becomes 0xB300, and the mask leaves 0xB000.
            out |= ((v >> ch.left) << ch.right) & masks[k];
        }
        StorePixel<Bytes>(job.destination + int64_t(j) * Bytes, out);
    }
}

// One channel of `Width` bits at bit `Shift`, filtered with `WeightBits`-bit
// weights at its own width.
template <int Shift, int Width, int WeightBits>
inline uint32_t LerpChannel(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t wx, uint32_t wy)
{
    constexpr uint32_t kMask = (1u << Width) - 1;
    constexpr uint32_t kOne = 1u << WeightBits;
    // Both weights stay below kOne, so the inverse weight is at least 1 and the result never
    // exceeds kMask. Values 10 and 20 at weight 16 of 32 give 480 >> 5 = 15. Each stage truncates.
    const uint32_t top = (((p00 >> Shift) & kMask) * (kOne - wx) + ((p01 >> Shift) & kMask) * wx) >> WeightBits;
    const uint32_t bottom = (((p10 >> Shift) & kMask) * (kOne - wx) + ((p11 >> Shift) & kMask) * wx) >> WeightBits;
    return ((top * (kOne - wy) + bottom * wy) >> WeightBits) << Shift;
}

// Two 8-bit channels (mask 0x00FF00FF) filtered at once with 8-bit weights.
inline uint32_t LerpPair(uint32_t a, uint32_t b, uint32_t w)
{
    // Each product sum is at most 255 * 256 = 65280, so the lower channel cannot carry into the
    // upper one. The mask then removes the upper channel's fraction bits that the shift moves
    // down.
    return ((a * (256 - w) + b * w) >> 8) & 0x00FF00FFu;
}

// Filters at reduced weight precision, unlike BilinearRow with its 16-bit weights, so the two can
// differ slightly for the same pixels.
template <int Layout>
void DedicatedBilinearRow(const PixelConverter&, const PixelRowJob& job)
{
    constexpr int kBytes = int(kStandardLayouts[Layout].bits / 8);
    uint64_t x = job.xStart;
    for (int32_t j = 0; j < job.pixelCount; ++j, x += job.xStep)
    {
        const uint32_t fx = uint32_t(x & 0xFFFF);
        const int64_t i = int64_t(x >> 16) * kBytes;
        const int64_t i1 = fx != 0 ? i + kBytes : i;
        const uint32_t p00 = LoadPixel<kBytes>(job.source + i), p01 = LoadPixel<kBytes>(job.source + i1);
        const uint32_t p10 = LoadPixel<kBytes>(job.nextSource + i), p11 = LoadPixel<kBytes>(job.nextSource + i1);
        uint32_t out;
        if constexpr (Layout == kRGB565)
        {
            // Keeps the top five fraction bits, giving weights 0 to 31 of 32: 0x8000 becomes 16,
            // and anything below 0x800 counts as 0.
            const uint32_t wx = fx >> 11, wy = job.yFraction >> 11;
            out = LerpChannel<11, 5, 5>(p00, p01, p10, p11, wx, wy) | LerpChannel<5, 6, 5>(p00, p01, p10, p11, wx, wy) |
                  LerpChannel<0, 5, 5>(p00, p01, p10, p11, wx, wy);
        }
        else if constexpr (Layout == kARGB4444)
        {
            // Four-bit weights, 0 to 15 of 16, applied to four-bit channels.
            const uint32_t wx = fx >> 12, wy = job.yFraction >> 12;
            out = LerpChannel<12, 4, 4>(p00, p01, p10, p11, wx, wy) | LerpChannel<8, 4, 4>(p00, p01, p10, p11, wx, wy) |
                  LerpChannel<4, 4, 4>(p00, p01, p10, p11, wx, wy) | LerpChannel<0, 4, 4>(p00, p01, p10, p11, wx, wy);
        }
        else
        {
            // 24- and 32-bit: red and blue (and alpha and green) two to a word.
            constexpr uint32_t kPair = 0x00FF00FFu;
            const uint32_t wx = fx >> 8, wy = job.yFraction >> 8;
            const uint32_t rb = LerpPair(LerpPair(p00 & kPair, p01 & kPair, wx), LerpPair(p10 & kPair, p11 & kPair, wx), wy);
            // For 24-bit pixels LoadPixel leaves the top byte 0, so the alpha half stays 0 and
            // only green is carried.
            const uint32_t ag = LerpPair(LerpPair((p00 >> 8) & kPair, (p01 >> 8) & kPair, wx),
                                         LerpPair((p10 >> 8) & kPair, (p11 >> 8) & kPair, wx), wy);
            out = rb | ag << 8;
        }
        StorePixel<kBytes>(job.destination + int64_t(j) * kBytes, out);
    }
}

// 32-bit ARGB two destination pixels at a time: each channel in a 16-bit
// lane, 8-bit weights, the same two truncating stages as LerpPair.
using WordLanes = uint16_t __attribute__((vector_size(16)));
using PixelPairBytes = uint8_t __attribute__((vector_size(8)));

// Lanes 0 to 3 hold the first pixel's bytes and lanes 4 to 7 the second's, the same order as the
// weights in wx. The two pixels need not be adjacent in the source.
inline WordLanes LoadPixelPair(const uint8_t* first, const uint8_t* second)
{
    uint8_t bytes[8];
    std::memcpy(bytes, first, 4);
    std::memcpy(bytes + 4, second, 4);
    PixelPairBytes v;
    std::memcpy(&v, bytes, sizeof v);
    return __builtin_convertvector(v, WordLanes);
}

void Argb32BilinearRow(const PixelConverter& c, const PixelRowJob& job)
{
    const uint16_t wy = uint16_t(job.yFraction >> 8);
    const WordLanes wyLanes = WordLanes{} + wy;
    // The inverse weight reaches 256 when wy is 0, which is why weights are held in 16-bit rather
    // than 8-bit lanes.
    const WordLanes wyInverse = WordLanes{} + uint16_t(256 - wy);
    uint64_t x = job.xStart;
    int32_t j = 0;
    for (; j + 2 <= job.pixelCount; j += 2, x += 2 * job.xStep)
    {
        const uint64_t x1 = x + job.xStep;
        const uint16_t w0 = uint16_t((x & 0xFFFF) >> 8), w1 = uint16_t((x1 & 0xFFFF) >> 8);
        const int64_t i0 = int64_t(x >> 16) * 4, i1 = int64_t(x1 >> 16) * 4;
        // The right neighbour of the last column has weight zero: read the pixel itself.
        const int64_t n0 = (x & 0xFFFF) != 0 ? i0 + 4 : i0, n1 = (x1 & 0xFFFF) != 0 ? i1 + 4 : i1;
        const WordLanes wx = {w0, w0, w0, w0, w1, w1, w1, w1};
        const WordLanes wxInverse = 256 - wx;
        // The two weights add up to 256, so a lane's sum is at most 65280 and fits an unsigned
        // 16-bit lane without wrapping.
        const WordLanes top = (LoadPixelPair(job.source + i0, job.source + i1) * wxInverse +
                               LoadPixelPair(job.source + n0, job.source + n1) * wx) >> 8;
        const WordLanes bottom = (LoadPixelPair(job.nextSource + i0, job.nextSource + i1) * wxInverse +
                                  LoadPixelPair(job.nextSource + n0, job.nextSource + n1) * wx) >> 8;
        const PixelPairBytes out = __builtin_convertvector((top * wyInverse + bottom * wyLanes) >> 8, PixelPairBytes);
        std::memcpy(job.destination + int64_t(j) * 4, &out, sizeof out);
    }
    // An odd pixelCount leaves one pixel, which goes through the one-pixel function with the same
    // 8-bit weights and truncation, so the result does not depend on its place in a pair.
    if (j < job.pixelCount)
    {
        PixelRowJob last = job;
        last.destination = job.destination + int64_t(j) * 4;
        last.pixelCount = job.pixelCount - j;
        // x has already advanced to the leftover pixel. The source pointers stay at the row start
        // because x is measured from there; moving both would apply the offset twice.
        last.xStart = x;
        DedicatedBilinearRow<kBGRA32>(c, last);
    }
}

// ---- Selection -------------------------------------------------------------

template <bool Point>
constexpr PixelRowFunction kDedicatedConvertRows[kStandardLayoutCount][kStandardLayoutCount] = {
    {nullptr, DedicatedConvertRow<kRGB565, kBGR24, Point>, DedicatedConvertRow<kRGB565, kARGB4444, Point>,
     DedicatedConvertRow<kRGB565, kBGRA32, Point>},
    {DedicatedConvertRow<kBGR24, kRGB565, Point>, nullptr, DedicatedConvertRow<kBGR24, kARGB4444, Point>,
     DedicatedConvertRow<kBGR24, kBGRA32, Point>},
    {DedicatedConvertRow<kARGB4444, kRGB565, Point>, DedicatedConvertRow<kARGB4444, kBGR24, Point>, nullptr,
     DedicatedConvertRow<kARGB4444, kBGRA32, Point>},
    {DedicatedConvertRow<kBGRA32, kRGB565, Point>, DedicatedConvertRow<kBGRA32, kBGR24, Point>,
     DedicatedConvertRow<kBGRA32, kARGB4444, Point>, nullptr},
};

// A function template cannot be passed as a template template argument, so this wrapper and
// LuminanceRowOf let kGeneralRows build either table from one definition.
template <int S, int D, bool Point>
struct ConvertRowOf {
    static constexpr PixelRowFunction kRow = ConvertRow<S, D, Point>;
};
template <int S, int D, bool Point>
struct LuminanceRowOf {
    static constexpr PixelRowFunction kRow = LuminanceRow<S, D, Point>;
};

// The general row functions indexed by [source bytes - 1][destination bytes - 1].
template <template <int, int, bool> class Of, bool Point>
constexpr PixelRowFunction kGeneralRows[4][4] = {
    {Of<1, 1, Point>::kRow, Of<1, 2, Point>::kRow, Of<1, 3, Point>::kRow, Of<1, 4, Point>::kRow},
    {Of<2, 1, Point>::kRow, Of<2, 2, Point>::kRow, Of<2, 3, Point>::kRow, Of<2, 4, Point>::kRow},
    {Of<3, 1, Point>::kRow, Of<3, 2, Point>::kRow, Of<3, 3, Point>::kRow, Of<3, 4, Point>::kRow},
    {Of<4, 1, Point>::kRow, Of<4, 2, Point>::kRow, Of<4, 3, Point>::kRow, Of<4, 4, Point>::kRow},
};

// Indexed by bytes per pixel minus one, as is kBilinearRows; IsPackedPixelSize must have accepted
// the layout first.
constexpr PixelRowFunction kScaleRows[4] = {ScaleRow<1>, ScaleRow<2>, ScaleRow<3>, ScaleRow<4>};
constexpr PixelRowFunction kBilinearRows[4] = {BilinearRow<1>, BilinearRow<2>, BilinearRow<3>, BilinearRow<4>};
constexpr PixelRowFunction kDedicatedBilinearRows[kStandardLayoutCount] = {
    DedicatedBilinearRow<kRGB565>, DedicatedBilinearRow<kBGR24>, DedicatedBilinearRow<kARGB4444>,
    Argb32BilinearRow};

bool IsPackedPixelSize(const PixelFormatDesc& desc)
{
    // The byte range is what keeps the [bytes - 1] table lookups in SelectRow within 0 to 3.
    const int32_t bytes = desc.BytesPerPixel();
    return desc.IsInteger() && desc.BitsPerPixel() <= 32 && bytes >= 1 && bytes <= 4;
}

// Source colour masks as the channel rules read them: a single-channel
// layout feeds its one colour channel to red, green and blue.
void SourceColourMasks(const PixelFormatDesc& source, uint32_t& red, uint32_t& green, uint32_t& blue)
{
    const bool single = source.IsSingleChannel();
    red = single ? source.blueMask : source.redMask;
    green = single ? source.blueMask : source.greenMask;
    blue = source.blueMask;
}

// Channels that stay in place share one mask; channels moved alike share one move.
void GroupChannelMoves(PixelConverter& c)
{
    // Swapping red and blue in a 32-bit layout leaves green and alpha in keepMask and needs two
    // moves. Going from alpha in the top byte to alpha in the bottom byte shifts red, green and
    // blue left by 8 together, so they merge into one move beside alpha's. Relies on keepMask and
    // moveCount starting at 0.
    for (const ChannelShift& channel : {c.red, c.green, c.blue, c.alpha})
    {
        if (channel.mask == 0)
            continue;
        if (channel.left == 0 && channel.right == 0)
        {
            c.keepMask |= channel.mask;
            continue;
        }
        ChannelShift* same = std::find_if(c.moves, c.moves + c.moveCount, [&](const ChannelShift& m) {
            return m.left == channel.left && m.right == channel.right;
        });
        // Merging is exact because the mask is applied after the shift: one shift with the
        // combined mask gives the same bits as separate shifts ORed together.
        if (same != c.moves + c.moveCount)
            same->mask |= channel.mask;
        else
            c.moves[c.moveCount++] = channel;
    }
}

void SetConversionShifts(PixelConverter& c, const PixelFormatDesc& destination, const PixelFormatDesc& source)
{
    uint32_t red, green, blue;
    SourceColourMasks(source, red, green, blue);
    if (destination.IsSingleChannel())
    {
        c.red = Align(red, 0xFF);
        c.green = Align(green, 0xFF);
        c.blue = Align(blue, 0xFF);
        // An 8-bit luminance of 0xB3 going into a 4-bit mask 0x0F is shifted right by 4 and stored
        // as 0x0B.
        c.luminance = Align(0xFF, destination.blueMask);
    }
    else
    {
        c.red = Align(red, destination.redMask);
        c.green = Align(green, destination.greenMask);
        c.blue = Align(blue, destination.blueMask);
    }
    c.alpha = Align(source.alphaMask, destination.alphaMask);
    // This is 0 when the destination has no alpha either, so the row functions can OR it in
    // unconditionally.
    c.fill = source.alphaMask == 0 ? destination.alphaMask : 0;
    // LuminanceRow uses the separate shifts directly, so only masked destinations need the grouped
    // form.
    if (!destination.IsSingleChannel())
        GroupChannelMoves(c);
}

void SetBilinearShifts(PixelConverter& c, const PixelFormatDesc& layout)
{
    if (!layout.IsSingleChannel())
    {
        c.red = Align(layout.redMask, 0xFF);
        c.green = Align(layout.greenMask, 0xFF);
    }
    c.blue = Align(layout.blueMask, 0xFF);
    c.alpha = Align(layout.alphaMask, 0xFF);
}

PixelRowFunction SelectRow(const PixelFormatDesc& destination, const PixelFormatDesc& source, int32_t kind)
{
    // Both layouts are checked before any table is indexed; a null result tells the caller that no
    // row function fits.
    if (!IsPackedPixelSize(destination) || !IsPackedPixelSize(source))
        return nullptr;
    const int sourceBytes = source.BytesPerPixel();
    const int destinationBytes = destination.BytesPerPixel();
    const int from = FindStandardLayout(source);
    switch (kind)
    {
    case kPixelConverterScale:
        // Chosen by source size alone, so the caller must pass equal layouts for this kind; the
        // destination is not compared with it. The bilinear case relies on the same rule.
        return kScaleRows[sourceBytes - 1];
    case kPixelConverterConvert:
    case kPixelConverterConvertPoint:
    {
        const bool point = kind == kPixelConverterConvertPoint;
        const int to = FindStandardLayout(destination);
        // Equal standard layouts must not reach the dedicated table, whose diagonal is null; they
        // fall through to the general functions, where each channel simply stays in place.
        if (from >= 0 && to >= 0 && from != to)
            return point ? kDedicatedConvertRows<true>[from][to] : kDedicatedConvertRows<false>[from][to];
        if (destination.IsSingleChannel())
            return point ? kGeneralRows<LuminanceRowOf, true>[sourceBytes - 1][destinationBytes - 1]
                         : kGeneralRows<LuminanceRowOf, false>[sourceBytes - 1][destinationBytes - 1];
        return point ? kGeneralRows<ConvertRowOf, true>[sourceBytes - 1][destinationBytes - 1]
                     : kGeneralRows<ConvertRowOf, false>[sourceBytes - 1][destinationBytes - 1];
    }
    case kPixelConverterBilinear:
        return from >= 0 ? kDedicatedBilinearRows[from] : kBilinearRows[sourceBytes - 1];
    default:
        return nullptr;
    }
}

}  // namespace

// Exposes Align to other code; the internal version stays constexpr so that DedicatedConvertRow
// can compute its shifts at compile time.
ChannelShift AlignChannel(uint32_t sourceMask, uint32_t destinationMask)
{
    return Align(sourceMask, destinationMask);
}

void BuildPixelConverter(PixelConverter& converter, const PixelFormatDesc& destination,
                         const PixelFormatDesc& source, int32_t kind)
{
    // The reset is required when a converter is reused, because GroupChannelMoves ORs into
    // keepMask and appends to moves. The layout arguments must not refer to this converter's own
    // fields, which are wiped here before being read.
    converter = PixelConverter();
    converter.destination = destination;
    converter.source = source;
    converter.kind = kind;
    if (kind == kPixelConverterBilinear)
        SetBilinearShifts(converter, source);
    else if (kind != kPixelConverterScale)
        SetConversionShifts(converter, destination, source);
    // An unknown kind or an unsuitable layout still has its shifts filled in but ends with a null
    // row, so the row pointer is the field to test.
    converter.row = SelectRow(destination, source, kind);
    // Standard layouts are excluded because their dedicated functions use coarser weights, and the
    // whole-blit route would not reproduce their results.
    if (kind == kPixelConverterBilinear && converter.row != nullptr && FindStandardLayout(source) < 0)
        converter.byteChannels = ByteChannelMask(source);
}
