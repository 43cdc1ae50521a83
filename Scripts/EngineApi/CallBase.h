#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptDelegate.h"
#include "ScriptRuntime/ScriptReflection.h"

class ScriptClass;
class ScriptMethod;

namespace OrvaneEngine {

// The parameter classes of a listener or event (at most four).
struct CallSignature {
    static constexpr int32_t kMaxParameters = 4;
    int32_t count = 0;
    ScriptClass* classes[kMaxParameters] = {};

    template <class... T>
    static CallSignature Of()
    {
        static_assert(sizeof...(T) <= kMaxParameters, "listeners take at most four arguments");
        return CallSignature{static_cast<int32_t>(sizeof...(T)), {ScriptClassOf<T>()...}};
    }
};

// One listener of a script event: a delegate and the classes of the
// arguments it takes. A listener without parameters ignores the event's
// arguments; one with parameters checks them (count, then each type) before
// its delegate is called, and a listener with a fixed argument passes its own
// instead of the event's. The listener classes (DelegateCall, DelegateCall<T...>,
// FixedArgumentCall<T>, ObjectArgumentCall) only make listeners.
class CallBase : public ScriptObject {
public:
    // Calls the listener with the event's argument array. Raises
    // "System"."ArgumentException" when the count or a type does not match,
    // "System"."NullReferenceException" for a null value-type argument or a
    // null array; exceptions of the delegate propagate.
    void Invoke(Array<ScriptObject*>* arguments);
    // The delegate's (last) target is the object and it calls the callee.
    bool Matches(ScriptObject* target, ScriptDelegate::Callee callee);

    // True when the delegate has a target, or calls a static method or a plain
    // function. A null delegate raises "System"."NullReferenceException".
    static bool CanInvoke(ScriptDelegate* call);
    // Passes for null and for an object of the class (or derived from it);
    // raises "System"."ArgumentException" naming both types otherwise.
    static void CheckArgumentType(ScriptObject* argument, ScriptClass* expected);
    template <class T>
    static void CheckArgumentType(ScriptObject* argument)
    {
        CheckArgumentType(argument, ScriptClassOf<T>());
    }

protected:
    // What every listener made for (target, method) checks first: raises
    // "System"."ArgumentNullException" naming the null one.
    static void CheckTargetAndMethod(ScriptObject* target, ScriptMethod* method);
    // A new listener of the class calling the delegate with the signature's
    // arguments (fixed ones when given).
    static CallBase* New(ScriptClass* listenerClass, ScriptDelegate* call, const CallSignature& signature,
                         Array<ScriptObject*>* fixedArguments = nullptr);

private:
    ORVANE_SCRIPT_ACCESS;

    ScriptDelegate* m_Delegate = nullptr;
    Array<ScriptObject*>* m_FixedArguments = nullptr;
    CallSignature m_Signature;
};

}  // namespace OrvaneEngine
