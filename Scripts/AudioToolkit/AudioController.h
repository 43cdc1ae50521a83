#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/AudioToolkit/PooledRef.h"
#include "Scripts/AudioToolkit/SingletonComponent.h"
#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/EngineApi/AudioListener.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace AudioToolkit {

class AudioObject;
class SoundCategory;
class SoundItem;
class SoundVariant;
class AudioItemIndex;

// The game's sound service: plays designer-described sound items by their
// audio ID through pooled audio objects, at the listener, at a position or
// attached to a transform; stops, pauses and queries them by ID, category or
// all at once; keeps the current music, crossfades it and runs a playlist.
//
// One controller in a scene is the primary one (the singleton); controllers
// marked `isSecondary` only lend their categories to it. Every static call
// acts on the primary controller. Volumes are linear 0..1 factors; a source's
// gain is volume^1.6 and a pitch shift in semitones the factor 2^(st / 12).
// Fades run on the controller's own clock (`realTime`), which ignores the
// engine's time scale. Nothing thrown inside a play or stop leaves the call:
// it is logged and the call answers null or false.
class AudioController : public SingletonComponent<AudioController> {
public:
    template <class E>
    using List = System::Collections::Generic::List<E>;

    // ---- Designer settings, in their serialized order ----
    // Instantiated for every played variant: carries an AudioObject and, when
    // pooling, a PoolableObject.
    OrvaneEngine::GameObject* objectTemplate = nullptr;
    bool keepAcrossLevels = false;
    bool releaseClipsOnDestroy = false;
    bool usePool = true;
    bool allowSilentPlay = false;
    bool equalPowerFades = false;
    float musicFadeTime = 0.0f;
    bool separateMusicFades = false;
    float musicFadeInTime = 0.0f;
    float musicFadeOutTime = 0.0f;
    Array<SoundCategory*>* categories = nullptr;
    Array<ScriptString*>* playlist = nullptr;
    bool playlistLoops = false;
    bool playlistShuffles = false;
    bool playlistCrossfades = false;
    float playlistGap = 1.0f;
    // Run time: the listener FindListener found.
    OrvaneEngine::AudioListener* cachedListener = nullptr;
    bool musicOn = true;
    bool effectsMuted = false;
    // Run time: the item index is valid.
    bool itemsIndexed = false;
    bool isSecondary = false;
    // Every play request answers null while set.
    bool playbackBlocked = false;
    // Run time, primary only: audio ID to item, built on demand.
    AudioItemIndex* itemsById = nullptr;
    float volume = 1.0f;
    // Run time, primary only: the secondary controllers in registration order.
    List<AudioController*>* secondaryControllers = nullptr;

    // ---- State shared by all controllers ----
    // The audio object of the current music (non-poolable objects allowed).
    static PooledRef<AudioObject> currentMusic;
    // Playlist indices in play order; made by the primary controller's set-up.
    static List<int32_t>* trackHistory;
    static bool playlistActive;
    // The controller's clock (seconds), the real-time clock's reading it was
    // last advanced from, and its last advance (-1 before the first reading).
    static double s_RealTime;
    static double s_LastClockReading;
    static double s_RealDeltaTime;

    AudioController();

    // ---- Lifecycle messages ----
    void Awake();
    void Update();
    void OnDestroy();
    // Secondary controllers are not the singleton.
    bool isSingletonObject() const { return !isSecondary; }
    // Frees the C++ side of the item index.
    void Finalize();

    // ---- Playing ----
    // At the listener: one unit in front of it. Without a listener a warning
    // and null.
    static AudioObject* Play(ScriptString* audioId);
    static AudioObject* Play(ScriptString* audioId, float volume, float delay = 0.0f, float startTime = 0.0f);
    // At the parent's position, attached to it.
    static AudioObject* Play(ScriptString* audioId, OrvaneEngine::Transform* parent);
    static AudioObject* Play(ScriptString* audioId, OrvaneEngine::Transform* parent, float volume, float delay = 0.0f,
                             float startTime = 0.0f);
    // At `position`, attached to `parent` (may be null).
    static AudioObject* Play(ScriptString* audioId, OrvaneEngine::Vector3 position, OrvaneEngine::Transform* parent);
    static AudioObject* Play(ScriptString* audioId, OrvaneEngine::Vector3 position, OrvaneEngine::Transform* parent,
                             float volume, float delay = 0.0f, float startTime = 0.0f);
    // Starts at `dspTime` plus the item's and variant's delays.
    static AudioObject* PlayScheduled(ScriptString* audioId, double dspTime, OrvaneEngine::Vector3 position,
                                      OrvaneEngine::Transform* parent, float volume = 1.0f, float startTime = 0.0f);
    // Starts when `playing`'s clip ends, plus `extraDelay`, at its position
    // and under its parent.
    static AudioObject* PlayWhenFinished(ScriptString* audioId, AudioObject* playing, double extraDelay = 0.0,
                                         float volume = 1.0f, float startTime = 0.0f);

