#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Unsigned integers packed in a bit stream (see BitStream.h), each in the bit
// count of the largest value. Serialized as "PackedBitVector": "m_NumItems",
// "m_Data" (aligned after), "m_BitSize" (aligned after).
//
// Decoding checks the record first: data read from a file may carry a width
// above 32 or fewer bytes than its items need, and such a record decodes
// nothing.
class PackedBitVectorInt {
public:
    static const char* GetTypeString() { return "PackedBitVector"; }

    // Stores count values, each in the bit count of the largest (0 bits and
    // no data when every value is 0).
    void EncodeUInt16(const uint16_t* values, size_t count);
    void EncodeUInt32(const uint32_t* values, size_t count);

    // Write GetItemCount() values, each masked to the width; false (nothing
    // written) when the record cannot be decoded.
    bool DecodeUInt16(uint16_t* output) const;
    bool DecodeUInt32(uint32_t* output) const;
    // Writes count values from item firstItem on; false (nothing written) as
    // above or when the record holds fewer items than asked for.
    bool DecodeUInt32(uint32_t* output, uint32_t firstItem, uint32_t count) const;

    // Width at most 32 and the data long enough for every item.
    bool IsDecodable() const;

    uint32_t GetItemCount() const { return m_NumItems; }
    uint8_t GetBitSize() const { return m_BitSize; }
    const std::vector<uint8_t>& GetData() const { return m_Data; }

    template <class TransferT>
    void Transfer(TransferT& transfer);

private:
    template <class T>
    void Encode(const T* values, size_t count);
    template <class T>
    bool Decode(T* output, uint32_t firstItem, uint32_t count) const;

    uint32_t m_NumItems = 0;
    uint8_t m_BitSize = 0;
    std::vector<uint8_t> m_Data;
};
