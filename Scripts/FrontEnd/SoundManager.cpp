/*
 * Keeps two volumes in the save data and mirrors them into the audio controller's categories. The
 * setters write the saved value first and then push it, while muting pushes zeros and leaves the
 * saved values alone, so RestoreVolumes can read them back. Category changes and music starts are
 * skipped while no audio controller exists; the saved values then wait for the next
 * ApplyVolumesAndPlayMusic.
 */
#include "Scripts/FrontEnd/SoundManager.h"

#include <cmath>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/AudioToolkit/AudioController.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/FrontEnd/ProgressStore.h"

namespace FrontEnd {

using AudioToolkit::AudioController;

namespace {

ScriptString* SoundName(const char* name) { return ScriptString::NewUtf8(name); }

bool HasAudioController() { return AudioController::DoesInstanceExist(); }

void SetSoundCategory(const char* category, float volume)
{
    if (HasAudioController())
        AudioController::SetCategoryVolume(SoundName(category), volume);
}

// A volume that is not a number is refused with one error; nothing changes.
bool IsUsableVolume(const char* setter, float volume)
{
    if (!std::isnan(volume))
        return true;
    const std::string line = std::string("SoundManager: ") + setter + " refused a volume that is not a number";
    OrvaneEngine::Debug::LogErrorMessage(ScriptString::NewUtf8(line.c_str()));
    return false;
}

}  // namespace

float SoundManager::GetMusicVolume() { return ProgressStore::GetSaveData()->musicVolume; }

void SoundManager::SetMusicVolume(float volume)
{
    // Tested before the save data is touched, because a stored NaN would be pushed into the
    // category again at each later restore.
    if (!IsUsableVolume("SetMusicVolume", volume))
        return;
    ProgressStore::GetSaveData()->musicVolume = volume;
    SetSoundCategory(kMusicCategory, volume);
    // The controller is tested first, so IsPlaying is not asked without one. Music that is already
    // playing runs on instead of starting over.
    if (HasAudioController() && !AudioController::IsPlaying(SoundName(kMusicItem)))
        PlayMusic();
}

float SoundManager::GetEffectsVolume() { return ProgressStore::GetSaveData()->effectsVolume; }

void SoundManager::SetEffectsVolume(float volume)
{
    if (!IsUsableVolume("SetEffectsVolume", volume))
        return;
    ProgressStore::GetSaveData()->effectsVolume = volume;
    SetSoundCategory(kEffectsCategory, volume);
}

// The comparison is strict: a saved volume equal to kOffVolume counts as off.
bool SoundManager::IsMusicOn() { return GetMusicVolume() > kOffVolume; }

bool SoundManager::AreEffectsOn() { return GetEffectsVolume() > kOffVolume; }

// Goes through the volume setter and so replaces the saved level: from 0.4, off and then on ends
// at 1, not 0.4.
void SoundManager::SetMusicOn(bool on) { SetMusicVolume(on ? 1.0f : 0.0f); }

void SoundManager::SetEffectsOn(bool on) { SetEffectsVolume(on ? 1.0f : 0.0f); }

void SoundManager::Mute()
{
    muted = true;
    // Calling SetMusicVolume(0) here would overwrite the saved volume, and RestoreVolumes would
    // have nothing to go back to.
    SetSoundCategory(kMusicCategory, 0.0f);
    SetSoundCategory(kEffectsCategory, 0.0f);
}

void SoundManager::RestoreVolumes()
{
    if (!muted)
        return;
    muted = false;
    SetSoundCategory(kMusicCategory, GetMusicVolume());
    SetSoundCategory(kEffectsCategory, GetEffectsVolume());
}

void SoundManager::ApplyVolumesAndPlayMusic()
{
    // Volumes go in before the music starts, so it does not begin at the category's previous
    // level.
    SetSoundCategory(kMusicCategory, GetMusicVolume());
    SetSoundCategory(kEffectsCategory, GetEffectsVolume());
    PlayMusic();
}

void SoundManager::PlayMusic()
{
    if (HasAudioController())
        AudioController::StartMusic(SoundName(kMusicItem));
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::SoundManager, OrvaneEngine::ScriptBehaviour, FIELD(muted), METHOD(Awake),
                    METHOD(OnDestroy), METHOD(Start), METHOD(get_Instance), METHOD(GetMusicVolume),
                    METHOD(SetMusicVolume), METHOD(GetEffectsVolume), METHOD(SetEffectsVolume), METHOD(IsMusicOn),
                    METHOD(AreEffectsOn), METHOD(SetMusicOn), METHOD(SetEffectsOn), METHOD(Mute),
                    METHOD(RestoreVolumes), METHOD(ApplyVolumesAndPlayMusic), METHOD(PlayMusic));
