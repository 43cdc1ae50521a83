#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/memory/AllocationHeader.h"
#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/core/memory/BlockAddressMap.h"
#include "Runtime/core/memory/ThreadCache.h"
#include "Runtime/core/threads/RecursiveMutex.h"

// General-purpose heap over the low-level allocator. Every block carries the
// standard allocation header (the 32-bit word before the user pointer holds
// (requested size << 1) | padded, preceded by the gap in bytes when padded),
// and a block address map answers Contains without asking the system heap.
// Requests of 2 GiB or more do not fit the header and are refused.
//
// Blocks of up to 1 KiB at 16-byte alignment are taken in 16-byte size classes
// and, when freed, parked in the freeing thread's cache, from which that thread
// takes them again without a lock; a parked block stays held in the address
// map but is not live, so Contains answers false for it. A full bin of a cache
// hands its older half to the heap's depot (parked blocks shared by the
// threads under a lock: as many bytes as the heap has held live at its peak,
// at least 4 MiB and at most 64 MiB, so that a heap that frees much of what
// it holds in a row keeps those blocks for when it grows again instead of
// handing them to the system heap one by one), and an empty bin takes a batch
// from there before a block is asked of the system heap. Each thread keeps its
// own share of the statistics; reading them sums the shares under the heap's
// lock. The peak is checked whenever a share grows past the limit the last
// check gave it, so it is exact while one thread at a time allocates.
template <class LLAlloc>
class OrvaneDefaultAllocator final : public BaseAllocator, private ThreadCacheOwner {
public:
    explicit OrvaneDefaultAllocator(const char* name);
    // Empties every thread's cache of this heap. No thread may use it any more.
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

    // The thread-cache fast paths, for the calling thread's set of caches
    // (ThreadCache::CurrentSet(), not null) of a heap that has caches. They
    // serve only what that thread's cache holds and answer null / false for
    // anything else, which then takes the full path above.
    //
    // A parked block for a request at 16-byte alignment.
    [[gnu::always_inline]] void* AllocateParked(size_t size, ThreadCache* caches)
    {
        if (size > kMaxParkedRequest)
            return nullptr;
        ThreadCache& cache = caches[m_CacheIndex];
        const size_t bin = (size + kParkedExtraBytes + ThreadCache::kGranule - 1) / ThreadCache::kGranule;
        void* user = cache.Pop(bin);
        if (user == nullptr)
            return nullptr;
        AllocationHeader::PlaceAfterGranule(user, size);
        m_Blocks.MarkLive(user, static_cast<uint8_t>(bin), cache.mapHint);
        Count(&cache, static_cast<int64_t>(size), 1);
        return user;
    }
    // Parks a live block of this heap that lies in a span the thread's cache
    // has looked at recently, when its bin has room.
    [[gnu::always_inline]] bool FreeToCache(void* ptr, ThreadCache* caches)
    {
        return ParkInCache(caches[m_CacheIndex], ptr);
    }
    // FreeToCache in the thread's cache of a heap of this kind, found by the
    // caller (the labelled entry points keep a table of them): the heap
    // itself is not read.
    [[gnu::always_inline]] static bool ParkInCache(ThreadCache& cache, void* ptr)
    {
        if (!cache.ParkLiveBlock(ptr))
            return false;
        CountFreed(cache, static_cast<int64_t>(AllocationHeader::RequestedSize(ptr)));
        return true;
    }
    // The free for a block FreeToCache could not park: the block is looked up
    // in the map through the thread's cache of this heap (whose hint learns
    // its span), then parks in its bin, making room through the depot, or
    // goes back to the system heap. False, with nothing changed, when the
    // pointer is not a live block of this heap or the thread's cache of it
    // is not set up yet.
    bool FreeWithCache(void* ptr, ThreadCache* caches);
    // Asks ahead for what a later free of the pointer through the thread's
    // cache of this heap reads beyond the block (ThreadCache::PrefetchForFree).
    [[gnu::always_inline]] void PrefetchForFree(const void* ptr, ThreadCache* caches) const
    {
        ThreadCache::PrefetchForFree(caches, m_CacheIndex, this, m_Blocks, ptr);
    }
    bool HasThreadCaches() const { return m_CacheIndex >= 0; }
    // The index of the heap's caches in every thread's set; -1 without caches.
    int GetCacheIndex() const { return m_CacheIndex; }

