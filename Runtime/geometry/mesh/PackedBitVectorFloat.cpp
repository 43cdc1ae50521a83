#include "Runtime/geometry/mesh/PackedBitVectorFloat.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/geometry/mesh/BitStream.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

// Decoding through a table of every stored value: widths up to this.
constexpr int kMaxTableWidth = 10;

const float* ChunkAt(const float* values, size_t stride, uint32_t chunk)
{
    return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(values) + chunk * stride);
}

float* ChunkAt(float* values, size_t stride, uint32_t chunk)
{
    return reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(values) + chunk * stride);
}

// (2^width - 1) x t, truncated, for t in 0..1; the float product rounds up
// to 2^width for widths above 24, which the mask caps.
uint32_t Quantise(float t, uint32_t mask)
{
    const float scaled = float(mask) * t;
    return uint32_t(std::min<uint64_t>(uint64_t(scaled), mask));
}

} // namespace

int PackedBitVectorFloat::GrownWidth(int width) const
{
    if (!(m_Range > 0.0f))
        return width;
    const float grown = float(width) + std::ceil(std::log2(m_Range));
    if (grown >= 32.0f)
        return 32;
    if (grown <= 1.0f)
        return 1;
    return int(grown);
}

void PackedBitVectorFloat::Encode(const float* values, uint32_t itemsPerChunk, size_t chunkStride, uint32_t chunkCount,
                                  int width, bool growWidthByRange)
{
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    for (uint32_t chunk = 0; chunk < chunkCount; ++chunk) {
        const float* items = ChunkAt(values, chunkStride, chunk);
        for (uint32_t i = 0; i < itemsPerChunk; ++i) {
            minimum = std::min(minimum, items[i]);
            maximum = std::max(maximum, items[i]);
        }
    }
    m_Range = maximum - minimum;
    m_Start = minimum;
    m_NumItems = itemsPerChunk * chunkCount;
    width = std::clamp(growWidthByRange ? GrownWidth(width) : width, 0, 32);
    m_BitSize = uint8_t(width);
    m_Data.assign(BitStreamBytes(m_NumItems, width), 0);
    if (width == 0)
        return;

    const uint32_t mask = BitMask(width);
    const float scale = 1.0f / m_Range;
    BitWriter writer(m_Data.data());
    for (uint32_t chunk = 0; chunk < chunkCount; ++chunk) {
        const float* items = ChunkAt(values, chunkStride, chunk);
        for (uint32_t i = 0; i < itemsPerChunk; ++i) {
            float t = (items[i] - m_Start) * scale;
            t = t > 0.0f ? std::min(t, 1.0f) : 0.0f;  // NaN, as from a range of 0, gives 0
            writer.Write(Quantise(t, mask), width);
        }
    }
    writer.Flush();
}

bool PackedBitVectorFloat::IsDecodable() const
{
    return m_BitSize <= 32 && m_Data.size() >= BitStreamBytes(m_NumItems, m_BitSize);
}

bool PackedBitVectorFloat::Decode(float* output, uint32_t itemsPerChunk, size_t chunkStride, uint32_t firstItem,
                                  int chunkCount) const
{
    if (!IsDecodable() || itemsPerChunk == 0)
        return false;
    const uint64_t chunks = chunkCount < 0 ? m_NumItems / itemsPerChunk : uint64_t(chunkCount);
    if (firstItem + chunks * itemsPerChunk > m_NumItems)
        return false;

    const int width = m_BitSize;
    const uint32_t mask = BitMask(width);
    const float step = (1.0f / m_Range) * float(mask);
    // A width of 0 holds no value above the start (0 / 0 otherwise).
    auto value = [&](uint32_t stored) { return mask == 0 ? m_Start : m_Start + float(stored) / step; };
    const uint64_t count = chunks * itemsPerChunk;
    if (width <= kMaxTableWidth && count > mask) {
        // More items than values: each value is worked out once.
        float values[1u << kMaxTableWidth];
        for (uint32_t stored = 0; stored <= mask; ++stored)
            values[stored] = value(stored);
        const uint8_t* data = m_Data.data();
        const size_t size = m_Data.size();
        const uint64_t first = uint64_t(firstItem) * uint64_t(width);
        if (chunkStride == itemsPerChunk * sizeof(float)) {
            // Chunks back to back: one run of items.
            for (uint64_t i = 0; i < count; ++i)
                output[i] = values[ReadBitsAt(data, size, first + i * uint64_t(width), width)];
            return true;
        }
        uint64_t bit = first;
        for (uint32_t chunk = 0; chunk < chunks; ++chunk) {
            float* items = ChunkAt(output, chunkStride, chunk);
            for (uint32_t i = 0; i < itemsPerChunk; ++i, bit += uint64_t(width))
                items[i] = values[ReadBitsAt(data, size, bit, width)];
        }
        return true;
    }
    BitReader reader(m_Data.data(), uint64_t(firstItem) * uint64_t(width));
    for (uint32_t chunk = 0; chunk < chunks; ++chunk) {
        float* items = ChunkAt(output, chunkStride, chunk);
        for (uint32_t i = 0; i < itemsPerChunk; ++i)
            items[i] = value(reader.Read(width));
    }
    return true;
}

template <class TransferT>
void PackedBitVectorFloat::Transfer(TransferT& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Range, "m_Range");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_Data, "m_Data");
    transfer.AlignTo4();
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.AlignTo4();
}

template void PackedBitVectorFloat::Transfer(BinaryWriteTransfer&);
template void PackedBitVectorFloat::Transfer(BinaryReadTransfer&);
template void PackedBitVectorFloat::Transfer(TypeTreeTransfer&);
template void PackedBitVectorFloat::Transfer(ReferenceRemapTransfer&);