    // ---- Stopping, pausing, queries ----
    // Every playing (not paused) object of the ID; a negative fade-out means
    // each variant's own. True when one was found; an unknown ID warns.
    static bool Stop(ScriptString* audioId);
    static bool Stop(ScriptString* audioId, float fadeOut);
    // The music first, then every playing object.
    static void StopAll();
    static void StopAll(float fadeOut);
    static void PauseAll(float fadeOut = 0.0f);
    // The music stays paused while music is off.
    static void ResumeAll(float fadeIn = 0.0f);
    static void PauseCategory(ScriptString* categoryName, float fadeOut = 0.0f);
    static void ResumeCategory(ScriptString* categoryName, float fadeIn = 0.0f);
    static void StopCategory(ScriptString* categoryName, float fadeOut = -1.0f);
    static bool IsPlaying(ScriptString* audioId);
    static Array<AudioObject*>* ListActiveObjects(bool includePaused = false);
    static Array<AudioObject*>* ListActiveObjects(ScriptString* audioId, bool includePaused = false);
    static Array<AudioObject*>* ListActiveObjectsInCategory(ScriptString* categoryName, bool includePaused = false);
    static int32_t CountActiveObjects(ScriptString* audioId, bool includePaused = false);

    // ---- Volumes and mute ----
    static void SetEffectsMuted(bool muted);
    static bool AreEffectsMuted();
    static OrvaneEngine::AudioListener* FindListener();
    // First in the primary controller, then in each secondary; null when none.
    static SoundCategory* FindCategory(ScriptString* name);
    // The first category of the name in the primary and in each secondary.
    static void SetCategoryVolume(ScriptString* name, float volume);
    static float GetCategoryVolume(ScriptString* name);
    static void SetMasterVolume(float volume);
    static float GetMasterVolume();

    // ---- Editing the designer data at run time ----
    static SoundCategory* CreateCategory(ScriptString* name);
    static void DeleteCategory(ScriptString* name);
    static void AddItem(SoundCategory* category, SoundItem* item);
    static SoundItem* AddItem(SoundCategory* category, OrvaneEngine::AudioClip* clip, ScriptString* audioId);
    static bool DeleteItem(ScriptString* audioId);
    static bool HasItem(ScriptString* audioId);
    static SoundItem* FindItem(ScriptString* audioId);
    // Audio objects below `owner` (inactive ones too) are detached so they
    // outlive it.
    static void DetachSounds(OrvaneEngine::GameObject* owner);
    static float ItemRange(ScriptString* audioId);

    // ---- Music ----
    static AudioObject* StartMusic(ScriptString* audioId);
    static AudioObject* StartMusic(ScriptString* audioId, float volume);
    static AudioObject* StartMusic(ScriptString* audioId, float volume, float delay, float startTime = 0.0f);
    static AudioObject* StartMusic(ScriptString* audioId, OrvaneEngine::Vector3 position,
                                   OrvaneEngine::Transform* parent, float volume = 1.0f, float delay = 0.0f,
                                   float startTime = 0.0f);
    static AudioObject* StartMusic(ScriptString* audioId, OrvaneEngine::Transform* parent, float volume = 1.0f,
                                   float delay = 0.0f, float startTime = 0.0f);
    static bool StopMusic();
    static bool StopMusic(float fadeOut);
    static bool PauseMusic(float fadeOut = 0.0f);
    static bool IsMusicPaused();
    static bool ResumeMusic(float fadeIn = 0.0f);
    static void SetMusicOn(bool on);
    static bool IsMusicOn();
    static AudioObject* CurrentMusic();

