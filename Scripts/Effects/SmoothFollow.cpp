/*
 * Each late update reads the target's heading and height, moves its own a fraction of the way
 * there, and rebuilds its position from the result. The fractions scale with frame time, and the
 * aim comes last because it depends on the final position.
 */
#include "Scripts/Effects/SmoothFollow.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Time.h"

namespace Effects {

using OrvaneEngine::Vector3;

void SmoothFollow::LateUpdate()
{
    if (!OrvaneEngine::Object::op_Implicit(target))
        return;
    OrvaneEngine::Transform* own = get_transform();
    const float wantedYaw = target->get_eulerAngles().y;
    const float wantedHeight = target->get_position().y + heightOffset;
    // Its own yaw and height have to be read before the position is overwritten below.
    float currentYaw = own->get_eulerAngles().y;
    float currentHeight = own->get_position().y;
    const float frameTime = OrvaneEngine::Time::get_deltaTime();
    currentYaw = OrvaneEngine::Mathf::InterpolateAngle(currentYaw, wantedYaw, turnSmoothing * frameTime);
    // The clamp stops a long frame from overshooting: 2.0 * 0.02 s moves 4% of the gap, while 2.0
    // * 0.6 s would be 1.2 and is held at 1.
    const float heightStep = std::clamp(heightSmoothing * frameTime, 0.0f, 1.0f);
    currentHeight = currentHeight + (wantedHeight - currentHeight) * heightStep;
    const OrvaneEngine::Quaternion currentRotation = OrvaneEngine::Quaternion::FromEulerDegrees(0.0f, currentYaw, 0.0f);
    own->set_position(target->get_position());
    own->set_position(own->get_position() - currentRotation * Vector3{0.0f, 0.0f, 1.0f} * followDistance);
    // The steps above left the target's own height in y, so it is replaced by the eased one while
    // x and z stay.
    const Vector3 behind = own->get_position();
    own->set_position(Vector3{behind.x, currentHeight, behind.z});
    own->LookAt(target);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::SmoothFollow, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Camera-Control/Smooth Follow"), FIELD(target),
                    FIELD(followDistance), FIELD(heightOffset), FIELD(heightSmoothing), FIELD(turnSmoothing),
                    METHOD(LateUpdate), METHOD(Main));
