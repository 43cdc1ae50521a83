#include "Runtime/geometry/mesh/CompressedAnimationCurve.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "Runtime/animation/QuaternionCurve.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/geometry/mesh/BitStream.h"
#include "Runtime/geometry/mesh/PackedVectorLanes.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

ORVANE_LANES_EXACT_BEGIN

namespace {

constexpr int kSlopeBits = 6;

// Keys rebuilt at a time on unpacking: 26 KB of keys, which stay in the cache
// while the four vectors fill them.
constexpr uint32_t kKeysPerBlock = 512;

// Hundredths of a second, truncated; times outside 0..2^32-1 hundredths (and
// NaN) are held at the nearest end.
uint32_t Hundredths(float seconds)
{
    const float hundredths = seconds * 100.0f;
    if (!(hundredths > 0.0f))
        return 0;
    if (hundredths >= 4294967295.0f)
        return 0xFFFFFFFFu;
    return uint32_t(hundredths);
}

// The time deltas of the keys from the first on, four at a time, as
// Hundredths gives them, while every time lies below 2^31 hundredths; returns
// how many it worked out (a multiple of 4, up to count).
size_t TimeDeltas(const KeyframeQuat* keys, size_t count, float base, uint32_t* deltas)
{
#if defined(__SSE2__)
    const __m128 bases = _mm_set1_ps(base);
    const __m128 hundred = _mm_set1_ps(100.0f);
    const __m128 signedLimit = _mm_set1_ps(2147483648.0f);
    __m128i previous = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128 lowPair = _mm_unpacklo_ps(_mm_load_ss(&keys[i].time), _mm_load_ss(&keys[i + 1].time));
        const __m128 highPair = _mm_unpacklo_ps(_mm_load_ss(&keys[i + 2].time), _mm_load_ss(&keys[i + 3].time));
        const __m128 hundredths = _mm_mul_ps(_mm_sub_ps(_mm_movelh_ps(lowPair, highPair), bases), hundred);
        if (_mm_movemask_ps(_mm_cmpge_ps(hundredths, signedLimit)) != 0)
            break;
        // Truncated toward zero; 0 at or below 0 and for NaN.
        const __m128i times = _mm_and_si128(_mm_cvttps_epi32(hundredths),
                                            _mm_castps_si128(_mm_cmpgt_ps(hundredths, _mm_setzero_ps())));
        const __m128i before = _mm_or_si128(_mm_slli_si128(times, 4), previous);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(deltas + i), _mm_sub_epi32(times, before));
        previous = _mm_srli_si128(times, 12);
    }
    return i;
#else
    (void)keys;
    (void)count;
    (void)base;
    (void)deltas;
    return 0;
#endif
}

// A key's time from the running sum of its deltas, as the unpacking formula
// gives it: hundredths in double precision, then single.
float KeyTime(uint32_t sum) { return float(double(sum) * 0.01); }

#if defined(ORVANE_WIDE_LANES)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
using F8 = CodecLanes<8>::F;
using I8 = CodecLanes<8>::I;
using U8 = CodecLanes<8>::U;
using Row = PackedVectorLanes::Row;
typedef double D4 __attribute__((vector_size(32)));

// Where a block's keys come from: its time deltas (decoded, or with
// streamTimes the time stream and the first bit of the block's first delta),
// its value words, and the slope stream with the first bits of its first
// key's in- and out-slopes.
struct KeySources {
    const uint32_t* deltas;
    bool streamTimes;
    const uint8_t* times;
    size_t timeBytes;
    uint64_t timeBit;
    int timeWidth;
    const uint8_t* words;
    const uint8_t* slopes;
    size_t slopeBytes;
    uint64_t inBit;
    uint64_t outBit;
    int width;
    float start;
    float step;
    PackedVectorLanes::SplitReciprocal split;
};

// Time deltas of up to this width are read straight from the stream, eight
// keys' in one 32-bit word.
constexpr int kMaxStreamTimeWidth = 4;

