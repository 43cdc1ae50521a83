// The script-callable functions behind the script-side AnimationEvent, a
// pointer holder of one event record: either its own record, made by Create
// and freed by Destroy, or, while an event function runs, the clip's record
// being fired (FireAnimationEvent binds and unbinds it). Every accessor of an
// object without a record raises "Animation Event is out of scope".
#include <cstdint>

#include "Runtime/animation/clip/AnimationEvent.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/ScriptObject.h"

// A named namespace: the jumbo unit holds other binding files with helpers
// of the same names.
namespace animation_event_bindings {

constexpr MemoryLabel kEventLabel = MemoryLabel::Animation;
constexpr const char* kOutOfScopeText = "Animation Event is out of scope";

AnimationEvent& EventOf(ScriptObject* self)
{
    return *static_cast<AnimationEvent*>(PointerHolderGetRef(self, kOutOfScopeText));
}

ScriptString* NewString(const CoreString& text) { return ScriptApi::NewStringUtf8(text.c_str()); }

void Assign(CoreString& field, ScriptString* text)
{
    const std::string utf8 = ScriptStringToUtf8(text);
    field.assign(utf8.data(), utf8.size());
}

// The script side makes a new event object, then asks for its record. Only
// objects made this way own their record; one made while a function runs is
// never given one, so a second Create is not expected.
void AnimationEvent_Create(ScriptObject* self)
{
    ScriptApi::CheckNotNull(self);
    SetScriptEventRecord(self, ORVANE_NEW(AnimationEvent, kEventLabel)());
}

void AnimationEvent_Destroy(ScriptObject* self)
{
    if (self == nullptr)
        return;
    AnimationEvent* record = GetScriptEventRecord(self);
    if (record == nullptr)
        return;
    SetScriptEventRecord(self, nullptr);
    ORVANE_DELETE(record, kEventLabel);
}

ScriptString* AnimationEvent_get_data(ScriptObject* self) { return NewString(EventOf(self).data); }
void AnimationEvent_set_data(ScriptObject* self, ScriptString* text) { Assign(EventOf(self).data, text); }
ScriptString* AnimationEvent_get_functionName(ScriptObject* self) { return NewString(EventOf(self).functionName); }
void AnimationEvent_set_functionName(ScriptObject* self, ScriptString* text)
{
    Assign(EventOf(self).functionName, text);
}

float AnimationEvent_get_floatParameter(ScriptObject* self) { return EventOf(self).floatParameter; }
void AnimationEvent_set_floatParameter(ScriptObject* self, float value) { EventOf(self).floatParameter = value; }
int32_t AnimationEvent_get_intParameter(ScriptObject* self) { return EventOf(self).intParameter; }
void AnimationEvent_set_intParameter(ScriptObject* self, int32_t value) { EventOf(self).intParameter = value; }
float AnimationEvent_get_time(ScriptObject* self) { return EventOf(self).time; }
void AnimationEvent_set_time(ScriptObject* self, float value) { EventOf(self).time = value; }
int32_t AnimationEvent_get_messageOptions(ScriptObject* self) { return EventOf(self).messageOptions; }
void AnimationEvent_set_messageOptions(ScriptObject* self, int32_t value) { EventOf(self).messageOptions = value; }

// The referenced object is loaded when it is not in memory.
ScriptObject* AnimationEvent_get_objectReferenceParameter(ScriptObject* self)
{
    return ObjectToScriptWrapper(EventOf(self).objectReferenceParameter.Resolve());
}

// A wrapper of no live object stores 0.
void AnimationEvent_set_objectReferenceParameter(ScriptObject* self, ScriptObject* object)
{
    AnimationEvent& event = EventOf(self);
    Object* resolved = ScriptWrapperToObject<Object>(object);
    event.objectReferenceParameter.SetInstanceID(resolved != nullptr ? resolved->GetInstanceID() : 0);
}

// The firing legacy state's script object; null when the animator fires the
// event or nothing fires it.
ScriptObject* AnimationEvent_get_animationState(ScriptObject* self)
{
    AnimationState* state = EventOf(self).firingState;
    if (state == nullptr || !HasManagerInSlot(kScriptingManagerSlot))
        return nullptr;
    ScriptClass* stateClass = ScriptingManagerInstance().GetCommonClasses().animationState;
    return stateClass != nullptr ? GetOrCreateTrackedReferenceWrapper(state, stateClass) : nullptr;
}

}  // namespace animation_event_bindings

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationEvent::Create", &animation_event_bindings::AnimationEvent_Create);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationEvent::Destroy", &animation_event_bindings::AnimationEvent_Destroy);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationEvent::get_data", &animation_event_bindings::AnimationEvent_get_data);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationEvent::set_data", &animation_event_bindings::AnimationEvent_set_data);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationEvent::get_stringParameter",
                       &animation_event_bindings::AnimationEvent_get_data);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationEvent::set_stringParameter",
                       &animation_event_bindings::AnimationEvent_set_data);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationEvent::get_floatParameter",
                       &animation_event_bindings::AnimationEvent_get_floatParameter);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationEvent::set_floatParameter",
                       &animation_event_bindings::AnimationEvent_set_floatParameter);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationEvent::get_intParameter",
                       &animation_event_bindings::AnimationEvent_get_intParameter);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationEvent::set_intParameter",
                       &animation_event_bindings::AnimationEvent_set_intParameter);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationEvent::get_objectReferenceParameter",
                       &animation_event_bindings::AnimationEvent_get_objectReferenceParameter);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationEvent::set_objectReferenceParameter",
                       &animation_event_bindings::AnimationEvent_set_objectReferenceParameter);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationEvent::get_functionName",
                       &animation_event_bindings::AnimationEvent_get_functionName);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationEvent::set_functionName",
                       &animation_event_bindings::AnimationEvent_set_functionName);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationEvent::get_time", &animation_event_bindings::AnimationEvent_get_time);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationEvent::set_time", &animation_event_bindings::AnimationEvent_set_time);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationEvent::get_messageOptions",
                       &animation_event_bindings::AnimationEvent_get_messageOptions);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationEvent::set_messageOptions",
                       &animation_event_bindings::AnimationEvent_set_messageOptions);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationEvent::get_animationState",
                       &animation_event_bindings::AnimationEvent_get_animationState);
