#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Whether an on-screen driving button is held. The event camera's press
// message sets it while the component is enabled (ignored while disabled);
// disabling the component, which deactivating its object does, and Release
// clear it, so a button hidden while held does not stay pressed.
class PressState : public OrvaneEngine::ScriptBehaviour {
public:
    bool pressed = false;

    // ---- UI toolkit message ----
    void OnPress(bool isPressed);

    // ---- Clearing handlers ----
    void OnDisable();
    void Release();
};

}  // namespace FrontEnd
