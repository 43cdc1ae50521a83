// The script-callable functions behind the legacy animation's script classes.
#include "Runtime/animation/legacy/Animation.h"
#include "Runtime/animation/legacy/AnimationState.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "ScriptRuntime/ScriptObject.h"

#include <string>

// ---- OrvaneEngine.AnimationState ----
//
// A script AnimationState holds a pointer to its native state, which the
// Animation component owns; a released state leaves the pointer null and its
// accessors raise "GetRef".

namespace animation_state_bindings {

// No null test is needed here because PointerHolderGetRef raises for a released state. The cast
// itself checks nothing, so self must be a holder of an AnimationState.
AnimationState& StateOf(ScriptObject* self) { return *static_cast<AnimationState*>(PointerHolderGetRef(self)); }

float AnimationState_get_time(ScriptObject* self) { return StateOf(self).GetTime(); }
void AnimationState_set_time(ScriptObject* self, float time) { StateOf(self).SetTime(time); }
float AnimationState_get_speed(ScriptObject* self) { return StateOf(self).GetSpeed(); }
void AnimationState_set_speed(ScriptObject* self, float speed) { StateOf(self).SetSpeed(speed); }
float AnimationState_get_length(ScriptObject* self) { return StateOf(self).GetLength(); }
ScriptString* AnimationState_get_name(ScriptObject* self)
{
    // Only a character pointer is passed, without a length, so the script string is made from the
    // text up to its first zero byte.
    return ScriptApi::NewStringUtf8(StateOf(self).GetName().c_str());
}

}  // namespace animation_state_bindings

// The script name is plain text and the function an address, so the compiler cannot notice when
// the two stop matching.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationState::get_time", &animation_state_bindings::AnimationState_get_time);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationState::set_time", &animation_state_bindings::AnimationState_set_time);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationState::get_speed", &animation_state_bindings::AnimationState_get_speed);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationState::set_speed", &animation_state_bindings::AnimationState_set_speed);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationState::get_length",
                       &animation_state_bindings::AnimationState_get_length);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationState::get_name", &animation_state_bindings::AnimationState_get_name);

// ---- OrvaneEngine.Animation ----
//
// The script Animation wraps the legacy Animation component (class 111).

template <>
struct ScriptBindingClassID<Animation> {
    // This specialization has to stand before AnimationOf, since a template must be specialized
    // before the first use that would instantiate it.
    static constexpr ClassID value = ClassIDs::Animation;
};

namespace animation_bindings {

Animation& AnimationOf(ScriptObject* self) { return *ScriptWrapperToObjectChecked<Animation>(self); }

// Returns the UTF-8 text by value. Callers take c_str() of the temporary, which lives until the
// end of the full call expression, so the pointer is good during the native call and dangling
// afterwards.
std::string NameOf(ScriptString* name) { return ScriptStringToUtf8(name); }

void Animation_INTERNAL_CALL_Sample(ScriptObject* self) { AnimationOf(self).Sample(); }
int32_t Animation_get_isPlaying(ScriptObject* self) { return AnimationOf(self).IsPlaying() ? 1 : 0; }
int32_t Animation_IsPlaying(ScriptObject* self, ScriptString* name)
{
    return AnimationOf(self).IsPlaying(NameOf(name).c_str()) ? 1 : 0;
}
// The result is 1 for each call that returns and does not tell whether a clip started;
// PlayDefaultAnimation passes on the native answer instead.
int32_t Animation_Play(ScriptObject* self, ScriptString* name, int32_t playMode)
{
    AnimationOf(self).Play(NameOf(name).c_str(), playMode);
    return 1;
}
void Animation_CrossFade(ScriptObject* self, ScriptString* name, float fadeLength, int32_t playMode)
{
    AnimationOf(self).CrossFade(NameOf(name).c_str(), fadeLength, playMode);
}
int32_t Animation_PlayDefaultAnimation(ScriptObject* self, int32_t playMode)
{
    return AnimationOf(self).PlayDefaultAnimation(playMode) ? 1 : 0;
}
int32_t Animation_GetClipCount(ScriptObject* self) { return AnimationOf(self).GetClipCount(); }
int32_t Animation_GetStateCount(ScriptObject* self) { return AnimationOf(self).GetStateCount(); }
ScriptObject* Animation_GetStateAtIndex(ScriptObject* self, int32_t index)
{
    Animation& animation = AnimationOf(self);
    // With three states, 0 to 2 pass while -1 and 3 raise. Nothing returns after the raise, so the
    // code relies on it leaving the function before the index is used.
    if (index < 0 || index >= animation.GetStateCount())
        ScriptApi::RaiseOrvaneException("Animation State out of bounds!");
    return animation.GetStateAtIndex(index)->GetScriptObject();
}

}  // namespace animation_bindings

// Builds both the script name and the function name from one word: Play gives
// "OrvaneEngine.Animation::Play" and &animation_bindings::Animation_Play. A new function therefore
// needs the Animation_ prefix followed by the exact script-side name, and a word without such a
// function fails to compile.
#define ORVANE_ANIMATION_CALLABLE(member) \
    ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Animation::" #member, &animation_bindings::Animation_##member)

ORVANE_ANIMATION_CALLABLE(INTERNAL_CALL_Sample);
ORVANE_ANIMATION_CALLABLE(get_isPlaying);
ORVANE_ANIMATION_CALLABLE(IsPlaying);
ORVANE_ANIMATION_CALLABLE(Play);
ORVANE_ANIMATION_CALLABLE(CrossFade);
ORVANE_ANIMATION_CALLABLE(PlayDefaultAnimation);
ORVANE_ANIMATION_CALLABLE(GetClipCount);
ORVANE_ANIMATION_CALLABLE(GetStateCount);
ORVANE_ANIMATION_CALLABLE(GetStateAtIndex);
