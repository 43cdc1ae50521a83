#pragma once

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

// On click, activates or deactivates a target tree (its widgets join their
// panels on activation). No target: nothing. Main thread only.
class PelkButtonActivate : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kComponentMenu = "Pelk/Interaction/Button Activate";

    // ---- Fields, in scene-data order ----
    OrvaneEngine::GameObject* target = nullptr;
    bool makeActive = true;

    void OnClick();
};

}  // namespace Pelk
