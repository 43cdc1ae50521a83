#pragma once

// A link of an intrusive circular list. An element outside any list points
// at itself; a list is headed by an element that belongs to no object.
// Unlinking on destruction keeps the list whole when an element goes away
// first, and a head that goes away first leaves its elements unlinked.
class ListElement {
public:
    ListElement() = default;
    ListElement(const ListElement&) = delete;
    ListElement& operator=(const ListElement&) = delete;
    ~ListElement() { RemoveFromList(); }

    bool IsInList() const { return m_Next != this; }
    // Links `element` right after this one (taking it out of its old list).
    void InsertAfter(ListElement& element);
    void RemoveFromList();
    // Unlinks every other element of this element's list.
    void UnlinkAll();

    ListElement* GetNext() const { return m_Next; }
    ListElement* GetPrev() const { return m_Prev; }

private:
    ListElement* m_Prev = this;
    ListElement* m_Next = this;
};
