#pragma once

#include <cstdint>

// The kit's byte stream: cooked collision data is written into one and kit
// meshes are read back from one. Values travel in the machine's own byte
// order. A read past what the stream holds yields zero bytes; owners delete
// streams through this interface.
class NxStream {
public:
    virtual ~NxStream() = default;

    virtual uint8_t readByte() = 0;
    virtual uint16_t readWord() = 0;
    virtual uint32_t readDword() = 0;
    virtual float readFloat() = 0;
    virtual double readDouble() = 0;
    virtual void readBuffer(void* destination, uint32_t size) = 0;

    virtual NxStream& storeByte(uint8_t value) = 0;
    virtual NxStream& storeWord(uint16_t value) = 0;
    virtual NxStream& storeDword(uint32_t value) = 0;
    virtual NxStream& storeFloat(float value) = 0;
    virtual NxStream& storeDouble(double value) = 0;
    virtual NxStream& storeBuffer(const void* source, uint32_t size) = 0;
};
