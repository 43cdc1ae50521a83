#include "Runtime/geometry/mesh/PackedBitVectorQuat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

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

void PackedBitVectorQuat::Encode(const Quaternionf* quaternions, size_t count, size_t inputStride)
{
    m_NumItems = uint32_t(count);
    m_Data.assign(count * 4, 0);
    // Each item is one whole little-endian word, put together without
    // branches: the largest component and the signs are random for
    // rotations, and a branch on them would be mispredicted.
    static_assert(std::endian::native == std::endian::little);
    const uint8_t* in = reinterpret_cast<const uint8_t*>(quaternions);
    for (size_t i = 0; i < count; ++i, in += inputStride) {
        const Quaternionf& q = *reinterpret_cast<const Quaternionf*>(in);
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
        std::memcpy(m_Data.data() + 4 * i, &word, 4);
    }
}

bool PackedBitVectorQuat::IsDecodable() const { return m_Data.size() >= uint64_t(m_NumItems) * 4; }

bool PackedBitVectorQuat::Decode(Quaternionf* output) const { return Decode(output, sizeof(Quaternionf), 0, m_NumItems); }

bool PackedBitVectorQuat::Decode(Quaternionf* output, size_t outputStride, uint32_t firstItem, uint32_t count) const
{
    if (!IsDecodable() || uint64_t(firstItem) + count > m_NumItems)
        return false;
    // Items are 32 bits each, the first at bit 0: item i is the little-endian word i.
    static_assert(std::endian::native == std::endian::little);
    const uint8_t* words = m_Data.data() + 4 * size_t(firstItem);
    uint8_t* out = reinterpret_cast<uint8_t*>(output);
    for (uint32_t i = 0; i < count; ++i, out += outputStride) {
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
