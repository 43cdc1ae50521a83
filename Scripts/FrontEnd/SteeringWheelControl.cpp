/*
 * Turns touch movement around the wheel's screen position into a rotation and a steering value.
 * OnPress keeps the touch and the offset between the wheel's and the touch's angles; while held,
 * Update adds that offset to the current touch angle, limits the result and writes it to the
 * transform. The touch's position is read again on each update through the stored pointer.
 */
#include "Scripts/FrontEnd/SteeringWheelControl.h"

#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/FrontEnd/FiniteChecks.h"
#include "Scripts/FrontEnd/FrontEndUtils.h"
#include "Scripts/Racing/ScriptChecks.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"

namespace FrontEnd {

void SteeringWheelControl::Start()
{
    if (!OrvaneEngine::Object::op_Implicit(uiCamera))
        uiCamera = Pelk::PelkTools::CameraForLayer(get_gameObject()->get_layer());
}

float SteeringWheelControl::TouchAngle()
{
    const OrvaneEngine::Vector3 s = Racing::Required(uiCamera)->WorldToScreenPoint(get_transform()->get_position());
    const OrvaneEngine::Vector2 t = Racing::Required(touch)->screenPos;
    // Measured from the touch towards the wheel: a touch straight left of the centre gives 0, one
    // straight below gives 90. The fixed half turn against the opposite direction cancels out,
    // since grabOffset is taken with the same measure.
    const float a = std::atan2(s.y - t.y, s.x - t.x) * kRadiansToDegrees;
    if (!std::isfinite(a)) {
        // Released before raising, so the next Update takes the spring-back branch instead of
        // raising again.
        pressed = false;
        FiniteChecks::RaiseNotFinite(this, "The touch angle around the wheel");
    }
    return a;
}

float SteeringWheelControl::GrabOffsetNow() { return get_transform()->get_eulerAngles().z - TouchAngle(); }

void SteeringWheelControl::OnPress(bool isPressed)
{
    pressed = isPressed;
    if (!isPressed)
        return;
    touch = Pelk::UICamera::currentPointer;
    grabOffset = GrabOffsetNow();
}

void SteeringWheelControl::Update()
{
    if (pressed) {
        const float a = TouchAngle();
        // Adding the wrapped difference carries the wheel over the jump of atan2 at 180. With
        // grabOffset -90 and angle 89, a touch going from 179 to -179 gives a difference of -358,
        // which wraps to 2, so the angle becomes 91.
        angle += FrontEndUtils::WrapAngle(grabOffset + a - angle);
        if (angle < -kStop) {
            grabOffset = GrabOffsetNow();
            angle = -kStop;
        } else if (angle > kStop) {
            grabOffset = GrabOffsetNow();
            angle = kStop;
        }
    } else {
        angle *= kReturnFactor;
    }
    OrvaneEngine::Transform* wheel = get_transform();
    const OrvaneEngine::Vector3 e = wheel->get_eulerAngles();
    wheel->set_eulerAngles(OrvaneEngine::Vector3(e.x, e.y, angle));
}

// The negative divisor flips the sign: an angle of 90 steers -0.5, and -180 steers 1.
float SteeringWheelControl::GetSteering() { return pressed ? angle / -kStop : 0.0f; }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::SteeringWheelControl, OrvaneEngine::ScriptBehaviour, FIELD(uiCamera), FIELD(pressed),
                    FIELD(grabOffset), FIELD(angle), FIELD(touch), METHOD(GetSteering), METHOD(Release),
                    METHOD(ReleaseWheel), METHOD(Start), METHOD(OnPress), METHOD(Update), METHOD(OnDisable));
