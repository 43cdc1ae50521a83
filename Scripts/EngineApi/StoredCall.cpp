/*
 * Turns a listener saved as data into one that can be called. IsUsable tests the saved target and
 * method name; BuildRuntimeCall then has the event resolve the method and picks the kind of call
 * from the mode. BuildRuntimeCall does not run IsUsable itself, so callers test that first, as
 * StoredCallGroup does.
 */
#include "Scripts/EngineApi/StoredCall.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/CallArguments.h"
#include "Scripts/EngineApi/DelegateCall.h"
#include "Scripts/EngineApi/FixedArgumentCall.h"
#include "Scripts/EngineApi/ObjectArgumentCall.h"
#include "Scripts/EngineApi/ScriptEventBase.h"

namespace OrvaneEngine {

// A call made in code starts with an empty argument record, switched on and in mode 0.
StoredCall::StoredCall() : m_Arguments(NewScriptObject<CallArguments>()) {}

bool StoredCall::IsUsable()
{
    // The null test on the name must stay ahead of the Length call it guards.
    return Object::op_Implicit(m_Target) && m_MethodName != nullptr && m_MethodName->Length() > 0;
}

CallBase* StoredCall::BuildRuntimeCall(ScriptEventBase* event)
{
    // A call that is off returns here, before the method is looked up.
    if (event == nullptr || m_CallState == 0)
        return nullptr;
    ScriptMethod* method = event->ResolveStoredCall(this);
    if (method == nullptr)
        return nullptr;
    // Modes 0 to 2 are handled first because they can do without an argument record.
    switch (m_Mode)
    {
    case 0:
        return event->MakeCallForEvent(m_Target, method);
    case 1:
        return DelegateCall<>::New(m_Target, method);
    case 2:
        return BuildObjectArgumentCall(m_Target, method, m_Arguments);
    default:
        break;
    }
    // The remaining modes read their value from the record, so this test has to come before the
    // second switch.
    if (m_Arguments == nullptr)
        return nullptr;
    switch (m_Mode)
    {
    case 3:
        return FixedArgumentCall<int32_t>::New(m_Target, method, m_Arguments->get_intValue());
    case 4:
        return FixedArgumentCall<float>::New(m_Target, method, m_Arguments->get_floatValue());
    case 5:
        return FixedArgumentCall<ScriptString*>::New(m_Target, method, m_Arguments->get_stringValue());
    case 6:
        return FixedArgumentCall<bool>::New(m_Target, method, m_Arguments->get_boolValue());
    default:
        return nullptr;
    }
}

CallBase* StoredCall::BuildObjectArgumentCall(Object* target, ScriptMethod* method, CallArguments* arguments)
{
    // A null record still gives a listener, with a null argument and the type resolved from a null
    // name.
    ScriptString* typeName = arguments == nullptr ? nullptr : arguments->get_objectTypeName();
    Object* argument = arguments == nullptr ? nullptr : arguments->get_objectValue();
    return ObjectArgumentCall::New(target, method, ScriptEventBase::ResolveObjectArgumentType(typeName), argument);
}

}  // namespace OrvaneEngine

namespace {
using OrvaneEngine::SerializeField;
using OrvaneEngine::Serialization::FormerlySerializedAsAttribute;
}  // namespace

ORVANE_SCRIPT_CLASS(OrvaneEngine::StoredCall, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    PRIVATE_FIELD(m_Target, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "instance")),
                    PRIVATE_FIELD(m_MethodName, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "methodName")),
                    PRIVATE_FIELD(m_Mode, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "mode")),
                    PRIVATE_FIELD(m_Arguments, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "arguments")),
                    PRIVATE_FIELD(m_CallState, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "m_Enabled"),
                                  ATTRIBUTE(FormerlySerializedAsAttribute, "enabled")),
                    METHOD(get_targetObject), METHOD(get_method), METHOD(get_callMode), METHOD(get_callArguments));
