#include "Runtime/textures/images/ByteChannelBilinear.h"

#include <algorithm>
#include <cstring>
#include <span>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ORVANE_BYTE_BILINEAR_WIDE 1
#endif

#include "Runtime/textures/images/BlitPositions.h"

namespace {

// Destination columns handled together: a whole row of the usual texture
// sizes, so source and destination rows are read and written in order. The
// tables and two filtered rows take about 40 KB of stack.
constexpr int kStripPixels = 1024;

// The source columns and weights of one strip of destination columns.
struct ColumnStrip {
    int32_t count = 0;
    // The leading columns whose left pixel has another pixel after it in the
    // row: both are read with one load (a zero weight ignores the second one).
    int32_t pairCount = 0;
    // The leading columns, in groups of four, whose pixels and right
    // neighbours lie within five pixels from the group's first left pixel,
    // inside the row: each group is gathered from two loads (4-byte pixels).
    int32_t shuffleCount = 0;
    int64_t left[kStripPixels];  // byte offset of the left source pixel in its row
    alignas(32) uint16_t weights[kStripPixels][4];  // fx, once for each byte of a pixel
    // Per group: where each byte of its four left pixels, widened to 16 bits,
    // comes from in the 16 bytes at the group's first left pixel (two columns
    // in each 128-bit half).
    alignas(32) uint8_t gathers[kStripPixels / 4][32];
};

// One source row filtered across a strip: a 16-bit value per destination byte.
using FilteredRow = uint16_t[kStripPixels * 4];

// a + floor((b - a) x w / 0x10000) for channel values a, b and a 16-bit weight.
inline uint32_t LerpByte(uint32_t a, uint32_t b, uint32_t w)
{
    return uint32_t(int32_t(a) + ((int32_t(b) - int32_t(a)) * int32_t(w) >> 16));
}

// The 16-bit lane of each byte of a 4-byte pixel: all four, or only the
// channels (the others are cleared).
constexpr uint64_t LaneMask(uint32_t channelBytes)
{
    uint64_t mask = 0;
    for (int c = 0; c < 4; ++c)
        if ((channelBytes >> c & 1) != 0)
            mask |= uint64_t(0xFFFF) << (16 * c);
    return mask;
}

#if defined(__SSE2__)
// LerpByte on eight 16-bit lanes. The unsigned high product of the difference
// taken as 16 bits is floor(d x w / 0x10000) + w for a negative d.
inline __m128i LerpWordLanes(__m128i a, __m128i b, __m128i w)
{
    const __m128i d = _mm_sub_epi16(b, a);
    const __m128i high = _mm_mulhi_epu16(d, w);
    return _mm_add_epi16(a, _mm_sub_epi16(high, _mm_and_si128(_mm_srai_epi16(d, 15), w)));
}

// The 4-byte pixels at first and second as 16-bit lanes (left) and the pixels
// after them (right).
inline void LoadPixelPairs(const uint8_t* first, const uint8_t* second, __m128i& left, __m128i& right)
{
    const __m128i pairs = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(first)),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(second)));
    left = _mm_unpacklo_epi8(pairs, _mm_setzero_si128());
    right = _mm_unpackhi_epi8(pairs, _mm_setzero_si128());
}

// Columns from j on, four at a time, up to the strip's pair count; answers
// how far it got.
int32_t FilterPairs(const ColumnStrip& strip, int32_t j, const uint8_t* row, uint32_t channelBytes, uint16_t* out)
{
    const __m128i live = _mm_set1_epi64x(int64_t(LaneMask(channelBytes)));
    for (; j + 4 <= strip.pairCount; j += 4)
    {
        __m128i a0, b0, a1, b1;
        LoadPixelPairs(row + strip.left[j], row + strip.left[j + 1], a0, b0);
        LoadPixelPairs(row + strip.left[j + 2], row + strip.left[j + 3], a1, b1);
        const __m128i* w = reinterpret_cast<const __m128i*>(strip.weights[j]);
        __m128i* o = reinterpret_cast<__m128i*>(out + j * 4);
        _mm_storeu_si128(o, _mm_and_si128(LerpWordLanes(a0, b0, _mm_load_si128(w)), live));
        _mm_storeu_si128(o + 1, _mm_and_si128(LerpWordLanes(a1, b1, _mm_load_si128(w + 1)), live));
    }
    return j;
}

