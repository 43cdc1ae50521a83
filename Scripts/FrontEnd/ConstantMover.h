#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/TransformSpace.h"
#include "Scripts/EngineApi/Vector3.h"

namespace FrontEnd {

// An amount per second and the axes it is taken along.
class MotionSettings : public System::Object {
public:
    OrvaneEngine::Vector3 perSecond;
    OrvaneEngine::TransformSpace space = OrvaneEngine::TransformSpace::Self;
};

// Moves and turns its object every frame by per-second amounts, stepped by
// the game's frame time or, with useRealTime, by the real time since its
// last step (so it keeps going while the game is paused).
class ConstantMover : public OrvaneEngine::ScriptBehaviour {
public:
    MotionSettings* translation = nullptr;
    MotionSettings* rotation = nullptr;
    bool useRealTime = false;
    float lastRealTime = 0.0f;

    void Start();
    // A missing record raises before anything moves.
    void Update();
};

}  // namespace FrontEnd
