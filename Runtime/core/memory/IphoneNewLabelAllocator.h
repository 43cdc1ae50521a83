#pragma once

#include <cstddef>

#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/core/memory/BlockAddressMap.h"
#include "Runtime/core/memory/ThreadCache.h"

// The system heap used directly, without headers or statistics; serves global
// new and delete ("IOS new_delete"). The system heap cannot say whether it owns
// an address, so every block handed out is recorded in a block address map:
// Contains is exact and blocks of other allocators never reach the system free.
//
// Freed blocks of up to 1 KiB are parked in the freeing thread's cache, sorted
// by the system heap's usable size, and taken again by that thread without a
// lock; a parked block stays held in the map but is not live.
class IphoneNewLabelAllocator final : public BaseAllocator, private ThreadCacheOwner {
public:
    explicit IphoneNewLabelAllocator(const char* name);
    // Empties every thread's cache of this allocator. No thread may use it any more.
    ~IphoneNewLabelAllocator() override;

    // Aligned system allocation when align exceeds what the plain one
    // guarantees (16 here), else the plain one.
    void* Allocate(size_t size, size_t align) override;
    // Aligned: a new block and a copy; else the system reallocation. Size 0
    // keeps a minimal block (the system reallocation would free the block).
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    // Frees blocks of this allocator; other pointers are left alone.
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    // No headers: the requested size is not known.
    size_t GetPtrSize(const void*) const override { return 0; }

    // The system heap's usable size of a block of this allocator.
    size_t GetBlockSize(const void* ptr) const;

private:
    void AttachThreadCache(ThreadCache&) override {}
    void DetachThreadCache(ThreadCache& cache) override;

    ThreadCache* CurrentCache() { return m_CacheIndex >= 0 ? ThreadCache::Find(m_CacheIndex, this) : nullptr; }
    bool Track(void* ptr);
    bool Untrack(void* ptr);

    BlockAddressMap m_Blocks;
    int m_CacheIndex;
};
