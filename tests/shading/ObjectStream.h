#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/core/objects/Object.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"

// An object's stream form (references as instance id and a zero word) and
// the reading of one; a builder for expected streams.
inline std::vector<uint8_t> WriteObjectBytes(Object& object)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetCursor().Begin(writer);
    object.TransferWrite(transfer);
    transfer.GetCursor().Complete();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

inline void ReadObjectBytes(Object& object, const std::vector<uint8_t>& stream)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    bytes.assign(stream.begin(), stream.end());
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCursor().Begin(reader, 0, bytes.size());
    object.TransferRead(transfer);
}

struct StreamBuilder {
    std::vector<uint8_t> bytes;

    template <class T>
    StreamBuilder& Value(T value)
    {
        const size_t at = bytes.size();
        bytes.resize(at + sizeof(T));
        std::memcpy(bytes.data() + at, &value, sizeof(T));
        return *this;
    }
    StreamBuilder& U32(uint32_t value) { return Value(value); }
    StreamBuilder& I32(int32_t value) { return Value(value); }
    StreamBuilder& F32(float value) { return Value(value); }
    // Length, characters, zeros up to a multiple of 4.
    StreamBuilder& Str(const std::string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return Align();
    }
    StreamBuilder& Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    // A reference to an object as the plain stream holds it.
    StreamBuilder& Ref(InstanceID id) { return I32(id).I32(0); }
};
