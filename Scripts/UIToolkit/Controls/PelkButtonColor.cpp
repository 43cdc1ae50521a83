/*
 * Tints a target object to match the button's state by running a colour tween on it. Engine and
 * pointer messages are turned into states, SetState records a change, and UpdateColor picks the
 * colour that TweenTo applies. OnInit finds the target and reads its present colour as the
 * default; EnsureInitialized and SetState trigger it on demand. Operations that a derived class
 * may replace are called through the Call functions and s_ButtonSlots, so the handlers here also
 * drive PelkButton's versions.
 */
#include "Scripts/UIToolkit/Controls/PelkButtonColor.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Light.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Renderer.h"
#include "Scripts/UIToolkit/Controls/PelkTweenColor.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace {

// The values index kButtonSlotNames, so both lists must keep the same order: kSetState is 10 and
// picks the eleventh name, "SetState". A new slot goes before kButtonSlotCount, which sizes the
// array.
enum ButtonSlot {
    kGetIsEnabled,
    kSetIsEnabled,
    kOnInit,
    kOnEnable,
    kOnDisable,
    kOnHover,
    kOnPress,
    kOnDragOver,
    kOnDragOut,
    kOnSelect,
    kSetState,
    kButtonSlotCount
};
constexpr const char* kButtonSlotNames[kButtonSlotCount] = {
    "get_isEnabled", "set_isEnabled", "OnInit",    "OnEnable", "OnDisable", "OnHover",
    "OnPress",       "OnDragOver",    "OnDragOut", "OnSelect", "SetState"};

ScriptClass* ButtonColorClass() { return ScriptClassOf<PelkButtonColor*>(); }

// constinit makes this ready before any dynamic initialiser runs; the class is therefore passed as
// a function to call later, not looked up here.
constinit PelkVirtualSlots s_ButtonSlots(&ButtonColorClass, kButtonSlotNames, kButtonSlotCount);

using Scheme = UICamera::InputScheme;

}  // namespace

// ---- State and colours ----

void PelkButtonColor::set_state(State value) { CallSetState(this, value, false); }

PelkButtonColor::Color PelkButtonColor::get_defaultColor()
{
    EnsureInitialized();
    return defaultColor;
}

void PelkButtonColor::set_defaultColor(Color value)
{
    // Without this a later OnInit would overwrite the new value with the target's own colour.
    EnsureInitialized();
    defaultColor = value;
    // Through another state, so that the colour is applied even when the
    // state stays.
    const State kept = currentState;
    // If the kept state is Disabled itself, the base SetState sees no change and applies nothing;
    // that state shows disabledColor, which this setter does not alter.
    currentState = State::Disabled;
    CallSetState(this, kept, false);
}

void PelkButtonColor::ResetDefaultColor() { set_defaultColor(startingColor); }

bool PelkButtonColor::IsOwnObject(GameObject* go) { return IsAlive(go) && go == get_gameObject(); }

void PelkButtonColor::EnsureInitialized()
{
    // Goes through the slot, so that a PelkButton also reads its sprites. An OnInit that found
    // nothing to tint leaves the flag false, and the next call tries again.
    if (!initialized)
        CallOnInit(this);
}

void PelkButtonColor::OnInit()
{
    initialized = true;
    if (!IsAlive(tintTarget))
        tintTarget = get_gameObject();
    targetWidget = tintTarget->GetComponent<PelkWidget>();
    // The first match wins in the order widget, renderer, light; an object with both a widget and
    // a light has only the widget's colour read.
    if (IsAlive(targetWidget)) {
        defaultColor = targetWidget->get_color();
    } else if (auto* renderer = tintTarget->GetComponent<Renderer>(); IsAlive(renderer)) {
        Material* material = Application::get_isPlaying() ? renderer->get_material() : renderer->get_sharedMaterial();
        if (!IsAlive(material)) {
            // Both failing exits clear the target and the flag. Until a later attempt succeeds
            // UpdateColor does nothing, and that attempt starts from the button's own object.
            tintTarget = nullptr;
            initialized = false;
            return;
        }
        defaultColor = material->get_color();
    } else if (auto* light = tintTarget->GetComponent<Light>(); IsAlive(light)) {
        defaultColor = light->get_color();
    } else {
        targetWidget = nullptr;
        tintTarget = nullptr;
        initialized = false;
        return;
    }
    // Kept apart from defaultColor, which set_defaultColor may change, so that ResetDefaultColor
    // can return to the colour found here.
    startingColor = defaultColor;
}

