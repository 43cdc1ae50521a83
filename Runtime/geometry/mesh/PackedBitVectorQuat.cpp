#include "Runtime/geometry/mesh/PackedBitVectorQuat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "Runtime/geometry/mesh/BitStream.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

constexpr int kFlagBits = 3;

int ComponentBits(int component, int dropped) { return component == (dropped + 1) % 4 ? 9 : 10; }

// What every stored value u of a width unpacks to, u / ((2^width - 1) / 2) - 1,
// worked out once as the decoder's formula gives it.
template <int kWidth>
constexpr std::array<float, (1u << kWidth)> ComponentValues()
{
    std::array<float, (1u << kWidth)> values{};
    for (uint32_t u = 0; u < values.size(); ++u)
        values[u] = float(double(u) / (double((1u << kWidth) - 1) * 0.5) - 1.0);
    return values;
}
constexpr std::array<float, 512> kNineBitValues = ComponentValues<9>();
constexpr std::array<float, 1024> kTenBitValues = ComponentValues<10>();

} // namespace

void PackedBitVectorQuat::Encode(const Quaternionf* quaternions, size_t count)
{
    m_NumItems = uint32_t(count);
    m_Data.assign(count * 4, 0);
    BitWriter writer(m_Data.data());
    for (size_t i = 0; i < count; ++i) {
        const Quaternionf& q = quaternions[i];
        int dropped = 0;
        for (int c = 1; c < 4; ++c) {
            if (std::fabs(q[c]) > std::fabs(q[dropped]))
                dropped = c;
        }
        writer.Write(uint32_t(dropped + (q[dropped] < 0.0f ? 4 : 0)), kFlagBits);
        for (int c = 0; c < 4; ++c) {
            if (c == dropped)
                continue;
            const int bits = ComponentBits(c, dropped);
            float t = (q[c] + 1.0f) * 0.5f;
            t = t > 0.0f ? std::min(t, 1.0f) : 0.0f;
            writer.Write(uint32_t(float(BitMask(bits)) * t), bits);
        }
    }
    writer.Flush();
}

bool PackedBitVectorQuat::IsDecodable() const { return m_Data.size() >= uint64_t(m_NumItems) * 4; }

bool PackedBitVectorQuat::Decode(Quaternionf* output) const
{
    if (!IsDecodable())
        return false;
    // Items are 32 bits each, the first at bit 0: item i is the little-endian word i.
    static_assert(std::endian::native == std::endian::little);
    for (uint32_t i = 0; i < m_NumItems; ++i) {
        uint32_t bits = 0;
        std::memcpy(&bits, m_Data.data() + 4 * size_t(i), 4);
        const uint32_t flags = bits & BitMask(kFlagBits);
        bits >>= kFlagBits;
        const int dropped = int(flags & 3);
        Quaternionf q;
        float sum = 0.0f;
        for (int c = 0; c < 4; ++c) {
            if (c == dropped)
                continue;
            const bool nine = ComponentBits(c, dropped) == 9;
            q[c] = nine ? kNineBitValues[bits & 0x1FF] : kTenBitValues[bits & 0x3FF];
            bits >>= nine ? 9 : 10;
            sum += q[c] * q[c];
        }
        // Damaged data may give three components longer than a unit vector.
        const float last = std::sqrt(std::max(0.0f, 1.0f - sum));
        q[dropped] = (flags & 4) != 0 ? -last : last;
        output[i] = q;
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
