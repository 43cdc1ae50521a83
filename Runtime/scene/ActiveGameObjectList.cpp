/*
 * Keeps game objects in circular intrusive lists closed by a root node inside the list itself, so
 * linking and unlinking have no end cases and allocate nothing. Linking and unlinking both raise
 * one shared version number, which tells a kept lookup by name that it is out of date.
 */
#include "Runtime/scene/ActiveGameObjectList.h"

#include "Runtime/core/memory/LabelledAllocation.h"

namespace {
ActiveGameObjectList* s_Tagged = nullptr;
ActiveGameObjectList* s_Untagged = nullptr;
uint64_t s_NamesVersion = 0;
}  // namespace

void ActiveGameObjectNode::UnlinkLinked()
{
    ChangeActiveGameObjectNamesVersion();
    previous->next = next;
    next->previous = previous;
    // A null next is what IsLinked tests, so a second Unlink does nothing.
    next = nullptr;
    previous = nullptr;
}

ActiveGameObjectList::ActiveGameObjectList()
{
    m_Root.next = &m_Root;
    m_Root.previous = &m_Root;
}

ActiveGameObjectList::~ActiveGameObjectList()
{
    while (!IsEmpty())
        m_Root.next->Unlink();
}

void ActiveGameObjectList::PushBack(ActiveGameObjectNode& node)
{
    // Must come before m_Root.previous is read: that may be this very node, which would then be
    // linked to itself.
    node.Unlink();
    ChangeActiveGameObjectNamesVersion();
    node.previous = m_Root.previous;
    node.next = &m_Root;
    m_Root.previous->next = &node;
    m_Root.previous = &node;
}

uint64_t ActiveGameObjectNamesVersion() { return s_NamesVersion; }
void ChangeActiveGameObjectNamesVersion() { ++s_NamesVersion; }

ActiveGameObjectList* GetTaggedGameObjectList() { return s_Tagged; }
ActiveGameObjectList* GetUntaggedGameObjectList() { return s_Untagged; }

void CreateActiveGameObjectLists()
{
    // A repeated call starts from fresh lists; nodes in the old ones are unlinked by their
    // destructor.
    DestroyActiveGameObjectLists();
    s_Tagged = ORVANE_NEW(ActiveGameObjectList, MemoryLabel::BaseObject)();
    s_Untagged = ORVANE_NEW(ActiveGameObjectList, MemoryLabel::BaseObject)();
}

void DestroyActiveGameObjectLists()
{
    if (s_Tagged != nullptr)
        ORVANE_DELETE(s_Tagged, MemoryLabel::BaseObject);
    if (s_Untagged != nullptr)
        ORVANE_DELETE(s_Untagged, MemoryLabel::BaseObject);
    s_Tagged = nullptr;
    s_Untagged = nullptr;
}
