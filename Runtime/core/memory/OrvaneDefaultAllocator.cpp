/*
 * Serves blocks from three levels in turn: the calling thread's cache, the depot shared by the
 * threads, and the low-level allocator. A free first has the address map confirm that the pointer
 * is live, then parks the block or gives it back to the system heap. Used bytes and block counts
 * are kept in per-thread shares plus m_Detached and summed under m_Mutex; the limits handed out by
 * CheckPeak tell a thread when its own counting has to take that lock. A block leaves the map
 * before the system heap gets it back.
 */
#include "Runtime/core/memory/OrvaneDefaultAllocator.h"

#include <cstring>
#include <mutex>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/AllocationHeader.h"
#include "Runtime/core/memory/LowLevelAllocator.h"

namespace {
// A flat charge per live block in the statistics, equal to kParkedExtraBytes, whatever alignment
// the block was requested with.
constexpr size_t kHeaderOverhead = 19;

size_t RoundToGranule(size_t bytes) { return (bytes + ThreadCache::kGranule - 1) & ~(ThreadCache::kGranule - 1); }
}  // namespace

// The cache bin (16-byte size class) a request of rawSize bytes at this
// alignment is served from, or 0 when it is not served from the thread caches.
template <class LLAlloc>
size_t OrvaneDefaultAllocator<LLAlloc>::CachedBin(size_t rawSize, size_t align)
{
    if (align != kParkedAlign || rawSize > ThreadCache::kMaxBlockBytes)
        return 0;
    // A request of 100 bytes needs 119 raw bytes, which round up to 128 and give bin 8.
    // AllocateParked must arrive at the same bin by its own arithmetic.
    return RoundToGranule(rawSize) / ThreadCache::kGranule;
}

template <class LLAlloc>
OrvaneDefaultAllocator<LLAlloc>::OrvaneDefaultAllocator(const char* name)
    : BaseAllocator(name), m_CacheIndex(ThreadCache::AcquireIndex())
{
}

template <class LLAlloc>
OrvaneDefaultAllocator<LLAlloc>::~OrvaneDefaultAllocator()
{
    // Blocks are dropped without clearing their map entries, since the map is destroyed together
    // with the heap.
    ThreadCache::ReleaseIndex(m_CacheIndex, &DropParkedBlock, this);
    m_Depot.Drain(&DropParkedBlock, this);
}

template <class LLAlloc>
void OrvaneDefaultAllocator<LLAlloc>::DropParkedBlock(void* user, void*)
{
    // Parked blocks have their user pointer exactly 16 bytes into the raw block, so the header
    // need not be read.
    LLAlloc::Free(static_cast<char*>(user) - kParkedUserOffset);
}

template <class LLAlloc>
void OrvaneDefaultAllocator<LLAlloc>::ReleaseParkedBlock(void* user, void* heap)
{
    static_cast<OrvaneDefaultAllocator*>(heap)->m_Blocks.Release(user);
    DropParkedBlock(user, heap);
}

template <class LLAlloc>
void OrvaneDefaultAllocator<LLAlloc>::AttachThreadCache(ThreadCache& cache)
{
    std::lock_guard<RecursiveMutex> lock(m_Mutex);
    cache.nextOfOwner = m_FirstCache;
    m_FirstCache = &cache;
    // The room below the peak is now split among one more thread, so every cache needs a new
    // limit.
    CheckPeak();
}

template <class LLAlloc>
void OrvaneDefaultAllocator<LLAlloc>::DetachThreadCache(ThreadCache& cache)
{
    std::lock_guard<RecursiveMutex> lock(m_Mutex);
    cache.Drain(&ReleaseParkedBlock, this);
    // The thread's share moves to m_Detached under the same lock, so the totals stay the same when
    // a thread ends.
    m_Detached.usedBytes += cache.usedBytes.exchange(0, std::memory_order_relaxed);
    m_Detached.liveCount += cache.liveCount.exchange(0, std::memory_order_relaxed);
    // Walking the links rather than the caches lets the first cache be unlinked like any other.
    for (ThreadCache** link = &m_FirstCache; *link != nullptr; link = &(*link)->nextOfOwner) {
        if (*link == &cache) {
            *link = cache.nextOfOwner;
            break;
        }
    }
    cache.nextOfOwner = nullptr;
}