    // ---- Playlist ----
    static int32_t AppendToPlaylist(ScriptString* audioId);
    static Array<ScriptString*>* CopyPlaylist();
    static void ReplacePlaylist(Array<ScriptString*>* audioIds);
    static void ClearPlaylist();
    static AudioObject* StartPlaylist();
    // Null unless a playlist is active.
    static AudioObject* NextTrack();
    static AudioObject* PreviousTrack();
    static bool IsPlaylistActive();

    // ---- Instance operations ----
    // The play pipeline; the second form plays as music.
    AudioObject* PlayItem(ScriptString* audioId, OrvaneEngine::Transform* parent, bool oneShot, AudioObject* target,
                          float volume, OrvaneEngine::Vector3 position, float delay, float startTime, double dspTime);
    AudioObject* PlayMusicItem(ScriptString* audioId, OrvaneEngine::Transform* parent, bool oneShot,
                               AudioObject* target, float volume, OrvaneEngine::Vector3 position, float delay,
                               float startTime, double dspTime);
    // Next or previous playlist track after `delay`, active playlist or not.
    AudioObject* PlayNextTrack(float delay);
    AudioObject* PlayPreviousTrack(float delay);
    // Called for a playlist track's audio object when its track ends.
    void NotifyTrackEnd(AudioObject* track);
    void ReleaseClips();
    void InvalidateItems() { itemsIndexed = false; }

    float get_volume() const { return volume; }
    void set_volume(float value);
    bool get_musicOn() const { return musicOn; }
    void set_musicOn(bool value);
    bool get_effectsMuted() const { return effectsMuted; }
    void set_effectsMuted(bool value);
    bool get_playbackBlocked() const { return playbackBlocked; }
    void set_playbackBlocked(bool value) { playbackBlocked = value; }
    bool get_isSecondary() const { return isSecondary; }
    void set_isSecondary(bool value) { isSecondary = value; }
    // Effective music fade times: the separate ones when `separateMusicFades`.
    float get_musicFadeInTime() const;
    void set_musicFadeInTime(float value) { musicFadeInTime = value; }
    float get_musicFadeOutTime() const;
    void set_musicFadeOutTime(float value) { musicFadeOutTime = value; }

    static double get_realTime() { return s_RealTime; }
    static double get_realDeltaTime() { return s_RealDeltaTime; }

    // The item of the ID from the primary's index (rebuilt when invalid);
    // null when none.
    SoundItem* LookUpItem(ScriptString* audioId);
    // Recomputes the volumes of every live audio object.
    void ApplyVolumesToAll();
    // The same for the playing objects of the category or its descendants.
    void ApplyCategoryVolume(SoundCategory* category);

    // Advances the controller's clock from the real-time clock; a step back
    // or beyond the engine's maximum delta time + 0.01 s counts as a jump.
    static void AdvanceClock(double now);

private:
    ORVANE_SCRIPT_ACCESS;

    void SetUp();
    void ValidateTemplate(OrvaneEngine::GameObject* prefab);
    void BuildIndex();
    void IndexCategories(AudioController* owner);
    AudioObject* RunPipeline(ScriptString* audioId, OrvaneEngine::Transform* parent, bool oneShot, AudioObject* target,
                             float volume, OrvaneEngine::Vector3 position, float delay, float startTime,
                             double dspTime, bool asMusic);
    AudioObject* PlayVariant(SoundVariant* variant, SoundItem* item, OrvaneEngine::Transform* parent, bool oneShot,
                             AudioObject* target, float volume, OrvaneEngine::Vector3 position, float delay,
                             float startTime, double dspTime, bool asMusic);
    void LimitInstances(SoundItem* item);
    AudioObject* StartMusicAt(ScriptString* audioId, OrvaneEngine::Vector3 position, OrvaneEngine::Transform* parent,
                              float volume, float delay, float startTime);
    AudioObject* PlayTrack(int32_t index, float delay);
    int32_t NextTrackIndex();
    int32_t PreviousTrackIndex();
    void RegisterSecondary(AudioController* secondary);
    void UnregisterSecondary(AudioController* secondary);
};

}  // namespace AudioToolkit
