/*
 * Scales a target on hover and press by tweening between a captured rest scale and rest multiplied
 * by a factor per axis. Hover, press and selection events all end in one tween on the target's
 * object, with Start run first to capture rest. Disabling writes the rest scale back and stops
 * that tween.
 */
#include "Scripts/UIToolkit/Controls/PelkButtonScale.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/UIToolkit/Controls/PelkTweenScale.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

using namespace OrvaneEngine;

namespace Pelk {

void PelkButtonScale::Start()
{
    // The handlers call Start on every event, so this guard keeps an enlarged scale from being
    // captured as rest.
    if (started)
        return;
    started = true;
    if (!IsAlive(target))
        target = get_transform();
    restScale = target->get_localScale();
}

void PelkButtonScale::OnEnable()
{
    if (started)
        OnHover(UICamera::IsPointedOrFocused(get_gameObject()));
}

void PelkButtonScale::OnDisable()
{
    // Without a completed Start, restScale holds no captured value to put back.
    if (!started || !IsAlive(target))
        return;
    PelkTweenScale* tween = target->get_gameObject()->GetComponent<PelkTweenScale>();
    if (!IsAlive(tween))
        return;
    tween->set_value(restScale);
    tween->set_enabled(false);
}

// The fields are factors, not sizes: a rest of (2, 2, 1) with the default hover factor 1.1 gives
// (2.2, 2.2, 1.1), and the default pressed factor 1.05 gives (2.1, 2.1, 1.05). A factor of 1
// leaves an axis at rest.
Vector3 PelkButtonScale::Combined(Vector3 value) { return Vector3::ComponentProduct(restScale, value); }

void PelkButtonScale::TweenTo(Vector3 value)
{
    PelkTweenScale* tween = PelkTweenScale::Begin(target->get_gameObject(), duration, value);
    tween->method = PelkTweener::Method::EaseInOut;
}

void PelkButtonScale::OnHover(bool isOver)
{
    if (!get_enabled())
        return;
    Start();
    TweenTo(isOver ? Combined(hoverScale) : restScale);
}

void PelkButtonScale::OnPress(bool isPressed)
{
    if (!get_enabled())
        return;
    Start();
    if (isPressed)
        TweenTo(Combined(pressedScale));
    else if (UICamera::IsPointedOrFocused(get_gameObject()))
        TweenTo(Combined(hoverScale));
    else
        TweenTo(restScale);
}

void PelkButtonScale::OnSelect(bool isSelected)
{
    // Pointer users get their hover from OnHover, so gaining selection enlarges the target only
    // under controller input.
    if (get_enabled() && (!isSelected || UICamera::activeScheme == UICamera::InputScheme::ControllerInput))
        OnHover(isSelected);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkButtonScale, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkButtonScale::kComponentMenu),
                    FIELD(target), FIELD(hoverScale), FIELD(pressedScale), FIELD(duration),
                    PRIVATE_FIELD(restScale, System::NonSerializedAttribute),
                    PRIVATE_FIELD(started, System::NonSerializedAttribute), METHOD(Start), METHOD(OnEnable),
                    METHOD(OnDisable), METHOD(OnHover), METHOD(OnPress), METHOD(OnSelect));
