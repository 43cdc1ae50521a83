#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"

class InternalMessageId;
class Object;
struct MessagePayload;
class UserListNode;

// The objects that depend on an object (an animator and its controller, a
// controller and its clips, an avatar and its users). An entry is either a
// UserListNode of a dependent object, or another UserList linked both ways
// (mutual: each list holds an entry for the other). Every entry knows where
// its back reference lives (the node's index, or the mirror entry's position
// in the other list), and removal keeps those positions right, so either side
// disconnects in constant time. Main thread.
class UserList {
public:
    // The owner is the object that embeds the list.
    explicit UserList(Object* owner);
    // Clears the list.
    ~UserList();
    UserList(const UserList&) = delete;
    UserList& operator=(const UserList&) = delete;

    // Detaches the node from any list and appends it here.
    void AddUser(UserListNode& node);
    // Links the two lists: an entry for other here and a mirror entry for this
    // list there.
    void AddMutual(UserList& other);
    // Moves the last entry into the index and fixes that entry's back
    // reference; the count shrinks by 1. The removed entry's own back
    // reference is left to the caller. An index out of range does nothing.
    void RemoveAt(int index);
    // Detaches every node, removes the mirror entry of every mutual list,
    // then frees the entries.
    void Clear();
    // Sends the internal message (no payload) to the owner of every entry's
    // target, from the last entry to the first. Receivers may remove entries
    // meanwhile: no remaining entry is skipped or visited twice.
    void SendMessage(const InternalMessageId& message);
    // The same with a payload (a mesh sends itself); each receiver gets its
    // own copy of it.
    void SendMessage(const InternalMessageId& message, const MessagePayload& payload);
    void Reserve(size_t count);

    Object* GetOwner() const { return m_Owner; }
    int Count() const { return static_cast<int>(m_Entries.size()); }
    // The owner of the entry's target (a node's owner, or the other list's owner).
    Object* OwnerAt(int index) const;

private:
    struct Entry {
        void* target;
        // -1: target is a UserListNode; otherwise target is a UserList and
        // this is the position of the mirror entry there.
        int32_t backIndex;
    };

    void FixBackReference(int index);

    Object* m_Owner;
    LabeledArray<Entry> m_Entries;
};
