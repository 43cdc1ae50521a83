/*
 * Passes a non-empty audioId to AudioController::StartMusic when Start arrives; the null test must
 * come before Length(), which needs an object.
 */
#include "Scripts/AudioToolkit/MusicOnStart.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/AudioToolkit/AudioController.h"

namespace AudioToolkit {

void MusicOnStart::Start()
{
    if (audioId != nullptr && audioId->Length() > 0)
        AudioController::StartMusic(audioId);
}

}  // namespace AudioToolkit

ORVANE_SCRIPT_CLASS(AudioToolkit::MusicOnStart, OrvaneEngine::ScriptBehaviour, FIELD(audioId), METHOD(Start));