// The times of eight keys from their deltas, sum carrying the running sum
// in and out, as KeyTime gives them.
ORVANE_WIDE_LANES_TARGET [[gnu::always_inline]] inline void EightTimes(U8 d, uint32_t& sum, F8& times)
{
    const U8 zero{};
    d += __builtin_shufflevector(zero, d, 0, 8, 9, 10, 11, 12, 13, 14);
    d += __builtin_shufflevector(zero, d, 0, 1, 8, 9, 10, 11, 12, 13);
    d += __builtin_shufflevector(zero, d, 0, 1, 2, 3, 8, 9, 10, 11);
    d += sum;
    sum = d[7];
    // Unsigned to double exactly: the sum with its top bit flipped, signed,
    // then 2^31 added back.
    const I8 flipped = I8(d ^ 0x80000000u);
    const D4 low = __builtin_convertvector(__builtin_shufflevector(flipped, flipped, 0, 1, 2, 3), D4) + 2147483648.0;
    const D4 high = __builtin_convertvector(__builtin_shufflevector(flipped, flipped, 4, 5, 6, 7), D4) + 2147483648.0;
    const Row lowTimes = __builtin_convertvector(low * 0.01, Row);
    const Row highTimes = __builtin_convertvector(high * 0.01, Row);
    times = __builtin_shufflevector(lowTimes, highTimes, 0, 1, 2, 3, 4, 5, 6, 7);
}

// The values of eight keys, as rows x, y, z, w a key.
ORVANE_WIDE_LANES_TARGET [[gnu::always_inline]] inline void EightValues(const uint8_t* words, Row (&rows)[8])
{
    PackedVectorLanes::DecodedQuaternions<8> lanes;
    PackedVectorLanes::DecodeQuaternionWords<8>(words, lanes);
    const F8 root = F8(_mm256_sqrt_ps(__m256(lanes.radicand)));
    F8 c[4];
    PackedVectorLanes::QuaternionComponents<8>(lanes, root, c);
    Row low[4] = {__builtin_shufflevector(c[0], c[0], 0, 1, 2, 3), __builtin_shufflevector(c[1], c[1], 0, 1, 2, 3),
                  __builtin_shufflevector(c[2], c[2], 0, 1, 2, 3), __builtin_shufflevector(c[3], c[3], 0, 1, 2, 3)};
    Row high[4] = {__builtin_shufflevector(c[0], c[0], 4, 5, 6, 7), __builtin_shufflevector(c[1], c[1], 4, 5, 6, 7),
                   __builtin_shufflevector(c[2], c[2], 4, 5, 6, 7), __builtin_shufflevector(c[3], c[3], 4, 5, 6, 7)};
    PackedVectorLanes::Transpose(low);
    PackedVectorLanes::Transpose(high);
    for (int k = 0; k < 4; ++k) {
        rows[k] = low[k];
        rows[4 + k] = high[k];
    }
}

// The 32 stream bits from `bit` on.
[[gnu::always_inline]] inline uint32_t StreamWord(const uint8_t* slopes, uint64_t bit)
{
    uint64_t word;
    std::memcpy(&word, slopes + bit / 8, 8);
    return uint32_t(word >> (bit % 8));
}

