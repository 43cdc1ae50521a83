/*
 * Keeps one process-wide, lock-guarded map from published names to native function addresses.
 * RegisterScriptCallable writes to it, and ResolveScriptCallable reads it, trying first the whole
 * name and then the part before the parameter list. A name looked up before its registration has
 * run is simply not found, so registration has to come first.
 */
#include "Runtime/scripthost/ScriptCallableRegistry.h"

#include <functional>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string_view>
#include <utility>

#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"

namespace {

// Ordered by byte-wise comparison of the names.
using FunctionMap = std::map<CoreString, ScriptCallableFunction, std::less<>,
                             LabelAllocator<std::pair<const CoreString, ScriptCallableFunction>>>;

// Filled before any script runs and only read afterwards; the lock keeps a
// lookup from another thread safe should registration ever overlap it.
class Registry {
public:
    Registry() : m_Functions(LabelAllocator<FunctionMap::value_type>(MemoryLabel::ScriptingNativeRuntime)) {}

    void Enter(std::string_view name, ScriptCallableFunction function)
    {
        std::unique_lock lock(m_Lock);
        auto found = m_Functions.find(name);
        if (found != m_Functions.end())
            found->second = function;
        else
            m_Functions.emplace(CoreString(name.data(), name.size()), function);
    }

    ScriptCallableFunction Find(std::string_view name) const
    {
        std::shared_lock lock(m_Lock);
        // The transparent comparator lets find take the view as it is, without first making a
        // CoreString key.
        auto found = m_Functions.find(name);
        return found == m_Functions.end() ? nullptr : found->second;
    }

private:
    mutable std::shared_mutex m_Lock;
    FunctionMap m_Functions;
};

Registry& TheRegistry()
{
    // Built on the first call, so registration code that runs during static initialisation still
    // finds a constructed map.
    static Registry registry;
    return registry;
}

}  // namespace

void RegisterScriptCallable(const char* name, ScriptCallableFunction function)
{
    TheRegistry().Enter(name, function);
}

void RegisterAllScriptCallables() { ScriptCallableRegistration::RunAll(); }

void RegisterScriptCallablesWithModules()
{
    // Module callbacks run second, so a module that registers a name already listed replaces the
    // earlier function.
    RegisterAllScriptCallables();
    RunModuleScriptBindingRegistrations();
}

ScriptCallableFunction ResolveScriptCallable(const char* lookupName)
{
    if (lookupName == nullptr)
        return nullptr;
    const std::string_view name(lookupName);
    // An entry registered with its parameter list wins over the bare name.
    if (ScriptCallableFunction function = TheRegistry().Find(name))
        return function;
    const size_t paren = name.find('(');
    if (paren == std::string_view::npos)
        return nullptr;
    // "OrvaneEngine.Object::get_name()" is retried as "OrvaneEngine.Object::get_name".
    return TheRegistry().Find(name.substr(0, paren));
}
