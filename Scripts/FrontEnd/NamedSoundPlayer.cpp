/*
 * Starts and stops one audio item by its id. Play and Stop share one test of the id, so a
 * component without an id makes no call to the controller.
 */
#include "Scripts/FrontEnd/NamedSoundPlayer.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/AudioToolkit/AudioController.h"

namespace FrontEnd {

namespace {

bool IsNamedSound(ScriptString* id) { return id != nullptr && id->Length() > 0; }

}  // namespace

void NamedSoundPlayer::Play()
{
    if (IsNamedSound(audioId))
        AudioToolkit::AudioController::Play(audioId);
}

void NamedSoundPlayer::Stop()
{
    if (IsNamedSound(audioId))
        AudioToolkit::AudioController::Stop(audioId, kStopFadeOut);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::NamedSoundPlayer, OrvaneEngine::ScriptBehaviour, FIELD(audioId), METHOD(Play),
                    METHOD(Stop));
