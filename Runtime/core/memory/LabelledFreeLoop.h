#pragma once

#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/memory/LowLevelAllocator.h"
#include "Runtime/core/memory/OrvaneDefaultAllocator.h"
#include "Runtime/core/memory/ThreadCache.h"

// FreeWithLabel for a loop on one thread that frees many blocks, mostly under
// one label: the thread's cache of the label's heap is looked up when the
// label changes, not at every free, and the block parks there as
// FreeWithLabel would park it. A block the cache cannot park, and every block
// of the system label (NewDelete, whose heap parks blocks its own way), takes
// FreeWithLabel. Kept on the stack of the loop: the cache is the thread's.
class LabelledFreeLoop {
public:
    [[gnu::always_inline]] void Free(void* ptr, MemoryLabel label) noexcept
    {
        if (label != m_Label) [[unlikely]]
            FindCache(label);
        if (m_Cache == nullptr || !OrvaneDefaultAllocator<LowLevelAllocator>::ParkInCache(*m_Cache, ptr)) [[unlikely]]
            FreeWithLabel(ptr, label);
    }

private:
    void FindCache(MemoryLabel label) noexcept
    {
        m_Label = label;
        ThreadCache* const caches = ThreadCache::CurrentSet();
        m_Cache = caches != nullptr && label != MemoryLabel::NewDelete ? LabelledCaches::Of(caches, label) : nullptr;
    }

    // The system label has no cache here, so the first free looks one up.
    MemoryLabel m_Label = MemoryLabel::NewDelete;
    ThreadCache* m_Cache = nullptr;
};
