#pragma once

class Behaviour;

// A link of one of the audio manager's lists (listeners, playing, paused and
// pending sources, reverb zones). The node lives inside the component it
// names; a component links itself in and out. Unlinking an unlinked node does
// nothing; a node is unlinked when it is destroyed. Main thread.
class AudioListNode {
public:
    explicit AudioListNode(Behaviour* owner) : m_Owner(owner) {}
    ~AudioListNode() { Unlink(); }
    AudioListNode(const AudioListNode&) = delete;
    AudioListNode& operator=(const AudioListNode&) = delete;

    Behaviour* GetOwner() const { return m_Owner; }
    bool IsLinked() const { return m_Next != nullptr; }
    void Unlink();

private:
    friend class AudioList;

    Behaviour* m_Owner;
    AudioListNode* m_Previous = nullptr;
    AudioListNode* m_Next = nullptr;
};

// A doubly linked list of nodes in link order, around a sentinel.
class AudioList {
public:
    AudioList();
    // Unlinks every node.
    ~AudioList();
    AudioList(const AudioList&) = delete;
    AudioList& operator=(const AudioList&) = delete;

    // Appends the node, taking it out of any list it is in first.
    void PushBack(AudioListNode& node);
    bool IsEmpty() const { return m_Sentinel.m_Next == &m_Sentinel; }
    // The first and the last node, null when empty.
    AudioListNode* Front() const { return IsEmpty() ? nullptr : m_Sentinel.m_Next; }
    AudioListNode* Back() const { return IsEmpty() ? nullptr : m_Sentinel.m_Previous; }
    // The node after this one, null at the end.
    AudioListNode* Next(const AudioListNode& node) const
    {
        return node.m_Next == &m_Sentinel ? nullptr : node.m_Next;
    }
    // Unlinks every node.
    void Clear();

private:
    AudioListNode m_Sentinel;
};
