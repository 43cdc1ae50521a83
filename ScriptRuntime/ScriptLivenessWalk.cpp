/*
 * Walks object references from static fields or a given root with an explicit pending stack
 * instead of recursion. Push marks and queues an object, Walk drains the queue and buffers the
 * matches, and Flush hands them to the callback. Marks last across several From calls until
 * Finish, so roots can be combined without repeats.
 */
#include "ScriptRuntime/ScriptLivenessWalk.h"

#include "ScriptRuntime/ScriptRuntime.h"

ScriptLivenessWalk::ScriptLivenessWalk(ScriptRuntime& runtime, ScriptClass* filter, int capacity,
                                       ReportFunction report, void* userData)
    : m_Runtime(runtime),
      m_Filter(filter),
      m_Capacity(static_cast<size_t>(capacity < 1000 ? 1000 : capacity)),
      m_Report(report),
      m_UserData(userData)
{
    m_Runtime.Heap().WorldLock().Lock();
    m_Batch.reserve(m_Capacity);
}

void ScriptLivenessWalk::Push(ScriptObject* object)
{
    // Marking on push rather than on pop keeps shared objects and cycles from being queued twice.
    if (object == nullptr || m_Runtime.Heap().TestAndSetWalkMark(object))
        return;
    m_Visited.push_back(object);
    m_Pending.push_back(object);
}

void ScriptLivenessWalk::Walk()
{
    while (!m_Pending.empty())
    {
        ScriptObject* object = m_Pending.back();
        m_Pending.pop_back();
        if (m_Filter == nullptr || object->GetClass()->IsSubclassOf(m_Filter))
        {
            m_Batch.push_back(object);
            if (m_Batch.size() >= m_Capacity)
                Flush();
        }
        // References are followed even from objects the filter rejects, since a match may lie
        // behind them.
        ScriptHeap::ForEachReferenceSlot(object, [this](ScriptObject** slot) { Push(*slot); });
    }
    Flush();
}

void ScriptLivenessWalk::Flush()
{
    if (!m_Batch.empty() && m_Report != nullptr)
        m_Report(m_Batch.data(), static_cast<int>(m_Batch.size()), m_UserData);
    m_Batch.clear();
}

void ScriptLivenessWalk::FromStatics()
{
    m_Runtime.ForEachStaticReference(true, [this](ScriptObject* object) { Push(object); });
    Walk();
}

void ScriptLivenessWalk::FromRoot(ScriptObject* root)
{
    Push(root);
    Walk();
}

void ScriptLivenessWalk::Finish()
{
    if (m_Finished)
        return;
    m_Finished = true;
    Flush();
    for (ScriptObject* object : m_Visited)
        m_Runtime.Heap().ClearWalkMark(object);
    m_Visited.clear();
    m_Runtime.Heap().WorldLock().Unlock();
}
