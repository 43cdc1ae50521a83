#include "Runtime/geometry/mesh/PackedBitVectorFloat.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "Runtime/geometry/mesh/BitStream.h"
#include "Runtime/geometry/mesh/CodecLanes.h"
#include "Runtime/geometry/mesh/PackedVectorLanes.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

ORVANE_LANES_EXACT_BEGIN

namespace {

// Decoding through a table of every stored value: widths up to this.
constexpr int kMaxTableWidth = 10;

const float* ChunkAt(const float* values, size_t stride, uint32_t chunk)
{
    return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(values) + chunk * stride);
}

float* ChunkAt(float* values, size_t stride, uint32_t chunk)
{
    return reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(values) + chunk * stride);
}

// (2^width - 1) x t, truncated, for t in 0..1; the float product rounds up
// to 2^width for widths above 24, which the mask caps.
uint32_t Quantise(float t, uint32_t mask)
{
    // At most 2^32: a signed 64-bit conversion holds it, without the checks an
    // unsigned one takes.
    const float scaled = float(mask) * t;
    return uint32_t(std::min<int64_t>(int64_t(scaled), int64_t(mask)));
}

} // namespace

int PackedBitVectorFloat::GrownWidth(int width) const
{
    if (!(m_Range > 0.0f))
        return width;
    const float grown = float(width) + std::ceil(std::log2(m_Range));
    if (grown >= 32.0f)
        return 32;
    if (grown <= 1.0f)
        return 1;
    return int(grown);
}

