#include "Runtime/core/memory/BaseAllocator.h"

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
