#pragma once

#include <cstddef>
#include <cstdint>

// A sink of serialized bytes addressed as numbered fixed-size blocks.
// CacheWriteCursor writes into one.
class CacheWriterBase {
public:
    virtual ~CacheWriterBase() = default;
    // Ends the writing with the final byte count; false on failure.
    virtual bool FinishWriting(size_t size) = 0;
    // Makes block index writable: [begin, end) is one whole block.
    virtual void LockBlock(size_t index, uint8_t*& begin, uint8_t*& end) = 0;
    virtual void UnlockBlock(size_t index) = 0;
    virtual size_t GetBlockSize() const = 0;
    virtual const char* GetPathName() const = 0;
    virtual size_t GetDataSize() const = 0;
    virtual const uint8_t* GetAddressOfMemory() = 0;
};
