/*
 * Keeps freed blocks per thread and per heap for reuse, with a locked depot that holds whole
 * batches. A thread's set of caches is created on its first Attach, linked into a global list and
 * torn down by a pthread key destructor. s_RegistryMutex covers that list and every change of
 * owner, so a thread's end and a heap's destruction cannot work on the same cache at once. A full
 * chain becomes the bin's spare and an older spare goes to the depot; refilling takes the spare
 * first, then a depot batch. The links are stored in the parked blocks themselves.
 */
#include "Runtime/core/memory/ThreadCache.h"

#include <pthread.h>

#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>

// Every thread's caches, one per index; linked into the list of all threads'
// sets so that a heap being destroyed can empty its caches everywhere.
struct ThreadCacheSet {
    ThreadCache caches[ThreadCache::kMaxOwners];
    ThreadCacheSet* next = nullptr;
    ThreadCacheSet* prev = nullptr;

    // The calling thread's set, created on first use; null once the thread ends.
    static ThreadCacheSet* Current();
    static void End(void* set);
};

namespace {
// Guards the index table, the list of sets and every cache's owner.
std::mutex s_RegistryMutex;
bool s_IndexTaken[ThreadCache::kMaxOwners] = {};
ThreadCacheSet* s_FirstSet = nullptr;

pthread_key_t s_EndKey;
std::once_flag s_EndKeyOnce;

// The calling thread's set; kEnded once the thread has ended its caches.
thread_local ThreadCacheSet* t_Set = nullptr;
// Address 1 is no real set, so t_Set can tell a thread that has ended its caches from one that has
// none yet (null).
ThreadCacheSet* const kEnded = reinterpret_cast<ThreadCacheSet*>(uintptr_t(1));

}  // namespace

ThreadCacheSet* ThreadCacheSet::Current()
{
    ThreadCacheSet* set = t_Set;
    if (set == kEnded)
        return nullptr;
    if (set != nullptr)
        return set;
    // The key exists for its destructor: t_Set is a plain pointer, so nothing else would run End
    // when the thread exits.
    std::call_once(s_EndKeyOnce, [] { pthread_key_create(&s_EndKey, &ThreadCacheSet::End); });
    void* memory = std::malloc(sizeof(ThreadCacheSet));
    if (memory == nullptr)
        return nullptr;
    set = new (memory) ThreadCacheSet();
    {
        std::lock_guard<std::mutex> lock(s_RegistryMutex);
        set->next = s_FirstSet;
        if (s_FirstSet != nullptr)
            s_FirstSet->prev = set;
        s_FirstSet = set;
    }
    pthread_setspecific(s_EndKey, set);
    t_Set = set;
    ThreadCache::t_Caches = set->caches;
    return set;
}

__attribute__((tls_model("initial-exec"))) constinit thread_local ThreadCache* ThreadCache::t_Caches = nullptr;

void ThreadCacheSet::End(void* memory)
{
    auto* set = static_cast<ThreadCacheSet*>(memory);
    // Marked first, so that a free made later on this thread, for instance from another key's
    // destructor, does not create a new set in Current.
    t_Set = kEnded;
    ThreadCache::t_Caches = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_RegistryMutex);
        for (ThreadCache& cache : set->caches) {
            if (ThreadCacheOwner* owner = cache.m_Owner.load(std::memory_order_relaxed)) {
                // Runs with s_RegistryMutex held, so the owner must not attach a cache or acquire
                // or release an index from here: the mutex is not recursive. It must also take the
                // parked blocks, since destroying the set frees none of them.
                owner->DetachThreadCache(cache);
                cache.m_Owner.store(nullptr, std::memory_order_relaxed);
            }
        }
        (set->prev != nullptr ? set->prev->next : s_FirstSet) = set->next;
        if (set->next != nullptr)
            set->next->prev = set->prev;
    }
    set->~ThreadCacheSet();
    std::free(set);
}

int ThreadCache::AcquireIndex()
{
    std::lock_guard<std::mutex> lock(s_RegistryMutex);
    for (int i = 0; i < kMaxOwners; ++i) {
        if (!s_IndexTaken[i]) {
            s_IndexTaken[i] = true;
            return i;
        }
    }
    return -1;
}

void ThreadCache::ReleaseIndex(int index, void (*drop)(void* block, void* context), void* context)
{
    if (index < 0)
        return;
    std::lock_guard<std::mutex> lock(s_RegistryMutex);
    for (ThreadCacheSet* set = s_FirstSet; set != nullptr; set = set->next) {
        ThreadCache& cache = set->caches[index];
        if (cache.m_Owner.load(std::memory_order_relaxed) == nullptr)
            continue;
        // Drain comes before SetRoom because each Pop adds one to its bin's room, which has to end
        // at 0. The counters and the hint are wiped because the next heap to take this index gets
        // the same caches.
        cache.Drain(drop, context);
        cache.SetRoom(false);
        cache.usedBytes.store(0, std::memory_order_relaxed);
        cache.liveCount.store(0, std::memory_order_relaxed);
        cache.peakLimit.store(0, std::memory_order_relaxed);
        cache.nextOfOwner = nullptr;
        cache.mapHint = BlockAddressMap::Hint();
        cache.m_Owner.store(nullptr, std::memory_order_relaxed);
    }
    s_IndexTaken[index] = false;
}