template <class LLAlloc>
typename OrvaneDefaultAllocator<LLAlloc>::Totals OrvaneDefaultAllocator<LLAlloc>::SumShares() const
{
    // A single share can be negative: if one thread allocates 100 bytes and another frees them,
    // the shares hold 100 and -100. Only the sum means something.
    Totals totals = m_Detached;
    for (const ThreadCache* cache = m_FirstCache; cache != nullptr; cache = cache->nextOfOwner) {
        totals.usedBytes += cache->usedBytes.load(std::memory_order_relaxed);
        totals.liveCount += cache->liveCount.load(std::memory_order_relaxed);
    }
    return totals;
}

template <class LLAlloc>
typename OrvaneDefaultAllocator<LLAlloc>::Totals OrvaneDefaultAllocator<LLAlloc>::CheckPeak()
{
    const Totals totals = SumShares();
    if (totals.usedBytes > 0 && static_cast<size_t>(totals.usedBytes) > m_PeakUsedBytes) {
        m_PeakUsedBytes = static_cast<size_t>(totals.usedBytes);
        // The depot's capacity follows the peak upwards: a peak of 10 MiB raises it from 4 to 10
        // MiB, one of 100 MiB to 64 MiB.
        if (m_PeakUsedBytes > m_Depot.GetCapacity())
            m_Depot.SetCapacity(m_PeakUsedBytes < kMaxDepotCapacityBytes ? m_PeakUsedBytes : kMaxDepotCapacityBytes);
    }
    // The room left below the peak is split among the threads: as long as no
    // share passes its limit, the sum cannot pass the peak.
    int64_t threads = 0;
    for (const ThreadCache* cache = m_FirstCache; cache != nullptr; cache = cache->nextOfOwner)
        ++threads;
    const int64_t room = static_cast<int64_t>(m_PeakUsedBytes) - totals.usedBytes;
    // With a peak of 1000, 400 bytes in use and two threads, each may grow by 300 before checking
    // again. Just after the peak has risen the room is 0, so the next growth of a share checks at
    // once.
    const int64_t share = threads > 0 ? room / threads : 0;
    for (ThreadCache* cache = m_FirstCache; cache != nullptr; cache = cache->nextOfOwner)
        cache->peakLimit.store(cache->usedBytes.load(std::memory_order_relaxed) + share, std::memory_order_relaxed);
    return totals;
}

template <class LLAlloc>
void OrvaneDefaultAllocator<LLAlloc>::CountDetached(int64_t bytes, int64_t blocks)
{
    std::lock_guard<RecursiveMutex> lock(m_Mutex);
    m_Detached.usedBytes += bytes;
    m_Detached.liveCount += blocks;
    CheckPeak();
}

template <class LLAlloc>
void OrvaneDefaultAllocator<LLAlloc>::CheckPeakLocked()
{
    std::lock_guard<RecursiveMutex> lock(m_Mutex);
    CheckPeak();
}

template <class LLAlloc>
void* OrvaneDefaultAllocator<LLAlloc>::Allocate(size_t size, size_t align)
{
    const size_t rawSize = AllocationHeader::RawSize(size, align);
    if (rawSize == 0)
        return nullptr;
    // AllocateParked marks and counts the block itself, so its result is returned without reaching
    // Count below.
    if (align == kParkedAlign && m_CacheIndex >= 0) {
        if (ThreadCache* caches = ThreadCache::CurrentSet()) {
            if (void* user = AllocateParked(size, caches))
                return user;
        }
    }
    ThreadCache* cache = CurrentCache();
    const size_t bin = CachedBin(rawSize, align);
    void* user = nullptr;
    if (cache != nullptr && bin != 0) {
        void* parked = cache->Pop(bin);
        // Refill moves blocks from the depot into the bin, so the block still has to be popped
        // from the cache.
        if (parked == nullptr && m_Depot.Refill(*cache, bin))
            parked = cache->Pop(bin);
        if (parked != nullptr) {
            user = AllocationHeader::Place(static_cast<char*>(parked) - kParkedUserOffset, size, align);
            m_Blocks.MarkLive(user, static_cast<uint8_t>(bin), cache->mapHint);
        }
    }
    // Reached by requests without a bin, by threads without a cache, and when both the bin and the
    // depot are empty.
    if (user == nullptr) {
        user = AllocateBlock(size, align, rawSize, bin);
        if (user == nullptr)
            return nullptr;
    }
    Count(cache, static_cast<int64_t>(size), 1);
    return user;
}

