/*
 * Turns the target in two modes: OnPress records the held state and the touch, and Update follows
 * the drag or, once released, runs on the idle speed plus the remaining spin.
 */
#include "Scripts/FrontEnd/CarTurntable.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/ComponentErrors.h"

namespace FrontEnd {

namespace {

const OrvaneEngine::Vector3 kUp{0.0f, 1.0f, 0.0f};

}  // namespace

void CarTurntable::OnPress(bool isPressed)
{
    pressed = isPressed;
    if (!isPressed)
        return;
    touch = Pelk::UICamera::currentPointer;
    if (touch != nullptr)
        lastTouchPosition = touch->screenPos;
}

void CarTurntable::Update()
{
    if (!OrvaneEngine::Object::op_Implicit(target))
    {
        // One error, not one a frame.
        set_enabled(false);
        // Raises and so ends the update, which is why the component is switched off first.
        ComponentErrors::Require(this, target, "target");
    }
    // Decays during a drag too, so recent motion weighs most: a steady 10 pixels a frame brings
    // spin towards 10 / (1 - 0.96) = 250.
    spin *= damping;
    if (pressed && touch != nullptr)
    {
        const float moved = touch->screenPos.x - lastTouchPosition.x;
        target->Rotate(kUp, -(dragFactor * moved), OrvaneEngine::TransformSpace::Self);
        spin += moved;
        lastTouchPosition = touch->screenPos;
    }
    else if (!pressed)
        target->Rotate(kUp, -idleSpeed - spinFactor * spin, OrvaneEngine::TransformSpace::Self);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::CarTurntable, OrvaneEngine::ScriptBehaviour, FIELD(target), FIELD(dragFactor),
                    FIELD(pressed), FIELD(touch), FIELD(lastTouchPosition), FIELD(spin), FIELD(idleSpeed),
                    FIELD(damping), FIELD(spinFactor), METHOD(OnPress), METHOD(Update));
