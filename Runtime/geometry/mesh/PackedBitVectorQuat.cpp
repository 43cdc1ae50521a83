#include "Runtime/geometry/mesh/PackedBitVectorQuat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
#include <emmintrin.h>
#endif

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

constexpr int kFlagBits = 3;

constexpr int ComponentBits(int component, int dropped) { return component == (dropped + 1) % 4 ? 9 : 10; }

// What every stored value u of the two widths unpacks to,
// u / ((2^width - 1) / 2) - 1, worked out once as the decoder's formula gives
// it: the 9-bit values, then the 10-bit ones.
constexpr std::array<float, 512 + 1024> ComponentValues()
{
    std::array<float, 512 + 1024> values{};
    for (uint32_t u = 0; u < 512; ++u)
        values[u] = float(double(u) / (double(511) * 0.5) - 1.0);
    for (uint32_t u = 0; u < 1024; ++u)
        values[512 + u] = float(double(u) / (double(1023) * 0.5) - 1.0);
    return values;
}
constexpr std::array<float, 512 + 1024> kComponentValues = ComponentValues();

// Where the three stored fields of an item sit, for each dropped component:
// the component each one is, its first bit, its mask and its table's offset
// in kComponentValues.
struct FieldLayout {
    int component[3];
    int shift[3];
    uint32_t mask[3];
    uint32_t offset[3];
};

constexpr FieldLayout MakeLayout(int dropped)
{
    FieldLayout layout{};
    int field = 0;
    int shift = kFlagBits;
    for (int c = 0; c < 4; ++c) {
        if (c == dropped)
            continue;
        const int bits = ComponentBits(c, dropped);
        layout.component[field] = c;
        layout.shift[field] = shift;
        layout.mask[field] = uint32_t((1u << bits) - 1);
        layout.offset[field] = bits == 9 ? 0 : 512;
        shift += bits;
        ++field;
    }
    return layout;
}
constexpr FieldLayout kLayouts[4] = {MakeLayout(0), MakeLayout(1), MakeLayout(2), MakeLayout(3)};

} // namespace

void PackedBitVectorQuat::Encode(const Quaternionf* quaternions, size_t count)
{
    Encode(quaternions, count, sizeof(Quaternionf));
}

