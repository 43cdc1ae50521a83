/*
 * Turns a class and method name, or assembly, namespace and class names, into a script call with
 * the arguments gathered in `arguments`. The constructors chain: the names give a class, the class
 * gives a method, and a null at either step ends as a null method. The invoking methods go through
 * InvokeChecked into the base class's InvokeWithArguments, where exceptions are handled.
 */
#include "Runtime/scripthost/ScriptingInvocation.h"

#include <typeinfo>

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace {

ScriptMethod* AnyArityMethod(ScriptClass* klass, const char* name)
{
    // A parameter count of -1 takes the method whatever its arity, so the arguments are compared
    // with it only later, by ArgumentsMatch.
    return klass == nullptr ? nullptr : ScriptApi::FindMethod(klass, name, -1, 0);
}

// Through the script manager's class search; null without a script manager.
ScriptClass* FindClassForInvocation(const char* assemblyName, const char* nameSpace, const char* className)
{
    if (!HasManagerInSlot(kScriptingManagerSlot))
        return nullptr;
    return ScriptingManagerInstance().FindClass(assemblyName, nameSpace, className);
}

bool IsBoxedBool(ScriptObject* result)
{
    // Looked up on the first call and kept from then on.
    static ScriptClass* const booleanClass = ScriptRuntime::Get().ClassForCppType(typeid(bool));
    return result != nullptr && ScriptApi::ObjectClass(result) == booleanClass;
}

}  // namespace

ScriptingInvocation::ScriptingInvocation(ScriptClass* klass, const char* methodName)
    : ScriptingInvocationNoArgs(AnyArityMethod(klass, methodName))
{
}

ScriptingInvocation::ScriptingInvocation(const char* assemblyName, const char* nameSpace, const char* className,
                                         const char* methodName)
    : ScriptingInvocation(FindClassForInvocation(assemblyName, nameSpace, className), methodName)
{
}

ScriptObject* ScriptingInvocation::InvokeChecked(ScriptObject*& exceptionSlot)
{
    return InvokeWithArguments(arguments.Pointers(), exceptionSlot);
}

bool ScriptingInvocation::ArgumentsMatch()
{
    return method != nullptr && arguments.Count() == ScriptApi::MethodParamCount(method);
}

bool ScriptingInvocation::InvokeReturningBool(ScriptObject** exceptionSlot)
{
    ScriptObject* localSlot = nullptr;
    ScriptObject*& slot = exceptionSlot != nullptr ? *exceptionSlot : localSlot;
    ScriptObject* result = InvokeChecked(slot);
    // InvokeWithArguments clears the slot first, so a non-null slot means that this call raised.
    // The type check must precede Unbox, whose result is read as a bool.
    if (slot != nullptr || !IsBoxedBool(result))
        return false;
    return *static_cast<const bool*>(ScriptRuntime::Unbox(result));
}

ScriptObject* ScriptingInvocation::InvokeIfArgumentsMatch()
{
    if (!ArgumentsMatch())
        return nullptr;
    ScriptObject* exceptionSlot = nullptr;
    return InvokeChecked(exceptionSlot);
}

void ScriptingInvocation::TrimArgumentsToMethod()
{
    // With three arguments and a method that takes one, only the first argument stays.
    if (method != nullptr)
        arguments.TrimTo(ScriptApi::MethodParamCount(method));
}
