/*
 * Links users into a list through their own pointers and walks it to deliver events. Each user
 * holds a pointer to its list, which Detach follows to leave it. Notify shares m_Cursor with Add,
 * Remove and Clear, which adjust it so that the list may change during a walk.
 */
#include "Runtime/rendering/ObjectUserList.h"

ObjectUser::~ObjectUser()
{
    Detach();
}

void ObjectUser::Detach()
{
    if (m_List != nullptr)
        m_List->Remove(*this);
}

void ObjectUserList::Add(ObjectUser& user)
{
    // Leaving first also covers a user already in this list: it moves to the end and is counted
    // once.
    user.Detach();
    user.m_List = this;
    user.m_Previous = m_Last;
    user.m_Next = nullptr;
    if (m_Last != nullptr)
        m_Last->m_Next = &user;
    else
        m_First = &user;
    m_Last = &user;
    ++m_Count;
    // A user that joins behind the end of a running walk is still called.
    if (m_Notifying && m_Cursor == nullptr)
        m_Cursor = &user;
}

void ObjectUserList::Remove(ObjectUser& user)
{
    if (user.m_List != this)
        return;
    // Must precede Unlink, which clears the m_Next read here.
    if (m_Cursor == &user)
        m_Cursor = user.m_Next;
    Unlink(user);
    --m_Count;
}

void ObjectUserList::Unlink(ObjectUser& user)
{
    if (user.m_Previous != nullptr)
        user.m_Previous->m_Next = user.m_Next;
    else
        m_First = user.m_Next;
    if (user.m_Next != nullptr)
        user.m_Next->m_Previous = user.m_Previous;
    else
        m_Last = user.m_Previous;
    user.m_Previous = nullptr;
    user.m_Next = nullptr;
    user.m_List = nullptr;
}

void ObjectUserList::Clear()
{
    ObjectUser* user = m_First;
    while (user != nullptr) {
        ObjectUser* next = user->m_Next;
        user->m_Previous = nullptr;
        user->m_Next = nullptr;
        user->m_List = nullptr;
        user = next;
    }
    m_First = nullptr;
    m_Last = nullptr;
    // A walk in progress ends after the current callback, unless a user joins before that callback
    // returns.
    m_Cursor = nullptr;
    m_Count = 0;
}

void ObjectUserList::Notify(int event)
{
    if ((event != kDeleted && event != kBoundsChanged) || m_Notifying)
        return;
    m_Notifying = true;
    for (ObjectUser* user = m_First; user != nullptr; user = m_Cursor) {
        // Read before the call: the user may leave (Remove moves the cursor on).
        m_Cursor = user->m_Next;
        if (event == kDeleted)
            user->OnUsedObjectDeleted();
        else
            user->OnUsedObjectBoundsChanged();
    }
    m_Cursor = nullptr;
    m_Notifying = false;
}
