/*
 * Keeps nodes in a ring closed by a sentinel, so linking and unlinking need no special case for an
 * empty list or its ends.
 */
#include "Runtime/sound/AudioListNode.h"

void AudioListNode::Unlink()
{
    if (!IsLinked())
        return;
    m_Previous->m_Next = m_Next;
    m_Next->m_Previous = m_Previous;
    m_Previous = nullptr;
    m_Next = nullptr;
}

AudioList::AudioList() : m_Sentinel(nullptr)
{
    m_Sentinel.m_Previous = &m_Sentinel;
    m_Sentinel.m_Next = &m_Sentinel;
}

AudioList::~AudioList()
{
    Clear();
    // The sentinel links to itself; it is not a member of any list.
    m_Sentinel.m_Previous = nullptr;
    m_Sentinel.m_Next = nullptr;
}

void AudioList::PushBack(AudioListNode& node)
{
    node.Unlink();
    node.m_Previous = m_Sentinel.m_Previous;
    node.m_Next = &m_Sentinel;
    // The old last node is reached through the sentinel, so this must precede moving the
    // sentinel's back link.
    m_Sentinel.m_Previous->m_Next = &node;
    m_Sentinel.m_Previous = &node;
}

void AudioList::Clear()
{
    while (!IsEmpty())
        m_Sentinel.m_Next->Unlink();
}
