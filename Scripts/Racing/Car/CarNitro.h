#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Racing {

// A boost for the car: while the boost key is held and the reserve is not
// empty, the body is pushed along the car's forward direction (an
// acceleration of force × strength, mass ignored) and the reserve drains by
// 2 × strength per second; while the key is up the reserve refills by 0.5 per
// second. Strength is used within 0 .. 1. The last boosting frame may leave
// the reserve a little below 0, and the last refilling frame a little above
// maxReserve.
//
// A car without a rigid body fails the frame update with a null-reference
// error while the key is held.
class CarNitro : public OrvaneEngine::ScriptBehaviour {
public:
    float maxReserve = 5.0f;
    float reserve = 0.0f;
    float strength = 1.0f;
    float force = 25.0f;

    static constexpr float kDrainPerSecond = 2.0f;
    static constexpr float kRefillPerSecond = 0.5f;

    void Start();
    void Update();
};

}  // namespace Racing
