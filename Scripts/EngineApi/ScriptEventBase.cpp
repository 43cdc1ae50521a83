/*
 * Provides the argument-type-independent half of script events: it keeps the listeners, the stored
 * calls set up in serialized data and a reusable argument array. Deserializing marks the stored
 * calls dirty, and the next invocation rebuilds them into the call list before running it. To
 * rebuild, a stored call's method name, target and mode are resolved to a script method whose
 * parameters match exactly. The ScriptEvent template supplies the signature and the call factory
 * in its constructor, fills the argument slots and then calls InvokeWithArguments.
 */
#include "Scripts/EngineApi/ScriptEventBase.h"

#include <cstring>
#include <string>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptImage.h"
#include "ScriptRuntime/ScriptMethod.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/CallArguments.h"
#include "Scripts/EngineApi/CallList.h"
#include "Scripts/EngineApi/ISerializationCallbackReceiver.h"
#include "Scripts/EngineApi/ScriptEvent.h"
#include "Scripts/EngineApi/StoredCall.h"
#include "Scripts/EngineApi/StoredCallGroup.h"

namespace OrvaneEngine {

namespace {

// Methods of the core library and of the engine's script assembly are never
// reached from stored calls: only game script classes are.
bool DeclaresCallableMethods(const ScriptRuntime& runtime, const ScriptClass* klass)
{
    return klass->Image() != runtime.CorlibImage() && klass->Image() != runtime.EngineImage();
}

// Compares parameter classes for identity, so a method that takes a base class of the wanted type
// does not match. The count is checked first, which keeps the loop inside both parameter lists.
bool TakesExactly(const ScriptMethod& method, const CallSignature& parameters)
{
    if (method.ParamCount() != parameters.count)
        return false;
    for (int32_t i = 0; i < parameters.count; ++i)
        if (method.ParamType(i)->Class() != parameters.classes[i])
            return false;
    return true;
}

// Strips spaces at both ends but not tabs or other whitespace: " Game " has its first other
// character at 1 and its last at 4, so 4 - 1 + 1 = 4 characters, "Game", remain.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

ScriptClass* FindInImage(ScriptImage* image, const std::string& fullName)
{
    if (image == nullptr)
        return nullptr;
    // Splits at the last dot, so "Racing.Cars.Wheel" gives namespace "Racing.Cars" and name
    // "Wheel"; a name without a dot is looked up in the empty namespace.
    const size_t dot = fullName.rfind('.');
    const std::string nameSpace = dot == std::string::npos ? std::string() : fullName.substr(0, dot);
    const std::string name = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
    return image->FindClass(nameSpace.c_str(), name.c_str());
}

// Accepts "Namespace.Class" or "Namespace.Class, Assembly, ...". A named assembly is the one place
// searched, with no fallback; without one, the engine's image is tried before the core library.
ScriptClass* FindClassByQualifiedName(const std::string& qualifiedName)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    const size_t comma = qualifiedName.find(',');
    // Without a comma, find gives npos and substr takes the whole text.
    const std::string fullName = Trimmed(qualifiedName.substr(0, comma));
    if (fullName.empty())
        return nullptr;
    if (comma != std::string::npos)
    {
        // Takes the text between the first and second commas: in "Racing.Car, Game, Version=1" the
        // commas are at 10 and 16, so 5 characters from 11 give " Game", trimmed to "Game". With
        // no second comma the length becomes huge and substr stops at the end of the text.
        const std::string assembly = Trimmed(qualifiedName.substr(comma + 1, qualifiedName.find(',', comma + 1) - comma - 1));
        return FindInImage(runtime.FindImage((assembly + ".dll").c_str()), fullName);
    }
    if (ScriptClass* klass = FindInImage(runtime.EngineImage(), fullName))
        return klass;
    return FindInImage(runtime.CorlibImage(), fullName);
}

// Turns an image name such as "Game.dll" into "Game", the form FindClassByQualifiedName expects
// after the comma, since it adds ".dll" back.
std::string AssemblyName(const ScriptClass* klass)
{
    std::string image = klass->Image()->Name();
    const size_t extension = image.rfind(".dll");
    return extension == std::string::npos ? image : image.substr(0, extension);
}

}  // namespace

// The argument array gets one slot per parameter and keeps that size, so valid indexes run from 0
// to signature.count - 1; an event without arguments has an empty array.
ScriptEventBase::ScriptEventBase(const CallSignature& signature, MakeCall makeCall)
    : m_Calls(CallList::New()),
      m_StoredCallGroup(NewScriptObject<StoredCallGroup>()),
      m_Arguments(Array<ScriptObject*>::New(signature.count)),
      m_Signature(signature),
      m_MakeCall(makeCall)
{
    // The group was allocated in the initializer list; its script constructor is run here as a
    // separate step.
    ScriptRuntime::Get().RunDefaultConstructor(m_StoredCallGroup);
}

// ---- Serialization callbacks ----