template <class LLAlloc>
void* OrvaneDefaultAllocator<LLAlloc>::AllocateBlock(size_t size, size_t align, size_t rawSize, size_t bin)
{
    // A block of a cache bin takes the whole class, so any request of the bin fits it later.
    void* raw = LLAlloc::Malloc(bin != 0 ? bin * ThreadCache::kGranule : rawSize);
    if (raw == nullptr)
        return nullptr;
    void* user = AllocationHeader::Place(raw, size, align);
    // Only blocks laid out as a 16-byte aligned request are parked later: those
    // are the ones a cached Allocate can take back.
    const bool parkable = bin != 0 && static_cast<char*>(user) == static_cast<char*>(raw) + kParkedUserOffset;
    // The tag is the bin that FreeLive later parks the block in; kNoTag marks a block that is live
    // but goes straight back to the system heap when freed.
    const BlockAddressMap::AddResult added =
        m_Blocks.Add(user, parkable ? static_cast<uint8_t>(bin) : BlockAddressMap::kNoTag);
    if (added == BlockAddressMap::AddResult::kAdded)
        return user;
    if (added == BlockAddressMap::AddResult::kFarAddress) {
        // The flag is tested and set under the lock, so each heap reports once, but the report
        // itself is made after the lock is released.
        bool report = false;
        {
            std::lock_guard<RecursiveMutex> lock(m_Mutex);
            report = !m_FarAddressReported;
            m_FarAddressReported = true;
        }
        if (report)
            ErrorString("Using memoryadresses from more that 16GB of memory");
    }
    // A block the map did not take could not be recognised when freed, so it is given back and the
    // request fails.
    LLAlloc::Free(raw);
    return nullptr;
}

template <class LLAlloc>
void OrvaneDefaultAllocator<LLAlloc>::ReleaseBlock(void* user)
{
    // The map entry goes first: once freed, the address may be handed to another thread, whose Add
    // must not meet the old entry.
    m_Blocks.Release(user);
    LLAlloc::Free(AllocationHeader::RawBlock(user));
}

template <class LLAlloc>
bool OrvaneDefaultAllocator<LLAlloc>::FreeLive(ThreadCache& cache, void* ptr)
{
    // This comes before any header access, because the bytes in front of a foreign pointer need
    // not be a header. A second free of a block finds it no longer live and gets 0.
    const uint8_t tag = m_Blocks.TakeLive(ptr, cache.mapHint);
    if (tag == 0)
        return false;
    // The size is read before parking, since afterwards the block may be reused or released.
    CountFreed(cache, static_cast<int64_t>(AllocationHeader::RequestedSize(ptr)));
    if (tag != BlockAddressMap::kNoTag && m_Depot.Park(cache, tag, ptr, &ReleaseParkedBlock, this))
        return true;
    ReleaseBlock(ptr);
    return true;
}

template <class LLAlloc>
bool OrvaneDefaultAllocator<LLAlloc>::FreeWithCache(void* ptr, ThreadCache* caches)
{
    if (m_CacheIndex < 0)
        return false;
    ThreadCache& cache = caches[m_CacheIndex];
    return cache.IsAttachedTo(this) && FreeLive(cache, ptr);
}

template <class LLAlloc>
bool OrvaneDefaultAllocator<LLAlloc>::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return false;
    // A failed FreeToCache has changed nothing, so the same pointer can go on to the full lookup.
    if (m_CacheIndex >= 0) {
        if (ThreadCache* caches = ThreadCache::CurrentSet(); caches != nullptr && FreeToCache(ptr, caches))
            return true;
    }
    if (ThreadCache* cache = CurrentCache())
        return FreeLive(*cache, ptr);
    // Without a cache there is nowhere to park, so even a tagged block goes back to the system
    // heap.
    if (m_Blocks.TakeLive(ptr) == 0)
        return false;
    CountDetached(-static_cast<int64_t>(AllocationHeader::RequestedSize(ptr)), -1);
    ReleaseBlock(ptr);
    return true;
}

