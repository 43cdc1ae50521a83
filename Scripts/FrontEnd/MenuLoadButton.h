#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// The race scene's way back: loads the menu scene through the scene
// transition (the transition drops the call while a change runs).
class MenuLoadButton : public OrvaneEngine::ScriptBehaviour {
public:
    void Load();
};

}  // namespace FrontEnd
