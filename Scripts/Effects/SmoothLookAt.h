#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"

namespace Effects {

// Turns toward the target, eased by a spherical interpolation or at once.
// Runs after the target moved (LateUpdate); nothing happens while the target
// is missing.
class SmoothLookAt : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::Transform* target = nullptr;
    float turnSmoothing = 6.0f;
    bool smoothTurn = true;

    void LateUpdate();
    // A rigid body on the object stops turning by itself.
    void Start();
    void Main() {}
};

}  // namespace Effects
