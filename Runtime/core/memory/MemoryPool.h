#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/memory/MemoryLabel.h"

// Fixed-size block allocator. Blocks are carved out of large chunks ("bubbles")
// taken under the pool's memory label with 16-byte alignment, and recycled
// through an intrusive free list: a free block keeps the address of the next
// free block in its first pointer-sized bytes. Bubbles are only given back by
// FreeAllBubbles (or the destructor), so a pool only grows.
//
// No lock: a pool is used by one thread at a time.
class MemoryPool {
public:
    // An empty pool; nothing is allocated until the first request. The block
    // size is at least 8 bytes; the bubble size is raised to the block size
    // when smaller, so every bubble holds at least one block. The name only
    // identifies the pool at the call site and is not kept.
    MemoryPool(const char* name, uint32_t blockSize, uint32_t bubbleSize, MemoryLabel label);
    ~MemoryPool();

    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // A block, or null: a request larger than the block size is reported and
    // refused; "out of memory!" is reported when no new bubble can be had.
    void* Allocate(size_t size);
    void* AllocateBlock() { return Allocate(m_BlockSize); }

    // Puts a block of this pool back on the free list; null is ignored.
    void Deallocate(void* block);

    // Frees every bubble; every block handed out becomes invalid.
    void FreeAllBubbles();

    uint32_t GetBlockSize() const { return m_BlockSize; }
    size_t GetBubbleCount() const { return m_Bubbles.size(); }

private:
    bool AddBubble();

    uint32_t m_BlockSize;
    uint32_t m_BubbleSize;
    uint32_t m_BlocksPerBubble;
    LabeledArray<void*> m_Bubbles;
    void* m_FreeList = nullptr;
    MemoryLabel m_Label;
};

// Hands a pool to the process-wide pool list, which owns it from then on and
// deletes every registered pool at runtime cleanup. The pool must have been
// created with ORVANE_NEW(MemoryPool, MemoryLabel::PoolAlloc).
void RegisterMemoryPool(MemoryPool* pool);
