/*
 * Runs a script method on the process runtime and turns a raised exception into a null result plus
 * a stored and, if wanted, logged exception. InvokeNoArgsLogged takes the same path without a
 * command object, and returns the exception instead of the result.
 */
#include "Runtime/scripthost/ScriptingInvocationNoArgs.h"

#include "Runtime/scripthost/LogScriptException.h"
#include "ScriptRuntime/ScriptRuntime.h"

ScriptObject* ScriptingInvocationNoArgs::InvokeChecked(ScriptObject*& exceptionSlot)
{
    return InvokeWithArguments(nullptr, exceptionSlot);
}

bool ScriptingInvocationNoArgs::ArgumentsMatch() { return true; }

ScriptObject* ScriptingInvocationNoArgs::InvokeWithArguments(void** arguments, ScriptObject*& exceptionSlot)
{
    // Cleared before the method check, so a reused slot does not report an earlier exception even
    // when nothing is called.
    exceptionSlot = nullptr;
    if (method == nullptr)
        return nullptr;
    ScriptObject* result = ScriptRuntime::InvokeOnProcessRuntime(method, target, arguments, &exceptionSlot);
    if (exceptionSlot == nullptr)
        return result;
    exception = exceptionSlot;
    if (logException)
        LogScriptException(exceptionSlot, contextInstanceID);
    return nullptr;
}

ScriptObject* InvokeNoArgsLogged(ScriptMethod* method, ScriptObject* target, InstanceID contextInstanceID)
{
    if (method == nullptr)
        return nullptr;
    ScriptObject* exception = nullptr;
    ScriptRuntime::InvokeNoArgsOnProcessRuntime(method, target, &exception);
    if (exception != nullptr)
        LogScriptException(exception, contextInstanceID);
    return exception;
}