namespace {

// The smallest and largest float of the runs, as one std::min / std::max pass
// over the items in order gives them (NaN skipped). Each item place of a
// chunk keeps its own pair, so the comparisons do not wait on each other; a
// zero result is worked out again in order, for which of 0 and -0 comes first.
#if defined(__SSE2__)
// The lanes' bounds into minimum and maximum, lane by lane.
void MergeLaneBounds(const float* lows, const float* highs, uint32_t lanes, float& minimum, float& maximum)
{
    for (uint32_t i = 0; i < lanes; ++i) {
        minimum = std::min(minimum, lows[i]);
        maximum = std::max(maximum, highs[i]);
    }
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
// The bounds of `pairs` pairs of chunks of four, the first of each at `first`
// and the second at `second`, `step` bytes on from pair to pair, into
// minimum and maximum, one lane a place: N = 4 takes a pair in two
// registers, N = 8 in the halves of one, two pairs at a time. `x < low ? x :
// low` is std::min(low, x) (as _mm_min_ps), likewise for the maximum. Two
// sets of bounds are kept, so that each comparison waits on every other one
// only; as NaN is skipped and zeros are worked out again, the grouping does
// not change the result.
template <int N>
[[gnu::always_inline]] inline void QuadPairLanes(const uint8_t* first, const uint8_t* second, size_t step,
                                                 uint32_t pairs, float& minimum, float& maximum)
{
    using F = typename CodecLanes<N>::F;
    using Q = typename CodecLanes<4>::F;
    auto load = [](const uint8_t* at) {
        Q quad;
        std::memcpy(&quad, at, sizeof(quad));
        return quad;
    };
    // The lanes of pair `pair`'s first (N = 8: both) chunks, and its second.
    auto lanes = [&](uint32_t pair, F& a, F& b) {
        const uint8_t* at = first + size_t(pair) * step;
        if constexpr (N == 4) {
            a = load(at);
            b = load(second + size_t(pair) * step);
        } else {
            a = __builtin_shufflevector(load(at), load(second + size_t(pair) * step), 0, 1, 2, 3, 4, 5, 6, 7);
            b = __builtin_shufflevector(load(at + step), load(second + size_t(pair + 1) * step), 0, 1, 2, 3, 4, 5, 6, 7);
        }
    };
    F low = F{} + minimum;
    F high = F{} + maximum;
    F otherLow = low;
    F otherHigh = high;
    constexpr uint32_t kPairs = N / 4;
    uint32_t pair = 0;
    for (; pair + kPairs <= pairs; pair += kPairs) {
        F a;
        F b;
        lanes(pair, a, b);
        low = a < low ? a : low;
        high = a > high ? a : high;
        otherLow = b < otherLow ? b : otherLow;
        otherHigh = b > otherHigh ? b : otherHigh;
    }
    if constexpr (N == 8) {
        if (pair < pairs) {
            // A last pair alone, its two chunks in the two halves.
            const F a = __builtin_shufflevector(load(first + size_t(pair) * step), load(second + size_t(pair) * step),
                                                0, 1, 2, 3, 4, 5, 6, 7);
            low = a < low ? a : low;
            high = a > high ? a : high;
        }
    }
    low = otherLow < low ? otherLow : low;
    high = otherHigh > high ? otherHigh : high;
    float lows[N];
    float highs[N];
    std::memcpy(lows, &low, sizeof(lows));
    std::memcpy(highs, &high, sizeof(highs));
    MergeLaneBounds(lows, highs, N, minimum, maximum);
}
#pragma GCC diagnostic pop

#if defined(ORVANE_WIDE_LANES)
ORVANE_WIDE_LANES_TARGET void QuadPairBoundsWide(const uint8_t* first, const uint8_t* second, size_t step,
                                                 uint32_t pairs, float& minimum, float& maximum)
{
    QuadPairLanes<8>(first, second, step, pairs, minimum, maximum);
}
#endif

void QuadPairBounds(const uint8_t* first, const uint8_t* second, size_t step, uint32_t pairs, float& minimum,
                    float& maximum)
{
    QuadPairLanes<4>(first, second, step, pairs, minimum, maximum);
}
#endif

template <uint32_t kItems>
void RunBounds(const PackedBitVectorFloat::Chunks& run, float& minimum, float& maximum)
{
#if defined(__SSE2__)
    if constexpr (kItems == 4) {
        // Even and odd chunks as pairs, a last odd one with itself.
        const uint8_t* items = reinterpret_cast<const uint8_t*>(run.values);
        const size_t stride = run.chunkStride;
        const uint32_t pairs = run.chunkCount / 2;
        QuadPairBounds(items, items + stride, 2 * stride, pairs, minimum, maximum);
        if (run.chunkCount % 2 != 0) {
            const uint8_t* last = items + 2 * stride * pairs;
            QuadPairBounds(last, last, 0, 1, minimum, maximum);
        }
        return;
    }
#endif
    float low[kItems];
    float high[kItems];
    std::fill(low, low + kItems, minimum);
    std::fill(high, high + kItems, maximum);
    for (uint32_t chunk = 0; chunk < run.chunkCount; ++chunk) {
        const float* items = ChunkAt(run.values, run.chunkStride, chunk);
        for (uint32_t i = 0; i < kItems; ++i) {
            low[i] = std::min(low[i], items[i]);
            high[i] = std::max(high[i], items[i]);
        }
    }
    for (uint32_t i = 0; i < kItems; ++i) {
        minimum = std::min(minimum, low[i]);
        maximum = std::max(maximum, high[i]);
    }
}

void InOrderBounds(const PackedBitVectorFloat::Chunks& run, float& minimum, float& maximum)
{
    for (uint32_t chunk = 0; chunk < run.chunkCount; ++chunk) {
        const float* items = ChunkAt(run.values, run.chunkStride, chunk);
        for (uint32_t i = 0; i < run.itemsPerChunk; ++i) {
            minimum = std::min(minimum, items[i]);
            maximum = std::max(maximum, items[i]);
        }
    }
}

void Bounds(std::span<const PackedBitVectorFloat::Chunks> runs, float& minimum, float& maximum)
{
    minimum = std::numeric_limits<float>::infinity();
    maximum = -std::numeric_limits<float>::infinity();
    std::span<const PackedBitVectorFloat::Chunks> rest = runs;
#if defined(__SSE2__)
    // Two runs of chunks of four alike in stride and count (the in and out
    // slopes of keys) are walked together: one pass over the memory.
    if (runs.size() == 2 && runs[0].itemsPerChunk == 4 && runs[1].itemsPerChunk == 4 &&
        runs[0].chunkStride == runs[1].chunkStride && runs[0].chunkCount == runs[1].chunkCount) {
        const uint8_t* first = reinterpret_cast<const uint8_t*>(runs[0].values);
        const uint8_t* second = reinterpret_cast<const uint8_t*>(runs[1].values);
#if defined(ORVANE_WIDE_LANES)
        if (CpuHasAvx2())
            QuadPairBoundsWide(first, second, runs[0].chunkStride, runs[0].chunkCount, minimum, maximum);
        else
#endif
            QuadPairBounds(first, second, runs[0].chunkStride, runs[0].chunkCount, minimum, maximum);
        rest = {};
    }
#endif
    for (const PackedBitVectorFloat::Chunks& run : rest) {
        const uint64_t count = uint64_t(run.itemsPerChunk) * run.chunkCount;
        if (run.chunkStride == run.itemsPerChunk * sizeof(float) && count >= 4) {
            // Floats back to back: taken four at a time, the rest one by one.
            const uint32_t quads = uint32_t(count / 4);
            RunBounds<4>({run.values, 4, 4 * sizeof(float), quads}, minimum, maximum);
            RunBounds<1>({run.values + 4 * size_t(quads), 1, sizeof(float), uint32_t(count % 4)}, minimum, maximum);
        } else if (run.itemsPerChunk == 4)
            RunBounds<4>(run, minimum, maximum);
        else if (run.itemsPerChunk == 1)
            RunBounds<1>(run, minimum, maximum);
        else
            InOrderBounds(run, minimum, maximum);
    }
    if (minimum == 0.0f || maximum == 0.0f) {
        minimum = std::numeric_limits<float>::infinity();
        maximum = -std::numeric_limits<float>::infinity();
        for (const PackedBitVectorFloat::Chunks& run : runs)
            InOrderBounds(run, minimum, maximum);
    }
}

#if defined(__SSE2__)
// Four floats a chunk quantised together at widths up to 30 (whose levels the
// signed 32-bit conversion holds), each lane as Quantise gives it: t below 0
// or NaN gives 0, above 1 gives 1; the product is truncated and held at the
// mask. kWidth, when not 0, is the width, fixed for the compiler.
// The stored levels of one chunk, as Quantise gives them.
__m128i QuantiseQuad(const float* values, __m128 starts, __m128 scales, __m128 levels, __m128i masks, bool exactLevels)
{
    const __m128 t = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(values), starts), scales);
    const __m128 clamped = _mm_and_ps(_mm_cmpgt_ps(t, _mm_setzero_ps()), _mm_min_ps(t, _mm_set1_ps(1.0f)));
    __m128i stored = _mm_cvttps_epi32(_mm_mul_ps(levels, clamped));
    if (!exactLevels) {
        const __m128i over = _mm_cmpgt_epi32(stored, masks);
        stored = _mm_or_si128(_mm_and_si128(over, masks), _mm_andnot_si128(over, stored));
    }
    return stored;
}

