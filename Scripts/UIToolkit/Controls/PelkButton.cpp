/*
 * Adds sprite swapping, collider-based enabling and click callbacks to the colour states of
 * PelkButtonColor. Hover and press messages run the base's handlers, which ask for a state through
 * CallSetState; that lands in SetState here, which lets the base tint first and then swaps the
 * sprite. The normal sprite is taken from the target widget by OnInit, so its accessors begin with
 * EnsureInitialized. The static `current` is shared by the buttons and blocks clicks raised while
 * callbacks run.
 */
#include "Scripts/UIToolkit/Controls/PelkButton.h"

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/Collider2D.h"
#include "Scripts/UIToolkit/Controls/PelkOrvane2DSprite.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace {

using ButtonScheme = UICamera::InputScheme;

// Clears PelkButton::current however the callbacks return.
struct CurrentButton {
    explicit CurrentButton(PelkButton* button) { PelkButton::current = button; }
    ~CurrentButton() { PelkButton::current = nullptr; }
    // A copy's destructor would reset `current` while the callbacks are still running.
    CurrentButton(const CurrentButton&) = delete;
    CurrentButton& operator=(const CurrentButton&) = delete;
};

}  // namespace

PelkButton* PelkButton::current = nullptr;

PelkButton::PelkButton() : onClick(NewScriptObject<EventDelegate::List>()) {}

// ---- Normal sprites ----

ScriptString* PelkButton::get_normalSprite()
{
    EnsureInitialized();
    return normalSprite;
}

void PelkButton::SetNormalSprite(ScriptString* name)
{
    // Has to come before the store: a later OnInit would replace the new name with the one the
    // target shows.
    EnsureInitialized();
    // The shown sprite counts here, not the state. With normal sprite "A", no hover sprite and the
    // state Hover, the target shows "A"; setting "B" swaps it at once, although the state is not
    // Normal.
    if (OrvaneEngine::Object::op_Implicit(targetSprite) && !PelkTools::IsEmptyText(normalSprite) &&
        PelkTools::SameText(normalSprite, targetSprite->GetSpriteName())) {
        normalSprite = name;
        SetSprite(name);
        PelkTools::MarkDirty(targetSprite);
        return;
    }
    normalSprite = name;
    if (currentState == State::Normal)
        SetSprite(name);
}

PelkButton::Sprite* PelkButton::get_normalSprite2D()
{
    EnsureInitialized();
    return normalSprite2D;
}

void PelkButton::set_normalSprite2D(Sprite* value)
{
    EnsureInitialized();
    // Two nulls also match here; SetSprite then still ignores a null value, so the widget changes
    // only for a real sprite.
    if (OrvaneEngine::Object::op_Implicit(targetSprite2D) && normalSprite2D == targetSprite2D->get_sprite()) {
        normalSprite2D = value;
        SetSprite(value);
        PelkTools::MarkDirty(targetSprite2D);
        return;
    }
    normalSprite2D = value;
    if (currentState == State::Normal)
        SetSprite(value);
}

void PelkButton::SetSprite(ScriptString* name)
{
    // SetState relies on this check: it passes pressed and disabled names on unfiltered, and an
    // empty one ends here with the shown sprite untouched.
    if (!OrvaneEngine::Object::op_Implicit(targetSprite) || PelkTools::IsEmptyText(name) ||
        PelkTools::SameText(name, targetSprite->GetSpriteName()))
        return;
    targetSprite->SetSpriteByName(name);
    if (pixelPerfectOnChange)
        PelkWidget::CallSnapToPixels(targetSprite);
}

void PelkButton::SetSprite(Sprite* value)
{
    if (!OrvaneEngine::Object::op_Implicit(targetSprite2D) || !OrvaneEngine::Object::op_Implicit(value) || value == targetSprite2D->get_sprite())
        return;
    targetSprite2D->set_sprite(value);
    if (pixelPerfectOnChange)
        PelkWidget::CallSnapToPixels(targetSprite2D);
}

// ---- Clicks ----

void PelkButton::OnClick()
{
    // The enabled test goes through the slot, so a class that replaces get_isEnabled decides here
    // too.
    if (current != nullptr || !CallGetIsEnabled(this))
        return;
    // Since `current` was null above, the guard's reset to null on leaving the scope cannot wipe
    // out another button's entry.
    CurrentButton running(this);
    EventDelegate::Execute(onClick);
}

// ---- Overrides ----

bool PelkButton::get_isEnabled()
{
    if (!get_enabled())
        return false;
    auto* collider = GetComponent<Collider>();
    // A 3D collider that is switched off does not settle the answer: an enabled 2D collider still
    // makes the button enabled.
    if (IsAlive(collider) && collider->get_enabled())
        return true;
    auto* collider2D = GetComponent<Collider2D>();
    return IsAlive(collider2D) && collider2D->get_enabled();
}

void PelkButton::set_isEnabled(bool value)
{
    if (value == CallGetIsEnabled(this))
        return;
    if (auto* collider = GetComponent<Collider>(); IsAlive(collider)) {
        collider->set_enabled(value);
    } else if (auto* collider2D = GetComponent<Collider2D>(); IsAlive(collider2D)) {
        collider2D->set_enabled(value);
    } else {
        // The behaviour's OnEnable or OnDisable does the rest.
        set_enabled(value);
        return;
    }
    // Switching a collider does not run this behaviour's OnEnable or OnDisable, so the new state
    // is shown from here, with a fade.
    CallSetState(this, value ? State::Normal : State::Disabled, false);
}