void PelkButtonColor::SetState(State state, bool instant)
{
    if (!initialized) {
        // Set before the call, so that a state change made from inside an OnInit override does not
        // start it a second time.
        initialized = true;
        CallOnInit(this);
    }
    // Leaves a running fade alone when the state repeats. This holds for `instant` too: asking for
    // Hover instantly while already fading to Hover does not cut the fade short.
    if (state == currentState)
        return;
    currentState = state;
    UpdateColor(instant);
}

void PelkButtonColor::UpdateColor(bool instant)
{
    if (!IsAlive(tintTarget))
        return;
    // Normal has no case of its own and keeps this colour through the default branch.
    Color target = defaultColor;
    switch (currentState) {
    case State::Hover: target = hoverColor; break;
    case State::Pressed: target = pressedColor; break;
    case State::Disabled: target = disabledColor; break;
    default: break;
    }
    TweenTo(target, instant);
}

void PelkButtonColor::TweenTo(Color target, bool instant)
{
    PelkTweenColor* tween = PelkTweenColor::Begin(tintTarget, duration, target);
    if (!instant || !IsAlive(tween))
        return;
    // Even an instant change starts a tween; it is moved to its end value and then disabled, so it
    // does not go on to animate from the old colour.
    tween->set_value(tween->to);
    tween->set_enabled(false);
}

// ---- Engine messages ----

void PelkButtonColor::Start()
{
    EnsureInitialized();
    // A button that begins disabled takes its tint at once, without a visible fade.
    if (!CallGetIsEnabled(this))
        CallSetState(this, State::Disabled, true);
}

bool PelkButtonColor::get_isEnabled() { return get_enabled(); }

void PelkButtonColor::set_isEnabled(bool value) { set_enabled(value); }

void PelkButtonColor::OnEnable()
{
    if (initialized)
        CallOnHover(this, UICamera::IsPointedOrFocused(get_gameObject()));
    UICamera::PointerState* pointer = UICamera::currentPointer;
    if (pointer == nullptr)
        return;
    // A pointer already held on this object wins over one merely above it, so a button enabled
    // under a held pointer shows Pressed rather than Hover.
    if (IsOwnObject(pointer->pressedObject))
        CallOnPress(this, true);
    else if (IsOwnObject(pointer->overObject))
        CallOnHover(this, true);
}

void PelkButtonColor::OnDisable()
{
    if (!initialized || !IsAlive(tintTarget))
        return;
    CallSetState(this, State::Normal, true);
    // Needed besides the state change: if the state was already Normal but the fade from Hover was
    // half done, SetState returns early, and only this call brings the colour to its end.
    StopTweenAtDefault();
}

void PelkButtonColor::StopTweenAtDefault()
{
    auto* tween = IsAlive(tintTarget) ? tintTarget->GetComponent<PelkTweenColor>() : nullptr;
    if (!IsAlive(tween))
        return;
    tween->set_value(defaultColor);
    tween->set_enabled(false);
}

void PelkButtonColor::ShowWhileEnabled(State state)
{
    // Asked through the slot, so for a PelkButton the collider's flag counts as well as the
    // behaviour's.
    if (!CallGetIsEnabled(this))
        return;
    EnsureInitialized();
    // Initialisation may have found nothing to tint, which leaves the target null.
    if (IsAlive(tintTarget))
        CallSetState(this, state, false);
}

void PelkButtonColor::OnHover(bool isOver) { ShowWhileEnabled(isOver ? State::Hover : State::Normal); }

void PelkButtonColor::OnPress(bool isPressed)
{
    if (!CallGetIsEnabled(this))
        return;
    EnsureInitialized();
    UICamera::PointerState* pointer = UICamera::currentPointer;
    if (pointer == nullptr || !IsAlive(tintTarget))
        return;
    if (isPressed) {
        CallSetState(this, State::Pressed, false);
        return;
    }
    // On release the button falls back to Normal unless it is still hovered. A mouse released over
    // it with the ray on it gives Hover; released elsewhere, or under a scheme other than mouse
    // and controller, it gives Normal.
    State next = State::Normal;
    if (IsOwnObject(pointer->overObject)) {
        if (UICamera::activeScheme == Scheme::ControllerInput)
            next = State::Hover;
        else if (UICamera::activeScheme == Scheme::MouseInput && IsOwnObject(UICamera::rayHitObject))
            next = State::Hover;
    }
    CallSetState(this, next, false);
}