// Four chunks of 6-bit levels (24 bits each) put together as their 12 stream
// bytes, in the low bytes of the result (the rest 0): each chunk's levels by
// the multiply-adds of WriteQuads, four chunks at a time, then the four
// 24-bit words side by side.
__m128i SixBitQuads(__m128i first, __m128i second, __m128i third, __m128i fourth)
{
    const __m128i firstPlaces = _mm_set1_epi32(int32_t(1u | 1u << (16 + 6)));
    const __m128i secondPlaces = _mm_set1_epi32(int32_t(1u | 1u << (16 + 12)));
    const __m128i pairs = _mm_packs_epi32(_mm_madd_epi16(_mm_packs_epi32(first, second), firstPlaces),
                                          _mm_madd_epi16(_mm_packs_epi32(third, fourth), firstPlaces));
    const __m128i words = _mm_madd_epi16(pairs, secondPlaces);
    // Words 0 and 1 into bytes 0 to 5, words 2 and 3 into bytes 6 to 11.
    const __m128i lowWords = _mm_and_si128(words, _mm_set_epi32(0, -1, 0, -1));
    const __m128i sixBytes = _mm_or_si128(lowWords, _mm_slli_epi64(_mm_srli_epi64(words, 32), 24));
    const __m128i firstHalf = _mm_and_si128(sixBytes, _mm_set_epi32(0, 0, -1, -1));
    return _mm_or_si128(firstHalf, _mm_slli_si128(_mm_srli_si128(sixBytes, 8), 6));
}

#if defined(ORVANE_WIDE_LANES)
// Eight chunks of 6-bit levels at a time as SixBitQuads puts four together,
// in the two halves of 256-bit registers (the pair and multiply-add steps
// work half by half): chunks k and k + 1 share a register, so the halves
// come out as chunks 0, 2, 4, 6 and 1, 3, 5, 7 and are put back in order
// before each half's 12 bytes are stored (16 at a time, the second store
// over the 4 past the first's). Stores while 28 bytes remain before `end`;
// returns how many chunks it wrote, from `bytes` on.
// The 6-bit levels of the chunks at `first` and `second`, in the two halves,
// as QuantiseQuad gives them (exact levels: no hold at the mask).
ORVANE_WIDE_LANES_TARGET inline __m256i SixBitLevelsOfTwo(const float* first, const float* second, const __m256& starts,
                                                          const __m256& scales)
{
    const __m256 v = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(first)), _mm_loadu_ps(second), 1);
    const __m256 t = _mm256_mul_ps(_mm256_sub_ps(v, starts), scales);
    const __m256 clamped =
        _mm256_and_ps(_mm256_cmp_ps(t, _mm256_setzero_ps(), _CMP_GT_OQ), _mm256_min_ps(t, _mm256_set1_ps(1.0f)));
    return _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_set1_ps(63.0f), clamped));
}

