#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/TransformSpace.h"
#include "Scripts/EngineApi/Vector3.h"

namespace FrontEnd {

// Turns its object every frame by eulerSpeed degrees a second of game time,
// about its own axes or the world's.
class ConstantRotator : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::Vector3 eulerSpeed;
    OrvaneEngine::TransformSpace space = OrvaneEngine::TransformSpace::Self;

    void Update();
};

}  // namespace FrontEnd
