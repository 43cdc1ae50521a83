// The script-callable functions behind the script-side audio listener,
// audio settings and audio clip: the listener volume and the audio pause of
// the audio manager, its DSP time, and a clip's length.
#include <cstdint>

#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/sound/AudioClip.h"
#include "Runtime/sound/AudioManager.h"

template <>
struct ScriptBindingClassID<AudioClip> {
    static constexpr ClassID value = ClassIDs::AudioClip;
};

namespace {

// Without an audio manager (no project settings loaded) the volume reads 1
// and the setters do nothing.
void AudioListener_set_volume(float volume)
{
    if (AudioManager* manager = GetAudioManager())
        manager->SetListenerVolume(volume);
}
float AudioListener_get_volume()
{
    const AudioManager* manager = GetAudioManager();
    return manager != nullptr ? manager->GetListenerVolume() : 1.0f;
}
void AudioListener_set_pause(int32_t paused)
{
    if (AudioManager* manager = GetAudioManager())
        manager->SetPause(paused != 0);
}
double AudioSettings_get_dspTime()
{
    const AudioManager* manager = GetAudioManager();
    return manager != nullptr ? manager->GetDSPTime() : 0.0;
}
float AudioClip_get_length(ScriptObject* self)
{
    return ScriptWrapperToObjectChecked<AudioClip>(self)->GetLength();
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AudioListener::set_volume", &AudioListener_set_volume);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AudioListener::get_volume", &AudioListener_get_volume);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AudioListener::set_pause", &AudioListener_set_pause);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AudioSettings::get_dspTime", &AudioSettings_get_dspTime);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AudioClip::get_length", &AudioClip_get_length);