ORVANE_WIDE_LANES_TARGET uint32_t WriteSixBitOctets(uint8_t* bytes, const uint8_t* end, const float* values,
                                                     size_t stride, uint32_t chunks, float start, float scale)
{
    const __m256 starts = _mm256_set1_ps(start);
    const __m256 scales = _mm256_set1_ps(scale);
    const __m256i firstPlaces = _mm256_set1_epi32(int32_t(1u | 1u << (16 + 6)));
    const __m256i secondPlaces = _mm256_set1_epi32(int32_t(1u | 1u << (16 + 12)));
    const __m256i inOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    uint32_t chunk = 0;
    for (; chunk + 8 <= chunks && bytes + 28 <= end; chunk += 8, bytes += 24) {
        __m256i levels[4];
        for (uint32_t two = 0; two < 4; ++two)
            levels[two] = SixBitLevelsOfTwo(ChunkAt(values, stride, chunk + 2 * two),
                                            ChunkAt(values, stride, chunk + 2 * two + 1), starts, scales);
        const __m256i pairs =
            _mm256_packs_epi32(_mm256_madd_epi16(_mm256_packs_epi32(levels[0], levels[1]), firstPlaces),
                               _mm256_madd_epi16(_mm256_packs_epi32(levels[2], levels[3]), firstPlaces));
        const __m256i words = _mm256_permutevar8x32_epi32(_mm256_madd_epi16(pairs, secondPlaces), inOrder);
        const __m256i lowWords = _mm256_and_si256(words, _mm256_set_epi32(0, -1, 0, -1, 0, -1, 0, -1));
        const __m256i sixBytes = _mm256_or_si256(lowWords, _mm256_slli_epi64(_mm256_srli_epi64(words, 32), 24));
        const __m256i firstHalf = _mm256_and_si256(sixBytes, _mm256_set_epi32(0, 0, -1, -1, 0, 0, -1, -1));
        const __m256i twelve = _mm256_or_si256(firstHalf, _mm256_slli_si256(_mm256_srli_si256(sixBytes, 8), 6));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), _mm256_castsi256_si128(twelve));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + 12), _mm256_extracti128_si256(twelve, 1));
    }
    return chunk;
}
#endif

template <int kWidth>
void WriteQuads(BitWriter& writer, const uint8_t* end, const PackedBitVectorFloat::Chunks& run, int runtimeWidth,
                float start, float scale)
{
    const int width = kWidth != 0 ? kWidth : runtimeWidth;
    // The writer and the run in locals: stores through the writer's bytes
    // could otherwise change them, as far as the compiler knows.
    BitWriter out = writer;
    const float* values = run.values;
    const size_t stride = run.chunkStride;
    const uint32_t chunks = run.chunkCount;
    const __m128 starts = _mm_set1_ps(start);
    const __m128 scales = _mm_set1_ps(scale);
    const __m128 levels = _mm_set1_ps(float(BitMask(width)));
    const __m128i masks = _mm_set1_epi32(int32_t(BitMask(width)));
    // Up to 24 bits, the levels are exact and the product of a t of at most 1
    // rounds to the top level at most: no hold at the mask.
    const bool exactLevels = width <= 24;
    // Up to 7 bits, the four levels are put together by two rounds of 16-bit
    // pairs multiplied by powers of 2 and added (each sum below 2^15, then 2^28).
    const bool combined = 4 * width <= 31;
    const int placeWidth = combined ? width : 0;
    const __m128i firstPlaces = _mm_set1_epi32(int32_t(1u | 1u << (16 + placeWidth)));
    const __m128i secondPlaces = _mm_set1_epi32(int32_t(1u | 1u << (16 + 2 * placeWidth)));
    auto quantised = [&](uint32_t chunk) {
        return QuantiseQuad(ChunkAt(values, stride, chunk), starts, scales, levels, masks, exactLevels);
    };
    auto writeChunk = [&](uint32_t chunk) {
        const __m128i stored = quantised(chunk);
        if (combined) {
            const __m128i pairs = _mm_madd_epi16(_mm_packs_epi32(stored, stored), firstPlaces);
            const __m128i whole = _mm_madd_epi16(_mm_packs_epi32(pairs, pairs), secondPlaces);
            out.Write(uint32_t(_mm_cvtsi128_si32(whole)), 4 * width);
            return;
        }
        uint32_t lanes[4];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), stored);
        if (4 * width <= 32) {
            const uint32_t shift = uint32_t(width);
            out.Write(lanes[0] | lanes[1] << shift | lanes[2] << (2 * shift) | lanes[3] << (3 * shift), 4 * width);
        } else {
            for (uint32_t lane : lanes)
                out.Write(lane, width);
        }
    };
    uint32_t chunk = 0;
    if (kWidth == 6) {
        // Once the stream reaches a word (within three chunks when it starts
        // on a byte), four chunks at a time go straight to the bytes, stored
        // 16 at a time while the 4 past their 12 are still the stream's.
        for (; chunk < chunks && !out.IsWordAligned(); ++chunk)
            writeChunk(chunk);
        if (out.IsWordAligned()) {
#if defined(ORVANE_WIDE_LANES)
            if (CpuHasAvx2()) {
                const uint32_t wide = WriteSixBitOctets(out.Position(), end, ChunkAt(values, stride, chunk), stride,
                                                        chunks - chunk, start, scale);
                chunk += wide;
                out.Advance(3 * size_t(wide));
            }
#endif
            for (; chunk + 4 <= chunks && out.Position() + 16 <= end; chunk += 4) {
                const __m128i bytes =
                    SixBitQuads(quantised(chunk), quantised(chunk + 1), quantised(chunk + 2), quantised(chunk + 3));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out.Position()), bytes);
                out.Advance(12);
            }
        }
    }
    for (; chunk < chunks; ++chunk)
        writeChunk(chunk);
    writer = out;
}
#endif