ThreadCache* ThreadCache::Attach(int index, ThreadCacheOwner* owner)
{
    // Called before the lock below, because Current takes s_RegistryMutex itself when it creates
    // the set. The index is used unchecked, so a heap that got -1 must not come here.
    ThreadCacheSet* set = ThreadCacheSet::Current();
    if (set == nullptr)
        return nullptr;
    ThreadCache& cache = set->caches[index];
    std::lock_guard<std::mutex> lock(s_RegistryMutex);
    cache.m_Owner.store(owner, std::memory_order_relaxed);
    cache.SetRoom(true);
    owner->AttachThreadCache(cache);
    return &cache;
}

void ThreadCache::SetRoom(bool inUse)
{
    // Bin 0 holds no class: its tag marks a block that is not live, and a
    // free of such a block must find no room.
    m_Room[0] = 0;
    // Bin 4 (64 bytes) has a capacity of 2048 >> 3 = 256 blocks, so its room is 128. Bin 64 (1024
    // bytes) gives 2048 >> 7 = 16, raised to 32, so its room is 16.
    for (size_t bin = 1; bin < kBinCount; ++bin)
        m_Room[bin] = inUse ? static_cast<uint16_t>(BatchSize(bin)) : 0;
}

namespace {
// Passes every block of a chain to drop.
void DropChain(void* chain, void (*drop)(void* block, void* context), void* context)
{
    while (chain != nullptr) {
        // Read before drop, which may free the block that holds the link.
        void* next = *static_cast<void**>(chain);
        drop(chain, context);
        chain = next;
    }
}
}  // namespace

void ThreadCache::Drain(void (*drop)(void* block, void* context), void* context)
{
    for (size_t bin = 0; bin < kBinCount; ++bin) {
        while (void* block = Pop(bin))
            drop(block, context);
        DropChain(std::exchange(m_Spares[bin], nullptr), drop, context);
    }
}

void* ThreadCache::RetireFullChain(size_t bin)
{
    // A cache out of use has no room and no blocks: nothing to retire.
    if (m_Room[bin] != 0 || m_Heads[bin] == nullptr)
        return nullptr;
    void* retired = m_Spares[bin];
    // The full chain is kept as the spare, and the new one starts with room for a whole batch.
    // While the cache is in use, a bin's room plus the length of its current chain equals
    // BatchSize(bin).
    m_Spares[bin] = m_Heads[bin];
    m_Heads[bin] = nullptr;
    m_Room[bin] = static_cast<uint16_t>(BatchSize(bin));
    return retired;
}

bool ThreadCache::TakeSpare(size_t bin)
{
    void* spare = m_Spares[bin];
    if (spare == nullptr)
        return false;
    m_Spares[bin] = nullptr;
    m_Heads[bin] = spare;
    // A spare is a full batch, so there is no room until a Pop gives a place back.
    m_Room[bin] = 0;
    return true;
}

void ThreadCache::PutBatch(size_t bin, void* batch)
{
    m_Heads[bin] = batch;
    m_Room[bin] = 0;
}

namespace {
// The second word of a batch's first block links the next batch of the bin.
void*& NextBatch(void* batch) { return static_cast<void**>(batch)[1]; }
}  // namespace

void ThreadCacheDepot::MakeRoom(ThreadCache& cache, size_t bin, Drop release, void* context)
{
    // Works on the calling thread's own cache, so it needs no lock. Even when it answers null for
    // lack of an older spare, the bin has room again.
    void* batch = cache.RetireFullChain(bin);
    if (batch == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // A batch of bin 4 counts 128 * 4 * 16 = 8192 bytes. With 16384 held and a capacity of
        // 20000 the sum is 24576, so the batch is released instead.
        if (m_HeldBytes + BatchBytes(bin) <= GetCapacity()) {
            NextBatch(batch) = m_Batches[bin];
            m_Batches[bin] = batch;
            m_HeldBytes += BatchBytes(bin);
            return;
        }
    }
    // Reached after the lock is gone, so releasing a batch block by block does not hold up other
    // threads at the depot.
    DropChain(batch, release, context);
}

bool ThreadCacheDepot::Park(ThreadCache& cache, size_t bin, void* block, Drop release, void* context)
{
    if (cache.Push(bin, block))
        return true;
    // In bin 4, the 129th block in a row turns the first 128 into the spare, and the 257th sends
    // that spare to the depot. The bin must be below kBinCount here: Push accepts any map tag, but
    // the chain arrays have no entry for the others.
    MakeRoom(cache, bin, release, context);
    return cache.Push(bin, block);
}

bool ThreadCacheDepot::Refill(ThreadCache& cache, size_t bin)
{
    if (cache.TakeSpare(bin))
        return true;
    void* batch = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        batch = m_Batches[bin];
        if (batch == nullptr)
            return false;
        // The link must be read before the batch is handed over, because its first block may soon
        // be allocated and overwritten.
        m_Batches[bin] = NextBatch(batch);
        m_HeldBytes -= BatchBytes(bin);
    }
    cache.PutBatch(bin, batch);
    return true;
}

void ThreadCacheDepot::Drain(Drop drop, void* context)
{
    // Held while drop runs, so drop must not call back into this depot.
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (size_t bin = 0; bin < ThreadCache::kBinCount; ++bin) {
        for (void* batch = m_Batches[bin]; batch != nullptr;) {
            // Saved first, since the link lies in a block that DropChain is about to pass on.
            void* nextBatch = NextBatch(batch);
            DropChain(batch, drop, context);
            batch = nextBatch;
        }
        m_Batches[bin] = nullptr;
    }
    m_HeldBytes = 0;
}

size_t ThreadCacheDepot::GetHeldBytes() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_HeldBytes;
}
