#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Light.h"
#include "Scripts/EngineApi/Renderer.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/Car/CarEngine.h"
#include "Scripts/Racing/Car/CarSetup.h"
#include "Scripts/Racing/Car/CarWheel.h"

namespace Racing {

class RaceManager;
class RacerRegister;

// The older standalone car controller an AI driver commands (implements
// AiCarControl): writes the engine's inputs itself, keeps its own light
// handling, and at start gives each light renderer a material of its own
// and scales the body's inertia by the set-up's inertiaFactor (placing the
// centre of mass at centreOfMass when set).
//
// Without the race manager object the start step fails with a
// null-reference error; so do the operations that reach a missing engine.
class LegacyAiCarController : public OrvaneEngine::ScriptBehaviour {
public:
    CarSetup* carSetup = nullptr;
    CarEngine* engine = nullptr;
    RaceManager* raceManager = nullptr;
    RacerRegister* racer = nullptr;
    Array<CarWheel*>* wheels = nullptr;
    Array<OrvaneEngine::Renderer*>* brakeLightRenderers = nullptr;
    Array<OrvaneEngine::Renderer*>* headlightRenderers = nullptr;
    Array<OrvaneEngine::Light*>* headlightLights = nullptr;
    Array<OrvaneEngine::Light*>* brakeLights = nullptr;
    float tailLevel = 0.0f;
    bool headlightsOn = false;
    // Setting: where the body's centre of mass goes (its local position).
    OrvaneEngine::Transform* centreOfMass = nullptr;
    float throttle = 0.0f;
    float brake = 0.0f;
    float steer = 0.0f;
    float handbrake = 0.0f;
    bool reverseRequested = false;
    bool brakePassThrough = false;
    bool reversing = false;

    static constexpr float kMaxThrottle = 1.5f;

    void Start();
    void Update();

    // ---- AiCarControl ----
    float GetSpeed();
    float GetEngineRpm();
    int32_t GetGear();
    void SetGear(int32_t gear);
    void SetReverse(bool reverse) { reverseRequested = reverse; }
    void SetReversing(bool value) { reversing = value; }
    void SetBrakePassThrough(bool value) { brakePassThrough = value; }
    float GetControlFactor() { return 1.0f; }
    void Drive(bool handbrakeWish, float throttleIn, float brakeIn);
    void SetSteer(float value) { steer = value; }
    void Tick() {}

private:
    ORVANE_SCRIPT_ACCESS;

    void GateByRace();
    void SetUpBody();
};

}  // namespace Racing
