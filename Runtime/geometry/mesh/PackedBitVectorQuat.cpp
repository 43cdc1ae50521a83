#include "Runtime/geometry/mesh/PackedBitVectorQuat.h"

#include <algorithm>
#include <cmath>

#include "Runtime/geometry/mesh/BitStream.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

constexpr int kFlagBits = 3;

int ComponentBits(int component, int dropped) { return component == (dropped + 1) % 4 ? 9 : 10; }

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
    BitReader reader(m_Data.data(), 0);
    for (uint32_t i = 0; i < m_NumItems; ++i) {
        const uint32_t flags = reader.Read(kFlagBits);
        const int dropped = int(flags & 3);
        Quaternionf q;
        float sum = 0.0f;
        for (int c = 0; c < 4; ++c) {
            if (c == dropped)
                continue;
            const int bits = ComponentBits(c, dropped);
            q[c] = float(double(reader.Read(bits)) / (double(BitMask(bits)) * 0.5) - 1.0);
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