void PelkButton::OnInit()
{
    // Must run first: the base finds targetWidget, which both casts below read.
    PelkButtonColor::OnInit();
    targetSprite = ScriptCasts::TestCast<PelkSprite>(targetWidget);
    targetSprite2D = ScriptCasts::TestCast<PelkOrvane2DSprite>(targetWidget);
    if (OrvaneEngine::Object::op_Implicit(targetSprite))
        normalSprite = targetSprite->GetSpriteName();
    if (OrvaneEngine::Object::op_Implicit(targetSprite2D))
        normalSprite2D = targetSprite2D->get_sprite();
}

void PelkButton::OnEnable()
{
    // Coming on with its collider off, the button shows Disabled instantly rather than fading.
    if (!CallGetIsEnabled(this)) {
        CallSetState(this, State::Disabled, true);
        return;
    }
    // Before the first initialisation there is no state to restore; Start does the initialising.
    if (!initialized)
        return;
    // The input scheme decides which object counts as hovered: the selected one for a controller,
    // the one under the ray for the mouse. Other schemes begin at Normal.
    switch (UICamera::activeScheme) {
    case ButtonScheme::ControllerInput: CallOnHover(this, IsOwnObject(UICamera::GetSelectedObject())); break;
    case ButtonScheme::MouseInput: CallOnHover(this, IsOwnObject(UICamera::rayHitObject)); break;
    default: CallSetState(this, State::Normal, false); break;
    }
}

bool PelkButton::DragMayHighlight()
{
    if (!CallGetIsEnabled(this))
        return false;
    if (highlightOnDragOver)
        return true;
    // Without a current pointer the origin of the drag is unknown, and the message is ignored. A
    // drag that began on another button is ignored as well.
    UICamera::PointerState* pointer = UICamera::currentPointer;
    return pointer != nullptr && IsOwnObject(pointer->pressedObject);
}

void PelkButton::OnDragOver()
{
    if (DragMayHighlight())
        PelkButtonColor::OnDragOver();
}

void PelkButton::OnDragOut()
{
    if (DragMayHighlight())
        PelkButtonColor::OnDragOut();
}

void PelkButton::SetState(State state, bool instant)
{
    // Calls the base directly, since CallSetState would come back into this override. The base
    // returns early when the state is unchanged, but the swap below still runs, so a repeated call
    // puts the state's sprite back if something else replaced it.
    PelkButtonColor::SetState(state, instant);
    // An atlas sprite target takes precedence; the engine sprites are used only when there is
    // none.
    if (OrvaneEngine::Object::op_Implicit(targetSprite)) {
        switch (state) {
        case State::Normal: SetSprite(normalSprite); break;
        case State::Hover: SetSprite(PelkTools::IsEmptyText(hoverSprite) ? normalSprite : hoverSprite); break;
        // With no pressed sprite, going from Hover to Pressed keeps the hover sprite on show and
        // only the tint changes.
        case State::Pressed: SetSprite(pressedSprite); break;
        case State::Disabled: SetSprite(disabledSprite); break;
        }
    } else if (OrvaneEngine::Object::op_Implicit(targetSprite2D)) {
        switch (state) {
        case State::Normal: SetSprite(normalSprite2D); break;
        case State::Hover: SetSprite(OrvaneEngine::Object::op_Implicit(hoverSprite2D) ? hoverSprite2D : normalSprite2D); break;
        case State::Pressed: SetSprite(pressedSprite2D); break;
        case State::Disabled: SetSprite(disabledSprite2D); break;
        }
    }
}

}  // namespace Pelk

// OnDisable, OnHover, OnPress and OnSelect are not among the slots filled here, so the base's
// versions serve them. The four NonSerialized fields stay out of the scene data because OnInit
// refills them from the target widget.
ORVANE_SCRIPT_CLASS(Pelk::PelkButton, Pelk::PelkButtonColor,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkButton::kComponentMenu),
                    STATIC_FIELD(current), FIELD(highlightOnDragOver), FIELD(hoverSprite), FIELD(pressedSprite),
                    FIELD(disabledSprite), FIELD(hoverSprite2D), FIELD(pressedSprite2D), FIELD(disabledSprite2D),
                    FIELD(pixelPerfectOnChange), FIELD(onClick),
                    PRIVATE_FIELD(targetSprite, System::NonSerializedAttribute),
                    PRIVATE_FIELD(targetSprite2D, System::NonSerializedAttribute),
                    PRIVATE_FIELD(normalSprite, System::NonSerializedAttribute),
                    PRIVATE_FIELD(normalSprite2D, System::NonSerializedAttribute), METHOD(get_normalSprite),
                    METHOD(SetNormalSprite), METHOD(get_normalSprite2D), METHOD(set_normalSprite2D),
                    METHOD_SIG(SetSprite, void(ScriptString*)), METHOD_SIG(SetSprite, void(OrvaneEngine::Sprite*)),
                    METHOD(OnClick),
                    // PelkButtonColor's slots this class fills
                    VIRTUAL_METHOD(get_isEnabled), VIRTUAL_METHOD(set_isEnabled), VIRTUAL_METHOD(OnInit),
                    VIRTUAL_METHOD(OnEnable), VIRTUAL_METHOD(OnDragOver), VIRTUAL_METHOD(OnDragOut),
                    VIRTUAL_METHOD(SetState));
PELK_NATIVE_BODY(Pelk::PelkButton, get_isEnabled);
PELK_NATIVE_BODY(Pelk::PelkButton, SetState);
