#pragma once

// Member definitions of DynamicHeapAllocator, included where it is instantiated
// with a low-level allocator.

#include <bit>
#include <cstring>
#include <mutex>
#include <new>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/DynamicHeapAllocator.h"
#include "Runtime/core/memory/TlsfPool.h"
#include "Runtime/core/threads/MainThread.h"

namespace DynamicHeapDetail {

constexpr size_t kHeaderBytes = 4;
constexpr size_t kOverheadPerAllocation = 19;
// The header keeps size << 1 in 32 bits.
constexpr size_t kMaxRequestSize = 0x7fffffff;
// The gap before an aligned pointer must fit its 32-bit word.
constexpr size_t kMaxAlign = size_t(1) << 31;
constexpr size_t kRecordAlign = 16;

inline size_t RoundUp(size_t value, size_t granule) { return (value + granule - 1) / granule * granule; }
inline int FloorLog2(size_t value) { return static_cast<int>(std::bit_width(value)) - 1; }

inline size_t EffectiveAlign(size_t align) { return align == 0 ? 1 : align; }

// Raw bytes a request takes: size + align - 1 + 4. False when the request
// cannot be represented: a size beyond the header, an alignment whose gap could
// not be recorded before the pointer, or arithmetic that would wrap.
inline bool RawSize(size_t size, size_t align, size_t& raw)
{
    if (size > kMaxRequestSize || align > kMaxAlign || (align > 2 && align % 4 != 0))
        return false;
    if (align - 1 > SIZE_MAX - kHeaderBytes - size)
        return false;
    raw = size + align - 1 + kHeaderBytes;
    return true;
}

// Above 32 bytes a request is rounded up to the size class TLSF serves: a
// multiple of 1/32 of its power of two.
inline size_t ClassSize(size_t needed)
{
    return needed > 32 ? RoundUp(needed, size_t(1) << (FloorLog2(needed) - 5)) : needed;
}

inline uintptr_t AlignUp(uintptr_t value, size_t align)
{
    if ((align & (align - 1)) == 0)
        return (value + align - 1) & ~static_cast<uintptr_t>(align - 1);
    return (value + align - 1) / align * align;
}

inline uint32_t ReadWord(const void* at)
{
    uint32_t word;
    std::memcpy(&word, at, sizeof(word));
    return word;
}

inline uint32_t HeaderWord(const void* user) { return ReadWord(static_cast<const char*>(user) - 4); }

inline size_t GapOf(const void* user)
{
    return (HeaderWord(user) & 1u) != 0 ? ReadWord(static_cast<const char*>(user) - 8) : 0;
}

inline char* UserPointerFor(void* raw, size_t align)
{
    return reinterpret_cast<char*>(AlignUp(reinterpret_cast<uintptr_t>(raw) + kHeaderBytes, align));
}

inline void* RawOf(const void* user)
{
    return const_cast<char*>(static_cast<const char*>(user)) - kHeaderBytes - GapOf(user);
}

// Writes the header for a block at `raw` and answers the user pointer.
inline void* PlaceHeader(void* raw, size_t size, size_t align)
{
    char* user = UserPointerFor(raw, align);
    const uint32_t gap = static_cast<uint32_t>(user - (static_cast<char*>(raw) + kHeaderBytes));
    const uint32_t word = (static_cast<uint32_t>(size) << 1) | (gap != 0 ? 1u : 0u);
    std::memcpy(user - 4, &word, sizeof(word));
    if (gap != 0)
        std::memcpy(user - 8, &gap, sizeof(gap));
    return user;
}

// Holds the mutex for a scope when asked to.
class ConditionalLock {
public:
    ConditionalLock(RecursiveMutex& mutex, bool lock) : m_Mutex(lock ? &mutex : nullptr)
    {
        if (m_Mutex != nullptr)
            m_Mutex->Lock();
    }
    ~ConditionalLock()
    {
        if (m_Mutex != nullptr)
            m_Mutex->Unlock();
    }
    ConditionalLock(const ConditionalLock&) = delete;
    ConditionalLock& operator=(const ConditionalLock&) = delete;

private:
    RecursiveMutex* m_Mutex;
};

struct HistogramWalk {
    int* buckets;
    int count;
    bool used;
};

inline void AddToHistogram(void*, size_t size, bool used, void* user)
{
    auto* walk = static_cast<HistogramWalk*>(user);
    if (used != walk->used || size == 0)
        return;
    const int bucket = FloorLog2(size);
    ++walk->buckets[bucket < walk->count - 1 ? bucket : walk->count - 1];
}

inline void CountUsedBlock(void*, size_t, bool used, void* user)
{
    if (used)
        ++*static_cast<size_t*>(user);
}

}  // namespace DynamicHeapDetail

