#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "Runtime/core/memory/BlockAddressMap.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/core/memory/ThreadCache.h"

// The engine's allocation entry points. Every request names a memory label, an
// alignment (raised to at least 16 and to a multiple of 16) and its call site.
// They never throw: exhaustion gives one out-of-memory report and null.

enum AllocationOptions : int {
    kAllocateOptionNone = 0,
    kAllocateOptionReturnNullIfOutOfMemory = 1 << 0,  // no out-of-memory report
};

void* AllocateWithLabel(size_t size, size_t align, MemoryLabel label, int options, const char* file, int line);
void* ReallocateWithLabel(void* ptr, size_t size, size_t align, MemoryLabel label, int options, const char* file, int line);
void FreeWithLabel(void* ptr, MemoryLabel label) noexcept;

// Which cache of a thread's set (ThreadCache::CurrentSet()) belongs to the
// heap that serves each label, for the entry points' fast paths: one load
// gives the cache, without going through the heap. Labels without such a
// heap, and every label while the allocation manager is not active, have
// none; labels past the built-in ones use label 0's entry. The manager fills
// the table once the labels are routed and empties it before the heaps are
// torn down.
class LabelledCaches {
public:
    // The calling thread's cache of the label's heap in its set, or null. A
    // cache the thread has not taken into use yet has empty bins, no room and
    // a map hint that names no span: a fast path finds nothing to do in it.
    static ThreadCache* Of(ThreadCache* caches, MemoryLabel label)
    {
        auto index = static_cast<uint32_t>(label);
        if (index >= static_cast<uint32_t>(kBuiltinMemoryLabelCount)) [[unlikely]]
            index = 0;
        const size_t entry = s_Entries[index].load(std::memory_order_relaxed);
        if (entry == kNone)
            return nullptr;
        return reinterpret_cast<ThreadCache*>(reinterpret_cast<char*>(caches) + entry - kBias);
    }
    // The label's heap keeps its caches at the index (ThreadCache::AcquireIndex).
    static void Publish(MemoryLabel label, int cacheIndex);
    // No label's heap has caches any more.
    static void Withdraw();

private:
    // An entry holds the cache's byte offset in the set plus kBias, so that
    // the first cache's entry is not kNone.
    static constexpr uint32_t kNone = 0;
    static constexpr uint32_t kBias = 1;
    static constinit std::atomic<uint32_t> s_Entries[kBuiltinMemoryLabelCount];
};

// Asks the memory system ahead of time for what FreeWithLabel(ptr, label) on
// this thread will read beyond the block and its header, so that a loop that
// frees many blocks can fetch them a few frees ahead. Takes no lock and
// changes nothing the caller can see (the thread's cache may learn where the
// block lies); any pointer may be given (null, foreign, already freed).
//
// Inline, so that a loop pays a few instructions when the thread's cache
// already knows the block's span; otherwise PrefetchForFreeAndLearn looks the
// span up.
void PrefetchForFreeAndLearn(const void* ptr, MemoryLabel label) noexcept;
inline void PrefetchForFree(const void* ptr, MemoryLabel label) noexcept
{
    ThreadCache* const caches = ThreadCache::CurrentSet();
    if (caches == nullptr)
        return;
    const ThreadCache* const cache = LabelledCaches::Of(caches, label);
    if (cache == nullptr)
        return;
    if (const std::atomic<uint8_t>* live = BlockAddressMap::HintedByte(ptr, cache->mapHint))
        __builtin_prefetch(live, 1);
    else
        PrefetchForFreeAndLearn(ptr, label);
}

// Labelled placement new; the matching delete runs only when a constructor throws.
void* operator new(size_t size, MemoryLabel label, bool ignored, size_t align, const char* file, int line);
void operator delete(void* ptr, MemoryLabel label, bool ignored, size_t align, const char* file, int line) noexcept;

#define ORVANE_MALLOC(label, size) AllocateWithLabel((size), 16, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define ORVANE_MALLOC_ALIGNED(label, size, align) \
    AllocateWithLabel((size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define ORVANE_MALLOC_NULL(label, size) \
    AllocateWithLabel((size), 16, (label), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
#define ORVANE_REALLOC(label, ptr, size) \
    ReallocateWithLabel((ptr), (size), 16, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define ORVANE_FREE(label, ptr) FreeWithLabel((ptr), (label))

// new/delete of one engine object under a label:
//   Foo* f = ORVANE_NEW(Foo, MemoryLabel::Manager)(args...);
//   ORVANE_DELETE(f, MemoryLabel::Manager);
#define ORVANE_NEW(type, label) new ((label), true, alignof(type), __FILE__, __LINE__) type

template <class T>
inline void DeleteWithLabel(T* ptr, MemoryLabel label)
{
    if (ptr == nullptr)
        return;
    ptr->~T();
    FreeWithLabel(const_cast<void*>(static_cast<const volatile void*>(ptr)), label);
}
#define ORVANE_DELETE(ptr, label) DeleteWithLabel((ptr), (label))
