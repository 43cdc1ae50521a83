#include "Runtime/geometry/mesh/PackedBitVectorInt.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Runtime/geometry/mesh/BitStream.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

// Writes the values in groups of as many as fit in 32 bits, each group put
// together first and given to the writer as one: the writer's bits, which
// every value would otherwise wait for, are then touched once a group. Every
// value fits the width. kWidth, when not 0, is the width, fixed for the
// compiler (shifts by constants, the group unrolled).
template <int kWidth, class T>
void WriteGroups(BitWriter& writer, const T* values, size_t count, int runtimeWidth)
{
    const int width = kWidth != 0 ? kWidth : runtimeWidth;
    const size_t perGroup = size_t(32 / width);
    size_t i = 0;
    for (; i + perGroup <= count; i += perGroup) {
        uint32_t group = 0;
#pragma GCC unroll 32
        for (size_t j = 0; j < perGroup; ++j)
            group |= uint32_t(values[i + j]) << (j * size_t(width));
        writer.Write(group, int(perGroup) * width);
    }
    for (; i < count; ++i)
        writer.Write(values[i], width);
}

} // namespace

template <class T>
void PackedBitVectorInt::Encode(const T* values, size_t count)
{
    // The bit count of the largest value is that of all values or-ed
    // together (the exact count: a float logarithm would round 2^24 + 1 and
    // above down and drop their top bit).
    // Four running ors, which do not wait on each other.
    T ors[4] = {0, 0, 0, 0};
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        for (size_t lane = 0; lane < 4; ++lane)
            ors[lane] |= values[i + lane];
    }
    for (; i < count; ++i)
        ors[0] |= values[i];
    const T any = T(ors[0] | ors[1] | ors[2] | ors[3]);
    m_NumItems = uint32_t(count);
    m_BitSize = uint8_t(std::bit_width(uint32_t(any)));
    m_Data.assign(BitStreamBytes(count, m_BitSize), 0);
    if (m_BitSize == 0)
        return;
    BitWriter writer(m_Data.data());
    switch (m_BitSize) {
    case 1: WriteGroups<1>(writer, values, count, 1); break;
    case 2: WriteGroups<2>(writer, values, count, 2); break;
    case 3: WriteGroups<3>(writer, values, count, 3); break;
    case 4: WriteGroups<4>(writer, values, count, 4); break;
    case 5: WriteGroups<5>(writer, values, count, 5); break;
    case 6: WriteGroups<6>(writer, values, count, 6); break;
    case 7: WriteGroups<7>(writer, values, count, 7); break;
    case 8: WriteGroups<8>(writer, values, count, 8); break;
    default: WriteGroups<0>(writer, values, count, m_BitSize); break;
    }
    writer.Flush();
}

void PackedBitVectorInt::EncodeUInt16(const uint16_t* values, size_t count) { Encode(values, count); }

void PackedBitVectorInt::EncodeUInt32(const uint32_t* values, size_t count) { Encode(values, count); }

bool PackedBitVectorInt::IsDecodable() const
{
    return m_BitSize <= 32 && m_Data.size() >= BitStreamBytes(m_NumItems, m_BitSize);
}

namespace {

// Items of a narrow width read as many at a time as one 64-bit load past a
// byte holds (57 bits at least), the width fixed for the compiler; returns
// how many it read: it stops short of the last 8 bytes.
template <int kWidth, class T>
uint32_t DecodeNarrow(const uint8_t* data, size_t size, uint64_t bit, T* output, uint32_t count)
{
    constexpr uint32_t kPerLoad = 57 / kWidth;
    constexpr uint32_t kMask = (1u << kWidth) - 1;
    uint32_t i = 0;
    for (; i + kPerLoad <= count && bit / 8 + 8 <= size; i += kPerLoad, bit += kPerLoad * kWidth) {
        uint64_t word;
        std::memcpy(&word, data + bit / 8, 8);
        word >>= bit % 8;
#pragma GCC unroll 64
        for (uint32_t j = 0; j < kPerLoad; ++j)
            output[i + j] = T(uint32_t(word >> (j * kWidth)) & kMask);
    }
    return i;
}

template <class T>
uint32_t DecodeNarrow(const uint8_t* data, size_t size, uint64_t bit, int width, T* output, uint32_t count)
{
    switch (width) {
    case 1: return DecodeNarrow<1>(data, size, bit, output, count);
    case 2: return DecodeNarrow<2>(data, size, bit, output, count);
    case 3: return DecodeNarrow<3>(data, size, bit, output, count);
    case 4: return DecodeNarrow<4>(data, size, bit, output, count);
    case 5: return DecodeNarrow<5>(data, size, bit, output, count);
    case 6: return DecodeNarrow<6>(data, size, bit, output, count);
    case 7: return DecodeNarrow<7>(data, size, bit, output, count);
    case 8: return DecodeNarrow<8>(data, size, bit, output, count);
    default: return 0;
    }
}

} // namespace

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
    uint32_t i = DecodeNarrow(data, size, bit, width, output, count);
    bit += uint64_t(i) * uint64_t(width);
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