int32_t BlendDownNarrow(const uint16_t* top, const uint16_t* bottom, uint32_t fy, uint8_t* out, int32_t k,
                        int32_t count)
{
    const __m128i w = _mm_set1_epi16(int16_t(fy));
    for (; k + 16 <= count; k += 16)
    {
        const __m128i* t = reinterpret_cast<const __m128i*>(top + k);
        const __m128i* b = reinterpret_cast<const __m128i*>(bottom + k);
        const __m128i low = LerpWordLanes(_mm_loadu_si128(t), _mm_loadu_si128(b), w);
        const __m128i high = LerpWordLanes(_mm_loadu_si128(t + 1), _mm_loadu_si128(b + 1), w);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(low, high));
    }
    return k;
}
#endif

#if defined(ORVANE_BYTE_BILINEAR_WIDE)
// The same work on 256-bit vectors where the processor has them (asked
// once); the bytes are the same.
bool HasWideVectors()
{
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return supported;
}

[[gnu::target("avx2")]] inline __m256i LerpWordLanesWide(__m256i a, __m256i b, __m256i w)
{
    const __m256i d = _mm256_sub_epi16(b, a);
    const __m256i high = _mm256_mulhi_epu16(d, w);
    return _mm256_add_epi16(a, _mm256_sub_epi16(high, _mm256_and_si256(_mm256_srai_epi16(d, 15), w)));
}

// Four columns gathered from the 16 bytes at their first left pixel (left
// pixels) and the 16 bytes after its first pixel (right neighbours), filtered.
template <bool Masked>
[[gnu::target("avx2")]] inline __m256i FilterGroup(const uint8_t* first, const uint8_t* gather, const uint16_t* weights,
                                                   __m256i live)
{
    const __m256i g = _mm256_load_si256(reinterpret_cast<const __m256i*>(gather));
    const __m256i a =
        _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first))), g);
    const __m256i b = _mm256_shuffle_epi8(
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first + 4))), g);
    const __m256i value = LerpWordLanesWide(a, b, _mm256_load_si256(reinterpret_cast<const __m256i*>(weights)));
    return Masked ? _mm256_and_si256(value, live) : value;
}

template <bool Masked>
[[gnu::target("avx2")]] int32_t FilterGathered(const ColumnStrip& strip, const uint8_t* row, uint64_t laneMask,
                                               uint16_t* out)
{
    const __m256i live = _mm256_set1_epi64x(int64_t(laneMask));
    const int64_t* left = strip.left;
    const uint8_t* gather = strip.gathers[0];
    const uint16_t* weights = strip.weights[0];
    const int32_t groups = strip.shuffleCount / 4;
    int32_t g = 0;
    for (; g + 2 <= groups; g += 2, left += 8, gather += 64, weights += 32, out += 32)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), FilterGroup<Masked>(row + left[0], gather, weights, live));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 16),
                            FilterGroup<Masked>(row + left[4], gather + 32, weights + 16, live));
    }
    if (g < groups)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), FilterGroup<Masked>(row + left[0], gather, weights, live));
    return strip.shuffleCount;
}

// Columns j and j + 1 in the low half, j + 2 and j + 3 in the high half: each
// pixel followed by the one after it.
[[gnu::target("avx2")]] inline __m256i LoadFourPixelPairs(const uint8_t* row, const int64_t* left)
{
    auto pair = [&](int k) {
        return _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + left[k])),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + left[k + 1])));
    };
    return _mm256_inserti128_si256(_mm256_castsi128_si256(pair(0)), pair(2), 1);
}

[[gnu::target("avx2")]] int32_t FilterPairsWide(const ColumnStrip& strip, int32_t j, const uint8_t* row,
                                                 uint64_t laneMask, uint16_t* out)
{
    const __m256i live = _mm256_set1_epi64x(int64_t(laneMask));
    const __m256i zero = _mm256_setzero_si256();
    for (; j + 4 <= strip.pairCount; j += 4)
    {
        const __m256i pairs = LoadFourPixelPairs(row, strip.left + j);
        const __m256i value =
            LerpWordLanesWide(_mm256_unpacklo_epi8(pairs, zero), _mm256_unpackhi_epi8(pairs, zero),
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(strip.weights[j])));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j * 4), _mm256_and_si256(value, live));
    }
    return j;
}

