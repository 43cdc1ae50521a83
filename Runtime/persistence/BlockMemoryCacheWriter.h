#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/persistence/CacheWriterBase.h"

// Writes into a chain of separately allocated 256-byte blocks. Growing adds
// blocks and never moves what was written, so one writer can be reused for a
// run of short writes (each starting again at block 0). The blocks are taken
// under the label given at construction (alignment 16); the list of block
// pointers lives under the File label and has room for 256 blocks from the start.
class BlockMemoryCacheWriter final : public CacheWriterBase {
public:
    static constexpr size_t kBlockSize = 256;

    explicit BlockMemoryCacheWriter(MemoryLabel label);
    // Frees every block, last first.
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    // Records the size and keeps size / 256 + 1 blocks (a size of exactly 256
    // keeps two); always true.
    bool FinishWriting(size_t size) override;
    // Adds blocks up to index (never removes any) and hands out that block.
    void LockBlock(size_t index, uint8_t*& begin, uint8_t*& end) override;
    void UnlockBlock(size_t index) override;
    size_t GetBlockSize() const override { return kBlockSize; }
    const char* GetPathName() const override { return "MemoryStream"; }
    // The size recorded by FinishWriting; 0 before.
    size_t GetDataSize() const override { return static_cast<size_t>(m_Size); }
    // The blocks are not contiguous: reports the misuse and returns null.
    const uint8_t* GetAddressOfMemory() override;

    // The block pointers in order (null when there is none), for a block reader.
    uint8_t** GetBlocks() { return m_Blocks.empty() ? nullptr : m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    int32_t GetLockCount() const { return m_LockCount; }

private:
    // Frees the blocks past count (last first) or appends fresh ones up to it.
    void ResizeBlocks(size_t count);

    uint64_t m_Size = 0;
    int32_t m_LockCount = 0;
    MemoryLabel m_Label;
    LabeledArray<uint8_t*> m_Blocks;
};
