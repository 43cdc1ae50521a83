#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/AnimationCurve.h"
#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/EngineApi/AudioSource.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"

namespace Racing {

class CarEngine;
class CarSetup;

// One recorded engine loop: a clip for throttle on and one for throttle off,
// heard between minRpm and maxRpm, its pitch following pitchCurve over that
// band and its share of a cross-fade following fadeCurve.
class EngineSoundLayer : public ScriptObject {
public:
    OrvaneEngine::AudioClip* offClip = nullptr;
    OrvaneEngine::AudioClip* onClip = nullptr;
    float maxRpm = 0.0f;
    float minRpm = 0.0f;
    OrvaneEngine::AnimationCurve* fadeCurve = nullptr;
    // The current cross-fade factor.
    float fade = 0.0f;
    OrvaneEngine::AnimationCurve* pitchCurve = nullptr;
    float maxPitch = 0.0f;
    float minPitch = 0.0f;
    // The engine source this layer plays on (set at start).
    OrvaneEngine::AudioSource* source = nullptr;
};

// What one of the two engine voices plays this frame: a layer (or none) at
// a pitch and volume.
class EngineSoundSlot : public ScriptObject {
public:
    float pitch = 0.0f;
    float volume = 0.0f;
    EngineSoundLayer* layer = nullptr;

    // The layer's source takes the slot's pitch and `scale` × its volume;
    // without a layer nothing happens.
    void ApplySlot(float scale);
};

// The sounds of a car: layered engine loops cross-faded by engine speed,
// blow-off, gear change, backfire, skid, road and high-speed sounds. Each
// plays from a child of the car with its own audio source, so the sounds are
// placed at the car. Everything follows the player's effects volume and
// whether the race scene is running.
//
// The engine reads it: it plays the blow-off, the gear change and the
// backfire, and hands over the ground's rolling and skid clips (roadClip,
// skidClip, then RefreshSkidSound). A clip left empty keeps its source
// silent; a car with a missing clip is named once in a warning.
class CarAdvancedAudio : public OrvaneEngine::ScriptBehaviour {
public:
    // ---- Clips ----
    OrvaneEngine::AudioClip* blowOffBigClip = nullptr;
    OrvaneEngine::AudioClip* blowOffSmallClip = nullptr;
    // Follows the wheels' slip; the ground's skid sound replaces it.
    OrvaneEngine::AudioClip* skidClip = nullptr;
    // Heard above kHighSpeedKmh.
    OrvaneEngine::AudioClip* highSpeedClip = nullptr;
    // Heard above kRoadKmh during the race; the ground's rolling sound replaces it.
    OrvaneEngine::AudioClip* roadClip = nullptr;
    OrvaneEngine::AudioClip* backfireSmallClip = nullptr;
    OrvaneEngine::AudioClip* backfireBigClip = nullptr;
    OrvaneEngine::AudioClip* gearShiftClip = nullptr;
    Array<EngineSoundLayer*>* layers = nullptr;
    // Engine volume over rpm / maxRPM, throttle on and off.
    OrvaneEngine::AnimationCurve* throttleOnVolume = nullptr;
    OrvaneEngine::AnimationCurve* throttleOffVolume = nullptr;

    // ---- State ----
    CarEngine* engine = nullptr;
    CarSetup* setup = nullptr;
    OrvaneEngine::AudioSource* engineSourceA = nullptr;
    OrvaneEngine::AudioSource* engineSourceB = nullptr;
    OrvaneEngine::AudioSource* blowOffSource = nullptr;
    OrvaneEngine::AudioSource* highSpeedSource = nullptr;
    OrvaneEngine::AudioSource* skidSource = nullptr;
    OrvaneEngine::AudioSource* backfireSource = nullptr;
    OrvaneEngine::AudioSource* roadSource = nullptr;
    OrvaneEngine::AudioSource* gearShiftSource = nullptr;
    Array<EngineSoundSlot*>* slots = nullptr;
    float throttle = 0.0f;
    float rpm = 0.0f;

    static constexpr float kHighSpeedKmh = 70.0f;
    static constexpr float kRoadKmh = 3.0f;

    // The names of the sound children.
    static constexpr const char* kEngineSourceAName = "Engine sound A";
    static constexpr const char* kEngineSourceBName = "Engine sound B";
    static constexpr const char* kBlowOffSourceName = "Blow-off sound";
    static constexpr const char* kHighSpeedSourceName = "High-speed sound";
    static constexpr const char* kSkidSourceName = "Skid sound";
    static constexpr const char* kBackfireSourceName = "Backfire sound";
    static constexpr const char* kRoadSourceName = "Road sound";
    static constexpr const char* kGearShiftSourceName = "Gear-shift sound";

    void Start();
    void Update();
    // The skid volume from the wheels' slip; its own per-frame hook (LateUpdate).
    void UpdateSkidVolume();
    void LateUpdate() { UpdateSkidVolume(); }
    // The big clip above 0.9, the small one from 0.5 below 0.9, else nothing.
    void PlayBlowOff(float boost);
    void PlayGearShift();
    // Whether the backfire source is playing.
    bool PlayBackfire(bool big);
    // Puts skidClip on the skid source and plays it.
    void RefreshSkidSound();

    // A new child of `parent` named `name` at its origin, with an audio source.
    static OrvaneEngine::AudioSource* NewChildSource(OrvaneEngine::Transform* parent, const char* name);

private:
    ORVANE_SCRIPT_ACCESS;

    // The engine sources' volume factor: 1 while the race scene runs, else 0.3.
    float SceneScale();
    void CreateSources();
    void MuteEngine(bool mute);
    void ChooseLayers();
    void DriveSlot(EngineSoundSlot* slot);
    void CrossFade();
    void UpdateHighSpeedSound(float scale);
    void UpdateRoadSound(float scale);
    void WarnOfMissingClips();
};

}  // namespace Racing
