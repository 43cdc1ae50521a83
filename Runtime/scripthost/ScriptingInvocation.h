#pragma once

#include "Runtime/scripthost/ScriptCallArgs.h"
#include "Runtime/scripthost/ScriptingInvocationNoArgs.h"

class ScriptClass;

// A call from engine code into a script method with up to ten arguments,
// added to `arguments` in parameter order. Everything else is as for
// ScriptingInvocationNoArgs: exceptions are caught, recorded and logged.
// Look methods up by name only where the command is built off the hot path;
// hot callers build it from a cached method.
class ScriptingInvocation : public ScriptingInvocationNoArgs {
public:
    ScriptingInvocation() = default;
    explicit ScriptingInvocation(ScriptMethod* method) : ScriptingInvocationNoArgs(method) {}
    // The first method of that name of any arity, in the class or else up
    // its base classes; null class or no such method leave the method null.
    ScriptingInvocation(ScriptClass* klass, const char* methodName);
    // The class is found with the script manager's FindClass (core library
    // first, then the project's assemblies; the assembly name does not narrow
    // the search). A missing class, or no script manager, leaves the method null.
    ScriptingInvocation(const char* assemblyName, const char* nameSpace, const char* className,
                        const char* methodName);

    ScriptObject* InvokeChecked(ScriptObject*& exceptionSlot) override;
    // True exactly when the argument count equals the method's parameter
    // count (false without a method).
    bool ArgumentsMatch() override;

    // False when the call raised (or there is no method or no Boolean
    // result); otherwise the Boolean the method returned. With a slot given,
    // it receives the exception.
    bool InvokeReturningBool(ScriptObject** exceptionSlot = nullptr);
    // Null without calling when ArgumentsMatch says no.
    ScriptObject* InvokeIfArgumentsMatch();
    // Drops the arguments past the method's parameter count.
    void TrimArgumentsToMethod();

    ScriptCallArgs arguments;
};
