#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/NxStream.h"

// A kit stream over one block of memory, 16-byte aligned.
//
// Made with a block, the stream wraps it (capacity = its length) and only
// reads it: stores are refused and the block stays the caller's. Made
// without one, the stream allocates a zero-filled block of the length, owns
// it, and grows it as stores need: by 4096 bytes for stores of up to 4096,
// by twice the store's size otherwise (the grown part zero-filled too).
//
// Reads are bounded by the capacity, not by what was written, so a wrapped
// block reads whole; a read that does not fit copies nothing and leaves the
// position (the typed reads then answer 0).
class MemoryStream final : public NxStream {
public:
    MemoryStream(uint8_t* block, uint32_t length);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    uint8_t readByte() override { return ReadValue<uint8_t>(); }
    uint16_t readWord() override { return ReadValue<uint16_t>(); }
    uint32_t readDword() override { return ReadValue<uint32_t>(); }
    float readFloat() override { return ReadValue<float>(); }
    double readDouble() override { return ReadValue<double>(); }
    void readBuffer(void* destination, uint32_t size) override;

    NxStream& storeByte(uint8_t value) override { return storeBuffer(&value, sizeof(value)); }
    NxStream& storeWord(uint16_t value) override { return storeBuffer(&value, sizeof(value)); }
    NxStream& storeDword(uint32_t value) override { return storeBuffer(&value, sizeof(value)); }
    NxStream& storeFloat(float value) override { return storeBuffer(&value, sizeof(value)); }
    NxStream& storeDouble(double value) override { return storeBuffer(&value, sizeof(value)); }
    // Refused (nothing written) on a wrapped stream, and when the stream
    // would pass 4 GiB.
    NxStream& storeBuffer(const void* source, uint32_t size) override;

    bool OwnsBlock() const { return m_Owns; }
    uint32_t GetReadPosition() const { return m_ReadPosition; }
    uint32_t GetWriteLength() const { return m_WriteLength; }
    uint32_t GetCapacity() const { return m_Capacity; }
    const uint8_t* GetData() const { return m_Data; }

private:
    template <class T>
    T ReadValue()
    {
        T value{};
        readBuffer(&value, sizeof(value));
        return value;
    }
    bool Grow(uint32_t extra);

    bool m_Owns;
    uint32_t m_ReadPosition = 0;
    uint32_t m_WriteLength = 0;
    uint32_t m_Capacity;
    uint8_t* m_Data;
};
