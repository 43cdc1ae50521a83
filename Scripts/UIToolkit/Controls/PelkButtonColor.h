#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

class PelkWidget;

// The colour-tint base of the buttons: a four-state machine (normal, hover,
// pressed, disabled) driven by the event camera's messages, which tints a
// target object (its widget, else its renderer's material, else its light)
// through a colour tween at every change of state.
//
// Initialisation is lazy: the first operation that needs the target finds
// it and its colour. A target with nothing to tint is cleared and the
// component stays inert, without a message, until the next operation tries
// again.
//
// Overridable operations (script virtuals, in slot order): get_isEnabled,
// set_isEnabled, OnInit, OnEnable, OnDisable, OnHover, OnPress, OnDragOver,
// OnDragOut, OnSelect, SetState; the Call* functions dispatch them. The
// event messages are sent by name by the event camera. Main thread only.
class PelkButtonColor : public OrvaneEngine::ScriptBehaviour {
public:
    using Color = OrvaneEngine::Color;
    using GameObject = OrvaneEngine::GameObject;

    enum class State : int32_t { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Button Color";

    // ---- Fields, in scene-data order ----
    // Null: the component's own object (filled in by OnInit).
    GameObject* tintTarget = nullptr;
    Color hoverColor{225.0f / 255.0f, 200.0f / 255.0f, 150.0f / 255.0f, 1.0f};
    Color pressedColor{183.0f / 255.0f, 163.0f / 255.0f, 123.0f / 255.0f, 1.0f};
    Color disabledColor{0.5f, 0.5f, 0.5f, 1.0f};
    // Seconds of each colour tween.
    float duration = 0.2f;

    State get_state() { return currentState; }
    // SetState, not instant.
    void set_state(State value);
    // The colour of the normal state (initialising first).
    Color get_defaultColor();
    // Stored and applied again through SetState, even when the state does
    // not change.
    void set_defaultColor(Color value);
    // The colour the target had when first initialised.
    void ResetDefaultColor();
    // Tweens the target towards the state's colour over `duration`; instant
    // jumps there and stops the tween. Nothing without a target.
    void UpdateColor(bool instant);

    // ---- Engine messages ----
    // Initialises; a button that is not enabled shows Disabled at once.
    void Start();

    // ---- Overridable operations (this class's bodies) ----
    // The behaviour's enabled flag.
    bool get_isEnabled();
    void set_isEnabled(bool value);
    // Finds the target's widget and its colour (else its renderer's material
    // colour, else its light's); a target with none of them is cleared and
    // the component stays uninitialised.
    void OnInit();
    // Takes up the state the event camera shows for this object.
    void OnEnable();
    // Back to Normal at once, with the colour tween stopped at defaultColor.
    void OnDisable();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnDragOver();
    void OnDragOut();
    void OnSelect(bool isSelected);
    // Initialises when needed; a different state is stored and its colour
    // applied.
    void SetState(State state, bool instant);

    // ---- Dispatch to the component's class ----
    static bool CallGetIsEnabled(PelkButtonColor* button);
    static void CallSetIsEnabled(PelkButtonColor* button, bool value);
    static void CallOnInit(PelkButtonColor* button);
    static void CallOnHover(PelkButtonColor* button, bool isOver);
    static void CallOnPress(PelkButtonColor* button, bool isPressed);
    static void CallSetState(PelkButtonColor* button, State state, bool instant);

protected:
    ORVANE_SCRIPT_ACCESS;

    // Runs OnInit (through its slot) when not yet initialised.
    void EnsureInitialized();
    // go is alive and this component's object.
    bool IsOwnObject(GameObject* go);
    // While enabled: initialises, then shows the state (not instantly) when
    // there is a target.
    void ShowWhileEnabled(State state);
    // The colour tween of the target towards the colour; instant leaves it
    // at its end, stopped.
    void TweenTo(Color target, bool instant);
    // The target's colour tween, when it has one, at defaultColor and stopped.
    void StopTweenAtDefault();

    Color startingColor;
    Color defaultColor;
    bool initialized = false;
    PelkWidget* targetWidget = nullptr;
    State currentState = State::Normal;
};

}  // namespace Pelk
