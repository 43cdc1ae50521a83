#include "Runtime/scripthost/ScriptCallableSlot.h"

#include "Runtime/scripthost/ScriptApi.h"

ScriptCallableFunction ScriptCallableSlot::Resolve()
{
    ScriptCallableFunction function = ResolveScriptCallable(m_LookupName);
    if (function == nullptr)
        ScriptApi::RaiseException("System", "MissingMethodException", "%s", m_LookupName);
    m_Function.store(function, std::memory_order_release);
    return function;
}
