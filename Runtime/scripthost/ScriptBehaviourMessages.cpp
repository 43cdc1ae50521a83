// Calls by name (with one matched argument) and the delivery of internal
// messages to script components.
#include "Runtime/scripthost/ScriptBehaviour.h"

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/ClassRecord.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/physics/IPhysics.h"
#include "Runtime/physics/2d/ContactPair2D.h"
#include "Runtime/physics/IPhysics2D.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scripthost/LogScriptException.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptArgumentMatching.h"
#include "Runtime/scripthost/ScriptAssetCache.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingInvocation.h"
#include "Runtime/scripthost/ScriptingInvocationNoArgs.h"
#include "Runtime/scripthost/ScriptingManager.h"

namespace {

// ScriptApi::FindMethod flags.
constexpr int kInstanceMethodsOnly = 1;
constexpr int kParameterlessOnly = 4;
// With this count the name lookup does not filter by parameters, so InvokeWithArgument has to
// compare the count itself.
constexpr int kAnyParameterCount = -1;

// Logs two sentences as one error against the context object. For a method F of class C that needs
// 2 parameters and was given an argument, the text is "Failed to call function F of class C", a
// line break, then "Calling function F with 1 parameter but the function requires 2."
void ReportArgumentCountError(ScriptMethod* method, const CoreString& className, bool hasArgument, int required,
                              InstanceID context)
{
    const char* name = ScriptApi::MethodName(method);
    CoreString text = PrintfToString("Failed to call function %s of class %s\n", name, className.c_str());
    if (hasArgument)
        text += PrintfToString("Calling function %s with 1 parameter but the function requires %d.", name, required);
    else
        text += PrintfToString("Calling function %s with no parameters but the function requires %d.", name, required);
    ErrorString(text.c_str(), context);
}

// The script side's reflection call: SetupCoroutine.InvokeMember(target,
// method name, argument) converts the argument itself or raises.
ScriptObject* InvokeThroughScriptSide(ScriptObject* target, ScriptMethod* method, ScriptObject* argument,
                                      ScriptObject*& exceptionSlot)
{
    // Without the scripting manager or the helper method the call is dropped: the result is null
    // and the exception slot stays as the caller left it, so no error shows.
    if (!HasManagerInSlot(kScriptingManagerSlot))
        return nullptr;
    ScriptMethod* invokeMember = ScriptingManagerInstance().GetCommonClasses().setupCoroutineInvokeMember;
    if (invokeMember == nullptr)
        return nullptr;
    ScriptingInvocation invocation(invokeMember);
    // The exception travels back through the slot and InvokeAndStartCoroutine logs it, so the
    // invocation is told not to log it as well.
    invocation.logException = false;
    // The order of these three must follow InvokeMember's parameters: target, method name,
    // argument.
    invocation.arguments.AddObject(target);
    invocation.arguments.AddString(ScriptApi::MethodName(method));
    invocation.arguments.AddObject(argument);
    return invocation.InvokeChecked(exceptionSlot);
}

// A script-object payload must be an instance of the parameter's class.
bool ScriptObjectFitsParameter(ScriptMethod* method, ScriptObject* object, InstanceID context)
{
    ScriptType* parameterType = ScriptApi::MethodParamType(method, 0);
    ScriptClass* parameterClass = parameterType == nullptr ? nullptr : ScriptApi::TypeToClass(parameterType);
    // A null object fits whatever the parameter is, and a parameter whose class can't be
    // determined is not checked. Only a real mismatch between two known classes blocks the
    // message.
    if (object == nullptr || parameterClass == nullptr)
        return true;
    ScriptClass* objectClass = ScriptApi::ObjectClass(object);
    if (ScriptApi::ClassIsSubclassOf(objectClass, parameterClass))
        return true;
    ErrorString(PrintfToString("%s couldn't be called because the expected parameter %s doesn't match %s.",
                               ScriptApi::MethodName(method), ScriptApi::ClassName(parameterClass),
                               ScriptApi::ClassName(objectClass))
                    .c_str(),
                context);
    return false;
}

// Adds the script form of the payload; false when the message must not be
// delivered.
bool AddPayloadArgument(ScriptCallArgs& arguments, ScriptMethod* method, const MessagePayload& payload,
                        InstanceID context)
{
    // A method declared without parameters still receives the message, just without its payload.
    // Leaving here also avoids building a collision object that nobody would read, and keeps
    // parameter 0 from being queried where there is none.
    if (payload.type == kPayloadNone || ScriptApi::MethodParamCount(method) == 0)
        return true;
    switch (payload.type) {
    case kPayloadInt:
        arguments.AddInt(payload.value.intValue);
        return true;
    case kPayloadBool:
        // Bool payloads travel in the integer member of the value, so any non-zero integer arrives
        // as true.
        arguments.AddBool(payload.value.intValue != 0);
        return true;
    case kPayloadFloat:
        arguments.AddFloat(payload.value.floatValue);
        return true;
    case kPayloadScriptObject:
        if (!ScriptObjectFitsParameter(method, payload.scriptObject, context))
            return false;
        arguments.AddObject(payload.scriptObject);
        return true;
    case kPayloadCollision: {
        IPhysics* physics = PhysicsInterface();
        // With no physics module the argument is null but the message is still delivered, because
        // the method expects one argument and a missing one would fail the later match.
        arguments.AddObject(physics == nullptr ? nullptr : physics->CreateScriptCollision(payload.value.record));
        return true;
    }
    case kPayloadCollision2D: {
        IPhysics2D* physics2D = Physics2DInterface();
        const auto* pair = static_cast<const ContactPair2D*>(payload.value.record);
        // The pair serves both of its sides; the aSide flag tells the 2D module from which one the
        // script's collision object is to be made. A missing module or pair yields a null
        // argument, not a dropped message.
        arguments.AddObject(physics2D == nullptr || pair == nullptr
                                ? nullptr
                                : physics2D->MakeScriptCollision2D(*pair, pair->aSide != 0));
        return true;
    }
    default:
        // Every payload type not handled above is read as an engine object and passed as its
        // script wrapper, so a new type that stores something else needs its own case.
        arguments.AddObject(ObjectToScriptWrapper(payload.value.object));
        return true;
    }
}

// Plain-function adapter for the handler table. The unchecked cast relies on
// RegisterMessageHandlers installing it under the ScriptBehaviour class id.
void HandleMessage(Object* receiver, int32_t messageIndex, MessagePayload& payload)
{
    static_cast<ScriptBehaviour*>(receiver)->DispatchInternalMessage(messageIndex, payload);
}

bool WantsMessage(Object* receiver, int32_t messageIndex)
{
    return static_cast<ScriptBehaviour*>(receiver)->CanHandleMessage(messageIndex);
}

}  // namespace

