/*
 * Passes named triggers to an animator and steers a set of tweens by a button's state. The three
 * trigger methods share SetTrigger, which holds the animator check. FollowButtonState reads the
 * button only when called, so it has to be called again after the button changes.
 */
#include "Scripts/FrontEnd/MenuAnimatorControl.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/Racing/ScriptChecks.h"
#include "Scripts/UIToolkit/Controls/PelkButton.h"

namespace FrontEnd {

void MenuAnimatorControl::SetTrigger(const char* name)
{
    if (OrvaneEngine::Object::op_Implicit(animator))
        animator->SetTrigger(ScriptString::NewUtf8(name));
}

void MenuAnimatorControl::TriggerIn() { SetTrigger(kInTrigger); }

void MenuAnimatorControl::TriggerOut() { SetTrigger(kOutTrigger); }

void MenuAnimatorControl::TriggerPulse() { SetTrigger(kPulseTrigger); }

void MenuAnimatorControl::FollowButtonState()
{
    const int32_t count = Racing::CountOf(tweens);
    if (count == 0)
        return;
    const bool enabled = Required(GetComponent<Pelk::PelkButton>())->get_isEnabled();
    for (int32_t i = 0; i < count; ++i) {
        // A null entry raises an error here, after the tweens before it have already been started.
        Pelk::PelkTweener* tween = Required(Racing::At(tweens, i));
        if (enabled)
            tween->PlayReverse();
        else
            tween->PlayForward();
    }
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::MenuAnimatorControl, OrvaneEngine::ScriptBehaviour, FIELD(animator), FIELD(tweens),
                    METHOD(TriggerIn), METHOD(TriggerOut), METHOD(TriggerPulse), METHOD(FollowButtonState));
