#pragma once

#include "Runtime/core/objects/InstanceID.h"

class ScriptMethod;
class ScriptObject;

// A call from engine code into a script method without arguments. Build it
// on the stack with the method (or set it later), set the target (null for
// a static method), the engine object the call is made for and whether an
// escaping exception is logged, then invoke it.
//
// A script exception never leaves the call: it lands in the exception slot
// and in `exception`, is logged with LogScriptException unless
// `logException` is off, and the call yields null. A null method calls
// nothing and yields null. The calling thread must be attached to the
// script runtime. Reusable: `exception` is overwritten only by a call that
// raises, so a caller reusing the object clears it.
class ScriptingInvocationNoArgs {
public:
    ScriptingInvocationNoArgs() = default;
    explicit ScriptingInvocationNoArgs(ScriptMethod* method) : method(method) {}
    virtual ~ScriptingInvocationNoArgs() = default;

    // Calls the method; `exceptionSlot` receives the raised exception or null.
    // Returns the method's result (boxed for value types, null for void).
    virtual ScriptObject* InvokeChecked(ScriptObject*& exceptionSlot);
    // Always true: there are no arguments to check.
    virtual bool ArgumentsMatch();
    // InvokeChecked with a slot of its own.
    ScriptObject* Invoke()
    {
        ScriptObject* exceptionSlot = nullptr;
        return InvokeChecked(exceptionSlot);
    }

    ScriptMethod* method = nullptr;
    ScriptObject* target = nullptr;
    // The engine object named in the log entry of an escaping exception.
    InstanceID contextInstanceID = 0;
    bool logException = true;
    // The exception raised by the last call that raised.
    ScriptObject* exception = nullptr;

protected:
    ScriptObject* InvokeWithArguments(void** arguments, ScriptObject*& exceptionSlot);
};

// What Invoke does for a command with logging on, without building one: for
// the per-frame calls of script components. Returns the raised exception
// (already logged with the context object), or null.
ScriptObject* InvokeNoArgsLogged(ScriptMethod* method, ScriptObject* target, InstanceID contextInstanceID);
