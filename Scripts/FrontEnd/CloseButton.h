#pragma once

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Deactivates its target when clicked; an unset target raises a
// null-reference error.
class CloseButton : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::GameObject* target = nullptr;

    void OnClick();
};

}  // namespace FrontEnd
