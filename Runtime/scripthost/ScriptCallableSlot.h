#pragma once

#include <atomic>

#include "Runtime/scripthost/ScriptCallableRegistry.h"

// The slot through which one script-side method reaches its script-callable
// engine function: filled by name on first use, a direct call afterwards.
// Meant as a function-local static (constant-initialised, so no guard):
//
//   static ScriptCallableSlot slot("OrvaneEngine.Object::get_name()");
//
// Threads may fill it at the same time; each stores the same address, so no
// lock is taken, and the slot is read and written atomically. The typed form
// is ScriptCallable.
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
