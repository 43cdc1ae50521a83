/*
 * Takes a node out of its list and resets its fields, which RemoveAt leaves alone.
 */
#include "Runtime/scene/UserListNode.h"

#include "Runtime/scene/UserList.h"

void UserListNode::Detach()
{
    if (m_List == nullptr)
        return;
    m_List->RemoveAt(m_Index);
    m_List = nullptr;
    m_Index = -1;
}
