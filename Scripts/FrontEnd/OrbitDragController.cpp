/*
 * Each frame decays both spins, then either passes the touch's movement to the rig or lets the rig
 * drift. Drag builds up the spins and the direction that Drift reads, so a release needs no step
 * of its own beyond clearing the pressed flag.
 */
#include "Scripts/FrontEnd/OrbitDragController.h"

#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace FrontEnd {

void OrbitDragController::OnPress(bool isPressed)
{
    pressed = isPressed;
    if (!isPressed)
        return;
    // The position is taken at the press so that the first Drag measures from here, not from where
    // an earlier drag ended.
    touch = Pelk::UICamera::currentPointer;
    if (touch != nullptr)
        lastPosition = touch->screenPos;
}

void OrbitDragController::Update()
{
    time += 0.01f;
    spinX *= damping;
    spinY *= damping;
    if (pressed && touch != nullptr)
        Drag();
    else
        Drift();
}

void OrbitDragController::Drag()
{
    const OrvaneEngine::Vector2 position = touch->screenPos;
    const float dx = position.x - lastPosition.x;
    const float dy = position.y - lastPosition.y;
    Racing::Required(rig)->Rotate(dragFactor.x * dx, dragFactor.y * dy);
    // spinX gathers distance without a sign because Drift multiplies it by direction; spinY
    // carries its own sign.
    spinX += std::fabs(dx);
    spinY += dy;
    if (std::fabs(dx) > 0.1f)
        direction = dx >= 0.0f ? 1.0f : -1.0f;
    lastPosition = position;
}

void OrbitDragController::Drift()
{
    const float wobble = std::cos(time * 0.3f + 1.0f) * std::sin(time * 0.4f) * idleSpeed.y;
    // With the default settings a spinX of 100 turns the rig by 0.1 + 0.03 * 100 * 0.08 = 0.34 a
    // frame, falling to 0.1 as the spin dies away.
    Racing::Required(rig)->Rotate(direction * (idleSpeed.x + inertia * spinX * dragFactor.x),
                                  inertia * spinY * dragFactor.y + wobble);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::OrbitDragController, OrvaneEngine::ScriptBehaviour, FIELD(rig), FIELD(dragFactor),
                    FIELD(reserved), FIELD(damping), FIELD(inertia), FIELD(idleSpeed),
                    PRIVATE_FIELD(pressed, System::NonSerializedAttribute),
                    PRIVATE_FIELD(touch, System::NonSerializedAttribute),
                    PRIVATE_FIELD(lastPosition, System::NonSerializedAttribute),
                    PRIVATE_FIELD(spinX, System::NonSerializedAttribute),
                    PRIVATE_FIELD(spinY, System::NonSerializedAttribute),
                    PRIVATE_FIELD(direction, System::NonSerializedAttribute),
                    PRIVATE_FIELD(time, System::NonSerializedAttribute), METHOD(OnPress), METHOD(Update));
