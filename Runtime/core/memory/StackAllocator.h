#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/memory/AddressSet.h"
#include "Runtime/core/memory/BaseAllocator.h"

// Bump allocator over one block, used by a single thread without locking (the
// per-thread temporary stack, or a private stack of a subsystem). Each
// allocation is preceded by a 16-byte header (rounded up to the alignment)
// holding the allocation below it and (size << 1) | freed. Freeing the top
// pops it together with every freed allocation under it; freeing anything else
// only marks it. Requests that do not fit the block overflow to the allocator
// of label TempOverflow; those blocks are remembered so ownership is exact.
// The block keeps its size: there is no growth.
class StackAllocator final : public BaseAllocator {
public:
    StackAllocator(size_t blockSize, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    // In place when aligned, when the pointer is the top or the size does not
    // grow, and the new size fits; else a new block and a copy. Null for
    // pointers of neither the block nor the overflow.
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    // The top, any address in the block while the stack is not empty, or one of
    // this stack's overflow blocks.
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;

    // Bytes served by the overflow allocator because the block was full.
    size_t GetOverflowBytes() const { return m_OverflowBytes; }
    size_t GetPeakOverflowBytes() const { return m_PeakOverflowBytes; }
    size_t GetBlockSize() const { return m_BlockSize; }
    bool IsEmpty() const { return m_Top == nullptr; }

    // Replaces the block by one of the given size; refused (false) while
    // allocations live in the block.
    bool SetBlockSize(size_t blockSize);

private:
    struct Header {
        char* previous;      // allocation below this one, null for the first
        uint32_t sizeFreed;  // (size << 1) | freed
        uint32_t unused;
    };
    static Header& HeaderOf(const void* ptr);
    static size_t SizeOf(const void* ptr) { return HeaderOf(ptr).sizeFreed >> 1; }
    static bool IsFreed(const void* ptr) { return (HeaderOf(ptr).sizeFreed & 1u) != 0; }

    bool InBlock(const void* ptr) const;
    char* TopEnd() const;
    void ReleaseInBlock(char* ptr);
    void* AllocateOverflow(size_t size, size_t align);
    void* ReallocateOverflow(void* ptr, size_t size, size_t align);
    void ReleaseOverflow(void* ptr);
    void AddOverflow(size_t bytes);
    void SubtractOverflow(size_t bytes);

    char* m_Block = nullptr;
    size_t m_BlockSize = 0;
    char* m_Top = nullptr;  // user pointer of the top allocation, null when empty
    size_t m_OverflowBytes = 0;
    size_t m_PeakOverflowBytes = 0;
    AddressSet m_Overflow;
};