template <class LLAlloc>
void OrvaneDefaultAllocator<LLAlloc>::Deallocate(void* ptr)
{
    // The result is dropped: null and pointers that are not live here are ignored silently.
    TryDeallocate(ptr);
}

template <class LLAlloc>
void* OrvaneDefaultAllocator<LLAlloc>::Reallocate(void* ptr, size_t size, size_t align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    // Contains must pass before the header is read below; a pointer this heap does not hold live
    // gives null.
    if (AllocationHeader::RawSize(size, align) == 0 || !Contains(ptr))
        return nullptr;
    const size_t oldSize = AllocationHeader::RequestedSize(ptr);
    // The room is that of the whole class: a 100-byte block from bin 8 has 128 raw bytes, 112 of
    // them from the user pointer on. Its map tag stays valid, as the raw block does not change.
    if (AllocationHeader::FitsInPlace(ptr, size, align, LLAlloc::GetSize(AllocationHeader::RawBlock(ptr)))) {
        AllocationHeader::SetRequestedSize(ptr, size);
        // The difference is signed and no block is added: shrinking from 100 to 40 counts -60
        // bytes.
        Count(CurrentCache(), static_cast<int64_t>(size) - static_cast<int64_t>(oldSize), 0);
        return ptr;
    }
    // A new block is taken before the old one is released, so a failure leaves
    // the old block as it was.
    return MoveToNewBlock(ptr, oldSize, size, align);
}

template <class LLAlloc>
size_t OrvaneDefaultAllocator<LLAlloc>::GetAllocatedMemorySize() const
{
    // The lock keeps the list of caches and m_Detached steady; threads may still change their own
    // shares during the sum.
    std::lock_guard<RecursiveMutex> lock(m_Mutex);
    return static_cast<size_t>(SumShares().usedBytes);
}

template <class LLAlloc>
size_t OrvaneDefaultAllocator<LLAlloc>::GetTotalUsedSize() const
{
    std::lock_guard<RecursiveMutex> lock(m_Mutex);
    const Totals totals = SumShares();
    // Two live blocks of 300 bytes in total count as 300 + 2 * 19 = 338, plus the map's own
    // memory.
    return static_cast<size_t>(totals.usedBytes + totals.liveCount * static_cast<int64_t>(kHeaderOverhead)) +
           m_Blocks.GetOverheadBytes();
}

template <class LLAlloc>
size_t OrvaneDefaultAllocator<LLAlloc>::GetReservedSize() const
{
    std::lock_guard<RecursiveMutex> lock(m_Mutex);
    const Totals totals = SumShares();
    // Parked blocks are not included, because freeing them already took them off the shares.
    return static_cast<size_t>(totals.usedBytes + totals.liveCount * static_cast<int64_t>(kHeaderOverhead));
}

template <class LLAlloc>
size_t OrvaneDefaultAllocator<LLAlloc>::GetPeakAllocatedMemorySize() const
{
    std::lock_guard<RecursiveMutex> lock(m_Mutex);
    // Shares still inside their limits may add up to more than the last check
    // saw when several threads allocate at once: the peak is never below now.
    const int64_t used = SumShares().usedBytes;
    return used > 0 && static_cast<size_t>(used) > m_PeakUsedBytes ? static_cast<size_t>(used) : m_PeakUsedBytes;
}

template <class LLAlloc>
uint32_t OrvaneDefaultAllocator<LLAlloc>::GetLiveAllocationCount() const
{
    std::lock_guard<RecursiveMutex> lock(m_Mutex);
    return static_cast<uint32_t>(SumShares().liveCount);
}

template <class LLAlloc>
bool OrvaneDefaultAllocator<LLAlloc>::Contains(const void* ptr) const
{
    return m_Blocks.IsLive(ptr);
}

template <class LLAlloc>
size_t OrvaneDefaultAllocator<LLAlloc>::GetPtrSize(const void* ptr) const
{
    // Nothing is checked here: the pointer must be a live block of this heap, as its header is
    // read directly.
    return AllocationHeader::RequestedSize(ptr);
}

// The member definitions are visible only in this source file, so a heap over another low-level
// allocator needs its own instantiation here to link.
template class OrvaneDefaultAllocator<LowLevelAllocator>;
