#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/Racing/Car/CarWheel.h"

namespace Racing {

// Couples the suspension of two wheels of an axle: each physics step the
// difference of their compressions, times the coefficient, is added to one
// wheel's spring and taken from the other's.
class SwayBar : public OrvaneEngine::ScriptBehaviour {
public:
    CarWheel* wheelA = nullptr;
    CarWheel* wheelB = nullptr;
    // N per unit of compression difference.
    float coefficient = 5000.0f;

    void FixedUpdate();
};

}  // namespace Racing
