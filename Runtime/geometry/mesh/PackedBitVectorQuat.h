#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/core/math/Quaternionf.h"

// Unit quaternions in 32 bits each: a 3-bit flag field (the index of the
// largest component, plus 4 when it is negative), then the other three
// components in index order, the one after the dropped component in 9 bits
// and the other two in 10. The dropped component is rebuilt from the unit
// length. Serialized as "PackedBitVector": "m_NumItems", "m_Data" (aligned
// after), then aligned again.
class PackedBitVectorQuat {
public:
    static const char* GetTypeString() { return "PackedBitVector"; }

    void Encode(const Quaternionf* quaternions, size_t count);
    // The same from quaternions inputStride bytes apart (as the values of an
    // array of keys).
    void Encode(const Quaternionf* quaternions, size_t count, size_t inputStride);
    // Writes GetItemCount() quaternions; false (nothing written) when the
    // data holds fewer than 4 bytes per item.
    bool Decode(Quaternionf* output) const;
    // Writes count quaternions from item firstItem on, outputStride bytes
    // apart (as the values of an array of keys); false (nothing written) as
    // above or when the record holds fewer items than asked for.
    bool Decode(Quaternionf* output, size_t outputStride, uint32_t firstItem, uint32_t count) const;

    bool IsDecodable() const;

    uint32_t GetItemCount() const { return m_NumItems; }
    const std::vector<uint8_t>& GetData() const { return m_Data; }

    template <class TransferT>
    void Transfer(TransferT& transfer);

private:
    uint32_t m_NumItems = 0;
    std::vector<uint8_t> m_Data;
};
