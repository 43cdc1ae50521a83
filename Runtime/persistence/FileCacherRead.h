#pragma once

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/persistence/CacheReaderBase.h"

// Reads a file on disk through a cache of fixed-size blocks. Unlocked blocks
// stay cached up to maxBlocks; beyond that the least recently locked unlocked
// block is evicted. The buffer of an evicted block is kept for the next block
// read, so a file read front to back allocates its buffers once. A block that
// follows the one loaded last is read together with the next few blocks into
// a read-ahead buffer, from which those blocks are then copied: a file read
// front to back takes one system call per kReadAheadBlocks blocks. A lock or
// unlock of the block locked last is answered without a search (a cursor
// walking a file locks the same block again and again). Used by one thread at
// a time.
class FileCacherRead final : public CacheReaderBase {
public:
    // Opens the file; when it cannot be opened logs "Could not open file <path>
    // for read" and behaves as an empty file.
    // Blocks read by one system call when reading front to back.
    static constexpr size_t kReadAheadBlocks = 8;

    FileCacherRead(const char* path, size_t blockSize, size_t maxBlocks);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    void ReadDirect(void* buffer, size_t position, size_t length) override;
    void LockBlock(size_t index, uint8_t*& begin, uint8_t*& end) override;
    void UnlockBlock(size_t index) override;
    const char* GetPathName() const override { return m_Path.c_str(); }
    size_t GetFileLength() const override { return m_FileSize; }
    // Not contiguous: logs and returns null.
    const uint8_t* GetAddressOfMemory() override;

    size_t GetCachedBlockCount() const { return m_Blocks.size(); }
    bool IsBlockCached(size_t index) const { return FindBlock(index) != nullptr; }

private:
    struct Block {
        uint8_t* data = nullptr;
        // data + the bytes of the block that lie inside the file.
        uint8_t* end = nullptr;
        size_t index = 0;
        int32_t lockCount = 0;
        uint32_t lastUse = 0;
    };

    // Bytes of block index that lie inside the file.
    size_t BytesInBlock(size_t index) const;
    // The cached block of index, or null (a few blocks: a linear search).
    Block* FindBlock(size_t index);
    const Block* FindBlock(size_t index) const;
    bool IsLockedLast(size_t index) const { return m_LockedLast != nullptr && m_LockedLast->index == index; }
    // Locks block, which becomes the block locked last, and gives its bytes.
    void HandOut(Block& block, uint8_t*& begin, uint8_t*& end)
    {
        m_LockedLast = &block;
        block.lastUse = ++m_UseCounter;
        ++block.lockCount;
        begin = block.data;
        end = block.end;
    }
    // LockBlock of a block other than the one locked last: the cached block
    // of index, else block index read into the cache.
    [[gnu::noinline]] void LockOtherBlock(size_t index, uint8_t*& begin, uint8_t*& end);
    // Reads block index into a spare or new buffer and caches it.
    Block& LoadBlock(size_t index);
    // Fills data with the bytes of block index, from the read-ahead buffer when
    // it holds them (refilled first when the block follows the last one loaded).
    void ReadBlockBytes(size_t index, uint8_t* data, size_t bytes);
    bool IsInReadAhead(size_t position, size_t bytes) const;
    void FillReadAhead(size_t position);
    // Drops the least recently locked unlocked block; its buffer becomes the
    // spare unless there already is one.
    void EvictOne();

    // The cached blocks in no particular order.
    LabeledArray<Block> m_Blocks;
    // The buffer of an evicted block, ready for the next block read.
    uint8_t* m_SpareBuffer = nullptr;
    // kReadAheadBlocks blocks' worth, made at the first block that follows
    // another; holds m_ReadAheadLength bytes of the file from m_ReadAheadStart.
    uint8_t* m_ReadAhead = nullptr;
    size_t m_ReadAheadStart = 0;
    size_t m_ReadAheadLength = 0;
    // The index of the block loaded last (none yet: the largest size_t).
    size_t m_LastLoaded = static_cast<size_t>(-1);
    // The block locked last, while m_Blocks is unchanged since: whatever adds
    // or removes a block resets it (the entries move).
    Block* m_LockedLast = nullptr;
    size_t m_MaxBlocks;
    size_t m_FileSize = 0;
    uint32_t m_UseCounter = 0;
    CoreString m_Path;
    int m_FileDescriptor = -1;
};
