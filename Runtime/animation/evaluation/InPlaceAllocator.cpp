/*
 * Hands out blocks of the caller's buffer in request order by moving one position forward.
 */
#include "Runtime/animation/evaluation/InPlaceAllocator.h"

namespace gaitwork::memory {

InPlaceAllocator::InPlaceAllocator(void* buffer, std::size_t size)
    : m_Begin(reinterpret_cast<uintptr_t>(buffer)), m_End(m_Begin + size), m_Position(m_Begin)
{
}

void* InPlaceAllocator::Allocate(std::size_t size, std::size_t align)
{
    // Works for power-of-two alignments: position 13 with alignment 8 gives 20, then 16.
    const uintptr_t start = (m_Position + (align - 1)) & ~static_cast<uintptr_t>(align - 1);
    // The first test catches address wrap-around; comparing size with the room left cannot
    // overflow.
    if (start < m_Position || start > m_End || size > m_End - start)
        return nullptr;
    m_Position = start + size;
    return reinterpret_cast<void*>(start);
}

} // namespace gaitwork::memory