// Writes a run's quantised items; a chunk whose items fit in 32 bits goes to
// the writer as one value.
template <uint32_t kItems>
void WriteRun(BitWriter& writer, const uint8_t* end, const PackedBitVectorFloat::Chunks& run, int width, float start,
              float scale)
{
#if defined(__SSE2__)
    if (kItems == 4 && width == 6)
        return WriteQuads<6>(writer, end, run, width, start, scale);
    if (kItems == 4 && width <= 30)
        return WriteQuads<0>(writer, end, run, width, start, scale);
#else
    (void)end;
#endif
    const uint32_t items = kItems != 0 ? kItems : run.itemsPerChunk;
    const uint32_t mask = BitMask(width);
    const bool whole = uint64_t(items) * uint64_t(width) <= 32;
    for (uint32_t chunk = 0; chunk < run.chunkCount; ++chunk) {
        const float* values = ChunkAt(run.values, run.chunkStride, chunk);
        uint32_t packed = 0;
        for (uint32_t i = 0; i < items; ++i) {
            float t = (values[i] - start) * scale;
            t = t > 0.0f ? std::min(t, 1.0f) : 0.0f;  // NaN, as from a range of 0, gives 0
            const uint32_t stored = Quantise(t, mask);
            if (whole)
                packed |= stored << (i * uint32_t(width));
            else
                writer.Write(stored, width);
        }
        if (whole)
            writer.Write(packed, int(items) * width);
    }
}

} // namespace

void PackedBitVectorFloat::Encode(const float* values, uint32_t itemsPerChunk, size_t chunkStride, uint32_t chunkCount,
                                  int width, bool growWidthByRange)
{
    const Chunks run{values, itemsPerChunk, chunkStride, chunkCount};
    Encode(std::span<const Chunks>(&run, 1), width, growWidthByRange);
}

void PackedBitVectorFloat::Encode(std::span<const Chunks> runs, int width, bool growWidthByRange)
{
    float minimum;
    float maximum;
    Bounds(runs, minimum, maximum);
    m_Range = maximum - minimum;
    m_Start = minimum;
    m_NumItems = 0;
    for (const Chunks& run : runs)
        m_NumItems += run.itemsPerChunk * run.chunkCount;
    width = std::clamp(growWidthByRange ? GrownWidth(width) : width, 0, 32);
    m_BitSize = uint8_t(width);
    m_Data.assign(BitStreamBytes(m_NumItems, width), 0);
    if (width == 0)
        return;

    const float scale = 1.0f / m_Range;
    BitWriter writer(m_Data.data());
    const uint8_t* end = m_Data.data() + m_Data.size();
    for (const Chunks& run : runs) {
        if (run.itemsPerChunk == 4)
            WriteRun<4>(writer, end, run, width, m_Start, scale);
        else
            WriteRun<0>(writer, end, run, width, m_Start, scale);
    }
    writer.Flush();
}

bool PackedBitVectorFloat::IsDecodable() const
{
    return m_BitSize <= 32 && m_Data.size() >= BitStreamBytes(m_NumItems, m_BitSize);
}

