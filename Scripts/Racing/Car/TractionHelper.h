#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/Racing/Car/CarWheel.h"

namespace Racing {

// Lowers the grip of wheels that steer against a drift, the more the faster
// the car turns about its up axis, so that counter-steering does not snap the
// car back. On the car body next to its rigid body.
class TractionHelper : public OrvaneEngine::ScriptBehaviour {
public:
    Array<CarWheel*>* wheels = nullptr;
    // Grip lost per rad/s of yaw rate, up to all of it.
    float compensation = 0.1f;
    // The grip of the first wheel at start.
    float grip = 0.0f;
    // Radians between the car's heading and its flat direction of travel.
    float driftAngle = 0.0f;
    // rad/s about the world's up axis.
    float yawRate = 0.0f;

    void Start();
    void FixedUpdate();
};

}  // namespace Racing
