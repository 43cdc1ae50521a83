/*
 * Alternates an animator between forward and reverse runs. Start directs the animator's end
 * message to this object; Trigger raises busy and OnCycleDone lowers it, so a run must report its
 * end before another can begin.
 */
#include "Scripts/FrontEnd/CyclerTrigger.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/FrontEnd/SpriteFrameAnimator.h"

namespace FrontEnd {

void CyclerTrigger::Start()
{
    cycler = GetComponent<SpriteFrameAnimator>();
    Required(cycler)->notifyTarget = get_gameObject();
    // Must match the name of the registered method below.
    cycler->notifyMessage = ScriptString::NewUtf8("OnCycleDone");
}

void CyclerTrigger::Trigger(bool signal)
{
    if (!signal || busy)
        return;
    // Checked first, so a missing animator does not leave the trigger busy for good.
    SpriteFrameAnimator* animator = Required(cycler);
    // Set before playing, so an end message sent from within the play call is not overwritten.
    busy = true;
    if (forward)
        animator->Play();
    else
        animator->PlayReverse();
    forward = !forward;
}

void CyclerTrigger::OnCycleDone() { busy = false; }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::CyclerTrigger, OrvaneEngine::ScriptBehaviour, FIELD(forward), FIELD(cycler),
                    FIELD(busy), METHOD(Start), METHOD(Trigger), METHOD(OnCycleDone));
