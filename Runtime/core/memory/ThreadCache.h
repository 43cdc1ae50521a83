#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "Runtime/core/memory/BlockAddressMap.h"

class ThreadCache;

// The heap side of the per-thread caches.
class ThreadCacheOwner {
public:
    // The calling thread's cache of this heap has just been set up.
    virtual void AttachThreadCache(ThreadCache& cache) = 0;
    // The thread that owns the cache is ending: its blocks and its statistics
    // go back to the heap.
    virtual void DetachThreadCache(ThreadCache& cache) = 0;

protected:
    ~ThreadCacheOwner() = default;
};

// One thread's cache in front of one heap: bins of freed blocks by 16-byte
// size class, used by that thread alone and without a lock, and the thread's
// share of the heap's statistics, written by that thread only and summed by
// the heap on read (a share goes negative when the thread frees blocks that
// others took).
//
// A heap that wants caches takes an index at construction (there are
// kMaxOwners); every thread has one cache per index, set up on first use.
// When a thread ends, its caches are detached from their heaps; when a heap is
// destroyed, it gives back its index and every thread's cache of it is
// emptied.
class ThreadCache {
public:
    static constexpr int kMaxOwners = 16;
    static constexpr size_t kGranule = 16;
    static constexpr size_t kBinCount = 65;  // classes of 0 to 1024 bytes
    static constexpr size_t kMaxBlockBytes = (kBinCount - 1) * kGranule;

    // A free index, or -1 when all are taken (the heap then runs uncached).
    static int AcquireIndex();
    // Empties every thread's cache at the index, passing each block to drop,
    // and gives the index back. No thread may use the heap any more.
    static void ReleaseIndex(int index, void (*drop)(void* block, void* context), void* context);
    // The calling thread's cache at the index for this owner; null on a
    // thread that is ending.
    static ThreadCache* Find(int index, ThreadCacheOwner* owner)
    {
        ThreadCache* caches = t_Caches;
        if (caches != nullptr && caches[index].m_Owner.load(std::memory_order_relaxed) == owner)
            return &caches[index];
        return Attach(index, owner);
    }
    // The calling thread's caches, one per index, for the heaps' fast paths:
    // null until the thread's first cache is set up and once it has ended.
    // A cache no heap uses has empty bins, no room in them and a map hint
    // that names no span, so a fast path finds nothing to do in it and the
    // heap goes through Find.
    static ThreadCache* CurrentSet() { return t_Caches; }

    // The most recently parked block of the bin, or null.
    void* Pop(size_t bin)
    {
        void* block = m_Heads[bin];
        if (block != nullptr) {
            m_Heads[bin] = *static_cast<void**>(block);
            ++m_Room[bin];
        }
        return block;
    }
    // Parks a block of at least 16 bytes; false when the bin is full or the
    // cache is not in use by a heap.
    bool Push(size_t bin, void* block)
    {
        if (m_Room[bin] == 0)
            return false;
        *static_cast<void**>(block) = m_Heads[bin];
        m_Heads[bin] = block;
        --m_Room[bin];
        return true;
    }
    // Parks a block that the owner's map marks live in the span this cache
    // looked at last, clearing its mark; false (nothing changed) when the
    // block lies elsewhere, is not live or its bin is full.
    [[gnu::always_inline]] bool ParkLiveBlock(void* block)
    {
        if (!BlockAddressMap::HintCovers(block, mapHint))
            return false;
        std::atomic<uint8_t>& live = BlockAddressMap::HintedByte(block, mapHint);
        const uint8_t tag = live.load(std::memory_order_acquire);
        if (tag == 0 || tag == BlockAddressMap::kNoTag || !Push(tag, block))
            return false;
        live.store(0, std::memory_order_relaxed);
        return true;
    }
    // Passes every parked block to drop and empties the bins.
    void Drain(void (*drop)(void* block, void* context), void* context);

    // The thread's share of the owner's statistics.
    std::atomic<int64_t> usedBytes{0};
    std::atomic<int64_t> liveCount{0};
    // The share may grow to this before the owner's peak has to be checked.
    std::atomic<int64_t> peakLimit{0};
    // The owner's last look-up in its block map from this thread.
    BlockAddressMap::Hint mapHint;
    // The owner's list of its caches, kept under the owner's lock.
    ThreadCache* nextOfOwner = nullptr;

private:
    friend struct ThreadCacheSet;
    // Blocks a bin may park: about 16 KiB of them, between 16 and 256.
    static uint16_t BinCapacity(size_t bin)
    {
        const size_t blocks = size_t(1024) >> std::bit_width(bin);
        return static_cast<uint16_t>(blocks < 16 ? 16 : (blocks > 256 ? 256 : blocks));
    }
    // Gives every bin its capacity (the cache is taken into use) or none (it
    // is out of use; its bins must be empty).
    void SetRoom(bool inUse);
    // The calling thread's caches, one per index; null before the first use
    // and once the thread has ended them. The engine library is loaded with
    // the program, so the initial-exec model applies: one load from the
    // thread pointer, no look-up call.
    __attribute__((tls_model("initial-exec"))) static constinit thread_local ThreadCache* t_Caches;

    static ThreadCache* Attach(int index, ThreadCacheOwner* owner);

    std::atomic<ThreadCacheOwner*> m_Owner{nullptr};
    void* m_Heads[kBinCount] = {};
    // Blocks each bin may still park; none while no heap uses the cache.
    uint16_t m_Room[kBinCount] = {};
};
