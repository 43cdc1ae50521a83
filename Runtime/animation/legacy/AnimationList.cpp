/*
 * Links nodes into a ring closed by a sentinel, so an empty list is a sentinel pointing at itself
 * and neither insertion nor removal needs a case for the ends.
 */
#include "Runtime/animation/legacy/AnimationList.h"

void AnimationListNode::Unlink()
{
    // A null next link marks a node as unlinked.
    if (m_Next == nullptr)
        return;
    m_Previous->m_Next = m_Next;
    m_Next->m_Previous = m_Previous;
    m_Previous = nullptr;
    m_Next = nullptr;
}

AnimationList::AnimationList() : m_Sentinel(nullptr)
{
    m_Sentinel.m_Previous = &m_Sentinel;
    m_Sentinel.m_Next = &m_Sentinel;
}

AnimationList::~AnimationList()
{
    Clear();
    // The sentinel's own destructor must find it unlinked.
    m_Sentinel.m_Previous = nullptr;
    m_Sentinel.m_Next = nullptr;
}

void AnimationList::PushBack(AnimationListNode& node)
{
    // Runs before the tail is read: for a node already last here, the tail would otherwise be the
    // node itself.
    node.Unlink();
    AnimationListNode* last = m_Sentinel.m_Previous;
    node.m_Previous = last;
    node.m_Next = &m_Sentinel;
    last->m_Next = &node;
    m_Sentinel.m_Previous = &node;
}

void AnimationList::MoveAllTo(AnimationList& other)
{
    if (IsEmpty())
        return;
    AnimationListNode* first = m_Sentinel.m_Next;
    AnimationListNode* last = m_Sentinel.m_Previous;
    AnimationListNode* otherLast = other.m_Sentinel.m_Previous;
    otherLast->m_Next = first;
    first->m_Previous = otherLast;
    last->m_Next = &other.m_Sentinel;
    other.m_Sentinel.m_Previous = last;
    // Without this reset the sentinel would still point at nodes the other list now holds.
    m_Sentinel.m_Previous = &m_Sentinel;
    m_Sentinel.m_Next = &m_Sentinel;
}

void AnimationList::Clear()
{
    while (!IsEmpty())
        m_Sentinel.m_Next->Unlink();
}
