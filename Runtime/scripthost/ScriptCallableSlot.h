#pragma once

#include <atomic>

#include "Runtime/scripthost/ScriptCallableRegistry.h"

// The slot through which script-side methods reach one script-callable engine
// function: filled by name on first use, a direct call afterwards. Meant as a
// function-local static (constant-initialised, so no guard):
//
//   static ScriptCallableSlot slot("OrvaneEngine.Object::get_name()");
//
// A slot belongs to its lookup name (the engine call's signature), not to the
// member that declares it: the first slot of a name to be filled asks the
// registry and records the answer for the process; every later slot of the
// same name takes the recorded function without a registry lookup. So all
// members making one engine call call the same function, whatever is
// registered under its name afterwards, and nothing ever clears a slot.
//
// Threads may fill it at the same time; each stores the same address, so no
// lock is taken on the call path, and the slot is read and written
// atomically. The typed form is ScriptCallable.
class ScriptCallableSlot {
public:
    // `lookupName` must outlive the slot (a string literal).
    constexpr explicit ScriptCallableSlot(const char* lookupName) : m_LookupName(lookupName) {}
    ScriptCallableSlot(const ScriptCallableSlot&) = delete;
    ScriptCallableSlot& operator=(const ScriptCallableSlot&) = delete;

    // The function, resolved on first use. A name the registry does not know
    // raises "System"."MissingMethodException" carrying the lookup name (the
    // slot stays empty) instead of handing out a null address.
    ScriptCallableFunction Get()
    {
        ScriptCallableFunction function = m_Function.load(std::memory_order_acquire);
        return function != nullptr ? function : Resolve();
    }

private:
    ScriptCallableFunction Resolve();

    const char* m_LookupName;
    std::atomic<ScriptCallableFunction> m_Function{nullptr};
};

// The function recorded for a lookup name by the first slot of that name to
// be filled: looked up in the registry (ResolveScriptCallable) only when no
// slot recorded it yet. Null, and nothing recorded, when neither has it.
ScriptCallableFunction ResolveScriptCallableSignature(const char* lookupName);
