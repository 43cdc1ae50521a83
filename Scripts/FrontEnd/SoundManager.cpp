#include "Scripts/FrontEnd/SoundManager.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/AudioToolkit/AudioController.h"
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

}  // namespace

float SoundManager::GetMusicVolume() { return ProgressStore::GetSaveData()->musicVolume; }

void SoundManager::SetMusicVolume(float volume)
{
    ProgressStore::GetSaveData()->musicVolume = volume;
    SetSoundCategory(kMusicCategory, volume);
    if (HasAudioController() && !AudioController::IsPlaying(SoundName(kMusicItem)))
        PlayMusic();
}

float SoundManager::GetEffectsVolume() { return ProgressStore::GetSaveData()->effectsVolume; }

void SoundManager::SetEffectsVolume(float volume)
{
    ProgressStore::GetSaveData()->effectsVolume = volume;
    SetSoundCategory(kEffectsCategory, volume);
}

bool SoundManager::IsMusicOn() { return GetMusicVolume() > kOffVolume; }

bool SoundManager::AreEffectsOn() { return GetEffectsVolume() > kOffVolume; }

void SoundManager::SetMusicOn(bool on) { SetMusicVolume(on ? 1.0f : 0.0f); }

void SoundManager::SetEffectsOn(bool on) { SetEffectsVolume(on ? 1.0f : 0.0f); }

void SoundManager::Mute()
{
    muted = true;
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
