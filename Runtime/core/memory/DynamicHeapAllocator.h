#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/core/threads/RecursiveMutex.h"

class TlsfPool;

// Heap of TLSF pools taken from the low-level allocator, with very large
// requests served directly. Serves the fallback heap ("ALLOC_FALLBACK"), which
// answers every request before the allocation manager is set up and after it
// is torn down, so it takes memory from nothing but its low-level allocator.
//
// Requests whose padded size is below `splitLimit` use the first pool list,
// the others the second. A request of half a pool or more never enters a pool.
// Every allocation carries the 32-bit header (size << 1) | padded before the
// user pointer; sizes that do not fit it are refused with null.
template <class LLAlloc>
class DynamicHeapAllocator final : public BaseAllocator {
public:
    DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking, const char* name);
    // Gives every pool and large allocation still held back to the low-level allocator.
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    bool CheckIntegrity() override;
    size_t GetPtrSize(const void* ptr) const override;
    BaseAllocator* GetHeapAllocator() override { return this; }
    void FreeBlockHistogram(int* buckets, int count) override;
    void UsedBlockHistogram(int* buckets, int count) override;

private:
    struct PoolElement;
    struct PoolList {
        PoolElement* head = nullptr;
        PoolElement* tail = nullptr;
    };
    struct LargeAllocation;

    PoolList& ListFor(size_t needed) { return needed < m_SplitLimit ? m_SmallPools : m_LargePools; }
    void* AllocateInPools(PoolList& list, size_t size, size_t needed, size_t align);
    void* AllocateInPool(PoolElement* pool, size_t size, size_t needed, size_t align);
    PoolElement* CreatePool(PoolList& list, size_t size);
    void ReleasePool(PoolList& list, PoolElement* pool);
    void MoveToFront(PoolList& list, PoolElement* pool);
    static void Unlink(PoolList& list, PoolElement* pool);
    static void PushFront(PoolList& list, PoolElement* pool);
    PoolElement* FindPool(const void* address, PoolList** list) const;
    void* AllocateLarge(size_t size, size_t needed, size_t align);
    bool FreeLarge(void* raw);
    void* ReallocateInPool(PoolElement* pool, void* ptr, size_t size, size_t align);
    // Calls visit(pool) for every pool of both lists.
    void WalkPools(void (*visit)(PoolElement* pool, void* user), void* user) const;

    size_t m_PoolSize;
    size_t m_SplitLimit;
    bool m_UseLocking;
    mutable RecursiveMutex m_Mutex;
    PoolList m_SmallPools;
    PoolList m_LargePools;
    LargeAllocation* m_FirstLargeAllocation = nullptr;
};
