#pragma once

class Animation;

// A link of one of the legacy animation manager's two lists. The node lives
// inside the component it names; unlinking an unlinked node does nothing and
// a node unlinks itself when destroyed. Main thread.
class AnimationListNode {
public:
    explicit AnimationListNode(Animation* owner) : m_Owner(owner) {}
    ~AnimationListNode() { Unlink(); }
    AnimationListNode(const AnimationListNode&) = delete;
    AnimationListNode& operator=(const AnimationListNode&) = delete;

    Animation* GetOwner() const { return m_Owner; }
    bool IsLinked() const { return m_Next != nullptr; }
    void Unlink();

private:
    friend class AnimationList;

    Animation* m_Owner;
    AnimationListNode* m_Previous = nullptr;
    AnimationListNode* m_Next = nullptr;
};

// A doubly linked list of nodes in link order, around a sentinel; moving
// nodes between lists allocates nothing.
class AnimationList {
public:
    AnimationList();
    // Unlinks every node.
    ~AnimationList();
    AnimationList(const AnimationList&) = delete;
    AnimationList& operator=(const AnimationList&) = delete;

    // Appends the node, taking it out of any list it is in first.
    void PushBack(AnimationListNode& node);
    bool IsEmpty() const { return m_Sentinel.m_Next == &m_Sentinel; }
    // The first node, null when empty.
    AnimationListNode* Front() const { return IsEmpty() ? nullptr : m_Sentinel.m_Next; }
    // Moves every node of this list to the end of the other one, in order.
    void MoveAllTo(AnimationList& other);
    // Unlinks every node.
    void Clear();

private:
    AnimationListNode m_Sentinel;
};
