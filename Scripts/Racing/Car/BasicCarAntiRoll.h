#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/WheelCollider.h"

namespace Racing {

// An anti-roll bar between two wheel colliders of the sample car: each
// physics step it pushes the more compressed wheel's side up and the other
// down, in proportion to the difference of their suspension travels (a wheel
// in the air counts as fully extended). Wheels alike, or both in the air, get
// no force.
class BasicCarAntiRoll : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::WheelCollider* leftWheel = nullptr;
    OrvaneEngine::WheelCollider* rightWheel = nullptr;
    // Newtons per unit of travel difference.
    float antiRoll = 5000.0f;

    void FixedUpdate();
};

}  // namespace Racing
