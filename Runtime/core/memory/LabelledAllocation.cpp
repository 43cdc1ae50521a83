#include "Runtime/core/memory/LabelledAllocation.h"

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/memory/IphoneNewLabelAllocator.h"
#include "Runtime/core/memory/LowLevelAllocator.h"
#include "Runtime/core/memory/OrvaneDefaultAllocator.h"
#include "Runtime/core/memory/ThreadCache.h"

// A request at up to 16-byte alignment for a label whose heap keeps thread
// caches is served first from the calling thread's cache of that heap, and a
// free first parks the block there: one thread-local load, no virtual call and
// no lock. A block the cache cannot park at once is looked up by the label's
// heap through the same cache; whatever that heap does not own goes the full
// way through the manager.

void* AllocateWithLabel(size_t size, size_t align, MemoryLabel label, int options, const char* file, int line)
{
    if (align <= 16) {
        if (ThreadCache* caches = ThreadCache::CurrentSet()) {
            void* user = nullptr;
            if (label == MemoryLabel::NewDelete) {
                if (IphoneNewLabelAllocator* heap = AllocationManager::CachedSystemHeap())
                    user = heap->AllocateParked(size, caches);
            } else if (auto* heap = AllocationManager::CachedHeapFor(label)) {
                user = heap->AllocateParked(size, caches);
            }
            if (user != nullptr)
                return user;
        }
    }
    return AllocationManager::AllocateThroughManager(size, align, label, options, file, line);
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t align, MemoryLabel label, int options, const char* file,
                          int line)
{
    return AllocationManager::Instance().Reallocate(ptr, size, align, label, options, file, line);
}

// The free entry point's way for a pointer the thread's cache could not park
// at once (null, its span was not among the cache's recent ones, or its bin
// was full): the label's heap looks the block up through that cache, and only
// a block it does not own goes the full way through the manager.
struct [[gnu::visibility("hidden")]] LabelledFree {
    [[gnu::noinline]] static void MissedByCache(void* ptr, MemoryLabel label, ThreadCache* caches) noexcept
    {
        if (ptr == nullptr)
            return;
        if (label == MemoryLabel::NewDelete) {
            if (IphoneNewLabelAllocator* heap = AllocationManager::CachedSystemHeap();
                heap != nullptr && heap->FreeWithCache(ptr, caches))
                return;
        } else if (auto* heap = AllocationManager::CachedHeapFor(label);
                   heap != nullptr && heap->FreeWithCache(ptr, caches)) {
            return;
        }
        AllocationManager::FreeThroughManager(ptr, label);
    }
};

constinit std::atomic<uint32_t> LabelledCaches::s_Entries[kBuiltinMemoryLabelCount] = {};

void LabelledCaches::Publish(MemoryLabel label, int cacheIndex)
{
    const auto index = static_cast<uint32_t>(label);
    if (cacheIndex < 0 || index >= static_cast<uint32_t>(kBuiltinMemoryLabelCount))
        return;
    const size_t offset = static_cast<size_t>(cacheIndex) * sizeof(ThreadCache);
    s_Entries[index].store(static_cast<uint32_t>(offset + kBias), std::memory_order_relaxed);
}

void LabelledCaches::Withdraw()
{
    for (std::atomic<uint32_t>& entry : s_Entries)
        entry.store(kNone, std::memory_order_relaxed);
}

// Null is left to the ways past the cache: no span the cache knows holds it.
void FreeWithLabel(void* ptr, MemoryLabel label) noexcept
{
    ThreadCache* caches = ThreadCache::CurrentSet();
    if (caches == nullptr) {
        if (ptr != nullptr)
            AllocationManager::FreeThroughManager(ptr, label);
        return;
    }
    if (ThreadCache* cache = LabelledCaches::Of(caches, label)) {
        if (label == MemoryLabel::NewDelete ? IphoneNewLabelAllocator::ParkInCache(*cache, ptr)
                                            : OrvaneDefaultAllocator<LowLevelAllocator>::ParkInCache(*cache, ptr))
            return;
    }
    LabelledFree::MissedByCache(ptr, label, caches);
}

void PrefetchForFreeAndLearn(const void* ptr, MemoryLabel label) noexcept
{
    ThreadCache* caches = ThreadCache::CurrentSet();
    if (caches == nullptr)
        return;
    if (label == MemoryLabel::NewDelete) {
        if (const IphoneNewLabelAllocator* heap = AllocationManager::CachedSystemHeap())
            heap->PrefetchForFree(ptr, caches);
    } else if (const auto* heap = AllocationManager::CachedHeapFor(label)) {
        heap->PrefetchForFree(ptr, caches);
    }
}

void* operator new(size_t size, MemoryLabel label, bool, size_t align, const char* file, int line)
{
    return AllocateWithLabel(size, align, label, kAllocateOptionNone, file, line);
}

void operator delete(void* ptr, MemoryLabel label, bool, size_t, const char*, int) noexcept
{
    FreeWithLabel(ptr, label);
}
