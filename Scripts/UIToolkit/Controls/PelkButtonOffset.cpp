/*
 * Shifts a target's local position on hover and press by tweening between a captured rest position
 * and rest plus an offset. Start captures the rest position, and the hover and press handlers call
 * it first, so an event that arrives early still has a valid target and rest. Disabling puts the
 * rest position back through the existing tween.
 */
#include "Scripts/UIToolkit/Controls/PelkButtonOffset.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/UIToolkit/Controls/PelkTweenPosition.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

using namespace OrvaneEngine;

namespace Pelk {

void PelkButtonOffset::Start()
{
    // Rest must be read once only: a second reading in mid-tween would take a shifted position as
    // rest, and the target would drift.
    if (started)
        return;
    started = true;
    if (!IsAlive(target))
        target = get_transform();
    restPosition = target->get_localPosition();
}

void PelkButtonOffset::OnEnable()
{
    if (started)
        OnHover(UICamera::IsPointedOrFocused(get_gameObject()));
}

void PelkButtonOffset::OnDisable()
{
    if (!started || !IsAlive(target))
        return;
    // Looks for an existing tween instead of calling Begin, so disabling never starts a new one.
    PelkTweenPosition* tween = target->get_gameObject()->GetComponent<PelkTweenPosition>();
    if (!IsAlive(tween))
        return;
    tween->set_value(restPosition);
    tween->set_enabled(false);
}

// A rest of (10, 5, 0) with the default pressed offset (2, -2, 0) gives (12, 3, 0).
Vector3 PelkButtonOffset::Combined(Vector3 value) { return restPosition + value; }

void PelkButtonOffset::TweenTo(Vector3 value)
{
    PelkTweenPosition* tween = PelkTweenPosition::Begin(target->get_gameObject(), duration, value);
    tween->method = PelkTweener::Method::EaseInOut;
}

void PelkButtonOffset::OnHover(bool isOver)
{
    if (!get_enabled())
        return;
    Start();
    TweenTo(isOver ? Combined(hoverOffset) : restPosition);
}

void PelkButtonOffset::OnPress(bool isPressed)
{
    if (!get_enabled())
        return;
    Start();
    // Releasing while still pointed at or focused goes back to the hover position, not to rest.
    if (isPressed)
        TweenTo(Combined(pressedOffset));
    else if (UICamera::IsPointedOrFocused(get_gameObject()))
        TweenTo(Combined(hoverOffset));
    else
        TweenTo(restPosition);
}

void PelkButtonOffset::OnSelect(bool isSelected)
{
    if (get_enabled() && (!isSelected || UICamera::activeScheme == UICamera::InputScheme::ControllerInput))
        OnHover(isSelected);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkButtonOffset, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkButtonOffset::kComponentMenu),
                    FIELD(target), FIELD(hoverOffset), FIELD(pressedOffset), FIELD(duration),
                    PRIVATE_FIELD(restPosition, System::NonSerializedAttribute),
                    PRIVATE_FIELD(started, System::NonSerializedAttribute), METHOD(Start), METHOD(OnEnable),
                    METHOD(OnDisable), METHOD(OnHover), METHOD(OnPress), METHOD(OnSelect));
