/*
 * Gives out ids from a free list threaded through m_Links; m_NextFree is either a freed id or the
 * array's size, which calls for a new element.
 */
#include "Runtime/core/utility/IndexAllocator.h"

IndexAllocator::IndexAllocator()
    : m_Links(1, 0, LabelAllocator<int32_t>(MemoryLabel::DynamicArray))
    , m_NextFree(1)
{
}

int32_t IndexAllocator::Allocate()
{
    const int32_t index = m_NextFree;
    if (static_cast<size_t>(index) == m_Links.size())
        m_Links.push_back(index + 1);
    m_NextFree = m_Links[static_cast<size_t>(index)];
    return index;
}

void IndexAllocator::Free(int32_t index)
{
    if (index <= 0 || static_cast<size_t>(index) >= m_Links.size())
        return;
    // After ids 1 and 2, Free(1) stores 3 here, so the next ids are 1 and then 3.
    m_Links[static_cast<size_t>(index)] = m_NextFree;
    m_NextFree = index;
}
