/*
 * Splices links in and out of a circular list by rewiring neighbours, so no step needs a null
 * check.
 */
#include "Runtime/devices/ListElement.h"

void ListElement::InsertAfter(ListElement& element)
{
    // Must come first: if element is already m_Next, this moves m_Next on before it is read below.
    element.RemoveFromList();
    element.m_Prev = this;
    element.m_Next = m_Next;
    m_Next->m_Prev = &element;
    m_Next = &element;
}

void ListElement::RemoveFromList()
{
    m_Prev->m_Next = m_Next;
    m_Next->m_Prev = m_Prev;
    m_Prev = this;
    m_Next = this;
}

void ListElement::UnlinkAll()
{
    while (IsInList())
        m_Next->RemoveFromList();
}
