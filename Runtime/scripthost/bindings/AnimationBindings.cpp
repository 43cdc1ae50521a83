// The script-callable functions behind the legacy animation's script classes.
#include "Runtime/animation/legacy/AnimationState.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "ScriptRuntime/ScriptObject.h"

// ---- OrvaneEngine.AnimationState ----
//
// A script AnimationState holds a pointer to its native state, which the
// Animation component owns; a released state leaves the pointer null and its
// accessors raise "GetRef".

namespace animation_state_bindings {

AnimationState& StateOf(ScriptObject* self) { return *static_cast<AnimationState*>(PointerHolderGetRef(self)); }

float AnimationState_get_time(ScriptObject* self) { return StateOf(self).GetTime(); }
void AnimationState_set_time(ScriptObject* self, float time) { StateOf(self).SetTime(time); }
float AnimationState_get_speed(ScriptObject* self) { return StateOf(self).GetSpeed(); }
void AnimationState_set_speed(ScriptObject* self, float speed) { StateOf(self).SetSpeed(speed); }
float AnimationState_get_length(ScriptObject* self) { return StateOf(self).GetLength(); }
ScriptString* AnimationState_get_name(ScriptObject* self)
{
    return ScriptApi::NewStringUtf8(StateOf(self).GetName().c_str());
}

}  // namespace animation_state_bindings

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationState::get_time", &animation_state_bindings::AnimationState_get_time);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationState::set_time", &animation_state_bindings::AnimationState_set_time);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationState::get_speed", &animation_state_bindings::AnimationState_get_speed);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationState::set_speed", &animation_state_bindings::AnimationState_set_speed);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationState::get_length",
                       &animation_state_bindings::AnimationState_get_length);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationState::get_name", &animation_state_bindings::AnimationState_get_name);
