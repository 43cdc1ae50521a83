/*
 * Turns a click into a sound. The constructor puts the default item's name in audioId, and OnClick
 * checks that a controller exists before it calls Play, so without one the click stays silent.
 */
#include "Scripts/FrontEnd/NamedSoundTrigger.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/AudioToolkit/AudioController.h"

namespace FrontEnd {

NamedSoundTrigger::NamedSoundTrigger() : audioId(ScriptString::NewUtf8(kDefaultItem)) {}

void NamedSoundTrigger::OnClick()
{
    if (get_enabled() && !suppressed && AudioToolkit::AudioController::DoesInstanceExist())
        AudioToolkit::AudioController::Play(audioId);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::NamedSoundTrigger, OrvaneEngine::ScriptBehaviour, FIELD(audioId), FIELD(suppressed),
                    METHOD(OnClick), METHOD(Start));
