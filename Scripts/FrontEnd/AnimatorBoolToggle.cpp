/*
 * Negates the stored state on each true signal and then writes it to the animator, so this field,
 * not the animator, is what gets flipped.
 */
#include "Scripts/FrontEnd/AnimatorBoolToggle.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"

namespace FrontEnd {

void AnimatorBoolToggle::Flip(bool signal)
{
    if (!signal)
        return;
    state = !state;
    Required(animator)->SetBool(ScriptString::NewUtf8(kBoolName), state);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::AnimatorBoolToggle, OrvaneEngine::ScriptBehaviour, FIELD(state), FIELD(animator),
                    METHOD(Flip));
