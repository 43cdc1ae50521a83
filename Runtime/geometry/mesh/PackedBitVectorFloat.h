#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Floats quantised between their minimum ("m_Start") and maximum (start +
// "m_Range") into a fixed number of bits each, packed in a bit stream (see
// BitStream.h). Serialized as "PackedBitVector": "m_NumItems", "m_Range",
// "m_Start", "m_Data" (aligned after), "m_BitSize" (aligned after).
//
// Values are read and written in chunks of consecutive floats a fixed number
// of bytes apart, so a vertex channel is encoded and decoded in place.
class PackedBitVectorFloat {
public:
    static const char* GetTypeString() { return "PackedBitVector"; }

    // Encodes chunkCount chunks of itemsPerChunk floats, chunkStride bytes
    // apart, each value in `width` bits (at most 32). With growWidthByRange
    // the width grows by ceil(log2(range)) (shrinks for a range below 1),
    // kept within 1 to 32. No values give range -infinity, start +infinity.
    void Encode(const float* values, uint32_t itemsPerChunk, size_t chunkStride, uint32_t chunkCount, int width,
                bool growWidthByRange);

    // chunkCount chunks of itemsPerChunk floats, chunkStride bytes apart.
    struct Chunks {
        const float* values;
        uint32_t itemsPerChunk;
        size_t chunkStride;
        uint32_t chunkCount;
    };
    // Encodes the runs one after another as one vector, its start and range
    // those of all their floats; otherwise as above.
    void Encode(std::span<const Chunks> runs, int width, bool growWidthByRange);

    // Writes chunkCount chunks of itemsPerChunk floats, chunkStride bytes
    // apart, from item firstItem on; a chunkCount of -1 means
    // GetItemCount() / itemsPerChunk. False (nothing written) when the record
    // cannot be decoded or holds fewer items than asked for. Items of width
    // 0 decode to the start.
    bool Decode(float* output, uint32_t itemsPerChunk, size_t chunkStride, uint32_t firstItem, int chunkCount) const;

    // Writes chunkCount chunks of eight floats, chunkStride bytes apart: the
    // four items from firstItem + 4k, then the four from secondItem + 4k (as
    // the in and out slopes of an array of keys), as two Decode calls would.
    // False (nothing written) as Decode.
    bool DecodeQuadPairs(float* output, size_t chunkStride, uint32_t firstItem, uint32_t secondItem,
                         uint32_t chunkCount) const;

    // Width at most 32 and the data long enough for every item.
    bool IsDecodable() const;

    uint32_t GetItemCount() const { return m_NumItems; }
    float GetRange() const { return m_Range; }
    float GetStart() const { return m_Start; }
    uint8_t GetBitSize() const { return m_BitSize; }
    const std::vector<uint8_t>& GetData() const { return m_Data; }

    template <class TransferT>
    void Transfer(TransferT& transfer);

private:
    // The width after range growth.
    int GrownWidth(int width) const;

    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    uint8_t m_BitSize = 0;
    std::vector<uint8_t> m_Data;
};
