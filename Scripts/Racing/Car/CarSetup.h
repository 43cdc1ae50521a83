#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/Racing/Car/CarAeroSettings.h"
#include "Scripts/Racing/Car/CarAxleSettings.h"
#include "Scripts/Racing/Car/CarEffectSettings.h"
#include "Scripts/Racing/Car/CarEngineSettings.h"
#include "Scripts/Racing/Car/CarLightSettings.h"
#include "Scripts/Racing/Car/CarWheel.h"
#include "Scripts/Racing/Car/SurfaceEffectsManager.h"

namespace Racing {

// The one place a car's handling is tuned. On the car body next to its rigid
// body, it sets the body's mass, inertia and centre of mass, copies the axle
// settings into every wheel, finds the scene's surface effects and applies
// downforce and drag: once at start, or every physics step with liveUpdate.
//
// The inertia tensor is scaled from the one the body had at the first
// application, so a live set-up does not compound the factor step after step.
class CarSetup : public OrvaneEngine::ScriptBehaviour {
public:
    CarSetup();

    OrvaneEngine::Rigidbody* body = nullptr;
    bool liveUpdate = false;
    bool sleepOnStart = true;
    // kg, not below kMinimumMass.
    float mass = 1500.0f;
    // Scales the body's inertia tensor, not below kMinimumInertiaFactor.
    float inertiaFactor = 1.5f;
    OrvaneEngine::Transform* centerOfMass = nullptr;
    // 0 front-wheel, 1 rear-wheel, 2 all-wheel drive.
    int32_t driveType = 1;
    Array<CarWheel*>* wheels = nullptr;
    CarAxleSettings* axles = nullptr;
    CarEngineSettings* engineSettings = nullptr;
    CarLightSettings* lights = nullptr;
    CarAeroSettings* aero = nullptr;
    CarEffectSettings* effects = nullptr;
    SurfaceEffectsManager* surfaceEffects = nullptr;
    bool useSurfaceEffects = false;
    ScriptString* skidmarksHolderName = nullptr;
    OrvaneEngine::GameObject* skidmarksHolder = nullptr;

    static constexpr float kMinimumMass = 0.5f;
    static constexpr float kMinimumInertiaFactor = 0.01f;
    // The game object that holds the scene's SurfaceEffectsManager.
    static constexpr const char* kSurfaceEffectsObjectName = "SurfaceEffects";

    void Awake();
    void Start();
    void FixedUpdate();
    void ApplySetup();

private:
    ORVANE_SCRIPT_ACCESS;

    void SetUpWheel(CarWheel* wheel);
    void ApplyDownforce();
    void ApplyDrag();

    // The body's inertia tensor at the first application.
    OrvaneEngine::Vector3 m_BaseInertiaTensor;
    bool m_HasBaseInertiaTensor = false;
};

}  // namespace Racing
