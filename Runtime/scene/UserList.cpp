/*
 * Links objects to their users and passes messages along the links. Entries are kept packed: a
 * removal moves the last entry into the gap, then writes its new position into the node or mirror
 * entry that points back at it. A position therefore holds only until the next removal. Since
 * target is untyped, backIndex is tested before each cast.
 */
#include "Runtime/scene/UserList.h"

#include <algorithm>

#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/UserListNode.h"

UserList::UserList(Object* owner)
    : m_Owner(owner), m_Entries(LabelAllocator<Entry>(MemoryLabel::BaseObject))
{
}

UserList::~UserList() { Clear(); }

void UserList::AddUser(UserListNode& node)
{
    // Detaching comes before Count() is read, since the node may already be in this list and
    // leaving it shortens the list.
    node.Detach();
    node.m_List = this;
    node.m_Index = Count();
    m_Entries.push_back(Entry{&node, -1});
}

void UserList::AddMutual(UserList& other)
{
    // With 2 entries here and 5 in other, the new entry here gets index 2 and back index 5, its
    // mirror index 5 and back index 2.
    const int32_t countBefore = Count();
    m_Entries.push_back(Entry{&other, other.Count()});
    other.m_Entries.push_back(Entry{this, countBefore});
}

void UserList::RemoveAt(int index)
{
    if (index < 0 || index >= Count())
        return;
    const int last = Count() - 1;
    if (index != last)
    {
        m_Entries[index] = m_Entries[last];
        m_Entries.pop_back();
        FixBackReference(index);
        return;
    }
    m_Entries.pop_back();
}

void UserList::FixBackReference(int index)
{
    const Entry& entry = m_Entries[index];
    if (entry.backIndex == -1)
        static_cast<UserListNode*>(entry.target)->m_Index = index;
    else
        static_cast<UserList*>(entry.target)->m_Entries[entry.backIndex].backIndex = index;
}

void UserList::Clear()
{
    // Taken from the back, so that a mirror removal in a list linked to
    // itself never moves an entry still to be taken.
    while (!m_Entries.empty())
    {
        const Entry entry = m_Entries.back();
        m_Entries.pop_back();
        if (entry.backIndex == -1)
        {
            auto* node = static_cast<UserListNode*>(entry.target);
            node->m_List = nullptr;
            node->m_Index = -1;
        }
        else
        {
            static_cast<UserList*>(entry.target)->RemoveAt(entry.backIndex);
        }
    }
    // Popping the entries does not give their storage back; swapping with an empty temporary does.
    LabeledArray<Entry>(LabelAllocator<Entry>(MemoryLabel::BaseObject)).swap(m_Entries);
}

void UserList::SendMessage(const InternalMessageId& message)
{
    SendMessage(message, MessagePayload::None());
}

void UserList::SendMessage(const InternalMessageId& message, const MessagePayload& payload)
{
    int remaining = Count();
    while (remaining > 0)
    {
        if (Object* receiver = OwnerAt(remaining - 1))
        {
            MessagePayload copy = payload;
            SendInternalMessageToObject(receiver, message, copy);
        }
        // Keeps the next index in range when a receiver shrinks the list: if 5 entries are cut to
        // 3 during the first send, the next one taken is index 2.
        remaining = std::min(Count(), remaining - 1);
    }
}

void UserList::Reserve(size_t count) { m_Entries.reserve(count); }

Object* UserList::OwnerAt(int index) const
{
    const Entry& entry = m_Entries[index];
    if (entry.backIndex == -1)
        return static_cast<const UserListNode*>(entry.target)->GetOwner();
    return static_cast<const UserList*>(entry.target)->GetOwner();
}
