/*
 * Hands engine calls on to the audio manager, the clip factories, the video textures and the
 * script filters. Calls meant for the manager look it up afresh and do nothing while there is
 * none. The module itself lives behind the registered audio interface pointer, which the two free
 * functions at the end set and clear.
 */
#include "Runtime/sound/AudioModule.h"

#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/sound/AudioClip.h"
#include "Runtime/sound/AudioCustomFilter.h"
#include "Runtime/sound/AudioManager.h"
#include "Runtime/sound/AudioType.h"
#include "Runtime/sound/VideoTextureRegistry.h"

void AudioModule::SetPause(bool paused)
{
    if (AudioManager* manager = GetAudioManager())
        manager->SetPause(paused);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManager())
        manager->FixedUpdate();
}

void AudioModule::Update()
{
    if (AudioManager* manager = GetAudioManager())
        manager->Update();
}

void AudioModule::ReleaseVideoTextures() { VideoTextures::StopAll(); }

void AudioModule::UpdateVideoTextures() { VideoTextures::UpdateAll(); }

void AudioModule::PauseVideoTextures() { VideoTextures::PauseAll(); }

AudioClip* AudioModule::CreateAudioClipFromWWW(WWW& request, bool is3D, bool stream, bool compressed,
                                               int32_t audioType)
{
    return AudioClip::CreateFromWebRequest(request, is3D, stream, compressed, audioType);
}

AudioClip* AudioModule::CreateOggClipFromWWW(WWW& request) { return AudioClip::CreateFromDownloadedOgg(request); }

bool AudioModule::IsFormatSupported(const char* extension)
{
    // The null test comes first, so a null extension is answered with false and does not reach the
    // format lookup.
    return extension != nullptr && IsAudioFormatSupported(extension);
}

SoundKit::DSP* AudioModule::GetFilterUnit(AudioCustomFilter* filter)
{
    // Goes through GetOrCreateUnit, so asking may make the unit; GetExistingFilterUnit uses
    // GetUnit instead.
    return filter != nullptr ? filter->GetOrCreateUnit() : nullptr;
}

AudioCustomFilter* AudioModule::CreateScriptFilter(ScriptBehaviour& owner)
{
    return ORVANE_NEW(AudioCustomFilter, MemoryLabel::Audio)(owner);
}

SoundKit::DSP* AudioModule::GetExistingFilterUnit(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetUnit() : nullptr;
}

void AudioModule::SetUnitBypass(SoundKit::DSP* unit, bool bypass) { AudioCustomFilter::SetUnitBypass(unit, bypass); }

void AudioModule::AwakeManager(int32_t mode)
{
    if (AudioManager* manager = GetAudioManager())
        manager->OnAwake(mode);
}

void CreateAudioModule()
{
    if (AudioInterface() == nullptr)
        SetAudioInterface(ORVANE_NEW(AudioModule, MemoryLabel::Audio)());
}

void DestroyAudioModule()
{
    // The cast gives null both with nothing registered and with another IAudio implementation
    // registered, which is then left in place.
    auto* module = dynamic_cast<AudioModule*>(AudioInterface());
    if (module == nullptr)
        return;
    // Unregistered before the delete, so AudioInterface() does not hand out a freed module.
    SetAudioInterface(nullptr);
    ORVANE_DELETE(module, MemoryLabel::Audio);
}
