#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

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
// lock; a parked block stays held in the map but is not live. A full bin hands
// its older half to the allocator's depot (up to 4 MiB, shared by the threads
// under a lock), and an empty bin takes a batch from there before the system
// heap is asked.
class IphoneNewLabelAllocator final : public BaseAllocator, private ThreadCacheOwner {
public:
    explicit IphoneNewLabelAllocator(const char* name);
    // Empties every thread's cache of this allocator. No thread may use it any more.
    ~IphoneNewLabelAllocator() override;
    // Ends the allocator's service but keeps its block map: every thread's
    // cache and the depot go back to the system heap, and from then on
    // TryDeallocate hands a block it gave out straight to the system free.
    // Nothing may be allocated from it any more.
    void Retire();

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

    // The thread-cache fast paths, for the calling thread's set of caches
    // (ThreadCache::CurrentSet(), not null) of an allocator that has caches.
    // They serve only what that thread's cache holds and answer null / false
    // for anything else, which then takes the full path above.
    //
    // A parked block for a request at the plain alignment.
    [[gnu::always_inline]] void* AllocateParked(size_t size, ThreadCache* caches)
    {
        const size_t bin = BinOfRequest(size);
        if (bin == 0)
            return nullptr;
        ThreadCache& cache = caches[m_CacheIndex];
        void* block = cache.Pop(bin);
        if (block != nullptr)
            m_Blocks.MarkLive(block, static_cast<uint8_t>(bin), cache.mapHint);
        return block;
    }
    // Parks a live block of this allocator that lies in a span the thread's
    // cache has looked at recently, when its bin has room.
    [[gnu::always_inline]] bool FreeToCache(void* ptr, ThreadCache* caches)
    {
        return ParkInCache(caches[m_CacheIndex], ptr);
    }
    // FreeToCache in the thread's cache of an allocator of this kind, found
    // by the caller (the labelled entry points keep a table of them): the
    // allocator itself is not read.
    [[gnu::always_inline]] static bool ParkInCache(ThreadCache& cache, void* ptr)
    {
        if ((reinterpret_cast<uintptr_t>(ptr) & (ThreadCache::kGranule - 1)) != 0)
            return false;
        return cache.ParkLiveBlock(ptr);
    }
    // The free for a block FreeToCache could not park: the block is looked up
    // in the map through the thread's cache of this allocator (whose hint
    // learns its span), then parks in its bin, making room through the
    // depot, or goes back to the system heap. False, with nothing changed,
    // when the pointer is not a live block of this allocator or the thread's
    // cache of it is not set up yet.
    bool FreeWithCache(void* ptr, ThreadCache* caches);
    // Asks ahead for what a later free of the pointer through the thread's
    // cache of this allocator reads beyond the block (ThreadCache::PrefetchForFree).
    [[gnu::always_inline]] void PrefetchForFree(const void* ptr, ThreadCache* caches) const
    {
        ThreadCache::PrefetchForFree(caches, m_CacheIndex, this, m_Blocks, ptr);
    }
    bool HasThreadCaches() const { return m_CacheIndex >= 0; }
    // The index of the allocator's caches in every thread's set; -1 without caches.
    int GetCacheIndex() const { return m_CacheIndex; }

private:
    void AttachThreadCache(ThreadCache&) override {}
    void DetachThreadCache(ThreadCache& cache) override;

    // Parked blocks are sorted by usable size u into bin (u + 8) / 16, so
    // every block of bin k has at least 16k - 8 usable bytes. A request of n
    // bytes at the plain alignment takes from bin ceil((n + 8) / 16), and never
    // below bin 2 (the smallest system blocks have 24 usable bytes); 0 means
    // not cached.
    static constexpr size_t kMaxParkedRequest = (ThreadCache::kBinCount - 1) * ThreadCache::kGranule - 8;
    static size_t BinOfRequest(size_t size)
    {
        if (size > kMaxParkedRequest)
            return 0;
        const size_t bin = (size + 8 + ThreadCache::kGranule - 1) / ThreadCache::kGranule;
        return bin < 2 ? 2 : bin;
    }

    ThreadCache* CurrentCache() { return m_CacheIndex >= 0 ? ThreadCache::Find(m_CacheIndex, this) : nullptr; }
    // Frees a live block of this allocator through the calling thread's
    // attached cache; false when the pointer is none.
    bool FreeLive(ThreadCache& cache, void* ptr);
    bool Track(void* ptr);
    bool Untrack(void* ptr);
    // A parked block that goes back to the system heap: out of the map, then freed.
    static void ReleaseParkedBlock(void* block, void* self);

    // Bytes of parked blocks the allocator keeps behind its threads' caches.
    static constexpr size_t kDepotCapacityBytes = size_t(4) << 20;

    BlockAddressMap m_Blocks;
    ThreadCacheDepot m_Depot{kDepotCapacityBytes};
    int m_CacheIndex;
};
