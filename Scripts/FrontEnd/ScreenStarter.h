#pragma once

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// On a screen's object: when the screen starts it tells the scene's UI
// manager that it is ready (the manager's screen-ready flag on, the loading
// overlay asked to hide) and makes basePanel the bottom of the panel stack.
class ScreenStarter : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::GameObject* basePanel = nullptr;

    // Without a UI manager in the scene this raises a null-reference error.
    void Start();
    void OnDisable() {}
};

}  // namespace FrontEnd