// Gives null until the script object exists, even when the class is already known. Overloads are
// not told apart here, since the lookup takes a name and no parameter count.
ScriptMethod* ScriptBehaviour::FindMethod(const char* name) const
{
    ScriptClass* klass = GetScriptClass();
    if (!HasScriptObject() || klass == nullptr || name == nullptr)
        return nullptr;
    return ScriptApi::FindMethod(klass, name, kAnyParameterCount, kInstanceMethodsOnly);
}

// Picks one of three routes by parameter count: none calls directly, one tries a native match and
// then the script side, two or more is reported as an error. A null result can mean a failed call,
// an exception or a method that returned nothing; only the slot reveals the exception.
ScriptObject* ScriptBehaviour::InvokeWithArgument(ScriptMethod* method, ScriptObject* argument,
                                                  ScriptObject** exception)
{
    ScriptObject* localSlot = nullptr;
    // The slot aliases the caller's pointer when one is given, otherwise a local. It is cleared
    // before any early return, so a caller never mistakes an old exception for one from this call.
    ScriptObject*& slot = exception != nullptr ? *exception : localSlot;
    slot = nullptr;
    if (method == nullptr || !HasScriptObject())
        return nullptr;
    const int parameterCount = ScriptApi::MethodParamCount(method);
    ScriptingInvocation invocation(method);
    invocation.target = GetScriptObject();
    invocation.contextInstanceID = GetInstanceID();
    invocation.logException = false;
    // An argument supplied to a parameterless method is ignored without an error.
    if (parameterCount == 0)
        return invocation.InvokeChecked(slot);
    // Past this check the method takes exactly one parameter and an argument is present. A null
    // argument counts as none: for a one-parameter method it logs "with no parameters but the
    // function requires 1."
    if (argument == nullptr || parameterCount >= 2) {
        ReportArgumentCountError(method, ScriptClassName(), argument != nullptr, parameterCount, GetInstanceID());
        return nullptr;
    }
    if (AddMatchedArgument(invocation.arguments, method, argument))
        return invocation.InvokeChecked(slot);
    // Reached when the argument could not be matched natively; the script side then attempts the
    // conversion, and its exception lands in the same slot.
    return InvokeThroughScriptSide(GetScriptObject(), method, argument, slot);
}