namespace {

// The packed word of one quaternion.
uint32_t EncodeItem(const Quaternionf& q)
{
    // The first of the largest magnitudes.
    uint32_t dropped = 0;
    float largest = std::fabs(q.x);
    for (uint32_t c = 1; c < 4; ++c) {
        const float magnitude = std::fabs(q[int(c)]);
        const bool larger = magnitude > largest;
        dropped = larger ? c : dropped;
        largest = larger ? magnitude : largest;
    }
    const FieldLayout& layout = kLayouts[dropped];
    uint32_t word = dropped | (q[int(dropped)] < 0.0f ? 4u : 0u);
#pragma GCC unroll 3
    for (int f = 0; f < 3; ++f) {
        float t = (q[layout.component[f]] + 1.0f) * 0.5f;
        t = t > 0.0f ? std::min(t, 1.0f) : 0.0f;
        word |= uint32_t(int32_t(float(layout.mask[f]) * t)) << layout.shift[f];
    }
    return word;
}

#if defined(__SSE2__)
__m128 Select(__m128 condition, __m128 ifTrue, __m128 ifFalse)
{
    return _mm_or_ps(_mm_and_ps(condition, ifTrue), _mm_andnot_ps(condition, ifFalse));
}

// A stored field of four items: trunc(levels x t), t = (v + 1) / 2 held to
// 0..1 (NaN to 0), as EncodeItem works it out.
__m128i Field(__m128 v, __m128 levels)
{
    const __m128 t = _mm_mul_ps(_mm_add_ps(v, _mm_set1_ps(1.0f)), _mm_set1_ps(0.5f));
    const __m128 clamped = _mm_and_ps(_mm_cmpgt_ps(t, _mm_setzero_ps()), _mm_min_ps(t, _mm_set1_ps(1.0f)));
    return _mm_cvttps_epi32(_mm_mul_ps(levels, clamped));
}

// The words of four quaternions, one a lane, as EncodeItem gives them:
// x, y, z and w hold the items' components.
__m128i EncodeFour(__m128 x, __m128 y, __m128 z, __m128 w)
{
    const __m128 magnitudeMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 ax = _mm_and_ps(x, magnitudeMask);
    const __m128 ay = _mm_and_ps(y, magnitudeMask);
    const __m128 az = _mm_and_ps(z, magnitudeMask);
    const __m128 aw = _mm_and_ps(w, magnitudeMask);
    // The dropped component, the first of the largest magnitudes, as a mask a case.
    const __m128 yLarger = _mm_cmpgt_ps(ay, ax);
    __m128 largest = Select(yLarger, ay, ax);
    const __m128 zLarger = _mm_cmpgt_ps(az, largest);
    largest = Select(zLarger, az, largest);
    const __m128 wLarger = _mm_cmpgt_ps(aw, largest);
    const __m128 is3 = wLarger;
    const __m128 is2 = _mm_andnot_ps(wLarger, zLarger);
    const __m128 is1 = _mm_andnot_ps(_mm_or_ps(wLarger, zLarger), yLarger);
    const __m128 is0 = _mm_andnot_ps(_mm_or_ps(_mm_or_ps(wLarger, zLarger), yLarger), _mm_castsi128_ps(_mm_set1_epi32(-1)));
    const __m128 droppedValue = Select(is3, w, Select(is2, z, Select(is1, y, x)));
    const __m128 negative = _mm_cmplt_ps(droppedValue, _mm_setzero_ps());

    // The other three in index order; the one after the dropped one in 9 bits.
    const __m128 first = Select(is0, y, x);
    const __m128 second = Select(_mm_or_ps(is0, is1), z, y);
    const __m128 third = Select(is3, z, w);
    const __m128 nine = _mm_set1_ps(511.0f);
    const __m128 ten = _mm_set1_ps(1023.0f);
    const __m128 firstNine = _mm_or_ps(is0, is3);
    const __m128i u0 = Field(first, Select(firstNine, nine, ten));
    const __m128i u1 = Field(second, Select(is1, nine, ten));
    const __m128i u2 = Field(third, Select(is2, nine, ten));

    const __m128i dropped = _mm_or_si128(_mm_and_si128(_mm_castps_si128(is1), _mm_set1_epi32(1)),
                                         _mm_or_si128(_mm_and_si128(_mm_castps_si128(is2), _mm_set1_epi32(2)),
                                                      _mm_and_si128(_mm_castps_si128(is3), _mm_set1_epi32(3))));
    __m128i word = _mm_or_si128(dropped, _mm_and_si128(_mm_castps_si128(negative), _mm_set1_epi32(4)));
    word = _mm_or_si128(word, _mm_slli_epi32(u0, 3));
    // The second field starts at bit 12 after a 9-bit first, 13 after a 10-bit
    // one; the third at 22, or 23 when the first two both take 10 bits
    // (dropped 2). x << (n + 1) is (x << n) doubled.
    __m128i second12 = _mm_slli_epi32(u1, 12);
    second12 = _mm_add_epi32(second12, _mm_andnot_si128(_mm_castps_si128(firstNine), second12));
    word = _mm_or_si128(word, second12);
    __m128i third22 = _mm_slli_epi32(u2, 22);
    third22 = _mm_add_epi32(third22, _mm_and_si128(_mm_castps_si128(is2), third22));
    return _mm_or_si128(word, third22);
}
#endif

} // namespace

