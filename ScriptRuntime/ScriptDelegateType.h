#pragma once

// Declaring a delegate type: a class deriving from DelegateType<Self, A...>
// for the signature void(A...), registered with System.MulticastDelegate as
// its base:
//
//   class LapHandler : public DelegateType<LapHandler, int32_t, float> {};
//   ORVANE_SCRIPT_CLASS(Racing::LapHandler, System::MulticastDelegate);
//
// Generic delegate types give ScriptGenericClass instead (ScriptGenericClass.h).
// Parameters are script object pointers or value types.

#include <cstddef>
#include <type_traits>
#include <utility>

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptDelegate.h"
#include "ScriptRuntime/ScriptMethod.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace ScriptDelegateSupport {

// The slot of one argument in the invocation convention: the object itself,
// or the address of the value.
template <class A>
void* ArgumentSlot(A& argument)
{
    if constexpr (ScriptReflection::IsScriptObjectPointer<A>)
        return const_cast<void*>(static_cast<const void*>(argument));
    else
        return const_cast<void*>(static_cast<const void*>(&argument));
}

// Whether the method takes exactly these parameters; a reference parameter
// may be of a base class of the delegate's parameter.
bool ParametersFit(ScriptMethod* method, ScriptClass* const* parameters, size_t count);

// Raises "System"."ArgumentException": the method does not fit the delegate type.
[[noreturn]] void RaiseSignatureMismatch();

}  // namespace ScriptDelegateSupport

template <class Self, class... A>
class DelegateType : public System::MulticastDelegate {
public:
    using Handler = void (*)(A...);

    // A delegate calling the plain function (a static handler).
    static Self* New(Handler handler)
    {
        return static_cast<Self*>(ScriptDelegate::NewForFunction(
            ScriptClassOf<Self*>(), reinterpret_cast<Function>(handler), &CallFunction));
    }

    // A delegate calling the reflected method on the target (null for a static
    // method). Raises "System"."ArgumentException" when the method does not
    // take exactly the delegate's parameters (see ScriptDelegate::NewForMethod
    // for the other checks).
    static Self* New(ScriptObject* target, ScriptMethod* method)
    {
        ScriptClass* const parameters[] = {ScriptClassOf<A>()..., nullptr};
        if (method != nullptr && !ScriptDelegateSupport::ParametersFit(method, parameters, sizeof...(A)))
            ScriptDelegateSupport::RaiseSignatureMismatch();
        return static_cast<Self*>(ScriptDelegate::NewForMethod(ScriptClassOf<Self*>(), target, method));
    }

    // Calls the invocation list in order; an exception propagates.
    void Invoke(A... arguments)
    {
        void* slots[] = {ScriptDelegateSupport::ArgumentSlot<A>(arguments)..., nullptr};
        InvokeWith(slots);
    }

private:
    static void CallFunction(Function function, void** args)
    {
        CallWith(reinterpret_cast<Handler>(function), args, std::index_sequence_for<A...>{});
    }

    template <size_t... I>
    static void CallWith(Handler handler, [[maybe_unused]] void** args, std::index_sequence<I...>)
    {
        handler(ScriptReflection::FromArg<A>(args[I])...);
    }
};
