#pragma once

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Pushes its panel on the scene's UI manager when its object is clicked
// (while enabled, and only a live panel). Without a UI manager in the scene
// a click raises a null-reference error.
class PanelOpener : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::GameObject* targetPanel = nullptr;

    void OnClick();
};

}  // namespace FrontEnd
