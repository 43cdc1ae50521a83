#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/core/threads/RecursiveMutex.h"

// General-purpose heap over the low-level allocator. Every block carries the
// standard allocation header (the 32-bit word before the user pointer holds
// (requested size << 1) | padded, preceded by the gap in bytes when padded),
// and an address bitmap, one bit per 16-byte granule at which a live user
// pointer starts, answers Contains without asking the system heap.
//
// The bitmap covers the whole 47-bit user address space: a root table indexed
// by the high address word (bits 32 to 46), created on first use, then per
// 4 GiB window tables by bits 25-31, 18-24 and 13-17 and leaves of sixteen
// 32-bit words (word by bits 9-12, bit by bits 4-8). Tables are zero-filled
// through the low-level allocator; a leaf is released when its last bit
// clears (one released leaf is kept back for reuse).
// Requests of 2 GiB or more do not fit the header and are refused.
//
// Statistics and bitmap are guarded by a recursive mutex; the system heap is
// called outside it.
template <class LLAlloc>
class OrvaneDefaultAllocator final : public BaseAllocator {
public:
    explicit OrvaneDefaultAllocator(const char* name);
    ~OrvaneDefaultAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    // Grows or shrinks in place when the block has room, else moves the data to
    // a new block; on failure null and the old block stays valid.
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    BaseAllocator* GetHeapAllocator() override { return this; }

    // Statistics are written under the heap's lock by whichever thread
    // allocates; reading them takes the lock too.
    size_t GetAllocatedMemorySize() const override;
    size_t GetTotalUsedSize() const override;
    size_t GetReservedSize() const override;
    size_t GetPeakAllocatedMemorySize() const override;

private:
    struct Leaf;
    struct Node32;
    struct Node128;

    // Bitmap operations; the caller holds the mutex.
    bool SetBit(const void* ptr);  // false when a table cannot be created or the address is out of range
    bool ClearBit(const void* ptr);  // false when the bit was not set
    bool TestBit(const void* ptr) const;
    Leaf* FindLeaf(uintptr_t address) const;
    void FreeTables();
    void ReportFarAddress();

    Leaf* NewLeaf();
    void ReleaseLeaf(Leaf* leaf);

    mutable RecursiveMutex m_Mutex;
    Node128** m_Root = nullptr;
    Leaf* m_SpareLeaf = nullptr;  // the last leaf released, kept for the next one needed
    // The leaf found last and the 8 KiB span it covers: neighbouring blocks
    // skip the walk down the tables.
    mutable uintptr_t m_CachedSpan = ~uintptr_t(0);
    mutable Leaf* m_CachedLeaf = nullptr;
    bool m_FarAddressReported = false;
};
