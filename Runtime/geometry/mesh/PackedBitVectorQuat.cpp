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
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "Runtime/geometry/mesh/CodecLanes.h"
#include "Runtime/geometry/mesh/PackedVectorLanes.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

ORVANE_LANES_EXACT_BEGIN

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

// Quaternions encoded and decoded N at a time, one a lane (see
// CodecLanes.h).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
template <int N>
using QuatLanes = CodecLanes<N>;
using PackedVectorLanes::Row;
using PackedVectorLanes::Transpose;

// A stored field of N items: trunc(levels x t), t = (v + 1) / 2 held to
// 0..1 (NaN to 0), as EncodeItem works it out. (The lane functions give
// their vectors back through references: a wide vector returned by value
// takes another calling convention without the wide registers, which the
// compiler warns of where a template is instantiated.)
template <int N>
[[gnu::always_inline]] inline void EncodeField(typename QuatLanes<N>::F v, typename QuatLanes<N>::F levels,
                                               typename QuatLanes<N>::U& field)
{
    using F = typename QuatLanes<N>::F;
    using U = typename QuatLanes<N>::U;
    const F one = F{} + 1.0f;
    const F t = (v + 1.0f) * 0.5f;
    const F clamped = t > 0.0f ? (t < one ? t : one) : F{};
    field = __builtin_convertvector(__builtin_convertvector(levels * clamped, typename QuatLanes<N>::I), U);
}

// The words of N quaternions, one a lane, as EncodeItem gives them: x, y, z
// and w hold the items' components.
template <int N>
[[gnu::always_inline]] inline void EncodeLanes(typename QuatLanes<N>::F x, typename QuatLanes<N>::F y,
                                               typename QuatLanes<N>::F z, typename QuatLanes<N>::F w,
                                               typename QuatLanes<N>::U& encoded)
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
    U u0, u1, u2;
    EncodeField<N>(is0 ? y : x, firstNine ? nine : ten, u0);
    EncodeField<N>((is0 | is1) ? z : y, is1 ? nine : ten, u1);
    EncodeField<N>(is3 ? z : w, is2 ? nine : ten, u2);

    const U dropped = U((is1 & 1) | (is2 & 2) | (is3 & 3));
    U word = dropped | U(negative & 4) | u0 << 3;
    // The second field starts at bit 12 after a 9-bit first, 13 after a 10-bit
    // one; the third at 22, or 23 when the first two both take 10 bits
    // (dropped 2). x << (n + 1) is (x << n) doubled.
    const U second12 = u1 << 12;
    word |= second12 + (U(~firstNine) & second12);
    const U third22 = u2 << 22;
    encoded = word | (third22 + (U(is2) & third22));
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
    #pragma GCC unroll 4
    for (int i = 0; i < 4; ++i)
        c[i] = LoadRow(in + i * inputStride);
    Transpose(c);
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
            #pragma GCC unroll 4
            for (int i = 0; i < 4; ++i)
                c[i] = low[i];
        } else {
            Row high[4];
            LoadFour(in + 4 * inputStride, inputStride, high);
            #pragma GCC unroll 4
            for (int i = 0; i < 4; ++i)
                c[i] = __builtin_shufflevector(low[i], high[i], 0, 1, 2, 3, 4, 5, 6, 7);
        }
        typename QuatLanes<N>::U encoded;
        EncodeLanes<N>(c[0], c[1], c[2], c[3], encoded);
        std::memcpy(words, &encoded, sizeof(encoded));
    }
}

#pragma GCC diagnostic pop

void EncodeGroupsOfFour(const uint8_t* in, size_t inputStride, uint8_t* words, size_t groups)
{
    EncodeGroups<4>(in, inputStride, words, groups);
}

#if defined(ORVANE_WIDE_LANES)
ORVANE_WIDE_LANES_TARGET void EncodeGroupsOfEight(const uint8_t* in, size_t inputStride, uint8_t* words, size_t groups)
{
    EncodeGroups<8>(in, inputStride, words, groups);
}

#endif

// Runs eights(groups) over groups of eight items where the processor has
// 256-bit registers, then fours(first item, groups) over groups of four;
// returns how many items they took.
template <class EightsT, class FoursT>
size_t InGroups(size_t count, const EightsT& eights, const FoursT& fours)
{
    size_t done = 0;
#if defined(ORVANE_WIDE_LANES)
    if (CpuHasAvx2()) {
        eights(count / 8);
        done = count - count % 8;
    }
#else
    (void)eights;
#endif
    fours(done, (count - done) / 4);
    return count - count % 4;
}

