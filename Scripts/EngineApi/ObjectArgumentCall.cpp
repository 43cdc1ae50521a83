/*
 * Builds a listener for a parameter class known only at run time: it checks the method against
 * that class, closes EventAction over it, makes a delegate, and hands delegate, signature and
 * fixed argument to CallBase.
 */
#include "Scripts/EngineApi/ObjectArgumentCall.h"

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "ScriptRuntime/ScriptGenericClass.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/EventAction.h"

namespace OrvaneEngine {

ObjectArgumentCall* ObjectArgumentCall::New(ScriptObject* target, ScriptMethod* method, ScriptClass* argumentClass,
                                            Object* argument)
{
    CheckTargetAndMethod(target, method);
    // Tested after the target and method, so those are checked even when the class leads to a null
    // result.
    if (argumentClass == nullptr || argumentClass->IsValueType())
        return nullptr;
    ScriptClass* const parameters[] = {argumentClass};
    if (!ScriptDelegateSupport::ParametersFit(method, parameters, 1))
        ScriptDelegateSupport::RaiseSignatureMismatch();
    // EventAction<T> closed over the class found at run time (all its
    // instances share one layout).
    ScriptRuntime& runtime = ScriptRuntime::Get();
    // ScriptObject* stands in for T in the description; the class list carries the real parameter
    // class.
    ScriptClass* delegateClass = runtime.GenericInstanceClass(
        typeid(EventActionDefinition<1>), {argumentClass},
        &ScriptReflection::DescribeGenericInstance<EventAction<ScriptObject*>, EventActionDefinition<1>,
                                                   System::MulticastDelegate>);
    ScriptDelegate* call = ScriptDelegate::NewForMethod(delegateClass, target, method);
    Array<ScriptObject*>* fixed = Array<ScriptObject*>::New(1);
    // An unsuitable argument is not an error: the slot is simply not filled, and the method
    // receives null.
    if (argument != nullptr && argument->GetClass()->IsSubclassOf(argumentClass))
        (*fixed)[0] = argument;
    CallSignature signature;
    signature.count = 1;
    signature.classes[0] = argumentClass;
    return static_cast<ObjectArgumentCall*>(CallBase::New(ScriptClassOf<ObjectArgumentCall*>(), call, signature, fixed));
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::ObjectArgumentCall, OrvaneEngine::CallBase, CLASS_FLAGS(kClassSealed));
