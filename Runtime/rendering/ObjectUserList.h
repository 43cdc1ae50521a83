#pragma once

class ObjectUserList;

// An interface user of an object (a mesh, a sprite, …): told when the object
// is deleted and when its bounds change. It belongs to at most one list, as a
// node linked into that list.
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
    ObjectUser* m_Previous = nullptr;
    ObjectUser* m_Next = nullptr;
    ObjectUserList* m_List = nullptr;
};

// The interface users of one object, an intrusive doubly linked list through
// the users themselves: adding and leaving cost the same for any number of users
// and allocate nothing. Users are told in the order they joined. The object
// does not own its users. Main thread.
class ObjectUserList {
public:
    enum Event { kDeleted = 0, kBoundsChanged = 1 };

    ObjectUserList() = default;
    ObjectUserList(const ObjectUserList&) = delete;
    ObjectUserList& operator=(const ObjectUserList&) = delete;
    // Unlinks every user.
    ~ObjectUserList() { Clear(); }

    // Appends the user at the end, moving it here from any other list.
    void Add(ObjectUser& user);
    // Unlinks the user when it is in this list.
    void Remove(ObjectUser& user);
    // Unlinks every user (both links cleared); the list is empty.
    void Clear();
    // Calls every user's callback for the event (kDeleted or kBoundsChanged;
    // any other event calls nothing), first joined first. A user may leave
    // the list, or make others leave, while it is called; users that join
    // during the walk are called too. A Notify from inside a callback of the
    // same list does nothing.
    void Notify(int event);
    int Count() const { return m_Count; }
    bool IsEmpty() const { return m_Count == 0; }

private:
    void Unlink(ObjectUser& user);

    ObjectUser* m_First = nullptr;
    ObjectUser* m_Last = nullptr;
    // The next user of the running Notify walk; moved on when it leaves.
    ObjectUser* m_Cursor = nullptr;
    int m_Count = 0;
    bool m_Notifying = false;
};
