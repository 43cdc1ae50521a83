#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

class PelkWidget;

// The colour-tint base of the buttons: a state (normal, hover, pressed,
// disabled) and the object it tints. So far it holds its settings and finds
// its target and the target's colour (OnInit); the state machine driven by
// the event messages and the colour tweens come with the controls. Main
// thread only.
class PelkButtonColor : public OrvaneEngine::ScriptBehaviour {
public:
    using Color = OrvaneEngine::Color;

    enum class State : int32_t { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Button Color";

    // ---- Fields, in scene-data order ----
    // Null: the component's own object (filled in by OnInit).
    OrvaneEngine::GameObject* tintTarget = nullptr;
    Color hoverColor{225.0f / 255.0f, 200.0f / 255.0f, 150.0f / 255.0f, 1.0f};
    Color pressedColor{183.0f / 255.0f, 163.0f / 255.0f, 123.0f / 255.0f, 1.0f};
    Color disabledColor{0.5f, 0.5f, 0.5f, 1.0f};
    // Seconds of each colour tween.
    float duration = 0.2f;

    State get_state() { return currentState; }

    // Finds the target's widget and its colour (else its renderer's material
    // colour, else its light's); a target with none of them is cleared and
    // the component stays uninitialised.
    void OnInit();

protected:
    ORVANE_SCRIPT_ACCESS;

    Color startingColor;
    Color defaultColor;
    bool initialized = false;
    PelkWidget* targetWidget = nullptr;
    State currentState = State::Normal;
};

}  // namespace Pelk
