#pragma once

#include <cstdint>

#include "Scripts/EngineApi/KeyCode.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

// Turns one key, with an optional modifier held, into a press and click of
// its object, a selection of it, or both. Nothing happens while an input
// field has the keyboard focus, without a key, or without the modifier.
// On an input field, the release of the key that submitted the field does
// not select the field again. The key state comes from the event camera's
// key queries. Main thread only.
class PelkKeyBinding : public OrvaneEngine::ScriptBehaviour {
public:
    using KeyCode = OrvaneEngine::KeyCode;

    enum class Action : int32_t { PressAndClick = 0, Select = 1, All = 2 };
    enum class Modifier : int32_t { None = 0, Shift = 1, Control = 2, Alt = 3 };

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Key Binding";

    // ---- Fields, in scene-data order ----
    KeyCode keyCode = KeyCode::None;
    Modifier modifier = Modifier::None;
    Action action = Action::PressAndClick;

    // ---- Overridable operations, in slot order ----
    // Subscribes OnSubmit to the object's input field, when it has one.
    void Start();
    // The bound key submitted the field: its release must not reselect it.
    void OnSubmit();
    bool IsModifierActive();
    void Update();
    // OnPress(pressed) and OnClick to the own object as event messages.
    void OnBindingPress(bool pressed);
    void OnBindingClick();

private:
    ORVANE_SCRIPT_ACCESS;

    void PressAndClick(bool down, bool up);
    void SelectOnRelease();

    bool ignoreUp = false;
    bool isInput = false;
    bool pressed = false;
};

}  // namespace Pelk
