#pragma once

#include <cstddef>
#include <type_traits>

#include "ScriptRuntime/ScriptGenericClass.h"
#include "Scripts/EngineApi/DelegateCall.h"
#include "Scripts/EngineApi/EventAction.h"
#include "Scripts/EngineApi/ScriptEventBase.h"

namespace OrvaneEngine {

template <size_t N>
struct ScriptEventDefinition {
    static constexpr const char* kFullName = N == 1   ? "OrvaneEngine.ScriptEvent`1"
                                             : N == 2 ? "OrvaneEngine.ScriptEvent`2"
                                             : N == 3 ? "OrvaneEngine.ScriptEvent`3"
                                                      : "OrvaneEngine.ScriptEvent`4";
};

// A script event: ScriptEvent<> without arguments (the class
// "OrvaneEngine.ScriptEvent", whose listeners are its stored calls only) and
// ScriptEvent<T0> to ScriptEvent<T0, T1, T2, T3> with one to four. A
// component serializes an event through a class of its own derived from one
// (generic classes are not serialized as fields):
//
//   class SpeedChanged : public OrvaneEngine::ScriptEvent<float> {};
//   ORVANE_SCRIPT_CLASS(Racing::SpeedChanged, OrvaneEngine::ScriptEvent<float>,
//                       CLASS_ATTRIBUTE(System::SerializableAttribute));
template <class... T>
class ScriptEvent : public ScriptEventBase {
public:
    ScriptEvent() : ScriptEventBase(CallSignature::Of<T...>(), &DelegateCall<T...>::NewForMethod) {}

    // Adds the delegate as a run-time listener (once per call: a delegate
    // added twice runs twice). A null delegate raises "System"."ArgumentNullException".
    void AddListener(EventAction<T...>* call)
        requires(sizeof...(T) > 0)
    {
        if (call == nullptr)
        {
            ScriptRuntime& runtime = ScriptRuntime::Get();
            runtime.Raise(runtime.CorlibImage(), "System", "ArgumentNullException",
                          "Value cannot be null.\nParameter name: call");
        }
        AddListenerCall(DelegateCall<T...>::New(call));
    }

    // Removes every run-time listener calling what the delegate calls (the
    // same target and method); nothing for null.
    void RemoveListener(EventAction<T...>* call)
        requires(sizeof...(T) > 0)
    {
        if (call != nullptr)
            RemoveListenerCalls(call->get_Target(), call->GetCallee());
    }

    // Calls the listeners with the arguments (held in the event's reused
    // argument array). Exceptions of listeners propagate.
    void Invoke(T... arguments)
    {
        int32_t index = 0;
        (Store<T>(index++, arguments), ...);
        InvokeWithArguments(Arguments());
    }

    static ScriptClass* ScriptGenericClass(ScriptRuntime& runtime)
    {
        if constexpr (sizeof...(T) == 0)
            return runtime.ClassForCppType(typeid(ScriptEvent));
        else
            return GenericInstanceClassOf<ScriptEvent, ScriptEventDefinition<sizeof...(T)>, ScriptEventBase, T...>(
                runtime);
    }

private:
    template <class A>
    void Store(int32_t index, A& argument)
    {
        if constexpr (ScriptReflection::IsScriptObjectPointer<A>)
            SetArgument(index, argument);
        else
            SetArgumentValue(index, ScriptClassOf<A>(), &argument, sizeof(A));
    }
};

}  // namespace OrvaneEngine
