/*
 * Presents a byte vector through the block reader interface, handing out pointers into the
 * vector's own storage and keeping only a count of open locks.
 */
#pragma once

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/persistence/CacheReaderBase.h"

// Reads a byte vector (not owned) as 256-byte blocks; used to copy objects
// through memory.
class MemoryCacheReader final : public CacheReaderBase {
public:
    static constexpr size_t kBlockSize = 256;

    explicit MemoryCacheReader(const LabeledArray<uint8_t>& data) : CacheReaderBase(kBlockSize), m_Data(data) {}

    void ReadDirect(void* buffer, size_t position, size_t length) override;
    void LockBlock(size_t index, uint8_t*& begin, uint8_t*& end) override;
    void UnlockBlock(size_t index) override;
    const char* GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Data.size(); }
    const uint8_t* GetAddressOfMemory() override { return m_Data.data(); }

    int GetLockCount() const { return m_LockCount; }

private:
    // Held by reference: the vector must outlive the reader, and must not be reallocated while
    // pointers from LockBlock or GetAddressOfMemory are in use.
    const LabeledArray<uint8_t>& m_Data;
    int m_LockCount = 0;
};