// Rebuilds the block's keys eight at a time, each written once: time, value
// and both slopes worked out in registers, then stored where they stand in
// the key. Returns how many keys it rebuilt (a multiple of 8, up to count):
// it stops short of the keys whose slope chunks lie within 8 bytes of the
// stream's end (or, with kStreamTimes, whose deltas do). kOnBytes: every
// slope chunk starts a byte.
template <bool kSplit, bool kOnBytes, bool kStreamTimes>
ORVANE_WIDE_LANES_TARGET [[gnu::always_inline]] inline uint32_t FuseKeys(const KeySources& from, uint32_t count, uint32_t& sum,
                                                KeyframeQuat* keys)
{
    static_assert(sizeof(KeyframeQuat) == 52 && offsetof(KeyframeQuat, value) == 4 &&
                  offsetof(KeyframeQuat, inSlope) == 20 && offsetof(KeyframeQuat, outSlope) == 36);
    PackedVectorLanes::QuadLaneConstants<8> constants;
    PackedVectorLanes::MakeQuadLaneConstants<8>(from.width, constants);
    const float start = from.start;
    const float step = from.step;
    const float high = from.split.high;
    const float low = from.split.low;
    // With the split, each lane's power of 2 goes into its halves of the
    // reciprocal (exactly: see FoldsIntoLanes), one product fewer a lane.
    const F8 highs = constants.downs * high;
    const F8 lows = constants.downs * low;
    const uint64_t chunkBits = 4 * uint64_t(from.width);
    const uint64_t lastBit = std::max(from.inBit, from.outBit);
    const uint32_t timeWidth = uint32_t(from.timeWidth);
    const U8 timeShifts = U8{0, 1, 2, 3, 4, 5, 6, 7} * timeWidth;
    const uint32_t timeMask = uint32_t((uint64_t(1) << timeWidth) - 1);
    const uint8_t* inBytes = from.slopes + from.inBit / 8;
    const uint8_t* outBytes = from.slopes + from.outBit / 8;
    const size_t chunkBytes = size_t(chunkBits / 8);
    uint32_t first = 0;
    for (; first + 8 <= count; first += 8) {
        if ((lastBit + (first + 7) * chunkBits) / 8 + 8 > from.slopeBytes)
            break;
        U8 deltas;
        if constexpr (kStreamTimes) {
            const uint64_t timeBit = from.timeBit + uint64_t(first) * timeWidth;
            if (timeBit / 8 + 8 > from.timeBytes)
                break;
            deltas = ((U8{} + StreamWord(from.times, timeBit)) >> timeShifts) & timeMask;
        } else {
            std::memcpy(&deltas, from.deltas + first, sizeof(deltas));
        }
        F8 times;
        EightTimes(deltas, sum, times);
        Row values[8];
        EightValues(from.words + 4 * size_t(first), values);
        uint8_t* out = reinterpret_cast<uint8_t*>(keys + first);
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k, out += sizeof(KeyframeQuat)) {
            U8 bits;
            if constexpr (kOnBytes) {
                // Each chunk's word loaded straight into the four lanes of its
                // half.
                const size_t at = size_t(first + k) * chunkBytes;
                float in;
                float outWord;
                std::memcpy(&in, inBytes + at, 4);
                std::memcpy(&outWord, outBytes + at, 4);
                bits = U8(_mm256_insertf128_ps(_mm256_castps128_ps256(_mm_set1_ps(in)), _mm_set1_ps(outWord), 1));
            } else {
                const uint64_t chunk = (first + k) * chunkBits;
                const uint32_t in = StreamWord(from.slopes, from.inBit + chunk);
                const uint32_t outWord = StreamWord(from.slopes, from.outBit + chunk);
                bits = U8{in, in, in, in, outWord, outWord, outWord, outWord};
            }
            F8 slopes;
            if constexpr (kSplit) {
                const F8 stored = __builtin_convertvector(I8(bits & constants.masks), F8);
                slopes = start + (stored * highs + stored * lows);
            } else {
                PackedVectorLanes::QuadLaneValues<8, false>(bits, constants, start, step, high, low, slopes);
            }
            std::memcpy(out + offsetof(KeyframeQuat, inSlope), &slopes, sizeof(slopes));
            std::memcpy(out + offsetof(KeyframeQuat, value), &values[k], sizeof(Row));
            const float time = times[k];
            std::memcpy(out, &time, sizeof(time));
        }
    }
    return first;
}
#pragma GCC diagnostic pop

// Whether the halves of the split reciprocal keep every bit when brought down
// by the lanes' powers of 2 (down to 2^-3 x width): (stored x 2^-s) x high is
// then stored x (2^-s x high), rounded alike.
bool FoldsIntoLanes(const PackedVectorLanes::SplitReciprocal& split, int width)
{
    const float down = 1.0f / float(1u << (3 * width));
    return (split.high * down) / down == split.high && (split.low * down) / down == split.low;
}

template <bool kSplit, bool kOnBytes>
ORVANE_WIDE_LANES_TARGET [[gnu::always_inline]] inline uint32_t FuseTimedKeys(const KeySources& from, uint32_t count,
                                                                             uint32_t& sum, KeyframeQuat* keys)
{
    return from.streamTimes ? FuseKeys<kSplit, kOnBytes, true>(from, count, sum, keys)
                            : FuseKeys<kSplit, kOnBytes, false>(from, count, sum, keys);
}

