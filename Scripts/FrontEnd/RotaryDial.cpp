/*
 * Turns a touch's movement around the knob into an angle between minAngle and maxAngle. OnPress
 * stores the touch and the offset between the knob's z rotation and the pointer's angle; while the
 * dial is pressed, Update lets Follow move the angle, clamp it and report it. Update then writes
 * the angle to the knob and the fill, so a value given to SetValue shows by the same path.
 */
#include "Scripts/FrontEnd/RotaryDial.h"

#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/FrontEnd/FiniteChecks.h"
#include "Scripts/FrontEnd/FrontEndUtils.h"
#include "Scripts/Racing/ScriptChecks.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/UI/PelkSpriteBase.h"

namespace FrontEnd {

// For the clockwise range of 0 to -360, t = 0.25 gives -90, and GetValue turns -90 back into 0.25.
void RotaryDial::SetValue(float t) { angle = minAngle + (maxAngle - minAngle) * t; }

float RotaryDial::GetValue() { return (angle - minAngle) / (maxAngle - minAngle); }

float RotaryDial::PointerAngle()
{
    OrvaneEngine::Transform* knobTransform = Racing::Required(knob)->get_transform();
    const OrvaneEngine::Vector3 s = Racing::Required(dialCamera)->WorldToScreenPoint(knobTransform->get_position());
    const OrvaneEngine::Vector2 t = Racing::Required(touch)->screenPos;
    const float a = std::atan2(t.y - s.y, t.x - s.x) * kRadiansToDegrees;
    if (!std::isfinite(a)) {
        // Releasing before the raise keeps the next Update from entering Follow and raising again.
        pressed = false;
        FiniteChecks::RaiseNotFinite(this, "The pointer angle around the knob");
    }
    return a;
}

void RotaryDial::Start()
{
    if (!OrvaneEngine::Object::op_Implicit(dialCamera))
        dialCamera = Pelk::PelkTools::CameraForLayer(get_gameObject()->get_layer());
    if (OrvaneEngine::Object::op_Implicit(fillSprite))
        fillSprite->SetInvertFill(clockwise);
    minAngle = 0.0f;
    maxAngle = clockwise ? -kFullTurn : kFullTurn;
}

void RotaryDial::OnPress(bool isPressed)
{
    pressed = isPressed;
    if (!isPressed)
        return;
    touch = Pelk::UICamera::currentPointer;
    // With the knob at 30 and the pointer at 100 the offset is -70, so Follow first aims at 30 and
    // the knob does not jump to the finger.
    grabOffset = Racing::Required(knob)->get_transform()->get_eulerAngles().z - PointerAngle();
}

void RotaryDial::Follow()
{
    // The pointer's angle jumps where atan2 passes from 180 to -180, so the wrapped difference is
    // added instead of assigning the angle directly.
    angle += FrontEndUtils::WrapAngle(grabOffset + PointerAngle() - angle);
    const bool beyondMin = BeyondMin();
    if (beyondMin || BeyondMax()) {
        // The knob still has its rotation from before this update, since Update writes the new
        // angle only after Follow.
        grabOffset = knob->get_transform()->get_eulerAngles().z - PointerAngle();
        angle = beyondMin ? minAngle : maxAngle;
    }
    if (OrvaneEngine::Object::op_Implicit(changeTarget) && changeMessage != nullptr && changeMessage->Length() > 0)
        changeTarget->SendMessage(changeMessage, this, OrvaneEngine::SendMessageOptions::RequireReceiver);
}

void RotaryDial::Update()
{
    // Checked before Follow runs, because Follow uses knob directly.
    OrvaneEngine::Transform* knobTransform = Racing::Required(knob)->get_transform();
    if (pressed)
        Follow();
    const OrvaneEngine::Vector3 e = knobTransform->get_eulerAngles();
    knobTransform->set_eulerAngles(OrvaneEngine::Vector3(e.x, e.y, angle));
    if (OrvaneEngine::Object::op_Implicit(fillSprite))
        fillSprite->SetFillAmount(GetValue());
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::RotaryDial, OrvaneEngine::ScriptBehaviour, FIELD(dialCamera), FIELD(clockwise),
                    FIELD(knob), FIELD(fillSprite), FIELD(changeTarget), FIELD(changeMessage), FIELD(pressed),
                    FIELD(grabOffset), FIELD(angle), FIELD(touch), FIELD(minAngle), FIELD(maxAngle),
                    METHOD(SetValue), METHOD(GetValue), METHOD(PointerAngle), METHOD(Start), METHOD(OnPress),
                    METHOD(Update));
