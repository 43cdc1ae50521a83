#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/WheelCollider.h"

namespace Racing {

// Places a visible wheel of the sample car where its wheel collider touches
// the ground (or at full travel in the air), turned by the steering angle
// and spun by the wheel's rpm.
class BasicCarWheel : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::WheelCollider* wheel = nullptr;
    // Degrees about the axle.
    float spin = 0.0f;

    void Update();
};

}  // namespace Racing