    size_t GetAllocatedMemorySize() const override;
    size_t GetTotalUsedSize() const override;
    size_t GetReservedSize() const override;
    size_t GetPeakAllocatedMemorySize() const override;
    uint32_t GetLiveAllocationCount() const override;

private:
    struct Totals {
        int64_t usedBytes;
        int64_t liveCount;
    };

    // Blocks parked in the caches are laid out as a 16-byte aligned request:
    // raw block, 16 bytes of header room, user pointer. A request of n bytes
    // takes n + kParkedExtraBytes raw bytes, rounded up to its 16-byte class.
    static constexpr size_t kParkedAlign = 16;
    static constexpr size_t kParkedUserOffset = 16;
    static constexpr size_t kParkedExtraBytes = kParkedAlign - 1 + 4;
    static constexpr size_t kMaxParkedRequest = ThreadCache::kMaxBlockBytes - kParkedExtraBytes;
    // Bytes of parked blocks the heap keeps behind its threads' caches: the
    // peak of its used bytes, between these two.
    static constexpr size_t kDepotCapacityBytes = size_t(4) << 20;
    static constexpr size_t kMaxDepotCapacityBytes = size_t(64) << 20;

    static size_t CachedBin(size_t rawSize, size_t align);

    void AttachThreadCache(ThreadCache& cache) override;
    void DetachThreadCache(ThreadCache& cache) override;

    ThreadCache* CurrentCache() { return m_CacheIndex >= 0 ? ThreadCache::Find(m_CacheIndex, this) : nullptr; }
    void* AllocateBlock(size_t size, size_t align, size_t rawSize, size_t bin);
    // Frees a live block of this heap through the calling thread's attached
    // cache; false when the pointer is none.
    bool FreeLive(ThreadCache& cache, void* ptr);
    void ReleaseBlock(void* user);
    static void DropParkedBlock(void* user, void* heap);
    // A parked block that goes back to the system heap: out of the map, then freed.
    static void ReleaseParkedBlock(void* user, void* heap);
    // Adds a change of used bytes and live blocks to the calling thread's
    // share. Only this thread writes its share: a load and a store each, no
    // locked instruction.
    void Count(ThreadCache* cache, int64_t bytes, int64_t blocks)
    {
        if (cache == nullptr) {
            CountDetached(bytes, blocks);
            return;
        }
        const int64_t used = cache->usedBytes.load(std::memory_order_relaxed) + bytes;
        cache->usedBytes.store(used, std::memory_order_relaxed);
        cache->liveCount.store(cache->liveCount.load(std::memory_order_relaxed) + blocks, std::memory_order_relaxed);
        if (used > cache->peakLimit.load(std::memory_order_relaxed))
            CheckPeakLocked();
    }
    // Takes a freed block of the given size off the calling thread's share.
    // A decrease never raises the peak: nothing is checked.
    static void CountFreed(ThreadCache& cache, int64_t bytes)
    {
        cache.usedBytes.store(cache.usedBytes.load(std::memory_order_relaxed) - bytes, std::memory_order_relaxed);
        cache.liveCount.store(cache.liveCount.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    }
    void CountDetached(int64_t bytes, int64_t blocks);
    void CheckPeakLocked();
    // Sums the shares, raises the peak and hands out new limits; the caller holds the mutex.
    Totals CheckPeak();
    Totals SumShares() const;

    mutable RecursiveMutex m_Mutex;
    BlockAddressMap m_Blocks;
    ThreadCacheDepot m_Depot{kDepotCapacityBytes};
    int m_CacheIndex;
    ThreadCache* m_FirstCache = nullptr;  // the attached caches, under the mutex
    // Shares of threads without a cache and of threads that have ended, under the mutex.
    Totals m_Detached = {0, 0};
    bool m_FarAddressReported = false;
};
