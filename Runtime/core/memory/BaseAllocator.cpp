/*
 * Numbers allocators from one process-wide counter and builds the generic free and move out of the
 * virtual Allocate, Deallocate and Contains.
 */
#include "Runtime/core/memory/BaseAllocator.h"

#include <cstring>

#include <atomic>

namespace {
std::atomic<uint32_t> s_AllocatorCounter{0};
}

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_AllocatorNumber(s_AllocatorCounter.fetch_add(1, std::memory_order_relaxed))
{
}


bool BaseAllocator::TryDeallocate(void* ptr)
{
    if (!Contains(ptr))
        return false;
    Deallocate(ptr);
    return true;
}

void* BaseAllocator::MoveToNewBlock(void* ptr, size_t oldSize, size_t size, size_t align)
{
    void* fresh = Allocate(size, align);
    if (fresh == nullptr)
        return nullptr;
    // Growing 100 bytes to 160 copies 100; shrinking to 40 copies 40.
    std::memcpy(fresh, ptr, oldSize < size ? oldSize : size);
    Deallocate(ptr);
    return fresh;
}
