#pragma once

class Rigidbody2D;

// A link of a Rigidbody2D in one of the manager's body lists; it lives in the
// body, so linking and walking allocate nothing. An unlinked node has null links.
struct Rigidbody2DNode {
    Rigidbody2DNode* prev = nullptr;
    Rigidbody2DNode* next = nullptr;
    Rigidbody2D* owner = nullptr;

    bool IsLinked() const { return next != nullptr; }
    void Unlink()
    {
        if (next == nullptr)
            return;
        prev->next = next;
        next->prev = prev;
        prev = next = nullptr;
    }
};

// A circular list of body nodes around a sentinel. Not copyable: the nodes
// point at the sentinel.
class Rigidbody2DList {
public:
    Rigidbody2DList() { m_Root.prev = m_Root.next = &m_Root; }
    ~Rigidbody2DList() { Clear(); }
    Rigidbody2DList(const Rigidbody2DList&) = delete;
    Rigidbody2DList& operator=(const Rigidbody2DList&) = delete;

    bool IsEmpty() const { return m_Root.next == &m_Root; }
    void PushFront(Rigidbody2DNode& node) { InsertAfter(m_Root, node); }
    void PushBack(Rigidbody2DNode& node) { InsertAfter(*m_Root.prev, node); }
    // Unlinks every node (their links become null).
    void Clear()
    {
        while (!IsEmpty())
            m_Root.next->Unlink();
    }
    const Rigidbody2DNode* End() const { return &m_Root; }
    Rigidbody2DNode* First() { return m_Root.next; }

private:
    static void InsertAfter(Rigidbody2DNode& where, Rigidbody2DNode& node)
    {
        node.Unlink();
        node.prev = &where;
        node.next = where.next;
        where.next->prev = &node;
        where.next = &node;
    }

    Rigidbody2DNode m_Root;
};
