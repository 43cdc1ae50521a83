#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptString.h"

namespace OrvaneEngine {

// Calls of script methods by name that the engine leaves to the script side:
// the engine finds these static methods by name at scripting
// start-up, and calls InvokeMember when it cannot hand a message's or a
// coroutine start's argument to the method itself.
//
// The method is looked up by name on the class and then on each base class,
// public and non-public alike (instance methods for InvokeMember, static ones
// for InvokeStatic): a null variable picks the first one without parameters,
// any other value the first one with one parameter that accepts it (a
// reference of its class or a subclass, the boxed value of its value type, a
// primitive number that widens to it). No such method raises
// "System"."MissingMethodException"; what the method raises passes on.
class SetupCoroutine : public ScriptObject {
public:
    // On the runtime class of behaviour; null raises
    // "System"."NullReferenceException". Returns the method's result (value
    // types boxed, null for none).
    static ScriptObject* InvokeMember(ScriptObject* behaviour, ScriptString* name, ScriptObject* variable);
    // A static method of klass; a null class raises as a null behaviour does.
    static ScriptObject* InvokeStatic(System::Type* klass, ScriptString* name, ScriptObject* variable);
};

}  // namespace OrvaneEngine
