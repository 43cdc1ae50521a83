#pragma once

#include <cstddef>
#include <vector>

#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/scene/BehaviourListNode.h"

class Behaviour;

// Adds one to a count for as long as it lives, however its scope is left
// (walks and passes that must know whether one is running).
class ScopedCount {
public:
    explicit ScopedCount(int& count) : m_Count(count) { ++m_Count; }
    ~ScopedCount() { --m_Count; }
    ScopedCount(const ScopedCount&) = delete;
    ScopedCount& operator=(const ScopedCount&) = delete;

private:
    int& m_Count;
};

// An ordered array of behaviours, one slot per linked node, in the order they
// were appended; a pass walks it front to back. Removing a behaviour empties
// its slot. The emptied slots are squeezed out, keeping the order, by Compact
// or once they are half the array, but never while a pass walks the list, so
// behaviours may leave (or be destroyed) during the pass. Main thread only.
class BehaviourList {
public:
    using Operation = void (Behaviour::*)();

    BehaviourList();
    // Unlinks every node still in the list.
    ~BehaviourList();
    BehaviourList(const BehaviourList&) = delete;
    BehaviourList& operator=(const BehaviourList&) = delete;

    // Behaviours in the list (emptied slots not counted).
    size_t Count() const { return m_Slots.size() - m_Emptied; }

    // Links the unlinked node at the end.
    void Append(BehaviourListNode& node);
    // Empties the node's slot and unlinks it. The node must be in this list.
    void Remove(BehaviourListNode& node);
    // Moves every behaviour of source to the end of this list, in order;
    // source is left empty. Source must not be walked.
    void TakeAll(BehaviourList& source);
    // Squeezes out the emptied slots; nothing while a pass walks the list.
    void Compact();
    // Calls the operation on every behaviour in the list, in order, skipping
    // those removed before their turn. Behaviours appended meanwhile are not
    // called. An exception leaves the list as it is.
    void CallEach(Operation operation);
    // Calls visit with each behaviour in the list, in order, with the same
    // tolerance of removals as CallEach, until visit returns false.
    using Visitor = bool (*)(Behaviour& behaviour, void* context);
    void VisitEach(Visitor visit, void* context);

private:
    struct Slot {
        Behaviour* owner;
        BehaviourListNode* node;  // null: emptied
    };

    std::vector<Slot, LabelAllocator<Slot>> m_Slots;
    size_t m_Emptied = 0;
    int m_Walks = 0;
};
