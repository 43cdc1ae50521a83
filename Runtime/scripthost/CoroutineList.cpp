/*
 * Appends to and empties the intrusive list; each removal is left to CoroutineRecord::Unlink.
 */
#include "Runtime/scripthost/CoroutineList.h"

#include "Runtime/scripthost/CoroutineRecord.h"

CoroutineList::~CoroutineList() { Clear(); }

void CoroutineList::PushBack(CoroutineRecord& record)
{
    record.Unlink();
    record.m_List = this;
    record.m_Previous = m_Last;
    record.m_Next = nullptr;
    if (m_Last != nullptr)
        m_Last->m_Next = &record;
    else
        m_First = &record;
    m_Last = &record;
}

void CoroutineList::Clear()
{
    // Unlink moves m_First on to the next record, which ends the loop.
    while (m_First != nullptr)
        m_First->Unlink();
}
