#pragma once

#include "Runtime/persistence/CacheReaderBase.h"

// Reads an array of equally sized memory blocks (neither the array nor the
// blocks are owned); never allocates.
class MemoryCacherReadBlocks final : public CacheReaderBase {
public:
    MemoryCacherReadBlocks(uint8_t** blocks, size_t length, size_t blockSize)
        : CacheReaderBase(blockSize), m_Blocks(blocks), m_Length(length) {}

    void ReadDirect(void* buffer, size_t position, size_t length) override;
    void LockBlock(size_t index, uint8_t*& begin, uint8_t*& end) override;
    void UnlockBlock(size_t) override {}
    const char* GetPathName() const override { return "none"; }
    size_t GetFileLength() const override { return m_Length; }
    const uint8_t* GetAddressOfMemory() override { return m_Blocks == nullptr ? nullptr : m_Blocks[0]; }

private:
    uint8_t** m_Blocks;
    size_t m_Length;
};