// Encodes the items in groups and returns how many it encoded.
size_t EncodeQuaternions(const uint8_t* in, size_t inputStride, size_t count, uint8_t* words)
{
    auto eights = [&](size_t groups) {
#if defined(ORVANE_WIDE_LANES)
        EncodeGroupsOfEight(in, inputStride, words, groups);
#endif
    };
    auto fours = [&](size_t first, size_t groups) {
        EncodeGroupsOfFour(in + first * inputStride, inputStride, words + 4 * first, groups);
    };
    return InGroups(count, eights, fours);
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

using PackedVectorLanes::DecodedQuaternions;
using PackedVectorLanes::DecodeQuaternionWords;
using PackedVectorLanes::QuaternionComponents;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
// Four quaternions from x, y, z and w rows, outputStride bytes apart.
[[gnu::always_inline]] inline void StoreFour(Row x, Row y, Row z, Row w, uint8_t* out, size_t outputStride)
{
    Row rows[4] = {x, y, z, w};
    Transpose(rows);
    std::memcpy(out, &rows[0], sizeof(Row));
    std::memcpy(out + outputStride, &rows[1], sizeof(Row));
    std::memcpy(out + 2 * outputStride, &rows[2], sizeof(Row));
    std::memcpy(out + 3 * outputStride, &rows[3], sizeof(Row));
}

// Stores the N quaternions outputStride bytes apart.
template <int N>
[[gnu::always_inline]] inline void StoreLanes(const DecodedQuaternions<N>& lanes, const typename QuatLanes<N>::F& root,
                                              uint8_t* out, size_t outputStride)
{
    typename QuatLanes<N>::F c[4];
    QuaternionComponents<N>(lanes, root, c);
    if constexpr (N == 4) {
        StoreFour(c[0], c[1], c[2], c[3], out, outputStride);
    } else {
        StoreFour(__builtin_shufflevector(c[0], c[0], 0, 1, 2, 3), __builtin_shufflevector(c[1], c[1], 0, 1, 2, 3),
                  __builtin_shufflevector(c[2], c[2], 0, 1, 2, 3), __builtin_shufflevector(c[3], c[3], 0, 1, 2, 3), out,
                  outputStride);
        StoreFour(__builtin_shufflevector(c[0], c[0], 4, 5, 6, 7), __builtin_shufflevector(c[1], c[1], 4, 5, 6, 7),
                  __builtin_shufflevector(c[2], c[2], 4, 5, 6, 7), __builtin_shufflevector(c[3], c[3], 4, 5, 6, 7),
                  out + 4 * outputStride, outputStride);
    }
}

#pragma GCC diagnostic pop

// Groups of N items, as the item-by-item loop decodes them.
void DecodeGroupsOfFour(const uint8_t* words, uint8_t* out, size_t outputStride, size_t groups)
{
    for (size_t group = 0; group < groups; ++group, words += 16, out += 4 * outputStride) {
        DecodedQuaternions<4> lanes;
        DecodeQuaternionWords<4>(words, lanes);
        const QuatLanes<4>::F root = QuatLanes<4>::F(_mm_sqrt_ps(__m128(lanes.radicand)));
        StoreLanes<4>(lanes, root, out, outputStride);
    }
}

#if defined(ORVANE_WIDE_LANES)
ORVANE_WIDE_LANES_TARGET void DecodeGroupsOfEight(const uint8_t* words, uint8_t* out, size_t outputStride, size_t groups)
{
    for (size_t group = 0; group < groups; ++group, words += 32, out += 8 * outputStride) {
        DecodedQuaternions<8> lanes;
        DecodeQuaternionWords<8>(words, lanes);
        const QuatLanes<8>::F root = QuatLanes<8>::F(_mm256_sqrt_ps(__m256(lanes.radicand)));
        StoreLanes<8>(lanes, root, out, outputStride);
    }
}
#endif

// Decodes the items in groups and returns how many it decoded.
uint32_t DecodeQuaternions(const uint8_t* words, uint32_t count, uint8_t* out, size_t outputStride)
{
    auto eights = [&](size_t groups) {
#if defined(ORVANE_WIDE_LANES)
        DecodeGroupsOfEight(words, out, outputStride, groups);
#endif
    };
    auto fours = [&](size_t first, size_t groups) {
        DecodeGroupsOfFour(words + 4 * first, out + first * outputStride, outputStride, groups);
    };
    return uint32_t(InGroups(count, eights, fours));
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
    i = DecodeQuaternions(words, count, out, outputStride);
    out += i * outputStride;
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

ORVANE_LANES_EXACT_END
