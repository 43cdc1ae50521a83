#pragma once

class Object;
class UserList;

// The single side of a dependency link: an object that uses another object
// embeds a node and registers it in the used object's UserList, so that the
// used object can announce changes to it. Either side disconnects in constant
// time. Main thread.
class UserListNode {
public:
    // The owner is the object that embeds the node.
    explicit UserListNode(Object* owner) : m_Owner(owner) {}
    // Leaves its list.
    ~UserListNode() { Detach(); }
    UserListNode(const UserListNode&) = delete;
    UserListNode& operator=(const UserListNode&) = delete;

    // When registered: removes its entry from its list; afterwards the node
    // belongs to no list (index -1).
    void Detach();

    bool IsConnected() const { return m_List != nullptr; }
    Object* GetOwner() const { return m_Owner; }
    UserList* GetList() const { return m_List; }
    // The position of its entry in its list; -1 when not registered.
    int GetIndex() const { return m_Index; }

private:
    friend class UserList;

    Object* m_Owner;
    UserList* m_List = nullptr;
    int m_Index = -1;
};
