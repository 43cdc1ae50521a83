#include "Runtime/geometry/mesh/PackedBitVectorInt.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Runtime/geometry/mesh/BitStream.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

template <class T>
void PackedBitVectorInt::Encode(const T* values, size_t count)
{
    // The largest value, in four running maximums that do not wait on each other.
    T largests[4] = {0, 0, 0, 0};
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        for (size_t lane = 0; lane < 4; ++lane)
            largests[lane] = std::max(largests[lane], values[i + lane]);
    }
    for (; i < count; ++i)
        largests[0] = std::max(largests[0], values[i]);
    const T largest = std::max(std::max(largests[0], largests[1]), std::max(largests[2], largests[3]));
    // The exact bit count: a float logarithm would round 2^24 + 1 and above
    // down and drop their top bit.
    m_NumItems = uint32_t(count);
    m_BitSize = uint8_t(std::bit_width(uint32_t(largest)));
    m_Data.assign(BitStreamBytes(count, m_BitSize), 0);
    if (m_BitSize == 0)
        return;
    // As many values as fit in 32 bits are put together first and given to
    // the writer as one: the writer's bits, which every value would otherwise
    // wait for, are then touched once a group. Every value fits its width.
    const int width = m_BitSize;
    const size_t perGroup = size_t(32 / width);
    BitWriter writer(m_Data.data());
    i = 0;
    for (; i + perGroup <= count; i += perGroup) {
        uint32_t group = 0;
        for (size_t j = 0; j < perGroup; ++j)
            group |= uint32_t(values[i + j]) << (j * size_t(width));
        writer.Write(group, int(perGroup) * width);
    }
    for (; i < count; ++i)
        writer.Write(values[i], width);
    writer.Flush();
}

void PackedBitVectorInt::EncodeUInt16(const uint16_t* values, size_t count) { Encode(values, count); }

void PackedBitVectorInt::EncodeUInt32(const uint32_t* values, size_t count) { Encode(values, count); }

bool PackedBitVectorInt::IsDecodable() const
{
    return m_BitSize <= 32 && m_Data.size() >= BitStreamBytes(m_NumItems, m_BitSize);
}

template <class T>
bool PackedBitVectorInt::Decode(T* output, uint32_t firstItem, uint32_t count) const
{
    if (!IsDecodable() || uint64_t(firstItem) + count > m_NumItems)
        return false;
    if (m_BitSize == 0) {
        std::fill(output, output + count, T(0));
        return true;
    }
    // Each item is read on its own, from the 64 bits at its first byte, so
    // that reads do not wait on each other; ReadBitsAt keeps those near the
    // end within the data.
    const uint8_t* data = m_Data.data();
    const size_t size = m_Data.size();
    const int width = m_BitSize;
    const uint32_t mask = BitMask(width);
    uint64_t bit = uint64_t(firstItem) * uint64_t(width);
    uint32_t i = 0;
    for (; i < count && bit / 8 + 8 <= size; ++i, bit += uint64_t(width)) {
        uint64_t word;
        std::memcpy(&word, data + bit / 8, 8);
        output[i] = T(uint32_t(word >> (bit % 8)) & mask);
    }
    for (; i < count; ++i, bit += uint64_t(width))
        output[i] = T(ReadBitsAt(data, size, bit, width));
    return true;
}

bool PackedBitVectorInt::DecodeUInt16(uint16_t* output) const { return Decode(output, 0, m_NumItems); }

bool PackedBitVectorInt::DecodeUInt32(uint32_t* output) const { return Decode(output, 0, m_NumItems); }

bool PackedBitVectorInt::DecodeUInt32(uint32_t* output, uint32_t firstItem, uint32_t count) const
{
    return Decode(output, firstItem, count);
}

template <class TransferT>
void PackedBitVectorInt::Transfer(TransferT& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
    transfer.AlignTo4();
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.AlignTo4();
}

template void PackedBitVectorInt::Transfer(BinaryWriteTransfer&);
template void PackedBitVectorInt::Transfer(BinaryReadTransfer&);
template void PackedBitVectorInt::Transfer(TypeTreeTransfer&);
template void PackedBitVectorInt::Transfer(ReferenceRemapTransfer&);
