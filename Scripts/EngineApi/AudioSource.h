#pragma once

#include <cstdint>

#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/EngineApi/AudioRolloffMode.h"
#include "Scripts/EngineApi/AudioVelocityUpdateMode.h"
#include "Scripts/EngineApi/Behaviour.h"

namespace OrvaneEngine {

// A sound source in the scene: its clip, playback now, after a delay or at a
// time on the audio clock, one-shots over it, and its mixing and 3D settings.
// Every member on a destroyed source raises the null-reference exception.
class AudioSource : public Behaviour {
public:
    // ---- Playback ----
    AudioClip* get_clip();
    void set_clip(AudioClip* clip);
    void Play();
    // Deprecated: `delay` counts samples at 44100 a second; a nonzero delay
    // logs a warning pointing to PlayDelayed.
    void Play(uint64_t delay);
    // A negative delay plays at once.
    void PlayDelayed(float seconds);
    // `time` is on the audio clock (AudioSettings::get_dspTime).
    void PlayScheduled(double time);
    void SetScheduledStartTime(double time);
    void Stop();
    void Pause();
    bool get_isPlaying();
    // The playback position in seconds.
    float get_time();
    void set_time(float seconds);
    // Plays `clip` over whatever the source plays, at the source's volume
    // times `volumeScale`; a null clip plays nothing.
    void PlayOneShot(AudioClip* clip);
    void PlayOneShot(AudioClip* clip, float volumeScale);

    // ---- Mixing ----
    float get_volume();
    void set_volume(float value);
    float get_pitch();
    void set_pitch(float value);
    bool get_loop();
    void set_loop(bool value);
    bool get_mute();
    void set_mute(bool value);
    int32_t get_priority();
    void set_priority(int32_t value);
    bool get_ignoreListenerVolume();
    void set_ignoreListenerVolume(bool value);
    bool get_ignoreListenerPause();
    void set_ignoreListenerPause(bool value);
    void set_playOnAwake(bool value);
    bool get_bypassEffects();
    void set_bypassEffects(bool value);
    float get_pan();
    void set_pan(float value);

    // ---- 3D sound ----
    float get_panLevel();
    void set_panLevel(float value);
    float get_dopplerLevel();
    void set_dopplerLevel(float value);
    float get_spread();
    void set_spread(float value);
    float get_minDistance();
    void set_minDistance(float value);
    float get_maxDistance();
    void set_maxDistance(float value);
    AudioRolloffMode get_rolloffMode();
    void set_rolloffMode(AudioRolloffMode value);
    AudioVelocityUpdateMode get_velocityUpdateMode();
    void set_velocityUpdateMode(AudioVelocityUpdateMode value);

    // ---- The engine call behind Pause; Pause goes through it ----
    static void INTERNAL_CALL_Pause(AudioSource* self);
};

}  // namespace OrvaneEngine
