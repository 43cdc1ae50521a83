#pragma once

#include "Runtime/sound/IAudio.h"

// The audio module: the one door from the rest of the engine into audio. It
// holds no state of its own; every operation forwards to the audio manager,
// the clip factories, the video textures or the script filters.
class AudioModule : public IAudio {
public:
    void SetPause(bool paused) override;
    void FixedUpdate() override;
    void Update() override;
    void ReleaseVideoTextures() override;
    void UpdateVideoTextures() override;
    void PauseVideoTextures() override;
    AudioClip* CreateAudioClipFromWWW(WWW& request, bool is3D, bool stream, bool compressed,
                                      int32_t audioType) override;
    AudioClip* CreateOggClipFromWWW(WWW& request) override;
    bool IsFormatSupported(const char* extension) override;
    SoundKit::DSP* GetFilterUnit(AudioCustomFilter* filter) override;
    AudioCustomFilter* CreateScriptFilter(ScriptBehaviour& owner) override;
    SoundKit::DSP* GetExistingFilterUnit(AudioCustomFilter* filter) override;
    void SetUnitBypass(SoundKit::DSP* unit, bool bypass) override;
    void AwakeManager(int32_t mode) override;
};

// Makes the module and registers it as the audio interface (start-up, after
// the audio classes are declared); nothing when one is registered already.
void CreateAudioModule();
// Unregisters the module and frees it.
void DestroyAudioModule();
