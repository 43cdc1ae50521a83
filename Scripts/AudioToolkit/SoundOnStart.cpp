/*
 * Plays a sound once by its audio ID when the component starts, testing the ID for null before
 * reading its length.
 */
#include "Scripts/AudioToolkit/SoundOnStart.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/AudioToolkit/AudioController.h"

namespace AudioToolkit {

void SoundOnStart::Start()
{
    if (audioId != nullptr && audioId->Length() > 0)
        AudioController::Play(audioId, get_transform());
}

}  // namespace AudioToolkit

ORVANE_SCRIPT_CLASS(AudioToolkit::SoundOnStart, OrvaneEngine::ScriptBehaviour, FIELD(audioId), METHOD(Start));
