#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace FrontEnd {

// Holds its object at the target's world position plus a world offset.
class PositionFollower : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::Transform* target = nullptr;
    OrvaneEngine::Vector3 offset{0.0f, 7.5f, 0.0f};

    void Update();
};

}  // namespace FrontEnd
