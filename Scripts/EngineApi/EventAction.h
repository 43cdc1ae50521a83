#pragma once

#include <cstddef>

#include "ScriptRuntime/ScriptDelegateType.h"
#include "ScriptRuntime/ScriptGenericClass.h"

namespace OrvaneEngine {

// The open definitions of the generic listener delegate types.
template <size_t N>
struct EventActionDefinition {
    static constexpr const char* kFullName = N == 1   ? "OrvaneEngine.EventAction`1"
                                             : N == 2 ? "OrvaneEngine.EventAction`2"
                                             : N == 3 ? "OrvaneEngine.EventAction`3"
                                                      : "OrvaneEngine.EventAction`4";
};

// The delegate type of script event listeners: EventAction<> without
// arguments (the class "OrvaneEngine.EventAction"), EventAction<T0> to
// EventAction<T0, T1, T2, T3> with one to four.
template <class... T>
class EventAction : public DelegateType<EventAction<T...>, T...> {
    static_assert(sizeof...(T) <= 4, "listeners take at most four arguments");

public:
    static ScriptClass* ScriptGenericClass(ScriptRuntime& runtime)
    {
        if constexpr (sizeof...(T) == 0)
            return runtime.ClassForCppType(typeid(EventAction));
        else
            return GenericInstanceClassOf<EventAction, EventActionDefinition<sizeof...(T)>,
                                          System::MulticastDelegate, T...>(runtime);
    }
};

}  // namespace OrvaneEngine
