#pragma once

#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Vector3.h"

namespace FrontEnd {

// Puts an object back where it stood: Capture keeps its local position and
// rotation (at wake, and whenever called), Restore puts them back and stops
// its rigid body, when it has one.
class PoseReset : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::Vector3 savedPosition;
    OrvaneEngine::Quaternion savedRotation;

    void Awake();
    void Capture();
    void Restore();
};

}  // namespace FrontEnd
