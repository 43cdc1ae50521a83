#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"

namespace FrontEnd {

// Gives its object the target's world rotation every frame.
class RotationCopier : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::Transform* target = nullptr;

    void Start() {}
    void Update();
};

}  // namespace FrontEnd
