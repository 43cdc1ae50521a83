#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/core/threads/RecursiveMutex.h"

class TlsfPool;

// Heap of TLSF pools taken from the low-level allocator, with very large
// requests served directly. Serves the fallback heap ("ALLOC_FALLBACK"), which
// answers every request before the allocation manager is set up and after it
// is torn down.
template <class LLAlloc>
class DynamicHeapAllocator final : public BaseAllocator {
public:
    DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking, const char* name);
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

    // Implementation helpers are private to the .cpp.
    struct Impl;
    friend struct Impl;

    size_t m_PoolSize;
    size_t m_SplitLimit;
    bool m_UseLocking;
    mutable RecursiveMutex m_Mutex;
    PoolList m_SmallPools;
    PoolList m_LargePools;
    LargeAllocation* m_FirstLargeAllocation = nullptr;
};