namespace {

// The stream bits from `bit` on, 57 of them at least, read from the 8 bytes
// at the byte of `bit`; false when fewer than 8 bytes remain there.
bool WordAt(const uint8_t* data, size_t size, uint64_t bit, uint64_t& word)
{
    const size_t byte = size_t(bit / 8);
    if (byte + 8 > size)
        return false;
    std::memcpy(&word, data + byte, 8);
    word >>= bit % 8;
    return true;
}

// Decodes chunks of items through `value` (the stored integer to its float).
// A chunk whose bits fit in one 64-bit load past its first bit's byte is read
// with that one load; the others, and the chunks near the stream's end, item
// by item.
// kItems and kWidth, when not 0, are the chunk's item count and the width,
// fixed for the compiler.
template <uint32_t kItems, int kWidth = 0, class ValueT>
void DecodeChunks(const uint8_t* data, size_t size, uint64_t firstBit, int runtimeWidth, uint32_t itemsPerChunk,
                  float* output, size_t chunkStride, uint64_t chunks, const ValueT& value)
{
    const uint32_t items = kItems != 0 ? kItems : itemsPerChunk;
    const int width = kWidth != 0 ? kWidth : runtimeWidth;
    const uint64_t chunkBits = uint64_t(items) * uint64_t(width);
    const uint32_t mask = BitMask(width);
    uint64_t bit = firstBit;
    uint64_t chunk = 0;
    if (chunkBits + 7 <= 64) {
        uint64_t word;
        for (; chunk < chunks && WordAt(data, size, bit, word); ++chunk, bit += chunkBits) {
            float* out = ChunkAt(output, chunkStride, uint32_t(chunk));
#pragma GCC unroll 4
            for (uint32_t i = 0; i < items; ++i, word >>= width)
                out[i] = value(uint32_t(word) & mask);
        }
    }
    for (; chunk < chunks; ++chunk) {
        float* out = ChunkAt(output, chunkStride, uint32_t(chunk));
        for (uint32_t i = 0; i < items; ++i, bit += uint64_t(width))
            out[i] = value(ReadBitsAt(data, size, bit, width));
    }
}

// Chunks of four floats (rotations and their slopes) at the narrow widths
// that tables serve, with the width fixed for the compiler.
template <class ValueT>
void DecodeQuads(const uint8_t* data, size_t size, uint64_t firstBit, int width, float* output, size_t chunkStride,
                 uint64_t chunks, const ValueT& value)
{
    switch (width) {
    case 5: return DecodeChunks<4, 5>(data, size, firstBit, width, 4, output, chunkStride, chunks, value);
    case 6: return DecodeChunks<4, 6>(data, size, firstBit, width, 4, output, chunkStride, chunks, value);
    case 7: return DecodeChunks<4, 7>(data, size, firstBit, width, 4, output, chunkStride, chunks, value);
    case 8: return DecodeChunks<4, 8>(data, size, firstBit, width, 4, output, chunkStride, chunks, value);
    default: return DecodeChunks<4>(data, size, firstBit, width, 4, output, chunkStride, chunks, value);
    }
}

template <class ValueT>
void DecodeAnyChunks(const uint8_t* data, size_t size, uint64_t firstBit, int width, uint32_t itemsPerChunk,
                     float* output, size_t chunkStride, uint64_t chunks, const ValueT& value)
{
    // A run of floats back to back is read as chunks of as many as a load holds.
    if (chunkStride == itemsPerChunk * sizeof(float) && width > 0) {
        const uint64_t count = chunks * itemsPerChunk;
        const uint32_t perLoad = uint32_t(57 / width);
        DecodeChunks<0>(data, size, firstBit, width, perLoad, output, perLoad * sizeof(float), count / perLoad, value);
        const uint64_t done = count - count % perLoad;
        DecodeChunks<1>(data, size, firstBit + done * uint64_t(width), width, 1, output + done, sizeof(float),
                        count % perLoad, value);
        return;
    }
    switch (itemsPerChunk) {
    case 1: return DecodeChunks<1>(data, size, firstBit, width, 1, output, chunkStride, chunks, value);
    case 2: return DecodeChunks<2>(data, size, firstBit, width, 2, output, chunkStride, chunks, value);
    case 3: return DecodeChunks<3>(data, size, firstBit, width, 3, output, chunkStride, chunks, value);
    case 4: return DecodeQuads(data, size, firstBit, width, output, chunkStride, chunks, value);
    default: return DecodeChunks<0>(data, size, firstBit, width, itemsPerChunk, output, chunkStride, chunks, value);
    }
}

#if defined(__SSE2__)
using PackedVectorLanes::kMaxQuadLaneWidth;
using PackedVectorLanes::SplitReciprocal;
using PackedVectorLanes::SplitReciprocalOf;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
// Lanes of the compiler's vector types (see CodecLanes.h).
template <int N>
using FloatLanes = CodecLanes<N>;
using Quad = CodecLanes<4>::F;

// Chunks of four items decoded N / 4 at a time, one item a lane: the chunk's
// bits in each of its lanes, each lane's item masked out where it stands and
// brought down by an exact product with a power of 2, then start + stored /
// step, exactly as the item-by-item formula (with kSplit, the quotient through
// the split reciprocal, which gives the same floats). Returns how many chunks it
// decoded: it stops short of the chunks near the stream's end.
// With kPaired (N = 8), each register holds chunk k and the chunk pairBits
// further on in the stream, and goes to the eight floats of output chunk k.
template <int N, bool kSplit, bool kPaired = false>
[[gnu::always_inline]] inline uint64_t DecodeQuadGroups(const uint8_t* data, size_t size, uint64_t firstBit, int width,
                                                        float* output, size_t chunkStride, uint64_t chunks, float start,
                                                        float step, const SplitReciprocal& split, uint64_t pairBits = 0)
{
    using F = typename FloatLanes<N>::F;
    using U = typename FloatLanes<N>::U;
    constexpr int kChunks = N / 4;
    constexpr int kAdvance = kPaired ? 1 : kChunks;
    PackedVectorLanes::QuadLaneConstants<N> constants;
    PackedVectorLanes::MakeQuadLaneConstants<N>(width, constants);
    const uint64_t chunkBits = 4 * uint64_t(width);
    // In locals: stores through output could otherwise change them, as far
    // as the compiler knows.
    const float high = split.high;
    const float low = split.low;
    uint64_t bit = firstBit;
    uint64_t chunk = 0;
    const uint64_t nextBits = kPaired ? pairBits : chunkBits;
    // Chunks that all start on a byte (even widths from a byte on) are read
    // as the 32 bits at their byte, without a shift.
    const bool onBytes = chunkBits % 8 == 0 && firstBit % 8 == 0 && nextBits % 8 == 0;
    const uint64_t lastByte = uint64_t(kChunks - 1) * (nextBits / 8);
    for (; chunk + kAdvance <= chunks; chunk += kAdvance, bit += kAdvance * chunkBits) {
        uint64_t words[kChunks];
        if (onBytes) {
            const uint8_t* at = data + bit / 8;
            if (bit / 8 + lastByte + 4 > size)
                break;
#pragma GCC unroll 2
            for (int c = 0; c < kChunks; ++c) {
                uint32_t word;
                std::memcpy(&word, at + uint64_t(c) * (nextBits / 8), 4);
                words[c] = word;
            }
        } else {
            bool whole = true;
#pragma GCC unroll 2
            for (int c = 0; c < kChunks; ++c)
                whole = WordAt(data, size, bit + uint64_t(c) * nextBits, words[c]) && whole;
            if (!whole)
                break;
        }
        U bits;
#pragma GCC unroll 8
        for (int lane = 0; lane < N; ++lane)
            bits[lane] = uint32_t(words[lane / 4]);
        F values;
        PackedVectorLanes::QuadLaneValues<N, kSplit>(bits, constants, start, step, high, low, values);
        if constexpr (N == 4 || kPaired) {
            std::memcpy(ChunkAt(output, chunkStride, uint32_t(chunk)), &values, sizeof(values));
        } else {
            const Quad first = __builtin_shufflevector(values, values, 0, 1, 2, 3);
            const Quad second = __builtin_shufflevector(values, values, 4, 5, 6, 7);
            std::memcpy(ChunkAt(output, chunkStride, uint32_t(chunk)), &first, sizeof(Quad));
            std::memcpy(ChunkAt(output, chunkStride, uint32_t(chunk + 1)), &second, sizeof(Quad));
        }
    }
    return chunk;
}
#pragma GCC diagnostic pop

uint64_t DecodeQuadsOneByOne(const uint8_t* data, size_t size, uint64_t firstBit, int width, float* output,
                             size_t chunkStride, uint64_t chunks, float start, float step, const SplitReciprocal& split)
{
    return split.exact ? DecodeQuadGroups<4, true>(data, size, firstBit, width, output, chunkStride, chunks, start, step, split)
                       : DecodeQuadGroups<4, false>(data, size, firstBit, width, output, chunkStride, chunks, start, step, split);
}

#if defined(ORVANE_WIDE_LANES)
ORVANE_WIDE_LANES_TARGET uint64_t DecodeQuadsInPairs(const uint8_t* data, size_t size, uint64_t firstBit, int width,
                                                    float* output, size_t chunkStride, uint64_t chunks, float start,
                                                    float step, const SplitReciprocal& split)
{
    return split.exact ? DecodeQuadGroups<8, true>(data, size, firstBit, width, output, chunkStride, chunks, start, step, split)
                       : DecodeQuadGroups<8, false>(data, size, firstBit, width, output, chunkStride, chunks, start, step, split);
}

ORVANE_WIDE_LANES_TARGET uint64_t DecodePairedQuads(const uint8_t* data, size_t size, uint64_t firstBit,
                                                   uint64_t pairBits, int width, float* output, size_t chunkStride,
                                                   uint64_t chunks, float start, float step, const SplitReciprocal& split)
{
    return split.exact ? DecodeQuadGroups<8, true, true>(data, size, firstBit, width, output, chunkStride, chunks, start,
                                                         step, split, pairBits)
                       : DecodeQuadGroups<8, false, true>(data, size, firstBit, width, output, chunkStride, chunks,
                                                          start, step, split, pairBits);
}
#endif

// Chunks of four items decoded in the lanes of registers, two chunks to a
// register where the processor has 256-bit ones; the chunks near the
// stream's end go item by item.
void DecodeQuadsInLanes(const uint8_t* data, size_t size, uint64_t firstBit, int width, float* output,
                        size_t chunkStride, uint64_t chunks, float start, float step)
{
    const uint64_t chunkBits = 4 * uint64_t(width);
    // Checking the split costs about as much as dividing 64 chunks.
    const SplitReciprocal split = chunks >= 64 ? SplitReciprocalOf(step, width) : SplitReciprocal{};
    uint64_t done = 0;
#if defined(ORVANE_WIDE_LANES)
    if (CpuHasAvx2())
        done = DecodeQuadsInPairs(data, size, firstBit, width, output, chunkStride, chunks, start, step, split);
#endif
    done += DecodeQuadsOneByOne(data, size, firstBit + done * chunkBits, width,
                                ChunkAt(output, chunkStride, uint32_t(done)), chunkStride, chunks - done, start, step,
                                split);
    auto value = [start, step](uint32_t stored) { return start + float(stored) / step; };
    DecodeChunks<4>(data, size, firstBit + done * chunkBits, width, 4, ChunkAt(output, chunkStride, uint32_t(done)),
                    chunkStride, chunks - done, value);
}
#endif

} // namespace

