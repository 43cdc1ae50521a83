#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <mutex>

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
// A bin parks blocks in two chains of up to a batch each: the current one,
// which frees push to and allocations pop from, and a full spare. When the
// current chain is full it becomes the spare, and a spare that was already
// there goes to the heap's depot (ThreadCacheDepot) as one batch; when it is
// empty the spare, else a batch of the depot, takes its place. Batches thus
// move between a cache and its heap in one step, and a thread that frees and
// allocates around a batch boundary does not go to the depot every time.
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
    // Every value a block's map byte can hold has a room entry: those of no
    // bin (0 for a block that is not live, BlockAddressMap::kNoTag for one
    // that is never parked) have none, so a free tests the room alone.
    static constexpr size_t kTagCount = 256;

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
    // Whether the cache is in use by this owner.
    bool IsAttachedTo(const ThreadCacheOwner* owner) const
    {
        return m_Owner.load(std::memory_order_relaxed) == owner;
    }
    // For a heap's free fast path asked ahead of time: when the calling
    // thread's cache at the index is in use by the owner, asks the memory
    // system for the block's byte in the owner's map and lets the cache's map
    // hint learn the block's span, so that the free finds the byte without a
    // look-up; nothing else changes. Any pointer may be asked about: one the
    // owner does not hold is harmless. Does nothing for a cache out of use
    // (its hint stays empty) or a heap without caches (index below 0).
    [[gnu::always_inline]] static void PrefetchForFree(ThreadCache* caches, int index, const ThreadCacheOwner* owner,
                                                       const BlockAddressMap& blocks, const void* ptr)
    {
        if (index < 0)
            return;
        ThreadCache& cache = caches[index];
        if (cache.IsAttachedTo(owner))
            blocks.PrefetchAndLearn(ptr, cache.mapHint);
    }

    // The most recently parked block of the bin's current chain, or null.
    void* Pop(size_t bin)
    {
        void* block = m_Heads[bin];
        if (block != nullptr) {
            m_Heads[bin] = *static_cast<void**>(block);
            ++m_Room[bin];
        }
        return block;
    }
    // Parks a block of at least 16 bytes in the bin's current chain; false
    // when that chain is full, the cache is not in use by a heap or the value
    // (any map tag, below kTagCount) names no bin.
    bool Push(size_t bin, void* block)
    {
        if (m_Room[bin] == 0)
            return false;
        *static_cast<void**>(block) = m_Heads[bin];
        m_Heads[bin] = block;
        --m_Room[bin];
        return true;
    }
    // Parks a block that the owner's map marks live in a span this cache's
    // map hint knows, clearing its mark; false (nothing changed) when the
    // block lies elsewhere, is not live or its bin is full.
    [[gnu::always_inline]] bool ParkLiveBlock(void* block)
    {
        std::atomic<uint8_t>* live = BlockAddressMap::HintedByte(block, mapHint);
        if (live == nullptr)
            return false;
        // A tag of no bin finds no room.
        const uint8_t tag = live->load(std::memory_order_acquire);
        if (!Push(tag, block))
            return false;
        live->store(0, std::memory_order_relaxed);
        return true;
    }
    // Passes every parked block to drop and empties the bins.
    void Drain(void (*drop)(void* block, void* context), void* context);

    // Blocks of a batch of the bin: half the bin's capacity.
    static size_t BatchSize(size_t bin) { return BinCapacity(bin) / 2; }
    // For a bin whose current chain is full (Push failed): the chain becomes
    // the spare and a new, empty one starts. Answers the spare it replaces, a
    // full batch for the depot (a chain of BatchSize(bin) blocks, each block's
    // first word linking the next, the last null), or null when there was
    // none. Nothing changes, and null is answered, in a cache out of use.
    void* RetireFullChain(size_t bin);
    // For a bin whose current chain is empty (Pop failed): the spare becomes
    // the current chain; false when there is no spare.
    bool TakeSpare(size_t bin);
    // For a bin whose current chain is empty and that has no spare: a batch
    // from the depot becomes the current chain.
    void PutBatch(size_t bin, void* batch);

    // The thread's share of the owner's statistics.
    std::atomic<int64_t> usedBytes{0};
    std::atomic<int64_t> liveCount{0};
    // The share may grow to this before the owner's peak has to be checked.
    std::atomic<int64_t> peakLimit{0};
    // The owner's recent look-ups in its block map from this thread.
    BlockAddressMap::Hint mapHint;
    // The owner's list of its caches, kept under the owner's lock.
    ThreadCache* nextOfOwner = nullptr;

