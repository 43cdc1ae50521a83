#pragma once

class Behaviour;

// A link of a circular behaviour list. A behaviour embeds one node per manager
// list it can be in; the node names the behaviour whose operation the manager
// calls. A list head is a node without owner that links to itself while the
// list is empty. A node that is not in a list has null links. Main thread only.
class BehaviourListNode {
public:
    explicit BehaviourListNode(Behaviour* owner = nullptr) : m_Owner(owner) {}
    // A node destroyed while linked takes itself out of its list.
    ~BehaviourListNode() { Unlink(); }
    BehaviourListNode(const BehaviourListNode&) = delete;
    BehaviourListNode& operator=(const BehaviourListNode&) = delete;

    Behaviour* GetOwner() const { return m_Owner; }
    void SetOwner(Behaviour* owner) { m_Owner = owner; }

    bool IsLinked() const { return m_Next != nullptr; }
    BehaviourListNode* GetNext() const { return m_Next; }
    BehaviourListNode* GetPrevious() const { return m_Previous; }

    // Takes the node out of its list; nothing when it is not linked.
    void Unlink()
    {
        if (m_Next == nullptr)
            return;
        m_Previous->m_Next = m_Next;
        m_Next->m_Previous = m_Previous;
        m_Previous = nullptr;
        m_Next = nullptr;
    }

    // Links this unlinked node right before position (at the end of a list
    // when position is its head).
    void InsertBefore(BehaviourListNode& position)
    {
        m_Next = &position;
        m_Previous = position.m_Previous;
        m_Previous->m_Next = this;
        position.m_Previous = this;
    }

    // ---- Used on list heads ----

    // Makes this node an empty list head.
    void MakeEmptyHead()
    {
        m_Previous = this;
        m_Next = this;
    }
    bool IsEmptyHead() const { return m_Next == this; }
    // Moves every node of the list headed by source to the end of the list
    // headed by this; source is left empty.
    void SpliceAtEnd(BehaviourListNode& source)
    {
        if (source.IsEmptyHead())
            return;
        BehaviourListNode* first = source.m_Next;
        BehaviourListNode* last = source.m_Previous;
        first->m_Previous = m_Previous;
        m_Previous->m_Next = first;
        last->m_Next = this;
        m_Previous = last;
        source.MakeEmptyHead();
    }
    // Drops the links of a head (the nodes it held are not touched).
    void ClearHead()
    {
        m_Previous = nullptr;
        m_Next = nullptr;
    }

private:
    BehaviourListNode* m_Previous = nullptr;
    BehaviourListNode* m_Next = nullptr;
    Behaviour* m_Owner;
};
