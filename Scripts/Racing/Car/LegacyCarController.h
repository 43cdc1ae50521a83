#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Light.h"
#include "Scripts/EngineApi/Renderer.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/Car/CarEngine.h"
#include "Scripts/Racing/Car/CarSetup.h"
#include "Scripts/Racing/Car/CarWheel.h"

namespace Racing {

// What the two keyboard controllers that stand apart from C2CarController
// share: their settings, the car's parts found at start with the body's
// centre of mass and inertia set up, the steering ramp at the base rate, and
// lights switched every frame with a headlight toggle.
//
// Pedal times: a pedal rises over pressTime while the driven wheels grip
// (the engine's average slip ratio below kGripSlipRatio) and over
// pressTimeSlipping while they slip; it falls over releaseTime or
// releaseTimeSlipping.
class LegacyCarController : public OrvaneEngine::ScriptBehaviour {
public:
    LegacyCarController();

    // ---- Settings; times in seconds ----
    float pressTime = 1.0f;
    float pressTimeSlipping = 10.0f;
    float releaseTime = 0.5f;
    float releaseTimeSlipping = 0.1f;
    float steerTime = 1.2f;
    float steerTimePerSpeed = 0.1f;
    float steerReturnTime = 0.6f;
    float steerReturnTimePerSpeed = 0.0f;
    float counterSteerGain = 4.0f;
    // Optional: the body's centre of mass is this transform's local position.
    OrvaneEngine::Transform* centreOfMass = nullptr;
    // The button that toggles the headlights.
    ScriptString* lightsButton = nullptr;

    // ---- Found at start ----
    CarSetup* carSetup = nullptr;
    CarEngine* engine = nullptr;
    Array<CarWheel*>* wheels = nullptr;
    Array<OrvaneEngine::Renderer*>* brakeLightRenderers = nullptr;
    Array<OrvaneEngine::Renderer*>* headlightRenderers = nullptr;
    Array<OrvaneEngine::Light*>* headlightLights = nullptr;
    Array<OrvaneEngine::Light*>* brakeLights = nullptr;
    // The glow unlit brake lights keep: 0, or the record's tailGlow with the headlights on.
    float tailLevel = 0.0f;
    bool headlightsOn = false;

    // ---- Outputs ----
    float throttle = 0.0f;
    float brake = 0.0f;
    float steer = 0.0f;
    float handbrake = 0.0f;

    static constexpr const char* kLightsButton = "Lights";
    static constexpr float kGripSlipRatio = 0.2f;

protected:
    // The car's parts, the body set-up and the lights record's arrays.
    void StartCar();
    // One frame of the steering ramp toward the target.
    void SteerToward(float target);
    bool WheelsGrip();
    // Brake lights by the brake, the headlight toggle, the headlights.
    void UpdateLights();
    // dt over the fall time for the current grip.
    float ReleaseStep(float dt);
    // dt over the brake's rise time for the current grip.
    float BrakeStep(float dt);

private:
    ORVANE_SCRIPT_ACCESS;

    void SetUpBody();
};

}  // namespace Racing
