/*
 * Turns a target's local rotation on hover and press by tweening between a captured rest rotation
 * and rest combined with an Euler turn. The hover and press handlers run Start themselves, so the
 * rest rotation is known before the first tween begins. Every goal is built from rest and not from
 * the current rotation, so repeated events do not add up.
 */
#include "Scripts/UIToolkit/Controls/PelkButtonRotation.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/UIToolkit/Controls/PelkTweenRotation.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

using namespace OrvaneEngine;

namespace Pelk {

void PelkButtonRotation::Start()
{
    if (started)
        return;
    started = true;
    // A target that is null or destroyed is replaced by the own transform before its rotation is
    // read.
    if (!IsAlive(target))
        target = get_transform();
    restRotation = target->get_localRotation();
}

void PelkButtonRotation::OnEnable()
{
    // A re-enabled button catches up with the pointer state; before Start there is no rest to work
    // from.
    if (started)
        OnHover(UICamera::IsPointedOrFocused(get_gameObject()));
}

void PelkButtonRotation::OnDisable()
{
    if (!started || !IsAlive(target))
        return;
    PelkTweenRotation* tween = target->get_gameObject()->GetComponent<PelkTweenRotation>();
    if (!IsAlive(tween))
        return;
    tween->set_value(restRotation);
    tween->set_enabled(false);
}

// The order of the factors matters: with rest on the left, the turn is about the target's own axes
// as they stand at rest. Zero angles, the default of both fields, give rest itself.
Quaternion PelkButtonRotation::Combined(Vector3 value) { return restRotation * Quaternion::FromEulerDegrees(value); }

void PelkButtonRotation::TweenTo(Quaternion value)
{
    PelkTweenRotation* tween = PelkTweenRotation::Begin(target->get_gameObject(), duration, value);
    tween->method = PelkTweener::Method::EaseInOut;
}

void PelkButtonRotation::OnHover(bool isOver)
{
    if (!get_enabled())
        return;
    Start();
    TweenTo(isOver ? Combined(hoverEuler) : restRotation);
}

void PelkButtonRotation::OnPress(bool isPressed)
{
    if (!get_enabled())
        return;
    Start();
    // A press takes precedence over hover; on release the pointer state decides between hover and
    // rest.
    if (isPressed)
        TweenTo(Combined(pressedEuler));
    else if (UICamera::IsPointedOrFocused(get_gameObject()))
        TweenTo(Combined(hoverEuler));
    else
        TweenTo(restRotation);
}

void PelkButtonRotation::OnSelect(bool isSelected)
{
    if (get_enabled() && (!isSelected || UICamera::activeScheme == UICamera::InputScheme::ControllerInput))
        OnHover(isSelected);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkButtonRotation, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkButtonRotation::kComponentMenu),
                    FIELD(target), FIELD(hoverEuler), FIELD(pressedEuler), FIELD(duration),
                    PRIVATE_FIELD(restRotation, System::NonSerializedAttribute),
                    PRIVATE_FIELD(started, System::NonSerializedAttribute), METHOD(Start), METHOD(OnEnable),
                    METHOD(OnDisable), METHOD(OnHover), METHOD(OnPress), METHOD(OnSelect));
