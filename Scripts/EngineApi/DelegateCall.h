#pragma once

#include <cstddef>

#include "ScriptRuntime/ScriptGenericClass.h"
#include "Scripts/EngineApi/CallBase.h"
#include "Scripts/EngineApi/EventAction.h"

namespace OrvaneEngine {

template <size_t N>
struct DelegateCallDefinition {
    static constexpr const char* kFullName = N == 1   ? "OrvaneEngine.DelegateCall`1"
                                             : N == 2 ? "OrvaneEngine.DelegateCall`2"
                                             : N == 3 ? "OrvaneEngine.DelegateCall`3"
                                                      : "OrvaneEngine.DelegateCall`4";
};

// A listener calling an EventAction<T...>: DelegateCall<> (the class
// "OrvaneEngine.DelegateCall") ignores the event's arguments, DelegateCall<T0>
// to DelegateCall<T0, T1, T2, T3> check and pass them.
template <class... T>
class DelegateCall : public CallBase {
public:
    // A listener calling the method on the target, through a new delegate.
    // Raises "System"."ArgumentNullException" for a null target or method and
    // "System"."ArgumentException" when the method does not take (T...).
    static DelegateCall* New(ScriptObject* target, ScriptMethod* method)
    {
        CheckTargetAndMethod(target, method);
        return New(EventAction<T...>::New(target, method));
    }

    // A listener calling the delegate.
    static DelegateCall* New(EventAction<T...>* call)
    {
        return static_cast<DelegateCall*>(CallBase::New(ScriptClassOf<DelegateCall*>(), call, CallSignature::Of<T...>()));
    }

    // New(target, method) as a plain function, for the event that makes these.
    static CallBase* NewForMethod(ScriptObject* target, ScriptMethod* method) { return New(target, method); }

    static ScriptClass* ScriptGenericClass(ScriptRuntime& runtime)
    {
        if constexpr (sizeof...(T) == 0)
            return runtime.ClassForCppType(typeid(DelegateCall));
        else
            return GenericInstanceClassOf<DelegateCall, DelegateCallDefinition<sizeof...(T)>, CallBase, T...>(runtime);
    }
};

}  // namespace OrvaneEngine
