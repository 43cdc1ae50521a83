#pragma once

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/persistence/CacheWriterBase.h"

// Writes into a growable byte vector (not owned) addressed as 256-byte blocks.
class MemoryCacheWriter final : public CacheWriterBase {
public:
    static constexpr size_t kBlockSize = 256;

    explicit MemoryCacheWriter(LabeledArray<uint8_t>& data) : m_Data(data) {}

    // The vector's size becomes the final size and its capacity is shrunk to it.
    bool FinishWriting(size_t size) override;
    // Grows the vector to hold the block (capacity at least doubles).
    void LockBlock(size_t index, uint8_t*& begin, uint8_t*& end) override;
    void UnlockBlock(size_t index) override;
    size_t GetBlockSize() const override { return kBlockSize; }
    const char* GetPathName() const override { return "MemoryStream"; }
    size_t GetDataSize() const override { return m_Data.size(); }
    const uint8_t* GetAddressOfMemory() override;

    int GetLockCount() const { return m_LockCount; }

private:
    LabeledArray<uint8_t>& m_Data;
    int m_LockCount = 0;
};
