/*
 * Circles the object around a target as the mouse moves. Start takes the first yaw and pitch from
 * the current rotation, and LateUpdate adds the mouse movement to them and derives both rotation
 * and position afresh. The two stored angles are thus the only state carried between frames.
 */
#include "Scripts/Effects/MouseOrbit.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Rigidbody.h"

namespace Effects {

using OrvaneEngine::Object;
using OrvaneEngine::Vector3;

namespace {

// Degrees per unit of an axis, before the speed.
constexpr float kOrbitStep = 0.02f;

}  // namespace

MouseOrbit::MouseOrbit() : yawAxis(ScriptString::NewUtf8("Mouse X")), pitchAxis(ScriptString::NewUtf8("Mouse Y")) {}

void MouseOrbit::Start()
{
    const Vector3 angles = get_transform()->get_eulerAngles();
    yaw = angles.y;
    pitch = angles.x;
    auto* body = static_cast<OrvaneEngine::Rigidbody*>(get_rigidbody());
    // Keeps physics from turning the body against the rotation set in LateUpdate.
    if (Object::op_Implicit(body))
        body->set_freezeRotation(true);
}

void MouseOrbit::LateUpdate()
{
    if (!Object::op_Implicit(target))
        return;
    // At a speed of 250, an axis value of 1 turns by 250 * 0.02 = 5 degrees.
    yaw += OrvaneEngine::Input::GetAxis(yawAxis) * yawSpeed * kOrbitStep;
    pitch -= OrvaneEngine::Input::GetAxis(pitchAxis) * pitchSpeed * kOrbitStep;
    // The limited value is stored back, so pushing past a limit builds up no excess to undo.
    pitch = WrapAndClampAngle(pitch, static_cast<float>(pitchMin), static_cast<float>(pitchMax));
    const OrvaneEngine::Quaternion rotation = OrvaneEngine::Quaternion::FromEulerDegrees(pitch, yaw, 0.0f);
    // Stepping back along the view direction keeps the target in the centre: unrotated, a distance
    // of 10 puts the object at the target plus (0, 0, -10).
    const Vector3 position = rotation * Vector3{0.0f, 0.0f, -distance} + target->get_position();
    OrvaneEngine::Transform* own = get_transform();
    own->set_rotation(rotation);
    own->set_position(position);
}

float MouseOrbit::WrapAndClampAngle(float angle, float min, float max)
{
    // At most one full turn is added or taken off before the limits apply: 370 becomes 10, while
    // 360 itself stays.
    if (angle < -360.0f)
        angle += 360.0f;
    if (angle > 360.0f)
        angle -= 360.0f;
    return OrvaneEngine::Mathf::ClampBetween(angle, min, max);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::MouseOrbit, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Camera-Control/Mouse Orbit"), FIELD(target),
                    FIELD(distance), FIELD(yawSpeed), FIELD(pitchSpeed), FIELD(pitchMin), FIELD(pitchMax),
                    PRIVATE_FIELD(yaw), PRIVATE_FIELD(pitch), PRIVATE_FIELD(yawAxis),
                    PRIVATE_FIELD(pitchAxis), METHOD(Start), METHOD(LateUpdate),
                    METHOD(WrapAndClampAngle), METHOD(Main));
