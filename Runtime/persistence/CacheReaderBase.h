#pragma once

#include <cstddef>
#include <cstdint>

// A source of serialized bytes exposed as numbered fixed-size blocks that are
// locked while read. CacheReadCursor walks a byte range of one.
class CacheReaderBase {
public:
    explicit CacheReaderBase(size_t blockSize) : m_BlockSize(blockSize) {}
    virtual ~CacheReaderBase() = default;
    // Copies bytes straight from the source, bypassing the blocks; bytes past
    // the end of the data are zero-filled.
    virtual void ReadDirect(void* buffer, size_t position, size_t length) = 0;
    // Makes block index resident: [begin, end) with end clamped to the data end
    // (begin == end, possibly null, for a block past the end).
    virtual void LockBlock(size_t index, uint8_t*& begin, uint8_t*& end) = 0;
    virtual void UnlockBlock(size_t index) = 0;
    // The size of every block but the last; fixed for the life of the source.
    size_t GetBlockSize() const { return m_BlockSize; }
    // A name for messages.
    virtual const char* GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    // The whole data when the source is one contiguous memory range, else null.
    virtual const uint8_t* GetAddressOfMemory() = 0;

private:
    size_t m_BlockSize;
};
