#pragma once

#include <cstddef>

class Behaviour;
class BehaviourList;

// The membership of a behaviour in one manager list: the list that holds it
// and its slot there. A behaviour embeds one node per manager list it can be
// in; the node names the behaviour whose operation the manager calls. A node
// that is not in a list has no list. Main thread only.
class BehaviourListNode {
public:
    explicit BehaviourListNode(Behaviour* owner = nullptr) : m_Owner(owner) {}
    // A node destroyed while linked takes itself out of its list.
    ~BehaviourListNode() { Unlink(); }
    BehaviourListNode(const BehaviourListNode&) = delete;
    BehaviourListNode& operator=(const BehaviourListNode&) = delete;

    Behaviour* GetOwner() const { return m_Owner; }
    bool IsLinked() const { return m_List != nullptr; }

    // Takes the node out of its list; nothing when it is not linked.
    void Unlink()
    {
        if (m_List != nullptr)
            UnlinkFromList();
    }

private:
    friend class BehaviourList;
    void UnlinkFromList();

    Behaviour* m_Owner;
    BehaviourList* m_List = nullptr;
    size_t m_Slot = 0;
};