[[gnu::target("avx2")]] int32_t BlendDownWide(const uint16_t* top, const uint16_t* bottom, uint32_t fy, uint8_t* out,
                                               int32_t count)
{
    const __m256i w = _mm256_set1_epi16(int16_t(fy));
    int32_t k = 0;
    for (; k + 32 <= count; k += 32)
    {
        const __m256i* t = reinterpret_cast<const __m256i*>(top + k);
        const __m256i* b = reinterpret_cast<const __m256i*>(bottom + k);
        const __m256i low = LerpWordLanesWide(_mm256_loadu_si256(t), _mm256_loadu_si256(b), w);
        const __m256i high = LerpWordLanesWide(_mm256_loadu_si256(t + 1), _mm256_loadu_si256(b + 1), w);
        // The pack works within 128-bit halves: put its quarters back in order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                            _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8));
    }
    return k;
}
#else
constexpr bool HasWideVectors() { return false; }
#endif

// The byte gathers of the groups of four columns from the first on, while
// their pixels lie close enough together.
void FillGathers(ColumnStrip& strip, int32_t sourceWidth)
{
    strip.shuffleCount = 0;
    for (int32_t j = 0; j + 4 <= strip.count; j += 4)
    {
        const int64_t first = strip.left[j] / 4;
        if (first + 4 >= sourceWidth || strip.left[j + 3] / 4 - first > 3)
            return;
        uint8_t* gather = strip.gathers[j / 4];
        for (int k = 0; k < 4; ++k)
        {
            const int64_t at = strip.left[j + k] - strip.left[j];
            for (int c = 0; c < 4; ++c)
            {
                // Within its 128-bit half, column k's channel c: its byte, then a cleared one.
                uint8_t* lane = gather + (k / 2) * 16 + (k % 2) * 8 + c * 2;
                lane[0] = uint8_t(at + c);
                lane[1] = 0x80;
            }
        }
        strip.shuffleCount = j + 4;
    }
}

void FillColumns(ColumnStrip& strip, const BlitPositions& xs, int64_t firstColumn, int32_t count, int bytes,
                 int32_t sourceWidth)
{
    strip.count = count;
    strip.pairCount = 0;
    for (int32_t j = 0; j < count; ++j)
    {
        const int64_t x = xs.start + (firstColumn + j) * xs.step;
        if ((x >> 16) + 1 < sourceWidth)
            strip.pairCount = j + 1;
        strip.left[j] = (x >> 16) * bytes;
        for (uint16_t& w : strip.weights[j])
            w = uint16_t(x & 0xFFFF);
    }
    strip.shuffleCount = 0;
    if (bytes == 4 && HasWideVectors())
        FillGathers(strip, sourceWidth);
}

// Bytes of a pixel outside every channel are filtered as zeros.
template <int Bytes>
void FilterAcross(const ColumnStrip& strip, const uint8_t* row, uint32_t channelBytes, [[maybe_unused]] bool wide,
                  uint16_t* out)
{
    int32_t j = 0;
    if constexpr (Bytes == 4)
    {
#if defined(ORVANE_BYTE_BILINEAR_WIDE)
        if (wide)
        {
            const uint64_t laneMask = LaneMask(channelBytes);
            j = channelBytes == 0xF ? FilterGathered<false>(strip, row, laneMask, out)
                                    : FilterGathered<true>(strip, row, laneMask, out);
            j = FilterPairsWide(strip, j, row, laneMask, out);
        }
#endif
#if defined(__SSE2__)
        j = FilterPairs(strip, j, row, channelBytes, out);
#endif
    }
    for (; j < strip.count; ++j)
    {
        const uint8_t* a = row + strip.left[j];
        // The right neighbour of the last column has weight zero: read the pixel itself.
        const uint8_t* b = strip.weights[j][0] != 0 ? a + Bytes : a;
        for (int c = 0; c < Bytes; ++c)
            out[j * Bytes + c] = (channelBytes >> c & 1) != 0 ? uint16_t(LerpByte(a[c], b[c], strip.weights[j][0])) : 0;
    }
}