void PackedBitVectorQuat::Encode(const Quaternionf* quaternions, size_t count, size_t inputStride)
{
    m_NumItems = uint32_t(count);
    m_Data.assign(count * 4, 0);
    // Each item is one whole little-endian word, put together without
    // branches: the largest component and the signs are random for
    // rotations, and a branch on them would be mispredicted.
    static_assert(std::endian::native == std::endian::little);
    const uint8_t* in = reinterpret_cast<const uint8_t*>(quaternions);
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4, in += 4 * inputStride) {
        __m128 x = _mm_loadu_ps(reinterpret_cast<const float*>(in));
        __m128 y = _mm_loadu_ps(reinterpret_cast<const float*>(in + inputStride));
        __m128 z = _mm_loadu_ps(reinterpret_cast<const float*>(in + 2 * inputStride));
        __m128 w = _mm_loadu_ps(reinterpret_cast<const float*>(in + 3 * inputStride));
        _MM_TRANSPOSE4_PS(x, y, z, w);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(m_Data.data() + 4 * i), EncodeFour(x, y, z, w));
    }
#endif
    for (; i < count; ++i, in += inputStride) {
        const uint32_t word = EncodeItem(*reinterpret_cast<const Quaternionf*>(in));
        std::memcpy(m_Data.data() + 4 * i, &word, 4);
    }
}

bool PackedBitVectorQuat::IsDecodable() const { return m_Data.size() >= uint64_t(m_NumItems) * 4; }

bool PackedBitVectorQuat::Decode(Quaternionf* output) const { return Decode(output, sizeof(Quaternionf), 0, m_NumItems); }

#if defined(__SSE2__)
namespace {

// A stored field of four items, u / ((2^b - 1) / 2) - 1 worked out as
// (u - h) / h with h = (2^b - 1) / 2: in single precision this gives every
// value of both widths exactly as the table does.
__m128 FieldValue(__m128i stored, __m128 halves)
{
    return _mm_div_ps(_mm_sub_ps(_mm_cvtepi32_ps(stored), halves), halves);
}

__m128i SelectInt(__m128i condition, __m128i ifTrue, __m128i ifFalse)
{
    return _mm_or_si128(_mm_and_si128(condition, ifTrue), _mm_andnot_si128(condition, ifFalse));
}

// Four items, one a lane, as the loop below decodes them, written outputStride
// bytes apart.
void DecodeFour(const uint8_t* words, uint8_t* out, size_t outputStride)
{
    const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words));
    const __m128i dropped = _mm_and_si128(bits, _mm_set1_epi32(3));
    const __m128i is0 = _mm_cmpeq_epi32(dropped, _mm_setzero_si128());
    const __m128i is1 = _mm_cmpeq_epi32(dropped, _mm_set1_epi32(1));
    const __m128i is2 = _mm_cmpeq_epi32(dropped, _mm_set1_epi32(2));
    const __m128i is3 = _mm_cmpeq_epi32(dropped, _mm_set1_epi32(3));
    const __m128i firstNine = _mm_or_si128(is0, is3);
    const __m128i nineMask = _mm_set1_epi32(0x1FF);
    const __m128i tenMask = _mm_set1_epi32(0x3FF);
    const __m128 nineHalf = _mm_set1_ps(255.5f);
    const __m128 tenHalf = _mm_set1_ps(511.5f);
    auto halves = [&](__m128i nine) {
        const __m128 m = _mm_castsi128_ps(nine);
        return _mm_or_ps(_mm_and_ps(m, nineHalf), _mm_andnot_ps(m, tenHalf));
    };
    // The three fields: the first at bit 3; the second at 12 after a 9-bit
    // first, else 13; the third at 23 when dropped is 2, else 22.
    const __m128i u0 = _mm_and_si128(_mm_srli_epi32(bits, 3), SelectInt(firstNine, nineMask, tenMask));
    const __m128i u1 = _mm_and_si128(SelectInt(firstNine, _mm_srli_epi32(bits, 12), _mm_srli_epi32(bits, 13)),
                                     SelectInt(is1, nineMask, tenMask));
    const __m128i u2 = _mm_and_si128(SelectInt(is2, _mm_srli_epi32(bits, 23), _mm_srli_epi32(bits, 22)),
                                     SelectInt(is2, nineMask, tenMask));
    const __m128 f0 = FieldValue(u0, halves(firstNine));
    const __m128 f1 = FieldValue(u1, halves(is1));
    const __m128 f2 = FieldValue(u2, halves(is2));
    const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(f0, f0), _mm_mul_ps(f1, f1)), _mm_mul_ps(f2, f2));
    // _mm_max_ps(x, 0) is x > 0 ? x : 0, as std::max(0.0f, x), NaN included.
    const __m128 root = _mm_sqrt_ps(_mm_max_ps(_mm_sub_ps(_mm_set1_ps(1.0f), sum), _mm_setzero_ps()));
    const __m128 last = _mm_xor_ps(root, _mm_castsi128_ps(_mm_slli_epi32(_mm_and_si128(bits, _mm_set1_epi32(4)), 29)));

    auto select = [](__m128i condition, __m128 ifTrue, __m128 ifFalse) {
        const __m128 m = _mm_castsi128_ps(condition);
        return _mm_or_ps(_mm_and_ps(m, ifTrue), _mm_andnot_ps(m, ifFalse));
    };
    // The fields in index order around the dropped component.
    __m128 x = select(is0, last, f0);
    __m128 y = select(is0, f0, select(is1, last, f1));
    __m128 z = select(_mm_or_si128(is0, is1), f1, select(is2, last, f2));
    __m128 w = select(is3, last, f2);
    _MM_TRANSPOSE4_PS(x, y, z, w);
    _mm_storeu_ps(reinterpret_cast<float*>(out), x);
    _mm_storeu_ps(reinterpret_cast<float*>(out + outputStride), y);
    _mm_storeu_ps(reinterpret_cast<float*>(out + 2 * outputStride), z);
    _mm_storeu_ps(reinterpret_cast<float*>(out + 3 * outputStride), w);
}

} // namespace
#endif

