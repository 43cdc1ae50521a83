#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/Transform.h"

namespace Racing {

// The per-axle tuning a car set-up copies into its wheels: brakes, steering,
// grip, radius, suspension and the visual body height.
class CarAxleSettings : public ScriptObject {
public:
    float frontBrakeTorque = 2000.0f;
    float rearBrakeTorque = 3500.0f;
    // The rear wheels' handbrake; front wheels get a tenth.
    float handbrakeTorque = 10000.0f;
    // Front wheels' steering lock in degrees; rear wheels do not steer.
    float maxSteeringAngle = 30.0f;
    float frontGrip = 1.0f;
    float frontSideGrip = 1.0f;
    float rearGrip = 1.2f;
    float rearSideGrip = 1.0f;
    float frontRadius = 0.35f;
    float rearRadius = 0.35f;
    float wheelInertia = 1.0f;
    float frictionTorque = 10.0f;
    float massFraction = 0.25f;
    float suspensionTravel = 0.1f;
    float damping = 5000.0f;
    float springStepRate = 50.0f;
    // Lifted to bodyHeight at start.
    OrvaneEngine::Transform* bodyModel = nullptr;
    float bodyHeight = 0.0f;
    float blurSpeed = 20.0f;
    bool showForceLines = false;
};

}  // namespace Racing