// One destination row segment of `count` bytes from two filtered rows.
void BlendDown(const uint16_t* top, const uint16_t* bottom, uint32_t fy, [[maybe_unused]] bool wide, uint8_t* out,
               int32_t count)
{
    int32_t k = 0;
#if defined(ORVANE_BYTE_BILINEAR_WIDE)
    if (wide)
        k = BlendDownWide(top, bottom, fy, out, count);
#endif
#if defined(__SSE2__)
    k = BlendDownNarrow(top, bottom, fy, out, k, count);
#endif
    for (; k < count; ++k)
        out[k] = uint8_t(LerpByte(top[k], bottom[k], fy));
}

// Two filtered rows kept by source row. Destination rows go down the source,
// so the row replaced is always the one further up.
class FilteredRowCache {
public:
    template <int Bytes>
    const uint16_t* Get(int64_t row, const BlitSurface& source, const ColumnStrip& strip, uint32_t channelBytes,
                        bool wide)
    {
        for (int s = 0; s < 2; ++s)
            if (m_Row[s] == row)
                return m_Rows[s];
        const int s = m_Row[0] < m_Row[1] ? 0 : 1;
        m_Row[s] = row;
        FilterAcross<Bytes>(strip, source.Row(row), channelBytes, wide, m_Rows[s]);
        return m_Rows[s];
    }

private:
    int64_t m_Row[2] = {-1, -1};
    alignas(16) FilteredRow m_Rows[2];
};

template <int Bytes>
void ScaleStrips(const BlitSurface& destination, const BlitSurface& source, uint32_t channelBytes)
{
    const BlitPositions xs = BilinearBlitPositions(source.width, destination.width);
    const BlitPositions ys = BilinearBlitPositions(source.height, destination.height);
    const int64_t lastRow = source.height - 1;
    const bool wide = HasWideVectors();
    ColumnStrip strip;
    for (int32_t first = 0; first < destination.width; first += kStripPixels)
    {
        FillColumns(strip, xs, first, std::min(kStripPixels, destination.width - first), Bytes, source.width);
        FilteredRowCache cache;
        for (int32_t i = 0; i < destination.height; ++i)
        {
            const int64_t y = ys.start + int64_t(i) * ys.step;
            const int64_t row = std::min<int64_t>(y >> 16, lastRow);
            const uint32_t fy = uint32_t(y & 0xFFFF);
            const uint16_t* top = cache.Get<Bytes>(row, source, strip, channelBytes, wide);
            // The next row of the last one is itself; a zero weight does not need it.
            const uint16_t* bottom =
                row < lastRow && fy != 0 ? cache.Get<Bytes>(row + 1, source, strip, channelBytes, wide) : top;
            BlendDown(top, bottom, fy, wide, destination.Row(i) + int64_t(first) * Bytes, strip.count * Bytes);
        }
    }
}

}  // namespace

uint32_t ByteChannelMask(const PixelFormatDesc& layout)
{
    const int32_t bytes = layout.BytesPerPixel();
    if (!layout.IsInteger() || bytes < 1 || bytes > 4 || layout.BitsPerPixel() != bytes * 8)
        return 0;
    const uint32_t single[] = {layout.blueMask, layout.alphaMask};
    const uint32_t all[] = {layout.redMask, layout.greenMask, layout.blueMask, layout.alphaMask};
    uint32_t channelBytes = 0;
    for (uint32_t mask : layout.IsSingleChannel() ? std::span<const uint32_t>(single) : std::span<const uint32_t>(all))
    {
        if (mask == 0)
            continue;
        int byte = 0;
        while (byte < bytes && mask != 0xFFu << (8 * byte))
            ++byte;
        if (byte == bytes)
            return 0;
        channelBytes |= 1u << byte;
    }
    return channelBytes;
}

void ScaleByteChannelsBilinear(const BlitSurface& destination, const BlitSurface& source, uint32_t channelBytes)
{
    switch (source.format.BytesPerPixel())
    {
    case 1:
        return ScaleStrips<1>(destination, source, channelBytes);
    case 2:
        return ScaleStrips<2>(destination, source, channelBytes);
    case 3:
        return ScaleStrips<3>(destination, source, channelBytes);
    case 4:
        return ScaleStrips<4>(destination, source, channelBytes);
    default:
        return;
    }
}
