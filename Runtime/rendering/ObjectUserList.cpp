#include "Runtime/rendering/ObjectUserList.h"

#include <algorithm>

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
    user.Detach();
    user.m_List = this;
    user.m_Index = Count();
    m_Users.push_back(&user);
}

void ObjectUserList::Remove(ObjectUser& user)
{
    if (user.m_List != this)
        return;
    // The last user takes the removed one's place.
    ObjectUser* last = m_Users.back();
    m_Users[user.m_Index] = last;
    last->m_Index = user.m_Index;
    m_Users.pop_back();
    user.m_List = nullptr;
    user.m_Index = -1;
}

void ObjectUserList::Clear()
{
    for (ObjectUser* user : m_Users) {
        user->m_List = nullptr;
        user->m_Index = -1;
    }
    m_Users.clear();
}

void ObjectUserList::Notify(int event)
{
    int remaining = Count();
    while (remaining > 0) {
        ObjectUser* user = m_Users[remaining - 1];
        if (event == kDeleted)
            user->OnUsedObjectDeleted();
        else if (event == kBoundsChanged)
            user->OnUsedObjectBoundsChanged();
        remaining = std::min(Count(), remaining - 1);
    }
}
