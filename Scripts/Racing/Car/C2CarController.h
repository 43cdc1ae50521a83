#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Light.h"
#include "Scripts/EngineApi/Renderer.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/Racing/Car/CarEngine.h"
#include "Scripts/Racing/Car/CarSetup.h"
#include "Scripts/Racing/Car/CarWheel.h"

namespace Racing {

// Base of the car controllers: turns a driver's commands (a steering target,
// pressed pedals or one analog drive axis, a handbrake) into the ramped
// throttle, brake, steering and handbrake the engine consumes each frame, and
// switches the head, brake and reverse lights.
//
// Steering moves toward its target at a rate that falls with speed and rises
// with the distance from the counter-steer angle (the steering that points
// the wheels along the direction of travel). Throttle and brake rise and fall
// over separate times that depend on whether the driven wheels grip.
//
// A derived controller's start step calls FindComponents; its frame update
// writes the commands and runs DriveStep (the base's Update does only that).
// A missing set-up, lights record, engine or rigid body fails the step with a
// null-reference error, an empty wheel list with an index error.
class C2CarController : public OrvaneEngine::ScriptBehaviour {
public:
    // ---- Found on the same game object ----
    CarSetup* carSetup = nullptr;
    Array<CarWheel*>* wheels = nullptr;
    CarEngine* engine = nullptr;

    // ---- Settings (saved); times in seconds ----
    // The throttle's rise time (with rampThrottle), and the brake's while the driven wheels grip.
    float pressTime = 0.5f;
    // Throttle or brake fall time from 1 to 0 while the driven wheels grip.
    float releaseTime = 0.5f;
    float brakeTimeSlipping = 5.0f;
    float releaseTimeSlipping = 0.1f;
    // Full-lock sweep away from centre, and back toward it.
    float steerTime = 1.2f;
    float steerReturnTime = 0.6f;
    // Seconds added per m/s of speed.
    float steerTimePerSpeed = 0.1f;
    float steerReturnTimePerSpeed = 0.0f;
    // Extra steering rate per unit of distance from the counter-steer angle.
    float counterSteerGain = 4.0f;
    bool rampThrottle = true;
    // Pressed pedals with ramps; false: the analog driveAxis.
    bool digitalInputs = true;
    bool smoothSteering = true;
    float steerSpeed = 1.0f;

    // ---- Commands, written by the derived controller ----
    // -1 .. 1: positive throttle, negative brake.
    float driveAxis = 0.0f;
    float targetSteer = 0.0f;
    bool throttlePressed = false;
    bool brakePressed = false;
    float handbrake = 0.0f;

    // ---- Outputs ----
    float throttle = 0.0f;
    float brake = 0.0f;
    float steer = 0.0f;

    // ---- Lights ----
    Array<OrvaneEngine::Renderer*>* headlightRenderers = nullptr;
    Array<OrvaneEngine::Light*>* headlightLights = nullptr;
    Array<OrvaneEngine::Renderer*>* brakeLightRenderers = nullptr;
    Array<OrvaneEngine::Light*>* brakeLights = nullptr;
    Array<OrvaneEngine::Renderer*>* reverseLightRenderers = nullptr;
    Array<OrvaneEngine::Light*>* reverseLights = nullptr;
    // The glow unlit brake lights keep: 0, or the record's tailGlow with the headlights on.
    float tailLevel = 0.0f;
    // The headlight state asked for.
    bool headlightsOn = false;
    bool headlightsApplied = false;
    bool brakeLightsApplied = false;
    bool reverseLightsApplied = false;
    bool braking = false;
    bool reversing = false;

    // The driven wheels grip while the engine's average slip ratio is below this.
    static constexpr float kGripSlipRatio = 0.2f;
    // The float material property every light renderer glows by.
    static constexpr const char* kGlowProperty = CarLightSettings::kGlowProperty;
    static constexpr float kLitGlow = CarLightSettings::kLitGlow;

    void FindComponents();
    void Update();
    void DriveStep();
    void PushToEngine();
    void UpdateLights();

private:
    ORVANE_SCRIPT_ACCESS;

    bool WheelsGrip();
    void SteerToward(float speed, float counterSteer);
    void RampPedals();
};

}  // namespace Racing