// A pool record sits at the start of its pool's memory, before the TLSF pool.
template <class LLAlloc>
struct DynamicHeapAllocator<LLAlloc>::PoolElement {
    PoolElement* prev;
    PoolElement* next;
    TlsfPool* tlsf;
    char* memory;
    size_t size;
    uint32_t count;
    size_t bytes;
};

// A large-allocation record sits at the start of the low-level block, before the raw block.
template <class LLAlloc>
struct DynamicHeapAllocator<LLAlloc>::LargeAllocation {
    LargeAllocation* next;
    void* raw;
    void* user;
    size_t size;
};

template <class LLAlloc>
DynamicHeapAllocator<LLAlloc>::DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking,
                                                    const char* name)
    : BaseAllocator(name), m_PoolSize(poolSize), m_SplitLimit(splitLimit), m_UseLocking(useLocking)
{
}

template <class LLAlloc>
DynamicHeapAllocator<LLAlloc>::~DynamicHeapAllocator()
{
    std::lock_guard<RecursiveMutex> guard(m_Mutex);
    while (m_SmallPools.head != nullptr)
        ReleasePool(m_SmallPools, m_SmallPools.head);
    while (m_LargePools.head != nullptr)
        ReleasePool(m_LargePools, m_LargePools.head);
    while (m_FirstLargeAllocation != nullptr) {
        LargeAllocation* record = m_FirstLargeAllocation;
        m_FirstLargeAllocation = record->next;
        m_ReservedBytes -= record->size;
        LLAlloc::Free(record);
    }
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::Allocate(size_t size, size_t align)
{
    using namespace DynamicHeapDetail;
    align = EffectiveAlign(align);
    size_t needed;
    if (!RawSize(size, align, needed))
        return nullptr;
    needed = ClassSize(needed);

    ConditionalLock lock(m_Mutex, m_UseLocking);
    void* user = nullptr;
    if (2 * size < m_PoolSize)
        user = AllocateInPools(ListFor(needed), size, needed, align);
    if (user == nullptr)
        user = AllocateLarge(size, needed, align);
    if (user != nullptr)
        RegisterAllocation(size, kOverheadPerAllocation);
    return user;
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::AllocateInPools(PoolList& list, size_t size, size_t needed, size_t align)
{
    if (list.head != nullptr) {
        if (void* user = AllocateInPool(list.head, size, needed, align))
            return user;
    }
    if (size < m_PoolSize / 4) {
        for (PoolElement* pool = list.tail; pool != nullptr && pool != list.head; pool = pool->prev) {
            if (void* user = AllocateInPool(pool, size, needed, align)) {
                MoveToFront(list, pool);
                return user;
            }
        }
    }
    PoolElement* pool = CreatePool(list, size);
    if (pool == nullptr)
        return nullptr;
    if (void* user = AllocateInPool(pool, size, needed, align))
        return user;
    ReleasePool(list, pool);
    return nullptr;
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::AllocateInPool(PoolElement* pool, size_t size, size_t needed, size_t align)
{
    void* raw = pool->tlsf->Allocate(needed);
    if (raw == nullptr)
        return nullptr;
    ++pool->count;
    pool->bytes += size;
    return DynamicHeapDetail::PlaceHeader(raw, size, align);
}

template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolElement* DynamicHeapAllocator<LLAlloc>::CreatePool(PoolList& list,
                                                                                              size_t size)
{
    using namespace DynamicHeapDetail;
    size_t poolSize = m_PoolSize;
    void* memory = nullptr;
    for (; poolSize > 2 * size; poolSize /= 2) {
        memory = LLAlloc::Malloc(poolSize);
        if (memory != nullptr)
            break;
    }
    if (memory == nullptr)
        return nullptr;
    const size_t recordBytes = RoundUp(sizeof(PoolElement), kRecordAlign);
    TlsfPool* tlsf =
        poolSize > recordBytes ? TlsfPool::Create(static_cast<char*>(memory) + recordBytes, poolSize - recordBytes)
                               : nullptr;
    if (tlsf == nullptr) {
        LLAlloc::Free(memory);
        return nullptr;
    }
    auto* pool = new (memory) PoolElement{nullptr, nullptr, tlsf, static_cast<char*>(memory), poolSize, 0, 0};
    std::lock_guard<RecursiveMutex> guard(m_Mutex);
    PushFront(list, pool);
    m_ReservedBytes += poolSize;
    return pool;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::ReleasePool(PoolList& list, PoolElement* pool)
{
    std::lock_guard<RecursiveMutex> guard(m_Mutex);
    Unlink(list, pool);
    m_ReservedBytes -= pool->size;
    TlsfPool::Destroy(pool->tlsf);
    LLAlloc::Free(pool->memory);
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::MoveToFront(PoolList& list, PoolElement* pool)
{
    std::lock_guard<RecursiveMutex> guard(m_Mutex);
    Unlink(list, pool);
    PushFront(list, pool);
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Unlink(PoolList& list, PoolElement* pool)
{
    (pool->prev != nullptr ? pool->prev->next : list.head) = pool->next;
    (pool->next != nullptr ? pool->next->prev : list.tail) = pool->prev;
    pool->prev = pool->next = nullptr;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::PushFront(PoolList& list, PoolElement* pool)
{
    pool->prev = nullptr;
    pool->next = list.head;
    (list.head != nullptr ? list.head->prev : list.tail) = pool;
    list.head = pool;
}

template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolElement* DynamicHeapAllocator<LLAlloc>::FindPool(const void* address,
                                                                                            PoolList** list) const
{
    const char* at = static_cast<const char*>(address);
    for (const PoolList* candidates : {&m_SmallPools, &m_LargePools}) {
        for (PoolElement* pool = candidates->head; pool != nullptr; pool = pool->next) {
            if (at >= pool->memory && at < pool->memory + pool->size) {
                *list = const_cast<PoolList*>(candidates);
                return pool;
            }
        }
    }
    return nullptr;
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::AllocateLarge(size_t size, size_t needed, size_t align)
{
    using namespace DynamicHeapDetail;
    const size_t recordBytes = RoundUp(sizeof(LargeAllocation), kRecordAlign);
    void* block = needed <= SIZE_MAX - recordBytes ? LLAlloc::Malloc(recordBytes + needed) : nullptr;
    if (block == nullptr) {
        ConsolePrint("DynamicHeapAllocator out of memory - Could not get memory for large allocation");
        return nullptr;
    }
    void* raw = static_cast<char*>(block) + recordBytes;
    void* user = PlaceHeader(raw, size, align);
    std::lock_guard<RecursiveMutex> guard(m_Mutex);
    m_FirstLargeAllocation = new (block) LargeAllocation{m_FirstLargeAllocation, raw, user, size};
    m_ReservedBytes += size;
    return user;
}

template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::FreeLarge(void* raw)
{
    std::lock_guard<RecursiveMutex> guard(m_Mutex);
    for (LargeAllocation** link = &m_FirstLargeAllocation; *link != nullptr; link = &(*link)->next) {
        LargeAllocation* record = *link;
        if (record->raw != raw)
            continue;
        *link = record->next;
        m_ReservedBytes -= record->size;
        LLAlloc::Free(record);
        return true;
    }
    return false;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Deallocate(void* ptr)
{
    using namespace DynamicHeapDetail;
    if (ptr == nullptr)
        return;
    ConditionalLock lock(m_Mutex, m_UseLocking);
    const size_t size = GetPtrSize(ptr);
    void* raw = RawOf(ptr);
    PoolList* list = nullptr;
    if (PoolElement* pool = FindPool(raw, &list)) {
        RegisterDeallocation(size, kOverheadPerAllocation);
        --pool->count;
        pool->bytes -= size;
        pool->tlsf->Free(raw);
        if (pool->count == 0)
            ReleasePool(*list, pool);
        return;
    }
    // Statistics are taken off only for a block that was found: an unknown
    // pointer leaves them as they were.
    if (FreeLarge(raw)) {
        RegisterDeallocation(size, kOverheadPerAllocation);
        return;
    }
    ErrorString("Could not find reallocpointer in LargeAllocationlist");
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::Reallocate(void* ptr, size_t size, size_t align)
{
    using namespace DynamicHeapDetail;
    if (ptr == nullptr)
        return Allocate(size, align);
    align = EffectiveAlign(align);
    size_t needed;
    if (!RawSize(size, align, needed))
        return nullptr;

    ConditionalLock lock(m_Mutex, m_UseLocking);
    PoolList* list = nullptr;
    if (PoolElement* pool = FindPool(RawOf(ptr), &list)) {
        if (void* user = ReallocateInPool(pool, ptr, size, align))
            return user;
    }
    return MoveToNewBlock(ptr, GetPtrSize(ptr), size, align);
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::ReallocateInPool(PoolElement* pool, void* ptr, size_t size, size_t align)
{
    using namespace DynamicHeapDetail;
    const size_t oldSize = GetPtrSize(ptr);
    const size_t oldOffset = kHeaderBytes + GapOf(ptr);
    const size_t keep = oldSize < size ? oldSize : size;
    // The resized raw block must still cover the kept bytes at their old
    // offset: with a smaller alignment they lie further in than the new
    // pointer and are moved down only after the resize.
    size_t request = size + align - 1 + kHeaderBytes;
    if (request < oldOffset + keep)
        request = oldOffset + keep;
    char* raw = static_cast<char*>(pool->tlsf->Reallocate(RawOf(ptr), request));
    if (raw == nullptr)
        return nullptr;
    char* user = UserPointerFor(raw, align);
    if (user != raw + oldOffset)
        std::memmove(user, raw + oldOffset, keep);
    PlaceHeader(raw, size, align);
    pool->bytes = pool->bytes - oldSize + size;
    RegisterDeallocation(oldSize, kOverheadPerAllocation);
    RegisterAllocation(size, kOverheadPerAllocation);
    return user;
}

template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::Contains(const void* ptr) const
{
    DynamicHeapDetail::ConditionalLock lock(m_Mutex, m_UseLocking || !CurrentThreadIsMainThread());
    PoolList* list = nullptr;
    if (FindPool(ptr, &list) != nullptr)
        return true;
    for (const LargeAllocation* record = m_FirstLargeAllocation; record != nullptr; record = record->next) {
        if (record->user == ptr)
            return true;
    }
    return false;
}

template <class LLAlloc>
size_t DynamicHeapAllocator<LLAlloc>::GetPtrSize(const void* ptr) const
{
    return DynamicHeapDetail::HeaderWord(ptr) >> 1;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::WalkPools(void (*visit)(PoolElement* pool, void* user), void* user) const
{
    for (const PoolList* list : {&m_SmallPools, &m_LargePools}) {
        for (PoolElement* pool = list->head; pool != nullptr; pool = pool->next)
            visit(pool, user);
    }
}

template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::CheckIntegrity()
{
    std::lock_guard<RecursiveMutex> guard(m_Mutex);
    bool consistent = true;
    WalkPools(
        [](PoolElement* pool, void* user) {
            size_t usedBlocks = 0;
            const bool chained = pool->tlsf->Check();
            if (chained)
                pool->tlsf->Walk(DynamicHeapDetail::CountUsedBlock, &usedBlocks);
            if (!chained || usedBlocks != pool->count)
                *static_cast<bool*>(user) = false;
        },
        &consistent);
    return consistent;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::FreeBlockHistogram(int* buckets, int count)
{
    if (buckets == nullptr || count <= 0)
        return;
    for (int i = 0; i < count; ++i)
        buckets[i] = 0;
    DynamicHeapDetail::HistogramWalk walk{buckets, count, false};
    std::lock_guard<RecursiveMutex> guard(m_Mutex);
    WalkPools([](PoolElement* pool, void* user) { pool->tlsf->Walk(DynamicHeapDetail::AddToHistogram, user); },
              &walk);
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::UsedBlockHistogram(int* buckets, int count)
{
    if (buckets == nullptr || count <= 0)
        return;
    DynamicHeapDetail::HistogramWalk walk{buckets, count, true};
    std::lock_guard<RecursiveMutex> guard(m_Mutex);
    WalkPools([](PoolElement* pool, void* user) { pool->tlsf->Walk(DynamicHeapDetail::AddToHistogram, user); },
              &walk);
}
