#pragma once

#include <cstdint>

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"

namespace Effects {

// Orbits the target at a fixed distance, steered by the "Mouse X" (yaw) and
// "Mouse Y" (pitch) axes; the pitch is kept within its limits. The frame step
// runs after the target moved (LateUpdate); its factor 0.02 does not follow
// the frame time. Nothing happens while the target is missing.
class MouseOrbit : public OrvaneEngine::ScriptBehaviour {
public:
    MouseOrbit();

    OrvaneEngine::Transform* target = nullptr;
    float distance = 10.0f;
    float yawSpeed = 250.0f;
    float pitchSpeed = 120.0f;
    int32_t pitchMin = -20;
    int32_t pitchMax = 80;
    float yaw = 0.0f;
    float pitch = 0.0f;

    // Seeds yaw and pitch from the transform; a rigid body stops turning.
    void Start();
    void LateUpdate();
    // One turn added or taken beyond +-360, then clamped to min..max.
    static float WrapAndClampAngle(float angle, float min, float max);
    void Main() {}

    // The names of the two axes, made once (not serialized).
    ScriptString* yawAxis = nullptr;
    ScriptString* pitchAxis = nullptr;
};

}  // namespace Effects
