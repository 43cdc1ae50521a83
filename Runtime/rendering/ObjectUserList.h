#pragma once

#include <vector>

class ObjectUserList;

// An interface user of an object (a mesh, …): told when the object is
// deleted and when its bounds change. It belongs to at most one list.
class ObjectUser {
public:
    ObjectUser() = default;
    ObjectUser(const ObjectUser&) = delete;
    ObjectUser& operator=(const ObjectUser&) = delete;
    // Leaves its list.
    virtual ~ObjectUser();

    virtual void OnUsedObjectDeleted() {}
    virtual void OnUsedObjectBoundsChanged() {}

    bool IsConnected() const { return m_List != nullptr; }
    // Leaves its list, if any.
    void Detach();

private:
    friend class ObjectUserList;
    ObjectUserList* m_List = nullptr;
    int m_Index = -1;
};

// The interface users of one object. Main thread.
class ObjectUserList {
public:
    enum Event { kDeleted = 0, kBoundsChanged = 1 };

    ObjectUserList() = default;
    ObjectUserList(const ObjectUserList&) = delete;
    ObjectUserList& operator=(const ObjectUserList&) = delete;
    // Unlinks every user.
    ~ObjectUserList() { Clear(); }

    // Moves the user here from any other list.
    void Add(ObjectUser& user);
    void Remove(ObjectUser& user);
    // Unlinks every user (their links cleared).
    void Clear();
    // Calls every user's callback for the event, last added first; a user may
    // leave the list (or make others leave) while it is called.
    void Notify(int event);
    int Count() const { return static_cast<int>(m_Users.size()); }

private:
    std::vector<ObjectUser*> m_Users;
};