private:
    friend struct ThreadCacheSet;
    // Blocks a bin may park, in its two chains: about 32 KiB of them, between
    // 32 and 256.
    static uint16_t BinCapacity(size_t bin)
    {
        const size_t blocks = size_t(2048) >> std::bit_width(bin);
        return static_cast<uint16_t>(blocks < 32 ? 32 : (blocks > 256 ? 256 : blocks));
    }
    // Gives every bin's current chain room for a batch (the cache is taken
    // into use) or none (it is out of use; its bins must be empty).
    void SetRoom(bool inUse);
    // The calling thread's caches, one per index; null before the first use
    // and once the thread has ended them. The engine library is loaded with
    // the program, so the initial-exec model applies: one load from the
    // thread pointer, no look-up call.
    __attribute__((tls_model("initial-exec"))) static constinit thread_local ThreadCache* t_Caches;

    static ThreadCache* Attach(int index, ThreadCacheOwner* owner);

    std::atomic<ThreadCacheOwner*> m_Owner{nullptr};
    void* m_Heads[kBinCount] = {};
    // Blocks each bin's current chain may still take; none while no heap
    // uses the cache, and never any past the last bin (see kTagCount).
    uint16_t m_Room[kTagCount] = {};
    // Each bin's spare chain: null or a full batch.
    void* m_Spares[kBinCount] = {};
};

// A heap's store of parked blocks behind its threads' caches, shared by them
// under a lock: a thread's bin hands a full batch here in one step instead of
// returning the blocks to the system heap one by one, and takes a batch back
// from here before it asks the system heap. The blocks stay held in the heap's
// block map, not live, as in a cache. The depot keeps at most its capacity in
// bytes (counted by 16-byte class); a batch that does not fit goes back to the
// system heap through the heap's release. The heap may raise the capacity as
// it grows (SetCapacity), so that freeing a large share of what it holds in a
// row does not hand most of it back to the system heap block by block, only
// for the blocks to be asked for again.
class ThreadCacheDepot {
public:
    using Drop = void (*)(void* block, void* context);

    explicit ThreadCacheDepot(size_t capacityBytes) : m_Capacity(capacityBytes) {}
    ThreadCacheDepot(const ThreadCacheDepot&) = delete;
    ThreadCacheDepot& operator=(const ThreadCacheDepot&) = delete;

    // Makes room in the bin of a cache whose current chain is full
    // (RetireFullChain): a retired batch moves here or, when the depot is
    // full, is passed block by block to release.
    void MakeRoom(ThreadCache& cache, size_t bin, Drop release, void* context);
    // Parks a freed block in the cache's bin, making room here first when the
    // bin's chain is full. False when the block still does not fit.
    bool Park(ThreadCache& cache, size_t bin, void* block, Drop release, void* context);
    // Gives a block to the bin of a cache whose current chain is empty: its
    // spare, else a batch from here. False when there is neither.
    bool Refill(ThreadCache& cache, size_t bin);
    // Passes every block held here to drop (the heap is going away).
    void Drain(Drop drop, void* context);
    // Bytes of the blocks held here.
    size_t GetHeldBytes() const;
    // Bytes the depot may hold from now on; batches already held stay.
    void SetCapacity(size_t capacityBytes) { m_Capacity.store(capacityBytes, std::memory_order_relaxed); }
    size_t GetCapacity() const { return m_Capacity.load(std::memory_order_relaxed); }

private:
    static size_t BatchBytes(size_t bin) { return ThreadCache::BatchSize(bin) * bin * ThreadCache::kGranule; }

    mutable std::mutex m_Mutex;
    // Per bin, a stack of batches: a batch's chain starts at its first block,
    // whose second word links the next batch.
    void* m_Batches[ThreadCache::kBinCount] = {};
    size_t m_HeldBytes = 0;
    // Set by the heap under its own lock, read here under m_Mutex.
    std::atomic<size_t> m_Capacity;
};
