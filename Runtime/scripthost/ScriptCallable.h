#pragma once

#include <utility>

#include "Runtime/scripthost/ScriptCallableSlot.h"

template <class Signature>
class ScriptCallable;

// A script-side method's typed way to its script-callable engine function,
// resolved by its lookup name once and called directly afterwards. Used as a
// function-local static inside the script API method (methods compiled from
// it share the slot):
//
//   ScriptString* Object::get_name()
//   {
//       static ScriptCallable<ScriptString*(Object*)> call("OrvaneEngine.Object::get_name()");
//       return call(this);
//   }
//
// The signature must be the one the engine function was registered with.
template <class Result, class... Args>
class ScriptCallable<Result(Args...)> {
public:
    constexpr explicit ScriptCallable(const char* lookupName) : m_Slot(lookupName) {}

    Result operator()(Args... args)
    {
        return reinterpret_cast<Result (*)(Args...)>(m_Slot.Get())(std::forward<Args>(args)...);
    }

private:
    ScriptCallableSlot m_Slot;
};
