#pragma once

#include <cstddef>
#include <vector>

#include "Runtime/core/memory/LabelAllocator.h"

class Rigidbody;
class RigidbodyList;

// A rigid body's membership in one RigidbodyList: the list and its slot
// there. A node destroyed while linked takes itself out. Main thread only.
class RigidbodyListNode {
public:
    explicit RigidbodyListNode(Rigidbody* owner) : m_Owner(owner) {}
    ~RigidbodyListNode() { Unlink(); }
    RigidbodyListNode(const RigidbodyListNode&) = delete;
    RigidbodyListNode& operator=(const RigidbodyListNode&) = delete;

    Rigidbody* GetOwner() const { return m_Owner; }
    bool IsLinked() const { return m_List != nullptr; }
    RigidbodyList* GetList() const { return m_List; }
    // Takes the node out of its list; nothing when it is not linked.
    void Unlink();

private:
    friend class RigidbodyList;

    Rigidbody* m_Owner;
    RigidbodyList* m_List = nullptr;
    size_t m_Slot = 0;
};

// Rigid bodies in the order they were appended, one slot each. Removing a
// body empties its slot; emptied slots are squeezed out, keeping the order,
// once they are half the array, but never while a walk holds the list (see
// WalkGuard), so bodies may leave during a walk. Main thread only.
class RigidbodyList {
public:
    RigidbodyList();
    // Unlinks every node still in the list.
    ~RigidbodyList();
    RigidbodyList(const RigidbodyList&) = delete;
    RigidbodyList& operator=(const RigidbodyList&) = delete;

    // Links the unlinked node at the end.
    void Append(RigidbodyListNode& node);
    // Empties the node's slot and unlinks it. The node must be in this list.
    void Remove(RigidbodyListNode& node);
    size_t Count() const { return m_Slots.size() - m_Emptied; }

    // Slots for a walk: the body, or null where one left.
    size_t SlotCount() const { return m_Slots.size(); }
    Rigidbody* BodyAt(size_t slot) const { return m_Slots[slot].owner; }

    // Holds compaction off while it lives.
    class WalkGuard {
    public:
        explicit WalkGuard(RigidbodyList& list) : m_List(list) { ++m_List.m_Walks; }
        ~WalkGuard()
        {
            --m_List.m_Walks;
            m_List.CompactIfSparse();
        }
        WalkGuard(const WalkGuard&) = delete;
        WalkGuard& operator=(const WalkGuard&) = delete;

    private:
        RigidbodyList& m_List;
    };

private:
    struct Slot {
        Rigidbody* owner;
        RigidbodyListNode* node;  // null: emptied
    };

    void CompactIfSparse();

    std::vector<Slot, LabelAllocator<Slot>> m_Slots;
    size_t m_Emptied = 0;
    int m_Walks = 0;
};
