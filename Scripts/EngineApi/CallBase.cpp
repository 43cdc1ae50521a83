/*
 * Calls one listener's delegate with an object array, after checking that array against the
 * listener's signature. Invoke picks the arguments, checks count and types, asks CanInvoke whether
 * there is anything to call, and only then turns the objects into raw argument slots. New fills in
 * the delegate, fixed arguments and signature that Invoke relies on.
 */
#include "Scripts/EngineApi/CallBase.h"

#include <string>

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace OrvaneEngine {

namespace {

// Callers count on this not returning: they go on to use the checked value with no return of their
// own.
[[noreturn]] void RaiseArgument(const std::string& message)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", "ArgumentException", message.c_str());
}

[[noreturn]] void RaiseNullReference()
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", "NullReferenceException",
                  "Object reference not set to an instance of an object");
}

}  // namespace

void CallBase::Invoke(Array<ScriptObject*>* arguments)
{
    // Fixed arguments replace the event's before any check, so they are checked in the same way.
    if (m_FixedArguments != nullptr)
        arguments = m_FixedArguments;
    const int32_t count = m_Signature.count;
    // Without parameters the array is never looked at, so a null one is fine here.
    if (count == 0)
    {
        if (CanInvoke(m_Delegate))
            m_Delegate->InvokeWith(nullptr);
        return;
    }
    if (arguments == nullptr)
        RaiseNullReference();
    if (arguments->Count() != count)
        RaiseArgument("Passed argument count does not match the listener's parameter count");
    // Types are checked before the target, so a wrong argument raises even when the listener would
    // be skipped.
    for (int32_t i = 0; i < count; ++i)
        CheckArgumentType((*arguments)[static_cast<uintptr_t>(i)], m_Signature.classes[i]);
    // A delegate with no target and no static callee is skipped silently.
    if (!CanInvoke(m_Delegate))
        return;
    // Holds every signature made by CallSignature::Of, which rejects more than kMaxParameters at
    // compile time.
    void* slots[CallSignature::kMaxParameters];
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptObject* argument = (*arguments)[static_cast<uintptr_t>(i)];
        // A reference type passes the object pointer itself, null included. A value type passes a
        // pointer to the data in its box, which a null does not have.
        if (!m_Signature.classes[i]->IsValueType())
            slots[i] = argument;
        else if (argument == nullptr)
            RaiseNullReference();
        else
            slots[i] = ScriptRuntime::Unbox(argument);
    }
    m_Delegate->InvokeWith(slots);
}

bool CallBase::Matches(ScriptObject* target, ScriptDelegate::Callee callee)
{
    // A null delegate just does not match here, whereas CanInvoke raises for it.
    return m_Delegate != nullptr && m_Delegate->get_Target() == target && m_Delegate->GetCallee() == callee;
}

bool CallBase::CanInvoke(ScriptDelegate* call)
{
    if (call == nullptr)
        RaiseNullReference();
    return call->get_Target() != nullptr || call->CallsStatic();
}

void CallBase::CheckArgumentType(ScriptObject* argument, ScriptClass* expected)
{
    // Null passes even for a value type; Invoke rejects that case when it fills the slots.
    if (argument == nullptr || argument->GetClass()->IsSubclassOf(expected))
        return;
    RaiseArgument("Passed argument of type " + argument->GetClass()->FullName() + " does not match the expected type " +
                  expected->FullName());
}

void CallBase::CheckTargetAndMethod(ScriptObject* target, ScriptMethod* method)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    // Checked first, so when both are null the error names the target.
    if (target == nullptr)
        runtime.Raise(runtime.CorlibImage(), "System", "ArgumentNullException",
                      "Value cannot be null.\nParameter name: target");
    if (method == nullptr)
        runtime.Raise(runtime.CorlibImage(), "System", "ArgumentNullException",
                      "Value cannot be null.\nParameter name: method");
}

CallBase* CallBase::New(ScriptClass* listenerClass, ScriptDelegate* call, const CallSignature& signature,
                        Array<ScriptObject*>* fixedArguments)
{
    auto* listener = static_cast<CallBase*>(ScriptRuntime::Get().NewObject(listenerClass));
    listener->m_Delegate = call;
    listener->m_FixedArguments = fixedArguments;
    listener->m_Signature = signature;
    return listener;
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::CallBase, System::Object, CLASS_FLAGS(kClassAbstract), PRIVATE_FIELD(m_Delegate),
                    PRIVATE_FIELD(m_FixedArguments));