void ScriptEventBase::OnBeforeSerialize() { RecordTypeName(); }

// Loaded data may have replaced the stored call group, so calls built from the old one are
// dropped. Rebuilding waits for the next invocation, so loading itself resolves no methods.
void ScriptEventBase::OnAfterDeserialize()
{
    MarkStoredCallsDirty();
    RecordTypeName();
}

// Uses the object's run-time class, so a derived event records its own name, for example
// "Racing.SpeedChanged, Game".
void ScriptEventBase::RecordTypeName()
{
    const std::string name = GetClass()->FullName() + ", " + AssemblyName(GetClass());
    m_TypeName = ScriptString::NewUtf8(name.c_str());
}

// ---- Listeners ----

void ScriptEventBase::MarkStoredCallsDirty()
{
    m_Calls->ClearStoredCalls();
    m_StoredCallsDirty = true;
}

void ScriptEventBase::RebuildIfDirty()
{
    if (!m_StoredCallsDirty)
        return;
    // Start from none, so a rebuild that raised half-way cannot leave a
    // listener registered twice.
    m_Calls->ClearStoredCalls();
    m_StoredCallGroup->RegisterInto(m_Calls, this);
    // Cleared last: if registering raises, the flag stays set and the next invocation tries again.
    m_StoredCallsDirty = false;
}

void ScriptEventBase::AddListenerCall(CallBase* call) { m_Calls->AddRuntimeCall(call); }

// Target and callee together identify a listener, so a different delegate object for the same
// target and method removes it too.
void ScriptEventBase::RemoveListenerCalls(ScriptObject* target, ScriptDelegate::Callee callee)
{
    m_Calls->RemoveRuntimeCalls(target, callee);
}

void ScriptEventBase::InvokeWithArguments(Array<ScriptObject*>* arguments)
{
    // Must come before InvokeAll, otherwise stored calls changed by deserialization would be
    // missing from the run.
    RebuildIfDirty();
    m_Calls->InvokeAll(arguments);
}

void ScriptEventBase::SetArgument(int32_t index, ScriptObject* object) { (*m_Arguments)[static_cast<uintptr_t>(index)] = object; }

void ScriptEventBase::SetArgumentValue(int32_t index, ScriptClass* valueClass, const void* value, size_t size)
{
    // A reference to the array element, so assigning a new box below also stores it in the array.
    ScriptObject*& slot = (*m_Arguments)[static_cast<uintptr_t>(index)];
    // A box of the right class is overwritten in place, sparing an allocation per invocation: for
    // ScriptEvent<float> the first Invoke boxes the value and the second copies 4 bytes into that
    // same box. The class check guarantees that the copied size fits the box.
    if (slot == nullptr || slot->GetClass() != valueClass)
        slot = ScriptRuntime::Get().Box(valueClass, value);
    else
        std::memcpy(ScriptRuntime::Unbox(slot), value, size);
}

// ---- Finding the methods of stored calls ----

ScriptMethod* ScriptEventBase::ResolveStoredCall(StoredCall* call)
{
    CallArguments* arguments = call->get_callArguments();
    // A call without an arguments object passes a null type name, which resolves to Object.
    ScriptClass* objectArgumentType = ResolveObjectArgumentType(arguments == nullptr ? nullptr : arguments->get_objectTypeName());
    return ResolveMethod(call->get_method(), call->get_targetObject(), call->get_callMode(), objectArgumentType);
}

// Maps a stored call's mode to the parameter list its method must have: 0 takes the event's own
// arguments, while 1 to 6 take nothing, one object, an int, a float, a string or a bool. Other
// values resolve to no method.
ScriptMethod* ScriptEventBase::ResolveMethod(ScriptString* name, ScriptObject* target, int32_t mode,
                                             ScriptClass* objectArgumentType)
{
    switch (mode)
    {
    case 0:
        return FindMethodForEvent(name, target);
    case 1:
        return FindCompatibleMethod(target, name, CallSignature::Of<>());
    case 2: {
        // The object mode builds its signature by hand because the parameter class is known at run
        // time, not as a C++ type. A null class falls back to Object for callers that did not go
        // through ResolveObjectArgumentType.
        CallSignature parameters;
        parameters.count = 1;
        parameters.classes[0] = objectArgumentType != nullptr ? objectArgumentType : ScriptClassOf<Object*>();
        return FindCompatibleMethod(target, name, parameters);
    }
    case 3:
        return FindCompatibleMethod(target, name, CallSignature::Of<int32_t>());
    case 4:
        return FindCompatibleMethod(target, name, CallSignature::Of<float>());
    case 5:
        return FindCompatibleMethod(target, name, CallSignature::Of<ScriptString*>());
    case 6:
        return FindCompatibleMethod(target, name, CallSignature::Of<bool>());
    default:
        return nullptr;
    }
}

