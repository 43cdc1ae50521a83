#include "Runtime/animation/clip/AnimationEvent.h"

#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingInvocation.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptType.h"

namespace {

constexpr const char* kUnsupportedParameterText =
    "Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 parameters and the parameter "
    "can only be: string, float, int, enum, Object and AnimationEvent.";

// What an event function's parameter list takes from the event.
enum class EventArgument { kNone, kFloat, kInt, kString, kEvent, kObject, kUnsupported };

const CommonScriptClasses* CommonClasses()
{
    return HasManagerInSlot(kScriptingManagerSlot) ? &ScriptingManagerInstance().GetCommonClasses() : nullptr;
}

// The kinds are tested in this order: float, int, string, the script event
// class, engine objects, enumerations.
EventArgument ArgumentFor(ScriptMethod* method, const CommonScriptClasses* common)
{
    const int count = ScriptApi::MethodParamCount(method);
    if (count == 0)
        return EventArgument::kNone;
    if (count > 1)
        return EventArgument::kUnsupported;
    ScriptType* type = ScriptApi::MethodParamType(method, 0);
    switch (ScriptApi::TypeKind(type)) {
    case kTypeSingle: return EventArgument::kFloat;
    case kTypeInt32: return EventArgument::kInt;
    case kTypeString: return EventArgument::kString;
    case kTypeClass:
    case kTypeValueType: break;
    default: return EventArgument::kUnsupported;
    }
    ScriptClass* klass = ScriptApi::TypeToClass(type);
    if (klass == nullptr)
        return EventArgument::kUnsupported;
    if (common != nullptr && common->animationEvent != nullptr && klass == common->animationEvent)
        return EventArgument::kEvent;
    if (common != nullptr && common->engineObject != nullptr && ScriptApi::ClassIsSubclassOf(klass, common->engineObject))
        return EventArgument::kObject;
    if (ScriptApi::ClassIsEnum(klass))
        return EventArgument::kInt;
    return EventArgument::kUnsupported;
}

// The script object of the referenced object, or null when the reference is
// null, the object is gone or its script class is not the parameter's: a
// function is never handed an object of another class than it declares.
ScriptObject* ObjectArgument(const AnimationEvent& event, ScriptMethod* method)
{
    ScriptObject* wrapper = ObjectToScriptWrapper(event.objectReferenceParameter.Resolve());
    if (wrapper == nullptr)
        return nullptr;
    ScriptClass* parameterClass = ScriptApi::TypeToClass(ScriptApi::MethodParamType(method, 0));
    return ScriptApi::ClassIsSubclassOf(ScriptApi::ObjectClass(wrapper), parameterClass) ? wrapper : nullptr;
}

// A new script AnimationEvent bound to the record; no constructor runs.
ScriptObject* BindScriptEvent(AnimationEvent& event, const CommonScriptClasses& common)
{
    ScriptObject* scriptEvent = ScriptApi::NewObject(common.animationEvent);
    if (scriptEvent != nullptr)
        SetScriptEventRecord(scriptEvent, &event);
    return scriptEvent;
}

// Adds the argument to the call; false (logging why) when the function's
// parameters cannot be served. *scriptEvent receives an event object made for it.
bool AddArgument(ScriptingInvocation& invocation, AnimationEvent& event, ScriptBehaviour& behaviour,
                 ScriptObject** scriptEvent)
{
    const CommonScriptClasses* common = CommonClasses();
    switch (ArgumentFor(invocation.method, common)) {
    case EventArgument::kNone: return true;
    case EventArgument::kFloat: invocation.arguments.AddFloat(event.floatParameter); return true;
    case EventArgument::kInt: invocation.arguments.AddInt(event.intParameter); return true;
    case EventArgument::kString: invocation.arguments.AddString(event.data.c_str()); return true;
    case EventArgument::kObject: invocation.arguments.AddObject(ObjectArgument(event, invocation.method)); return true;
    case EventArgument::kEvent:
        *scriptEvent = BindScriptEvent(event, *common);
        if (*scriptEvent == nullptr)
            break;
        invocation.arguments.AddObject(*scriptEvent);
        return true;
    case EventArgument::kUnsupported: break;
    }
    ErrorString(PrintfToString(kUnsupportedParameterText, ScriptApi::MethodName(invocation.method),
                               behaviour.ScriptClassName().c_str())
                    .c_str(),
                behaviour.GetInstanceID());
    return false;
}

void CallEventFunction(AnimationEvent& event, AnimationState* state, ScriptBehaviour& behaviour)
{
    ScriptMethod* method = behaviour.FindMethod(event.functionName.c_str());
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.target = behaviour.GetScriptObject();
    invocation.contextInstanceID = behaviour.GetInstanceID();
    invocation.logException = true;
    ScriptObject* scriptEvent = nullptr;
    if (!AddArgument(invocation, event, behaviour, &scriptEvent))
        return;

    const bool destroyForbidden = IsImmediateDestroyForbidden();
    SetImmediateDestroyForbidden(true);
    event.firingState = state;
    ScriptObject* result = invocation.Invoke();
    SetImmediateDestroyForbidden(destroyForbidden);
    if (result != nullptr)
        behaviour.StartCoroutineIfEnumerator(method, result);
    event.firingState = nullptr;
    // A kept event object no longer reaches the record.
    if (scriptEvent != nullptr)
        SetScriptEventRecord(scriptEvent, nullptr);
}

// The script component at the index when it has a script object; else null.
ScriptBehaviour* ScriptReceiverAt(GameObject& gameObject, int index)
{
    if (gameObject.GetComponentListToWalk()[static_cast<size_t>(index)].classID != ClassIDs::ScriptBehaviour)
        return nullptr;
    Component* component = gameObject.GetComponentAtIndex(index);
    if (component == nullptr || component->GetClassID() != ClassIDs::ScriptBehaviour ||
        component->GetScriptObject() == nullptr)
        return nullptr;
    return static_cast<ScriptBehaviour*>(component);
}

}  // namespace

bool FireAnimationEvent(AnimationEvent& event, AnimationState* state, Component& target)
{
    GameObject* gameObject = target.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return false;
    // Called functions may destroy only in the deferred way; the game object
    // is looked up again after each call all the same.
    const InstanceID gameObjectID = gameObject->GetInstanceID();
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        if (ScriptBehaviour* behaviour = ScriptReceiverAt(*gameObject, i))
            CallEventFunction(event, state, *behaviour);
        if (Object::FindInstanceID(gameObjectID) != gameObject)
            break;
    }
    return true;
}

AnimationEvent* GetScriptEventRecord(ScriptObject* scriptEvent)
{
    AnimationEvent* record;
    std::memcpy(&record, reinterpret_cast<char*>(scriptEvent) + kScriptObjectHeaderSize, sizeof record);
    return record;
}

void SetScriptEventRecord(ScriptObject* scriptEvent, AnimationEvent* record)
{
    std::memcpy(reinterpret_cast<char*>(scriptEvent) + kScriptObjectHeaderSize, &record, sizeof record);
}