// Null covers a raised exception, which is logged here, as well as a method that ran normally but
// did not return an enumerator.
CoroutineRecord* ScriptBehaviour::InvokeAndStartCoroutine(ScriptMethod* method, ScriptObject* argument)
{
    ScriptObject* exception = nullptr;
    ScriptObject* result = InvokeWithArgument(method, argument, &exception);
    if (exception != nullptr) {
        LogScriptException(exception, GetInstanceID());
        return nullptr;
    }
    return result == nullptr ? nullptr : StartCoroutineIfEnumerator(method, result);
}

CoroutineRecord* ScriptBehaviour::StartCoroutineIfEnumerator(ScriptMethod* method, ScriptObject* result)
{
    // The method's declared return type decides, not the object returned, so an ordinary result
    // object is never started as a coroutine.
    if (method == nullptr || result == nullptr || !ScriptApi::MethodReturnsEnumerator(method))
        return nullptr;
    return StartCoroutineFromEnumerator(result, method);
}

bool ScriptBehaviour::CallMethodByNameNoArgs(const char* name)
{
    ScriptClass* klass = GetScriptClass();
    if (!HasScriptObject() || klass == nullptr || name == nullptr)
        return false;
    ScriptMethod* method = ScriptApi::FindMethod(klass, name, kAnyParameterCount, kParameterlessOnly);
    if (method == nullptr)
        return false;
    ScriptingInvocationNoArgs invocation(method);
    // This lookup does not ask for instance methods only, unlike FindMethod, so a static method
    // can be found and must be invoked without a target.
    invocation.target = ScriptApi::MethodIsInstance(method) ? GetScriptObject() : nullptr;
    invocation.contextInstanceID = GetInstanceID();
    invocation.Invoke();
    return true;
}

// ---- Internal messages ----

void ScriptBehaviour::DispatchInternalMessage(int32_t messageIndex, MessagePayload& payload)
{
    // The method table holds the fixed methods first and the message methods after them, so
    // message 0 sits at index kFixedMethodCount. CanHandleMessage uses the same offset, and the
    // two must stay in step.
    ScriptMethod* method = MethodAt(ScriptAssetCache::kFixedMethodCount + messageIndex);
    if (!HasScriptObject() || method == nullptr)
        return;
    const MessageRegistry* registry = MessageRegistryInstance();
    // Disabled components still receive messages unless the message carries the skip option.
    // Without a registry the option can't be read and the message is delivered.
    if (!GetEnabled() && registry != nullptr &&
        (registry->GetMessage(messageIndex).options & kMessageSkipDisabledScripts) != 0)
        return;
    ScriptingInvocation invocation(method);
    invocation.target = GetScriptObject();
    invocation.contextInstanceID = GetInstanceID();
    if (!AddPayloadArgument(invocation.arguments, method, payload, GetInstanceID()))
        return;
    // A payload without a value for a method that takes one would hand the
    // method an argument that is not there.
    invocation.TrimArgumentsToMethod();
    if (!invocation.ArgumentsMatch())
        return;
    ScriptObject* exception = nullptr;
    ScriptObject* result = invocation.InvokeChecked(exception);
    // A message method that returns an enumerator runs on as a coroutine; after an exception the
    // result is not used.
    if (exception == nullptr && result != nullptr)
        StartCoroutineIfEnumerator(method, result);
}

// Answers only whether a method exists for the message. The enabled state is left to
// DispatchInternalMessage, so a message accepted here may still be skipped there.
bool ScriptBehaviour::CanHandleMessage(int32_t messageIndex) const
{
    return HasScriptObject() && MethodAt(ScriptAssetCache::kFixedMethodCount + messageIndex) != nullptr;
}

uint32_t ScriptBehaviour::GetMessageMask()
{
    if (!HasScriptObject() || m_ScriptCache == nullptr)
        return 0;
    return m_ScriptCache->GetMessageMask();
}

void ScriptBehaviour::RegisterMessageHandlers()
{
    // A stand-in class registered under the script component's id keeps its own handlers.
    const ClassRecord* record = Object::FindClassRecord(ClassIDs::ScriptBehaviour);
    // The factory's address identifies the class: only a record that produces ScriptBehaviour
    // itself gets these handlers, whose casts depend on that type.
    if (record == nullptr || record->factory != &ProduceObject<ScriptBehaviour>)
        return;
    RegisterGenericMessageHandler(ClassIDs::ScriptBehaviour, &HandleMessage, &WantsMessage);
}
