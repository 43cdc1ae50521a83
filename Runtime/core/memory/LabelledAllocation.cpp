#include "Runtime/core/memory/LabelledAllocation.h"

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/memory/IphoneNewLabelAllocator.h"
#include "Runtime/core/memory/LowLevelAllocator.h"
#include "Runtime/core/memory/OrvaneDefaultAllocator.h"
#include "Runtime/core/memory/ThreadCache.h"

// A request at up to 16-byte alignment for a label whose heap keeps thread
// caches is served first from the calling thread's cache of that heap, and a
// free first parks the block there: one thread-local load, no virtual call and
// no lock. Whatever the cache cannot do goes the full way through the manager.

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

void FreeWithLabel(void* ptr, MemoryLabel label) noexcept
{
    if (ptr == nullptr)
        return;
    if (ThreadCache* caches = ThreadCache::CurrentSet()) {
        if (label == MemoryLabel::NewDelete) {
            if (IphoneNewLabelAllocator* heap = AllocationManager::CachedSystemHeap();
                heap != nullptr && heap->FreeToCache(ptr, caches))
                return;
        } else if (auto* heap = AllocationManager::CachedHeapFor(label);
                   heap != nullptr && heap->FreeToCache(ptr, caches)) {
            return;
        }
    }
    AllocationManager::FreeThroughManager(ptr, label);
}

void* operator new(size_t size, MemoryLabel label, bool, size_t align, const char* file, int line)
{
    return AllocateWithLabel(size, align, label, kAllocateOptionNone, file, line);
}

void operator delete(void* ptr, MemoryLabel label, bool, size_t, const char*, int) noexcept
{
    FreeWithLabel(ptr, label);
}
