#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptCoroutine.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/AudioToolkit/TrackedComponent.h"
#include "Scripts/AudioToolkit/VolumeFader.h"

namespace OrvaneEngine {
class AudioSource;
}

namespace AudioToolkit {

class AudioController;
class AudioObject;
class SoundCategory;
class SoundItem;
class SoundVariant;

// Called with the audio object once it has finished; several callbacks may
// be combined and run in the order they were added.
class AudioObjectEvent : public DelegateType<AudioObjectEvent, AudioObject*> {
public:
    // Native code cannot take the callback: raises the marshalling error
    // "Cannot marshal type 'AudioObject'.".
    void* GetNativeFunction();
};

// One sounding variant of a sound item: a component on a game object made
// from the controller's template (usually pooled) that owns the primary
// audio source and, when a sequence or a stop of both sources needs it, a
// secondary one. It starts the clip at once, after a delay or at a time on
// the audio clock, fades each source on its own fader over the object's own
// clock (fed with the controller's real delta, so fades ignore the engine's
// time scale), pauses and resumes with fades, plays loop sequences by
// scheduling the next variant on the other source, tells the playlist when
// a track ends, calls `onFinished` and then returns to the pool.
//
// Volumes are linear; a source's gain is volume^1.6.
class AudioObject : public TrackedComponent {
public:
    // ---- State (reset by Awake unless marked kept) ----
    SoundCategory* soundCategory = nullptr;
    SoundVariant* variant = nullptr;
    SoundVariant* secondaryVariant = nullptr;
    AudioObjectEvent* onFinished = nullptr;
    // Kept: counts pauses with fade; a delayed pause acts only when unchanged.
    int32_t pauseCounter = 0;
    // Variant × item × call volume, with the random change.
    float itemVolume = 1.0f;
    float primaryFadeVolume = 1.0f;
    float secondaryFadeVolume = 1.0f;
    float callVolume = 1.0f;
    bool paused = false;
    // Set by the application-pause message: end-of-clip handling waits.
    bool applicationPaused = false;
    VolumeFader* primaryFader = nullptr;
    VolumeFader* secondaryFader = nullptr;
    double playRequestObjectTime = -1.0;
    double startObjectTime = -1.0;
    // The controller's real time at which the sound starts.
    double playStartRealTime = -1.0;
    // The audio-clock time of a pending scheduled start; -1 when none.
    double scheduledDspTime = -1.0;
    double objectTime = 0.0;
    // Not playing for the controller: in the pool, or finished.
    bool inactive = true;
    bool stopRequested = false;
    bool finishSequence = false;
    int32_t sequenceCount = 0;
    bool stopWhenFadedOut = true;
    bool pausingWithFade = false;
    double pauseRemainingDsp = -1.0;
    AudioController* controller = nullptr;
    bool playlistTrack = false;
    float savedMinDistance = 1.0f;
    float savedMaxDistance = 500.0f;
    // The last variant chosen for this object (sequences, item switch).
    int32_t lastVariantIndex = -1;
    OrvaneEngine::AudioSource* primarySource = nullptr;
    OrvaneEngine::AudioSource* secondarySource = nullptr;
    bool primaryWasPlaying = false;
    bool secondaryWasPlaying = false;
    // Kept: the audio ID of the played item.
    ScriptString* soundId = nullptr;
    // Kept: played as music, so the effects mute spares it.
    bool playsAsMusic = false;

    // ---- Properties ----
    SoundItem* get_item();
    // Category total volume × item volume; setting divides by the category's
    // total (when above 0) and applies both gains.
    float get_volume();
    void set_volume(float value);
    float get_currentVolume();
    // The item's part of the volume, without the call's.
    float get_itemPartVolume();
    void set_itemPartVolume(float value);
    float get_categoryVolume();
    float get_totalVolume();
    // Item, category and controller volume, the effects mute applied, before fades.
    float get_unfadedVolume();
    void set_scheduledDspTime(double time);
    // The length of the used part of the clip, and the time into it.
    float get_clipLength();
    float get_clipTime();
    void set_clipTime(float value);
    float get_remainingTime();
    float get_clipStart();
    float get_clipEnd();
    bool get_isFadingOut();
    bool get_isFadeOutComplete();
    bool get_isFadingOutOrScheduled();
    bool get_isFadingIn();
    float get_pitch();
    void set_pitch(float value);
    float get_pan();
    void set_pan(float value);
    // `stopWhenFadedOut` while no pause fade runs.
    bool get_stopsWhenFadedOut();

    // ---- Playback ----
    void Play(float delay = 0.0f);
    void PlayScheduled(double dspTime);
    AudioObject* PlayWhenFinished(ScriptString* audioId, double extraDspDelay = 0.0, float volume = 1.0f,
                                  float startTime = 0.0f);
    // Plays that item again on this object; an ID without item warns and
    // answers null.
    AudioObject* SwitchToItem(ScriptString* audioId, float delay = 0.0f, float volume = 1.0f,
                              float startTime = 0.0f);
    // A negative fade-out uses the variant's; a paused object stops at once.
    void Stop(float fadeOut = -1.0f, float startDelay = 0.0f);
    void FadeOut(float length, float startDelay = 0.0f);
    void FadeIn(float length);
    void Pause();
    void Pause(float fadeOut);
    void Resume();
    void Resume(float fadeIn);
    bool IsPaused(bool includePausingWithFade = true);
    bool IsPlaying();
    bool IsPrimaryPlaying();
    bool IsSecondaryPlaying();
    void FinishSequence();
    // Exchanges the two sources with their faders, variants and fade volumes;
    // adds the secondary source first when there is none.
    void SwitchSources();
    // The object's category or one of its ancestors has that name.
    bool IsInCategory(ScriptString* categoryName);
    // Stops at once if playing and gives the game object back to the pool.
    void ReturnToPool();

    // ---- What the controller calls while setting the object up ----
    void StartDelayed(float delay);
    void StartScheduled(double dspTime);
    void StopNow();
    // Writes both gains; the primary form only the primary one.
    void ApplyVolume();
    void ApplyPrimaryVolume();

    // ---- Conversions ----
    static float VolumeToGain(float volume);
    static float GainToVolume(float gain);
    static float SemitonesToPitch(float semitones);
    static float PitchToSemitones(float pitch);
    template <class T>
    static void Swap(T& a, T& b)
    {
        T held = a;
        a = b;
        b = held;
    }

    // ---- Messages ----
    void Awake();
    void Update();
    void OnDestroy();
    void OnApplicationPause(bool pausedNow);

    // ---- Delayed actions ----
    OrvaneEngine::IEnumerator StopAfterDelay(float wait, float fadeOut);
    OrvaneEngine::IEnumerator PauseAfterDelay(float wait, int32_t counter);

private:
    // Logs an error naming the game object when the primary source has no clip.
    bool HasClip();
    void OnStarted();
    void PauseNow();
    void ResumeNow();
    bool IsSequenceMode();
    void ScheduleNextInSequence();
    void FadeOutNearEnd();
    void UpdateFadeVolumes();
    bool EndOfClip();
    AudioController* DecidingController();
    float FadeFactor(VolumeFader* fader, bool& fadedOut);
    void WriteGain(OrvaneEngine::AudioSource* source, float fadeVolume);
    void ResetState();
};

}  // namespace AudioToolkit
