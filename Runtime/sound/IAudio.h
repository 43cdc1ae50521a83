#pragma once

#include <cstdint>

class AudioClip;
class AudioCustomFilter;
class ScriptBehaviour;
class WWW;
namespace SoundKit {
class DSP;
}

// The audio module as the rest of the engine calls it; registered with
// SetAudioInterface (Runtime/core/objects/EngineModules.h) and null while no
// audio module is present, in which case every caller skips audio. The
// operations are in slot order. Main thread.
class IAudio {
public:
    virtual ~IAudio() = default;
    // Slot 0: the audio pause; true for any player pause state but running.
    virtual void SetPause(bool paused) = 0;
    // Slot 1: once per fixed step, before the FixedUpdate behaviours.
    virtual void FixedUpdate() = 0;
    // Slot 2: once per frame, after the LateUpdate behaviours.
    virtual void Update() = 0;
    // Slot 3: at quit, every video texture stops and lets its data go.
    virtual void ReleaseVideoTextures() = 0;
    // Slot 4: once per frame before rendering, while the graphics device is
    // valid: every playing video texture takes its new frame.
    virtual void UpdateVideoTextures() = 0;
    // Slot 5: while a level load collects the old level, every video texture
    // pauses.
    virtual void PauseVideoTextures() = 0;
    // Slot 6: a new clip over the request's download; null on failure.
    virtual AudioClip* CreateAudioClipFromWWW(WWW& request, bool is3D, bool stream, bool compressed,
                                              int32_t audioType) = 0;
    // Slot 7: a new clip of the downloaded bytes as Ogg Vorbis; null on failure.
    virtual AudioClip* CreateOggClipFromWWW(WWW& request) = 0;
    // Slot 8: whether clips of the file extension can be made.
    virtual bool IsFormatSupported(const char* extension) = 0;
    // Slot 9: the script filter's kit unit, made when missing.
    virtual SoundKit::DSP* GetFilterUnit(AudioCustomFilter* filter) = 0;
    // Slot 10: a new script filter for the component (the caller keeps it).
    virtual AudioCustomFilter* CreateScriptFilter(ScriptBehaviour& owner) = 0;
    // Slot 11: the script filter's kit unit or null.
    virtual SoundKit::DSP* GetExistingFilterUnit(AudioCustomFilter* filter) = 0;
    // Slot 12: sets or clears a kit unit's bypass (nothing for null).
    virtual void SetUnitBypass(SoundKit::DSP* unit, bool bypass) = 0;
    // Slot 13: the audio manager's awake with that mode (nothing without one).
    virtual void AwakeManager(int32_t mode) = 0;
};