void PelkButtonColor::OnDragOver() { ShowWhileEnabled(State::Pressed); }

void PelkButtonColor::OnDragOut() { ShowWhileEnabled(State::Normal); }

void PelkButtonColor::OnSelect(bool isSelected)
{
    if (!CallGetIsEnabled(this) || !IsAlive(tintTarget))
        return;
    // Only a controller turns selection into hover. Under other schemes gaining the selection
    // changes nothing, and losing it clears the hover only while at most one pointer is held; with
    // two held the state stays.
    if (UICamera::activeScheme == Scheme::ControllerInput)
        CallOnHover(this, isSelected);
    else if (!isSelected && UICamera::CountHeldPointers() <= 1)
        CallOnHover(this, false);
}

// ---- Dispatch ----

bool PelkButtonColor::CallGetIsEnabled(PelkButtonColor* button)
{
    // The slot is resolved for the button passed in, so a PelkButton held as a PelkButtonColor
    // runs its own version. Calling the method directly from this class would bypass that.
    return s_ButtonSlots.CallTyped<bool>(button, kGetIsEnabled);
}
void PelkButtonColor::CallSetIsEnabled(PelkButtonColor* button, bool value)
{
    s_ButtonSlots.CallTyped<void>(button, kSetIsEnabled, value);
}
void PelkButtonColor::CallOnInit(PelkButtonColor* button) { s_ButtonSlots.CallTyped<void>(button, kOnInit); }
void PelkButtonColor::CallOnHover(PelkButtonColor* button, bool isOver)
{
    s_ButtonSlots.CallTyped<void>(button, kOnHover, isOver);
}
void PelkButtonColor::CallOnPress(PelkButtonColor* button, bool isPressed)
{
    s_ButtonSlots.CallTyped<void>(button, kOnPress, isPressed);
}
void PelkButtonColor::CallSetState(PelkButtonColor* button, State state, bool instant)
{
    s_ButtonSlots.CallTyped<void>(button, kSetState, state, instant);
}

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::PelkButtonColor::State);
// The VIRTUAL_METHOD entries follow the order of ButtonSlot and need to change along with it. The
// NonSerialized fields are run-time state: a saved default colour would be overwritten by OnInit
// anyway.
ORVANE_SCRIPT_CLASS(Pelk::PelkButtonColor, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkButtonColor::kComponentMenu),
                    FIELD(tintTarget), FIELD(hoverColor), FIELD(pressedColor), FIELD(disabledColor), FIELD(duration),
                    PRIVATE_FIELD(startingColor, System::NonSerializedAttribute),
                    PRIVATE_FIELD(defaultColor, System::NonSerializedAttribute),
                    PRIVATE_FIELD(initialized, System::NonSerializedAttribute),
                    PRIVATE_FIELD(targetWidget, System::NonSerializedAttribute),
                    PRIVATE_FIELD(currentState, System::NonSerializedAttribute), METHOD(get_state), METHOD(set_state),
                    METHOD(get_defaultColor), METHOD(set_defaultColor), METHOD(ResetDefaultColor),
                    METHOD(UpdateColor), METHOD(Start),
                    // The overridable operations, in slot order
                    VIRTUAL_METHOD(get_isEnabled), VIRTUAL_METHOD(set_isEnabled), VIRTUAL_METHOD(OnInit),
                    VIRTUAL_METHOD(OnEnable), VIRTUAL_METHOD(OnDisable), VIRTUAL_METHOD(OnHover),
                    VIRTUAL_METHOD(OnPress), VIRTUAL_METHOD(OnDragOver), VIRTUAL_METHOD(OnDragOut),
                    VIRTUAL_METHOD(OnSelect), VIRTUAL_METHOD(SetState));
PELK_NATIVE_BODY(Pelk::PelkButtonColor, get_isEnabled);
PELK_NATIVE_BODY(Pelk::PelkButtonColor, SetState);