ORVANE_WIDE_LANES_TARGET uint32_t FuseKeysWide(const KeySources& from, uint32_t count, uint32_t& sum,
                                               KeyframeQuat* keys)
{
    // Even widths from a byte on: each key's chunks (4 x width bits) start bytes.
    if (from.inBit % 8 == 0 && from.outBit % 8 == 0 && from.width % 2 == 0)
        return from.split.exact ? FuseTimedKeys<true, true>(from, count, sum, keys)
                                : FuseTimedKeys<false, true>(from, count, sum, keys);
    return from.split.exact ? FuseTimedKeys<true, false>(from, count, sum, keys)
                            : FuseTimedKeys<false, false>(from, count, sum, keys);
}
#endif

bool SameSlopes(const Quaternionf& a, const Quaternionf& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

} // namespace

void CompressedAnimationCurve::FromQuaternionCurve(const QuaternionCurve& curve)
{
    const auto& keys = curve.curve.GetKeys();
    const size_t count = keys.size();

    // The smaller of 0 and the earliest key time, in four running minimums
    // that do not wait on each other; each starts at +0, which neither -0 nor
    // NaN replaces, so the result is the one running minimum's.
    float bases[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        bases[0] = std::min(bases[0], keys[i].time);
        bases[1] = std::min(bases[1], keys[i + 1].time);
        bases[2] = std::min(bases[2], keys[i + 2].time);
        bases[3] = std::min(bases[3], keys[i + 3].time);
    }
    for (; i < count; ++i)
        bases[0] = std::min(bases[0], keys[i].time);
    const float base = std::min(std::min(bases[0], bases[1]), std::min(bases[2], bases[3]));
    std::vector<uint32_t> deltas(count);
    const size_t done = TimeDeltas(keys.data(), count, base, deltas.data());
    uint32_t previous = done > 0 ? Hundredths(keys[done - 1].time - base) : 0;
    for (i = done; i < count; ++i) {
        const uint32_t d = Hundredths(keys[i].time - base);
        deltas[i] = d - previous;  // unsigned: keys out of order still sum back
        previous = d;
    }
    m_Times.EncodeUInt32(deltas.data(), count);

    // Values and slopes are read from the keys where they stand.
    bool outEqualsIn = true;
    for (size_t i = 0; i < count && outEqualsIn; ++i)
        outEqualsIn = SameSlopes(keys[i].inSlope, keys[i].outSlope);
    // A curve without keys points the vectors at a key of its own (reading none of it).
    static const KeyframeQuat kNoKey;
    const KeyframeQuat* first = count > 0 ? keys.data() : &kNoKey;
    m_Values.Encode(&first->value, count, sizeof(KeyframeQuat));
    const PackedBitVectorFloat::Chunks slopes[] = {
        {&first->inSlope.x, 4, sizeof(KeyframeQuat), uint32_t(count)},
        {&first->outSlope.x, 4, sizeof(KeyframeQuat), uint32_t(count)},
    };
    m_Slopes.Encode(std::span(slopes, outEqualsIn ? 1 : 2), kSlopeBits, false);

    m_PreInfinity = curve.curve.GetPreInfinity();
    m_PostInfinity = curve.curve.GetPostInfinity();
    m_Path = curve.path;
}

bool CompressedAnimationCurve::IsDecodable() const
{
    const uint64_t count = m_Times.GetItemCount();
    return m_Times.IsDecodable() && m_Values.IsDecodable() && m_Slopes.IsDecodable() &&
           m_Values.GetItemCount() >= count && m_Slopes.GetItemCount() >= 4 * count &&
           m_Slopes.GetItemCount() <= 8 * count;
}

