#include "ScriptRuntime/ScriptThread.h"

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptMethod.h"

void ScriptThread::EnterInvocation(const ScriptMethod& method, ScriptObject* target, void** args)
{
    std::lock_guard<std::mutex> lock(m_RootsMutex);
    ++m_Depth;
    m_Frames.push_back(&method);
    if (target != nullptr)
        m_Roots.push_back(target);
    const int32_t count = method.ParamCount();
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptType* type = method.ParamType(i);
        if (args[i] != nullptr && type != nullptr && type->Class()->IsReferenceType())
            m_Roots.push_back(static_cast<ScriptObject*>(args[i]));
    }
}

void ScriptThread::LeaveInvocation(ScriptObject* result)
{
    std::lock_guard<std::mutex> lock(m_RootsMutex);
    m_Frames.pop_back();
    if (--m_Depth == 0)
        m_Roots.clear();
    else if (result != nullptr)
        m_Roots.push_back(result);
}

void ScriptThread::NoteAllocation(ScriptObject* object)
{
    std::lock_guard<std::mutex> lock(m_RootsMutex);
    (m_Depth > 0 ? m_Roots : m_Fresh).push_back(object);
}

void ScriptThread::ForgetFreshAllocations()
{
    std::lock_guard<std::mutex> lock(m_RootsMutex);
    m_Fresh.clear();
}
