/*
 * Polls one key in Update and turns it into press and click messages, a selection, or both. The
 * pressed flag goes up with the key-down and is cleared on the key-up, so a release counts only
 * after a press seen here. On an input field the submit callback sets ignoreUp, which makes the
 * next release pass without selecting. Start has to run first, because it decides whether the
 * object is treated as an input field.
 */
#include "Scripts/UIToolkit/Controls/PelkKeyBinding.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "Scripts/UIToolkit/UI/UIInput.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace PelkKeyBindingSupport {

bool EitherHeld(KeyCode a, KeyCode b) { return UICamera::keyHeldQuery(a) || UICamera::keyHeldQuery(b); }

}  // namespace PelkKeyBindingSupport

using namespace PelkKeyBindingSupport;

void PelkKeyBinding::Start()
{
    UIInput* input = get_gameObject()->GetComponent<UIInput>();
    isInput = IsAlive(input);
    if (!isInput)
        return;
    // The method is found by name, so OnSubmit must stay registered under it with no parameters.
    // The search starts from the object's own class, which lets an override be the one subscribed.
    ScriptMethod* callee = GetClass()->FindMethod("OnSubmit", 0, kSearchInstanceOnly);
    EventDelegate::Add(input->submitCallbacks, EventDelegate::Handler::New(this, callee));
}

void PelkKeyBinding::OnSubmit()
{
    // A submit by another key leaves ignoreUp alone, so the bound key's release can still select.
    if (UICamera::activeKey == keyCode && IsModifierActive())
        ignoreUp = true;
}

bool PelkKeyBinding::IsModifierActive()
{
    switch (modifier)
    {
    case Modifier::None: return true;
    case Modifier::Shift: return EitherHeld(KeyCode::LeftShift, KeyCode::RightShift);
    case Modifier::Control: return EitherHeld(KeyCode::LeftControl, KeyCode::RightControl);
    case Modifier::Alt: return EitherHeld(KeyCode::LeftAlt, KeyCode::RightAlt);
    }
    // A value outside the enum counts as a modifier not held and keeps the binding silent.
    return false;
}

void PelkKeyBinding::Update()
{
    if (UICamera::inputFieldFocused || keyCode == KeyCode::None || !IsModifierActive())
        return;
    const bool down = UICamera::keyDownQuery(keyCode);
    const bool up = UICamera::keyUpQuery(keyCode);
    // Set before the actions run, so a key that goes down and up within one frame still sends
    // press, release and click, in that order.
    if (down)
        pressed = true;
    if (action == Action::PressAndClick || action == Action::All)
        PressAndClick(down, up);
    if (up && (action == Action::Select || action == Action::All))
        SelectOnRelease();
    // Cleared last, because both actions above read it to tell whether this release belongs to a
    // press.
    if (up)
        pressed = false;
}

void PelkKeyBinding::PressAndClick(bool down, bool up)
{
    // The controller's record is created on first use and then kept for later presses.
    if (UICamera::controllerPointer == nullptr)
        UICamera::controllerPointer = UICamera::PointerState::New();
    UICamera::PointerState* controller = UICamera::controllerPointer;
    // The handlers see the controller's record as the touch being handled;
    // outside the event camera's processing it reads as before afterwards.
    UICamera::PointerState* const previous = UICamera::currentPointer;
    UICamera::currentPointer = controller;
    UICamera::activeScheme = UICamera::InputScheme::MouseInput;
    controller->overObject = get_gameObject();
    if (down)
        OnBindingPress(true);
    if (pressed && up)
    {
        OnBindingPress(false);
        OnBindingClick();
    }
    // The object counts as being under the controller only while its messages are sent.
    controller->overObject = nullptr;
    UICamera::currentPointer = previous;
}

void PelkKeyBinding::SelectOnRelease()
{
    if (isInput)
    {
        if (!ignoreUp && !UICamera::inputFieldFocused && pressed)
            UICamera::SetSelectedObject(get_gameObject());
        // The flag is used up by one release, whether or not it was what prevented the selection,
        // so the next full press selects again.
        ignoreUp = false;
    }
    else if (pressed)
        UICamera::SetSelectedObject(get_gameObject());
}

void PelkKeyBinding::OnBindingPress(bool isPressed)
{
    // The flag is boxed because the message carries its argument as an object; OnClick has no
    // argument and passes null.
    UICamera::SendUIEvent(get_gameObject(), "OnPress", ScriptRuntime::Get().BoxedBoolean(isPressed));
}

void PelkKeyBinding::OnBindingClick() { UICamera::SendUIEvent(get_gameObject(), "OnClick", nullptr); }

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::PelkKeyBinding::Action);
ORVANE_SCRIPT_ENUM(Pelk::PelkKeyBinding::Modifier);
// The three flags are running state, marked as not serialized so that they stay out of the scene
// data.
ORVANE_SCRIPT_CLASS(Pelk::PelkKeyBinding, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkKeyBinding::kComponentMenu),
                    FIELD(keyCode), FIELD(modifier), FIELD(action),
                    PRIVATE_FIELD(ignoreUp, System::NonSerializedAttribute),
                    PRIVATE_FIELD(isInput, System::NonSerializedAttribute),
                    PRIVATE_FIELD(pressed, System::NonSerializedAttribute),
                    // The overridable operations, in slot order
                    VIRTUAL_METHOD(Start), VIRTUAL_METHOD(OnSubmit), VIRTUAL_METHOD(IsModifierActive),
                    VIRTUAL_METHOD(Update), VIRTUAL_METHOD(OnBindingPress), VIRTUAL_METHOD(OnBindingClick));
