#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/Racing/Car/CarAdvancedAudio.h"
#include "Scripts/Racing/Car/CarSetup.h"

namespace Racing {

// The drivetrain of a car: torque curve and engine speed, a gearbox with an
// automatic mode, a differential sharing the torque among the driven wheels,
// a speed limiter, and the exhaust backfire on upshifts. On the car body next
// to the CarSetup that holds the wheels and the engine settings.
//
// The controller writes throttle, brake, steering and handbrake every frame;
// each physics step turns them into every wheel's drive, friction, inertia,
// brake, handbrake and steering inputs, and publishes engine speed, gear and
// road speed. With the set-up's surface effects on, the ground under the
// driven wheels sets the body's drag and, once two steps in a row report the
// same clip, the audio's rolling and skid sounds.
//
// Gears: 0 reverse, 1 neutral, 2 first, ... A shift holds neutral (no torque,
// wheel inputs frozen) for the set-up's shiftTime, then engages the target.
// A gear outside the set-up's ratios raises an index error.
class CarEngine : public OrvaneEngine::ScriptBehaviour {
public:
    CarSetup* setup = nullptr;
    CarAdvancedAudio* audio = nullptr;
    // The axis of the engine's reaction torque on the body, in neutral.
    OrvaneEngine::Vector3 engineOrientation{1.0f, 0.0f, 0.0f};

    // ---- Inputs from the controller ----
    // -1 .. 1; negative asks for reverse.
    float throttle = 0.0f;
    float brake = 0.0f;
    float handbrake = 0.0f;
    float steering = 0.0f;

    // ---- State ----
    int32_t gear = 2;
    // gear - 1: -1 reverse, 0 neutral, 1 first ...
    int32_t gearNumber = 0;
    ScriptString* gearText = nullptr;
    bool shifting = false;
    float shiftTimer = 0.0f;
    int32_t targetGear = 0;
    float rpm = 0.0f;
    // Engine speed kept while the speed limiter holds.
    float heldRpm = 0.0f;
    float speedKmh = 0.0f;
    float speedMph = 0.0f;
    // 0 .. 1, builds up between the torque and power peaks.
    float boost = 0.0f;
    float boostRange = 0.0f;
    float averageSlipRatio = 0.0f;
    float averageSlipVelocity = 0.0f;
    float engineAngularVelocity = 0.0f;
    float differentialTorque = 0.0f;
    float defaultDrag = 0.0f;
    float defaultAngularDrag = 0.0f;
    float surfaceDrag = 0.0f;
    float surfaceAngularDrag = 0.0f;
    // The names of the ground's rolling and skid clips last seen (empty: none).
    ScriptString* rollClipName = nullptr;
    ScriptString* skidClipName = nullptr;
    bool backfireRequested = false;
    float backfireDelay = 1.0f;
    bool backfiring = false;
    bool backfireCooldown = false;
    float cooldownTimer = 0.0f;
    float backfireTime = 0.0f;
    bool backfireSoundPlayed = false;

    static constexpr const char* kReverseText = "R";
    static constexpr const char* kNeutralText = "N";
    static constexpr const char* kForwardText = "D";

    CarEngine();

    void Start();
    void FixedUpdate();
    void Update();
    void ShiftUp();
    void ShiftDown();
    // N·m at the current rpm.
    float CalcEngineMaxTorque();
    // The mean slip velocity of all wheels (0 without a set-up), also kept
    // in averageSlipVelocity.
    float GetAverageSlipVelocity();
    static float Sqr(float x) { return x * x; }

private:
    ORVANE_SCRIPT_ACCESS;

    CarEngineSettings& Settings();
    int32_t GearCount();
    // The ratio of a gear; one outside the ratios raises.
    float GearRatio(int32_t index);
    void DriveInNeutral(float engineTorque, float friction, float dt);
    void DriveWheels(float ratio, float engineTorque, float friction);
    void UpdateEngineSpeed(float t);
    void RunAutomaticGearbox(float t);
    void HandOverWheelInputs();
    // The ground's clips and drags of a driven wheel; `renamed` notes a new
    // rolling (0) or skid (1) clip name in this step.
    void HandOverSurface(CarWheel* wheel, bool (&renamed)[2]);
    void BackfireStep(float dt);
    void StartBackfire(float minTime, float maxTime);
    void SetFlameActive(bool active);
    // Whether the backfire under way lasts longer than the set-up's bigBackfireTime.
    bool IsBigBackfire();
    // The empty name, made once: wheels of one engine on and off the ground
    // would otherwise make one each step.
    ScriptString* NoClipName();

    ScriptString* m_NoClipName = nullptr;
    // The clip objects whose names rollClipName and skidClipName were last
    // set from or found equal to: the same object again is not asked for its
    // name (a new string each time), as a ground texture is not.
    OrvaneEngine::AudioClip* m_RollClipSeen = nullptr;
    OrvaneEngine::AudioClip* m_SkidClipSeen = nullptr;
};

}  // namespace Racing
