/*
 * Start keeps physics from turning the object, and LateUpdate then sets its rotation toward the
 * target, either directly or by a share of the remaining angle that depends on frame time.
 */
#include "Scripts/Effects/SmoothLookAt.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/Time.h"

namespace Effects {

using OrvaneEngine::Object;
using OrvaneEngine::Quaternion;

void SmoothLookAt::LateUpdate()
{
    if (!Object::op_Implicit(target))
        return;
    OrvaneEngine::Transform* own = get_transform();
    if (!smoothTurn)
    {
        own->LookAt(target);
        return;
    }
    const Quaternion wanted = Quaternion::LookRotation(target->get_position() - own->get_position());
    // The weight is frame time times turnSmoothing: 0.02 s * 6 covers 12% of the remaining turn,
    // so the motion slows as it nears the target.
    own->set_rotation(
        Quaternion::Slerp(own->get_rotation(), wanted, OrvaneEngine::Time::get_deltaTime() * turnSmoothing));
}

void SmoothLookAt::Start()
{
    auto* body = static_cast<OrvaneEngine::Rigidbody*>(get_rigidbody());
    // The rigid body is optional; without one there is no physics rotation to hold back.
    if (Object::op_Implicit(body))
        body->set_freezeRotation(true);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::SmoothLookAt, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Camera-Control/Smooth Look At"), FIELD(target),
                    FIELD(turnSmoothing), FIELD(smoothTurn), METHOD(LateUpdate), METHOD(Start), METHOD(Main));
