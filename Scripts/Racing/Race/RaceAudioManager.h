#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/EngineApi/AudioSource.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"

namespace Racing {

// The race's music playlist and its short cues (countdown step, start
// signal, checkpoint, two spare cues), on the race manager's object. Its two
// sources, one for the music and one for the cues, are children of a host
// object, by default the race camera's object; the race manager initialises
// it at set-up and switches the music on. A set-up after the first reuses
// the sources it made.
//
// Music plays one clip at a time, the next in the first frame after one ends:
// at random with shuffleMusic, else in order, back to the first after the
// last with loopPlaylist; in order without looping it stops after the last.
// The mute button mutes and unmutes both sources.
class RaceAudioManager : public OrvaneEngine::ScriptBehaviour {
public:
    // The parent of the two sources; empty: the object named RaceNames::CameraObjectName.
    OrvaneEngine::GameObject* audioHost = nullptr;
    OrvaneEngine::AudioClip* countdownClip = nullptr;
    OrvaneEngine::AudioClip* checkpointClip = nullptr;
    OrvaneEngine::AudioClip* startClip = nullptr;
    OrvaneEngine::AudioClip* cueClipA = nullptr;
    OrvaneEngine::AudioClip* cueClipB = nullptr;
    Array<OrvaneEngine::AudioClip*>* musicPlaylist = nullptr;
    bool shuffleMusic = true;
    bool loopPlaylist = true;
    // Clamped to [0, 1] when applied.
    float musicVolume = 0.7f;
    float effectsVolume = 0.7f;
    bool muted = false;

    // ---- State ----
    OrvaneEngine::AudioSource* musicSource = nullptr;
    OrvaneEngine::AudioSource* effectsSource = nullptr;
    bool musicEnabled = false;
    // The next clip in order.
    int32_t playlistIndex = 0;
    // Cleared when no host is found.
    bool audioActive = true;

    static constexpr const char* AudioSourcePrefix = "Race audio: ";
    static constexpr const char* MusicSourceName = "music";
    static constexpr const char* EffectsSourceName = "cues";
    static constexpr const char* MuteButtonName = "Mute";

    // Finds the host and makes (or, after the first set-up, reuses) the sources.
    void Initialise();
    void Update();
    void PlayCountdown();
    void PlayStart();
    void PlayCheckpoint();
    void PlayCueA();
    void PlayCueB();
    void SetMusicEnabled(bool enabled) { musicEnabled = enabled; }

    // A new child of `parent` named AudioSourcePrefix + `name` at its origin
    // with a non-looping audio source told to play.
    static OrvaneEngine::AudioSource* CreateSource(OrvaneEngine::Transform* parent, ScriptString* name);

private:
    ORVANE_SCRIPT_ACCESS;

    void PlayCue(OrvaneEngine::AudioClip* clip);
    void ReadMuteButton();
    void PlayNextClip();
    void ApplyVolumes();
};

}  // namespace Racing