#if defined(__SSE2__)
namespace PackedVectorLanes {

SplitReciprocal SplitReciprocalOf(float step, int width)
{
    using F = CodecLanes<4>::F;
    using I = CodecLanes<4>::I;
    const double reciprocal = 1.0 / double(step);
    SplitReciprocal split;
    split.high = std::bit_cast<float>(std::bit_cast<uint32_t>(float(reciprocal)) & ~BitMask(width));
    split.low = float(reciprocal - double(split.high));
    if (!std::isfinite(split.high) || !std::isfinite(split.low))
        return split;
    I differing = I{};
    for (int32_t first = 0; first <= int32_t(BitMask(width)); first += 4) {
        const F stored = __builtin_convertvector(first + I{0, 1, 2, 3}, F);
        differing |= I(stored / step) ^ I(stored * split.high + stored * split.low);
    }
    split.exact = (differing[0] | differing[1] | differing[2] | differing[3]) == 0;
    return split;
}

} // namespace PackedVectorLanes
#endif

bool PackedBitVectorFloat::Decode(float* output, uint32_t itemsPerChunk, size_t chunkStride, uint32_t firstItem,
                                  int chunkCount) const
{
    if (!IsDecodable() || itemsPerChunk == 0)
        return false;
    const uint64_t chunks = chunkCount < 0 ? m_NumItems / itemsPerChunk : uint64_t(chunkCount);
    if (firstItem + chunks * itemsPerChunk > m_NumItems)
        return false;

    const int width = m_BitSize;
    const uint32_t mask = BitMask(width);
    const float step = (1.0f / m_Range) * float(mask);
    const float start = m_Start;
    const uint64_t count = chunks * itemsPerChunk;
    const uint64_t first = uint64_t(firstItem) * uint64_t(width);
    const uint8_t* data = m_Data.data();
    const size_t size = m_Data.size();
    if (mask == 0) {
        // A width of 0 holds no value above the start (0 / 0 otherwise).
        auto startOnly = [start](uint32_t) { return start; };
        DecodeAnyChunks(data, size, first, width, itemsPerChunk, output, chunkStride, chunks, startOnly);
        return true;
    }
    auto value = [start, step](uint32_t stored) { return start + float(stored) / step; };
#if defined(__SSE2__)
    if (itemsPerChunk == 4 && width <= kMaxQuadLaneWidth) {
        DecodeQuadsInLanes(data, size, first, width, output, chunkStride, chunks, start, step);
        return true;
    }
#endif
    if (width <= kMaxTableWidth && count > mask) {
        // More items than values: each value is worked out once.
        float values[1u << kMaxTableWidth];
        for (uint32_t stored = 0; stored <= mask; ++stored)
            values[stored] = value(stored);
        auto fromTable = [&values](uint32_t stored) { return values[stored]; };
        DecodeAnyChunks(data, size, first, width, itemsPerChunk, output, chunkStride, chunks, fromTable);
        return true;
    }
    DecodeAnyChunks(data, size, first, width, itemsPerChunk, output, chunkStride, chunks, value);
    return true;
}