ScriptMethod* ScriptEventBase::FindCompatibleMethod(ScriptObject* object, ScriptString* name,
                                                    const CallSignature& parameters)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    // The target is checked before the name, so a null target raises even when the name is null
    // too, whereas a null name alone gives null.
    if (object == nullptr)
        runtime.Raise(runtime.CorlibImage(), "System", "NullReferenceException",
                      "Object reference not set to an instance of an object");
    if (name == nullptr)
        return nullptr;
    const std::string wanted = ScriptString::ToUtf8(name);
    // Goes from the object's own class up through its parents and returns the first match, so a
    // method in a derived class wins over one with the same name and parameters in a base class.
    for (const ScriptClass* klass = object->GetClass(); klass != nullptr && klass != runtime.ObjectClass();
         klass = klass->Parent())
    {
        // Skips the class but keeps climbing, so a script's own methods are considered while those
        // of ScriptBehaviour above it are not.
        if (!DeclaresCallableMethods(runtime, klass))
            continue;
        // Candidates must be instance methods with an invoker and must not be generic definitions.
        // The class owns the method through the unique_ptr, so the returned pointer is borrowed.
        for (const std::unique_ptr<ScriptMethod>& method : klass->Methods())
            if (!method->IsStatic() && method->Invoker() != nullptr && !method->IsGenericDefinition() &&
                wanted == method->Name() && TakesExactly(*method, parameters))
                return method.get();
    }
    return nullptr;
}

ScriptMethod* ScriptEventBase::FindMethodForEvent(ScriptString* name, ScriptObject* target)
{
    return FindCompatibleMethod(target, name, m_Signature);
}

CallBase* ScriptEventBase::MakeCallForEvent(ScriptObject* target, ScriptMethod* method)
{
    // The factory came from the ScriptEvent constructor as DelegateCall<T...>::NewForMethod, which
    // lets this non-template class create calls with the right argument types.
    return m_MakeCall(target, method);
}

// A null, empty or unknown type name falls back to Object, so the result is the general object
// class rather than null.
ScriptClass* ScriptEventBase::ResolveObjectArgumentType(ScriptString* typeName)
{
    ScriptClass* found = nullptr;
    if (typeName != nullptr && typeName->Length() > 0)
        found = FindClassByQualifiedName(ScriptString::ToUtf8(typeName));
    return found != nullptr ? found : ScriptClassOf<Object*>();
}

ScriptString* ScriptEventBase::ToString()
{
    // The full name appears twice, separated by a space: "Racing.SpeedChanged
    // Racing.SpeedChanged".
    const std::string name = GetClass()->FullName();
    return ScriptString::NewUtf8((name + " " + name).c_str());
}

}  // namespace OrvaneEngine

// Of the registered fields, the stored call group and the type name are serialized; the call list,
// dirty flag and argument array are marked as run-time state. The former name lets data saved with
// "m_PersistentListeners" still load into the group.
ORVANE_SCRIPT_CLASS(OrvaneEngine::ScriptEventBase, System::Object, CLASS_FLAGS(kClassAbstract),
                    CLASS_ATTRIBUTE(System::SerializableAttribute),
                    IMPLEMENTS(OrvaneEngine::ISerializationCallbackReceiver),
                    PRIVATE_FIELD(m_Calls, System::NonSerializedAttribute),
                    PRIVATE_FIELD(m_StoredCallGroup, OrvaneEngine::SerializeField,
                                  ATTRIBUTE(OrvaneEngine::Serialization::FormerlySerializedAsAttribute,
                                            "m_PersistentListeners")),
                    PRIVATE_FIELD(m_TypeName, OrvaneEngine::SerializeField),
                    PRIVATE_FIELD(m_StoredCallsDirty, System::NonSerializedAttribute),
                    PRIVATE_FIELD(m_Arguments, System::NonSerializedAttribute), METHOD(OnBeforeSerialize),
                    METHOD(OnAfterDeserialize), METHOD(ToString));
// The event without arguments is an ordinary class, so it is registered by C++ type;
// ScriptEvent<>::ScriptGenericClass looks it up through typeid.
ORVANE_SCRIPT_DEFINE(OrvaneEngine::ScriptEvent<>, "OrvaneEngine.ScriptEvent",
                     &::ScriptReflection::ResolveBase<OrvaneEngine::ScriptEventBase>, ScriptClassShape::Class,
                     CLASS_ATTRIBUTE(System::SerializableAttribute));
// One generic definition per argument count, from one to four; ScriptEvent<T...> picks the one
// matching sizeof...(T) when its class is requested.
ORVANE_SCRIPT_GENERIC_DEFINITION(OrvaneEngine::ScriptEventDefinition<1>);
ORVANE_SCRIPT_GENERIC_DEFINITION(OrvaneEngine::ScriptEventDefinition<2>);
ORVANE_SCRIPT_GENERIC_DEFINITION(OrvaneEngine::ScriptEventDefinition<3>);
ORVANE_SCRIPT_GENERIC_DEFINITION(OrvaneEngine::ScriptEventDefinition<4>);
