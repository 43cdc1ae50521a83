#pragma once

#include <cstdint>

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// A button that switches the UI manager to a screen, with a popup to open
// on arrival; does nothing while the component is disabled.
class SwitchScreenButton : public OrvaneEngine::ScriptBehaviour {
public:
    int32_t screenIndex = 0;
    OrvaneEngine::GameObject* popup = nullptr;

    // The toolkit's click message.
    void OnClick();
};

}  // namespace FrontEnd
