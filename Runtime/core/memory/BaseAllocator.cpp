#include "Runtime/core/memory/BaseAllocator.h"

#include <atomic>

namespace {
std::atomic<uint32_t> s_AllocatorCounter{0};
}

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_AllocatorNumber(s_AllocatorCounter.fetch_add(1, std::memory_order_relaxed))
{
}

void BaseAllocator::RegisterAllocation(size_t size, size_t overhead)
{
    m_UsedBytes += size;
    m_OverheadBytes += overhead;
    if (m_UsedBytes > m_PeakUsedBytes)
        m_PeakUsedBytes = m_UsedBytes;
    ++m_LiveAllocationCount;
}

void BaseAllocator::RegisterDeallocation(size_t size, size_t overhead)
{
    m_UsedBytes -= size;
    m_OverheadBytes -= overhead;
    --m_LiveAllocationCount;
}
