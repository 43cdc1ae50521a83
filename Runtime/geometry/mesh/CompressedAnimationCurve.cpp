#include "Runtime/geometry/mesh/CompressedAnimationCurve.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/animation/QuaternionCurve.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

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

    // The keys are rebuilt a block at a time: each vector decodes straight
    // into the block's keys while they are still in the cache.
    const uint32_t count = m_Times.GetItemCount();
    const bool separateOutSlopes = m_Slopes.GetItemCount() == 8 * uint64_t(count);
    const uint32_t outSlopesFirst = separateOutSlopes ? 4 * count : 0;
    keys.reserve(count);
    uint32_t deltas[kKeysPerBlock];
    uint32_t sum = 0;
    for (uint32_t first = 0; first < count; first += kKeysPerBlock) {
        const uint32_t block = std::min(kKeysPerBlock, count - first);
        keys.resize(first + block);
        KeyframeQuat* blockKeys = keys.data() + first;
        m_Times.DecodeUInt32(deltas, first, block);
        m_Values.Decode(&blockKeys->value, sizeof(KeyframeQuat), first, block);
        // A key's out-slope follows its in-slope: both are decoded together.
        static_assert(offsetof(KeyframeQuat, outSlope) == offsetof(KeyframeQuat, inSlope) + sizeof(Quaternionf));
        m_Slopes.DecodeQuadPairs(&blockKeys->inSlope.x, sizeof(KeyframeQuat), 4 * first, outSlopesFirst + 4 * first,
                                 block);
        for (uint32_t i = 0; i < block; ++i) {
            sum += deltas[i];
            blockKeys[i].time = float(double(sum) * 0.01);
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