bool CompressedAnimationCurve::ToQuaternionCurve(QuaternionCurve& curve) const
{
    curve.path = m_Path;
    curve.curve.SetPreInfinity(m_PreInfinity);
    curve.curve.SetPostInfinity(m_PostInfinity);
    auto& keys = curve.curve.GetKeys();
    keys.clear();
    curve.curve.ResetEvalCaches();
    if (!IsDecodable()) {
        CoreString message = "The compressed rotation curve '" + m_Path + "' is damaged; it is loaded without keys.";
        ErrorString(message.c_str());
        return false;
    }

    // The keys are rebuilt a block at a time, each written once: where the
    // processor has 256-bit registers and the slopes are narrow, eight keys at
    // a time from all four vectors together; the rest of a block (and every
    // key elsewhere) vector by vector, straight into the block's keys while
    // they are still in the cache. Either way every byte of every key is
    // written, so the array grows without being filled first.
    const uint32_t count = m_Times.GetItemCount();
    const bool separateOutSlopes = m_Slopes.GetItemCount() == 8 * uint64_t(count);
    const uint32_t outSlopesFirst = separateOutSlopes ? 4 * count : 0;
    AppendUninitialised(keys, count);
#if defined(ORVANE_WIDE_LANES)
    const int width = m_Slopes.GetBitSize();
    const bool fuse = width > 0 && width <= PackedVectorLanes::kMaxQuadLaneWidth && CpuHasAvx2();
    KeySources from{};
    if (fuse) {
        from.slopes = m_Slopes.GetData().data();
        from.slopeBytes = m_Slopes.GetData().size();
        from.width = width;
        from.start = m_Slopes.GetStart();
        from.step = (1.0f / m_Slopes.GetRange()) * float(BitMask(width));
        // Checking the split costs about as much as dividing 64 chunks.
        if (count >= 64)
            from.split = PackedVectorLanes::SplitReciprocalOf(from.step, width);
        from.split.exact = from.split.exact && FoldsIntoLanes(from.split, width);
        from.timeWidth = m_Times.GetBitSize();
        from.streamTimes = from.timeWidth >= 1 && from.timeWidth <= kMaxStreamTimeWidth;
        from.times = m_Times.GetData().data();
        from.timeBytes = m_Times.GetData().size();
    }
    const bool streamTimes = from.streamTimes;
#else
    const bool streamTimes = false;
#endif
    uint32_t deltas[kKeysPerBlock];
    uint32_t sum = 0;
    for (uint32_t first = 0; first < count; first += kKeysPerBlock) {
        const uint32_t block = std::min(kKeysPerBlock, count - first);
        KeyframeQuat* blockKeys = keys.data() + first;
        if (!streamTimes)
            m_Times.DecodeUInt32(deltas, first, block);
        uint32_t done = 0;
#if defined(ORVANE_WIDE_LANES)
        if (fuse) {
            from.deltas = deltas;
            from.timeBit = uint64_t(first) * uint64_t(from.timeWidth);
            from.words = m_Values.GetData().data() + 4 * size_t(first);
            from.inBit = 4 * uint64_t(first) * uint64_t(width);
            from.outBit = (outSlopesFirst + 4 * uint64_t(first)) * uint64_t(width);
            done = FuseKeysWide(from, block, sum, blockKeys);
        }
#endif
        if (done == block)
            continue;
        const uint32_t at = first + done;
        if (streamTimes)
            m_Times.DecodeUInt32(deltas + done, at, block - done);
        KeyframeQuat* rest = blockKeys + done;
        m_Values.Decode(&rest->value, sizeof(KeyframeQuat), at, block - done);
        // A key's out-slope follows its in-slope: both are decoded together.
        static_assert(offsetof(KeyframeQuat, outSlope) == offsetof(KeyframeQuat, inSlope) + sizeof(Quaternionf));
        m_Slopes.DecodeQuadPairs(&rest->inSlope.x, sizeof(KeyframeQuat), 4 * at, outSlopesFirst + 4 * at,
                                 block - done);
        for (uint32_t i = done; i < block; ++i) {
            sum += deltas[i];
            blockKeys[i].time = KeyTime(sum);
        }
    }
    curve.curve.ResetEvalCaches();
    return true;
}

template <class TransferT>
void CompressedAnimationCurve::Transfer(TransferT& transfer)
{
    transfer.Transfer(m_Path, "m_Path");
    transfer.Transfer(m_Times, "m_Times");
    transfer.Transfer(m_Values, "m_Values");
    transfer.Transfer(m_Slopes, "m_Slopes");
    transfer.Transfer(m_PreInfinity, "m_PreInfinity");
    transfer.Transfer(m_PostInfinity, "m_PostInfinity");
}

template void CompressedAnimationCurve::Transfer(BinaryWriteTransfer&);
template void CompressedAnimationCurve::Transfer(BinaryReadTransfer&);
template void CompressedAnimationCurve::Transfer(TypeTreeTransfer&);
template void CompressedAnimationCurve::Transfer(ReferenceRemapTransfer&);

ORVANE_LANES_EXACT_END