bool PackedBitVectorFloat::DecodeQuadPairs(float* output, size_t chunkStride, uint32_t firstItem, uint32_t secondItem,
                                           uint32_t chunkCount) const
{
    const uint64_t items = 4 * uint64_t(chunkCount);
    if (!IsDecodable() || firstItem + items > m_NumItems || secondItem + items > m_NumItems)
        return false;
    uint32_t done = 0;
#if defined(__SSE2__) && defined(ORVANE_WIDE_LANES)
    const int width = m_BitSize;
    if (width > 0 && width <= kMaxQuadLaneWidth && CpuHasAvx2()) {
        // Both quads of a chunk in one register and one store.
        const float step = (1.0f / m_Range) * float(BitMask(width));
        const SplitReciprocal split = chunkCount >= 64 ? SplitReciprocalOf(step, width) : SplitReciprocal{};
        const uint64_t firstBit = uint64_t(firstItem) * uint64_t(width);
        const uint64_t pairBits = (uint64_t(secondItem) - firstItem) * uint64_t(width);
        if (secondItem >= firstItem)
            done = uint32_t(DecodePairedQuads(m_Data.data(), m_Data.size(), firstBit, pairBits, width, output,
                                              chunkStride, chunkCount, m_Start, step, split));
    }
#endif
    float* rest = ChunkAt(output, chunkStride, done);
    const int left = int(chunkCount - done);
    return Decode(rest, 4, chunkStride, firstItem + 4 * done, left) &&
           Decode(rest + 4, 4, chunkStride, secondItem + 4 * done, left);
}

template <class TransferT>
void PackedBitVectorFloat::Transfer(TransferT& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Range, "m_Range");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_Data, "m_Data");
    transfer.AlignTo4();
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.AlignTo4();
}

template void PackedBitVectorFloat::Transfer(BinaryWriteTransfer&);
template void PackedBitVectorFloat::Transfer(BinaryReadTransfer&);
template void PackedBitVectorFloat::Transfer(TypeTreeTransfer&);
template void PackedBitVectorFloat::Transfer(ReferenceRemapTransfer&);

ORVANE_LANES_EXACT_END
