/*
 * Chains the free ids through the array itself and appends an element, whose index is the new id,
 * only when that chain is empty.
 */
#include "Runtime/core/utility/IndexFreeList.h"

uint32_t IndexFreeList::Take()
{
    const uint32_t head = m_Next[0];
    if (head == 0) {
        m_Next.push_back(0);
        return static_cast<uint32_t>(m_Next.size() - 1);
    }
    m_Next[0] = m_Next[head];
    return head;
}

void IndexFreeList::Release(uint32_t id)
{
    if (id == 0 || id >= m_Next.size())
        return;
    m_Next[id] = m_Next[0];
    m_Next[0] = id;
}
