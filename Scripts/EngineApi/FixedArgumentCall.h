/*
 * Builds listeners whose argument is fixed at creation. New wraps target and method in an
 * EventAction<T> and passes it to CallBase::New together with a one-element array holding the
 * boxed argument.
 */
#pragma once

#include "ScriptRuntime/ScriptGenericClass.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/DelegateCall.h"

namespace OrvaneEngine {

struct FixedArgumentCallDefinition {
    static constexpr const char* kFullName = "OrvaneEngine.FixedArgumentCall`1";
};

// A listener of a stored call that passes its stored argument (boxed once,
// here) whatever the event passes.
template <class T>
class FixedArgumentCall : public DelegateCall<T> {
public:
    // Raises as DelegateCall<T>::New(target, method).
    static FixedArgumentCall* New(ScriptObject* target, ScriptMethod* method, T argument)
    {
        // Checked first, so a null target or method raises before anything is boxed or allocated.
        CallBase::CheckTargetAndMethod(target, method);
        ScriptRuntime& runtime = ScriptRuntime::Get();
        Array<ScriptObject*>* fixed = Array<ScriptObject*>::New(1);
        (*fixed)[0] = ScriptReflection::ToResult(runtime, argument);
        // Calls CallBase::New directly because DelegateCall<T>::New would create its own class and
        // has no place for the fixed array. The cast relies on the class passed here.
        return static_cast<FixedArgumentCall*>(CallBase::New(ScriptClassOf<FixedArgumentCall*>(),
                                                             EventAction<T>::New(target, method),
                                                             CallSignature::Of<T>(), fixed));
    }

    static ScriptClass* ScriptGenericClass(ScriptRuntime& runtime)
    {
        return GenericInstanceClassOf<FixedArgumentCall, FixedArgumentCallDefinition, DelegateCall<T>, T>(runtime);
    }
};

}  // namespace OrvaneEngine
