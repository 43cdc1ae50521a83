#pragma once

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/KeyCode.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

// Moves the event camera's selection with the arrow keys and Tab: one
// target object per direction. An arrow selects its direction's target;
// Tab tries right, down, up and left in that order (with a Shift key held:
// left, up, down, right) and selects the first target that is set. An
// absent target, or a disabled component, selects nothing. So far this is
// the part the input field needs (its tab target becomes onDown); the rest
// of the navigation comes with the controls. Main thread only.
class PelkKeyNavigation : public OrvaneEngine::ScriptBehaviour {
public:
    using GameObject = OrvaneEngine::GameObject;
    using KeyCode = OrvaneEngine::KeyCode;

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Key Navigation";

    // ---- Fields, in order ----
    GameObject* onUp = nullptr;
    GameObject* onDown = nullptr;
    GameObject* onLeft = nullptr;
    GameObject* onRight = nullptr;

    // The target the key leads to; null for other keys or none set.
    GameObject* TargetFor(KeyCode key, bool shiftHeld);

    // ---- Event-camera messages ----
    // Selects TargetFor(key) through UICamera::SetSelectedObject.
    void OnKey(KeyCode key);
};

}  // namespace Pelk
