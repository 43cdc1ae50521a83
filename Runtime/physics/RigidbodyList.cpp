/*
 * Keeps bodies in append order in a slot array: a removal blanks its slot, and compaction later
 * closes the gaps and renumbers the surviving nodes.
 */
#include "Runtime/physics/RigidbodyList.h"

void RigidbodyListNode::Unlink()
{
    if (m_List != nullptr)
        m_List->Remove(*this);
}

RigidbodyList::RigidbodyList() : m_Slots(LabelAllocator<Slot>(MemoryLabel::Physics)) {}

RigidbodyList::~RigidbodyList()
{
    // Nodes may outlive the list; clearing their pointer keeps a later Unlink off it.
    for (const Slot& slot : m_Slots)
        if (slot.node != nullptr)
            slot.node->m_List = nullptr;
}

void RigidbodyList::Append(RigidbodyListNode& node)
{
    node.m_List = this;
    node.m_Slot = m_Slots.size();
    m_Slots.push_back(Slot{node.GetOwner(), &node});
}

void RigidbodyList::Remove(RigidbodyListNode& node)
{
    m_Slots[node.m_Slot] = Slot{nullptr, nullptr};
    node.m_List = nullptr;
    ++m_Emptied;
    CompactIfSparse();
}

void RigidbodyList::CompactIfSparse()
{
    // Of four slots, two empty ones stay (4 <= 4); a third triggers the squeeze (6 > 4).
    if (m_Walks != 0 || m_Emptied * 2 <= m_Slots.size())
        return;
    size_t kept = 0;
    for (const Slot& slot : m_Slots) {
        if (slot.node == nullptr)
            continue;
        slot.node->m_Slot = kept;
        m_Slots[kept++] = slot;
    }
    m_Slots.resize(kept);
    m_Emptied = 0;
}