bool PackedBitVectorQuat::Decode(Quaternionf* output, size_t outputStride, uint32_t firstItem, uint32_t count) const
{
    if (!IsDecodable() || uint64_t(firstItem) + count > m_NumItems)
        return false;
    // Items are 32 bits each, the first at bit 0: item i is the little-endian word i.
    static_assert(std::endian::native == std::endian::little);
    const uint8_t* words = m_Data.data() + 4 * size_t(firstItem);
    uint8_t* out = reinterpret_cast<uint8_t*>(output);
    uint32_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4, out += 4 * outputStride)
        DecodeFour(words + 4 * size_t(i), out, outputStride);
#endif
    for (; i < count; ++i, out += outputStride) {
        uint32_t bits = 0;
        std::memcpy(&bits, words + 4 * size_t(i), 4);
        const FieldLayout& layout = kLayouts[bits & 3];
        // Each component goes straight to its place in the output: a
        // quaternion put together on the stack by component index and copied
        // whole would wait for its four stores on every item.
        Quaternionf& q = *reinterpret_cast<Quaternionf*>(out);
        float sum = 0.0f;
#pragma GCC unroll 3
        for (int f = 0; f < 3; ++f) {
            const float v = kComponentValues[layout.offset[f] + ((bits >> layout.shift[f]) & layout.mask[f])];
            q[layout.component[f]] = v;
            sum += v * v;
        }
        // Damaged data may give three components longer than a unit vector.
        // The flag's sign bit (bit 2) becomes the float's (bit 31): random
        // signs would mislead a branch.
        const uint32_t root = std::bit_cast<uint32_t>(std::sqrt(std::max(0.0f, 1.0f - sum)));
        q[int(bits & 3)] = std::bit_cast<float>(root ^ ((bits & 4) << 29));
    }
    return true;
}

template <class TransferT>
void PackedBitVectorQuat::Transfer(TransferT& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
    transfer.AlignTo4();
    transfer.AlignTo4();
}

template void PackedBitVectorQuat::Transfer(BinaryWriteTransfer&);
template void PackedBitVectorQuat::Transfer(BinaryReadTransfer&);
template void PackedBitVectorQuat::Transfer(TypeTreeTransfer&);
template void PackedBitVectorQuat::Transfer(ReferenceRemapTransfer&);
