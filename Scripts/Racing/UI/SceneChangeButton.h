#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Racing {

// A button's action: the scene transition to kScene (ignored while a
// transition runs). Main thread only.
class SceneChangeButton : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kScene = "Menu";

    void Go();
};

}  // namespace Racing
