#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"

namespace Effects {

// Trails behind and above the target, easing its heading (the shorter way
// round) and its height, and faces the target. Runs after the target moved
// (LateUpdate); nothing happens while the target is missing.
class SmoothFollow : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::Transform* target = nullptr;
    float followDistance = 10.0f;
    float heightOffset = 5.0f;
    float heightSmoothing = 2.0f;
    float turnSmoothing = 3.0f;

    void LateUpdate();
    void Main() {}
};

}  // namespace Effects
