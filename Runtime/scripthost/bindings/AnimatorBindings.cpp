// The script-callable functions behind the script Animator and AnimationInfo.
#include "Runtime/animation/animator/Animator.h"
#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/controller/RuntimeAnimatorController.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"

#include <string>

// Lets scripts play, query and drive an Animator and look up animation clips. Instance functions
// resolve the script wrapper through AnimatorOf and then make one call on the engine object. The
// setters that take a parameter name turn it into UTF-8, hash it, and hand the result code
// together with the text to ReportSet, so a rejected name can be shown in readable form. The
// registrations at the end tie each function to its script-side name.
template <>
struct ScriptBindingClassID<Animator> {
    static constexpr ClassID value = ClassIDs::Animator;
};

namespace animator_bindings {

// The lookup result is dereferenced at once, so callers get a reference and have no null case of
// their own.
Animator& AnimatorOf(ScriptObject* self) { return *ScriptWrapperToObjectChecked<Animator>(self); }

// A rejected set names its parameter in a warning (codes 1, 2 and 4).
void ReportSet(Animator& animator, int32_t result, const std::string& name)
{
    // Success stays silent. The text has to come along because the animator itself was only given
    // the hash.
    if (result != Animator::kParameterSet)
        animator.ReportParameterError(result, name.c_str());
}

ScriptObject* AnimationInfo_ClipInstanceToScriptingObject(int32_t instanceID)
{
    // Works from a bare instance ID, so there is no wrapper to check; whatever Resolve yields goes
    // straight to the wrapper conversion.
    return ObjectToScriptWrapper(PPtr<AnimationClip>::Resolve(instanceID));
}

AnimatorStateInfo Animator_GetCurrentAnimatorStateInfo(ScriptObject* self, int32_t layer)
{
    Animator& animator = AnimatorOf(self);
    AnimatorStateInfo info{};
    // On failure the struct is reset, so the script gets a default state and not whatever a failed
    // query had half filled in.
    if (!animator.GetAnimatorStateInfo(layer, true, info))
        info = AnimatorStateInfo{};
    return info;
}

// The script passes the state first, the layer second.
void Animator_Play(ScriptObject* self, int32_t stateHash, int32_t layer, float normalizedTime)
{
    // State and layer swap places here. Both are int32_t, so the compiler would not notice a
    // mix-up: Play(hash, 0, 0.5) becomes GotoState(0, hash, 0.5, 0, 0).
    AnimatorOf(self).GotoState(layer, stateHash, normalizedTime, 0.0f, 0.0f);
}

ScriptObject* Animator_get_runtimeAnimatorController(ScriptObject* self)
{
    return ObjectToScriptWrapper(AnimatorOf(self).GetRuntimeAnimatorController());
}

int32_t Animator_StringToHash(ScriptString* name)
{
    // Uses the same hash function as the named setters below, so a name gives the same number on
    // either route.
    return Animator::StringToHash(ScriptStringToUtf8(name).c_str());
}

void Animator_SetBoolString(ScriptObject* self, ScriptString* name, int32_t value)
{
    Animator& animator = AnimatorOf(self);
    const std::string text = ScriptStringToUtf8(name);
    // Any nonzero value counts as true, so 2 sets the parameter just as 1 does.
    ReportSet(animator, animator.SetBool(Animator::StringToHash(text.c_str()), value != 0), text);
}

void Animator_SetTriggerString(ScriptObject* self, ScriptString* name)
{
    Animator& animator = AnimatorOf(self);
    const std::string text = ScriptStringToUtf8(name);
    ReportSet(animator, animator.SetTrigger(Animator::StringToHash(text.c_str())), text);
}

void Animator_ResetTriggerString(ScriptObject* self, ScriptString* name)
{
    Animator& animator = AnimatorOf(self);
    const std::string text = ScriptStringToUtf8(name);
    ReportSet(animator, animator.ResetTrigger(Animator::StringToHash(text.c_str())), text);
}

void Animator_Update(ScriptObject* self, float deltaTime) { AnimatorOf(self).Update(deltaTime); }

}  // namespace animator_bindings

// The string is the name the script side binds to, and the argument types come from the function
// itself, so a changed signature has to be matched there.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationInfo::ClipInstanceToScriptingObject",
                       &animator_bindings::AnimationInfo_ClipInstanceToScriptingObject);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Animator::GetCurrentAnimatorStateInfo",
                       &animator_bindings::Animator_GetCurrentAnimatorStateInfo);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Animator::Play", &animator_bindings::Animator_Play);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Animator::get_runtimeAnimatorController",
                       &animator_bindings::Animator_get_runtimeAnimatorController);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Animator::StringToHash", &animator_bindings::Animator_StringToHash);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Animator::SetBoolString", &animator_bindings::Animator_SetBoolString);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Animator::SetTriggerString", &animator_bindings::Animator_SetTriggerString);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Animator::ResetTriggerString",
                       &animator_bindings::Animator_ResetTriggerString);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Animator::Update", &animator_bindings::Animator_Update);
