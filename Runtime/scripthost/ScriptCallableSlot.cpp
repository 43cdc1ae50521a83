/*
 * Turns a slot's lookup name into a function address on first use and records it in a process-wide
 * table shared by the slots. An empty slot calls Resolve, which asks the table, which in turn asks
 * the registry only for names it has not recorded.
 */
#include "Runtime/scripthost/ScriptCallableSlot.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "Runtime/scripthost/ScriptApi.h"

namespace {

// One entry per engine-call signature that a slot has been filled for. Only
// the first fill of each slot comes here; calls never take the lock.
class SignatureTable {
public:
    ScriptCallableFunction FindOrResolve(std::string_view lookupName)
    {
        // Held across the registry lookup too, so threads racing on one new name get the same
        // answer.
        std::lock_guard lock(m_Lock);
        auto found = m_Functions.find(lookupName);
        if (found != m_Functions.end())
            return found->second;
        const std::string name(lookupName);
        ScriptCallableFunction function = ResolveScriptCallable(name.c_str());
        // A miss is not recorded, so a name registered later can still be found.
        if (function != nullptr)
            m_Functions.emplace(name, function);
        return function;
    }

private:
    std::mutex m_Lock;
    std::map<std::string, ScriptCallableFunction, std::less<>> m_Functions;
};

SignatureTable& TheSignatureTable()
{
    static SignatureTable table;
    return table;
}

}  // namespace

ScriptCallableFunction ResolveScriptCallableSignature(const char* lookupName)
{
    if (lookupName == nullptr)
        return nullptr;
    return TheSignatureTable().FindOrResolve(lookupName);
}

ScriptCallableFunction ScriptCallableSlot::Resolve()
{
    ScriptCallableFunction function = ResolveScriptCallableSignature(m_LookupName);
    if (function == nullptr)
        ScriptApi::RaiseException("System", "MissingMethodException", "%s", m_LookupName);
    // Pairs with the acquire load in Get.
    m_Function.store(function, std::memory_order_release);
    return function;
}
