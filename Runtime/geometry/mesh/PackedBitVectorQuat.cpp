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

// Quaternions encoded N at a time, one a lane, in the compiler's vector types:
// the same code serves 128-bit registers on every processor and 256-bit ones
// where the processor has them (see EncodeQuaternions). Comparisons give a
// lane all ones or zero, and `mask ? a : b` picks lane by lane. The lane
// functions are always inlined, so no 256-bit value ever crosses a call (of
// which the compiler would warn for code built without those registers).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
template <int N>
struct QuatLanes {
    typedef float F __attribute__((vector_size(4 * N)));
    typedef int32_t I __attribute__((vector_size(4 * N)));
    typedef uint32_t U __attribute__((vector_size(4 * N)));
};
typedef float Row __attribute__((vector_size(16)));

// A stored field of N items: trunc(levels x t), t = (v + 1) / 2 held to
// 0..1 (NaN to 0), as EncodeItem works it out.
template <int N>
[[gnu::always_inline]] inline typename QuatLanes<N>::U FieldLanes(typename QuatLanes<N>::F v,
                                                                  typename QuatLanes<N>::F levels)
{
    using F = typename QuatLanes<N>::F;
    using U = typename QuatLanes<N>::U;
    const F one = F{} + 1.0f;
    const F t = (v + 1.0f) * 0.5f;
    const F clamped = t > 0.0f ? (t < one ? t : one) : F{};
    return __builtin_convertvector(__builtin_convertvector(levels * clamped, typename QuatLanes<N>::I), U);
}

// The words of N quaternions, one a lane, as EncodeItem gives them: x, y, z
// and w hold the items' components.
template <int N>
[[gnu::always_inline]] inline typename QuatLanes<N>::U EncodeLanes(typename QuatLanes<N>::F x,
                                                                   typename QuatLanes<N>::F y,
                                                                   typename QuatLanes<N>::F z,
                                                                   typename QuatLanes<N>::F w)
{
    using F = typename QuatLanes<N>::F;
    using I = typename QuatLanes<N>::I;
    using U = typename QuatLanes<N>::U;
    const I magnitude = I{} + 0x7FFFFFFF;
    const F ax = F(I(x) & magnitude);
    const F ay = F(I(y) & magnitude);
    const F az = F(I(z) & magnitude);
    const F aw = F(I(w) & magnitude);
    // The dropped component, the first of the largest magnitudes, as a mask a case.
    const I yLarger = ay > ax;
    F largest = yLarger ? ay : ax;
    const I zLarger = az > largest;
    largest = zLarger ? az : largest;
    const I wLarger = aw > largest;
    const I is3 = wLarger;
    const I is2 = ~wLarger & zLarger;
    const I is1 = ~(wLarger | zLarger) & yLarger;
    const I is0 = ~(wLarger | zLarger | yLarger);
    const F droppedValue = is3 ? w : (is2 ? z : (is1 ? y : x));
    const I negative = droppedValue < 0.0f;

    // The other three in index order; the one after the dropped one in 9 bits.
    const F nine = F{} + 511.0f;
    const F ten = F{} + 1023.0f;
    const I firstNine = is0 | is3;
    const U u0 = FieldLanes<N>(is0 ? y : x, firstNine ? nine : ten);
    const U u1 = FieldLanes<N>((is0 | is1) ? z : y, is1 ? nine : ten);
    const U u2 = FieldLanes<N>(is3 ? z : w, is2 ? nine : ten);

    const U dropped = U((is1 & 1) | (is2 & 2) | (is3 & 3));
    U word = dropped | U(negative & 4) | u0 << 3;
    // The second field starts at bit 12 after a 9-bit first, 13 after a 10-bit
    // one; the third at 22, or 23 when the first two both take 10 bits
    // (dropped 2). x << (n + 1) is (x << n) doubled.
    const U second12 = u1 << 12;
    word |= second12 + (U(~firstNine) & second12);
    const U third22 = u2 << 22;
    return word | (third22 + (U(is2) & third22));
}

[[gnu::always_inline]] inline Row LoadRow(const uint8_t* in)
{
    Row row;
    std::memcpy(&row, in, sizeof(row));
    return row;
}

// Four quaternions inputStride bytes apart, as x, y, z and w rows.
[[gnu::always_inline]] inline void LoadFour(const uint8_t* in, size_t inputStride, Row (&c)[4])
{
    const Row r0 = LoadRow(in);
    const Row r1 = LoadRow(in + inputStride);
    const Row r2 = LoadRow(in + 2 * inputStride);
    const Row r3 = LoadRow(in + 3 * inputStride);
    const Row t0 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5);
    const Row t1 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
    const Row t2 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
    const Row t3 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
    c[0] = __builtin_shufflevector(t0, t1, 0, 1, 4, 5);
    c[1] = __builtin_shufflevector(t0, t1, 2, 3, 6, 7);
    c[2] = __builtin_shufflevector(t2, t3, 0, 1, 4, 5);
    c[3] = __builtin_shufflevector(t2, t3, 2, 3, 6, 7);
}

// Encodes groups of N quaternions into words.
template <int N>
[[gnu::always_inline]] inline void EncodeGroups(const uint8_t* in, size_t inputStride, uint8_t* words, size_t groups)
{
    using F = typename QuatLanes<N>::F;
    for (size_t group = 0; group < groups; ++group, in += N * inputStride, words += 4 * N) {
        Row low[4];
        LoadFour(in, inputStride, low);
        F c[4];
        if constexpr (N == 4) {
            for (int i = 0; i < 4; ++i)
                c[i] = low[i];
        } else {
            Row high[4];
            LoadFour(in + 4 * inputStride, inputStride, high);
            for (int i = 0; i < 4; ++i)
                c[i] = __builtin_shufflevector(low[i], high[i], 0, 1, 2, 3, 4, 5, 6, 7);
        }
        const typename QuatLanes<N>::U encoded = EncodeLanes<N>(c[0], c[1], c[2], c[3]);
        std::memcpy(words, &encoded, sizeof(encoded));
    }
}

#pragma GCC diagnostic pop

void EncodeGroupsOfFour(const uint8_t* in, size_t inputStride, uint8_t* words, size_t groups)
{
    EncodeGroups<4>(in, inputStride, words, groups);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
[[gnu::target("avx2")]] void EncodeGroupsOfEight(const uint8_t* in, size_t inputStride, uint8_t* words, size_t groups)
{
    EncodeGroups<8>(in, inputStride, words, groups);
}

bool CpuHasAvx2()
{
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return supported;
}
#endif

// Encodes the items in groups, eight at a time where the processor has
// 256-bit registers, and returns how many it encoded.
size_t EncodeQuaternions(const uint8_t* in, size_t inputStride, size_t count, uint8_t* words)
{
    size_t done = 0;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (CpuHasAvx2()) {
        EncodeGroupsOfEight(in, inputStride, words, count / 8);
        done = count - count % 8;
    }
#endif
    EncodeGroupsOfFour(in + done * inputStride, inputStride, words + 4 * done, (count - done) / 4);
    return count - count % 4;
}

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
    size_t i = EncodeQuaternions(in, inputStride, count, m_Data.data());
    in += i * inputStride;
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
