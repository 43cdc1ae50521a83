#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Keeps its parent's heading but stays level: every frame its world
// rotation is the parent's world yaw alone.
class YawFromParent : public OrvaneEngine::ScriptBehaviour {
public:
    void Update();
};

}  // namespace FrontEnd
