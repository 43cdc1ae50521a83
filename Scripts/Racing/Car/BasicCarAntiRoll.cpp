/*
 * Turns the difference in suspension travel between two wheels into a pair of opposite forces on
 * the car's rigid body. Travel measures each wheel and reports its ground contact; FixedUpdate
 * needs both results before it can set either force.
 */
#include "Scripts/Racing/Car/BasicCarAntiRoll.h"

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/WheelHit.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

namespace {

using OrvaneEngine::WheelCollider;

constexpr float kExtended = 1.0f;

// The wheel's suspension travel: 1 fully extended (or in the air), 0 fully
// compressed. Sets `grounded`.
float Travel(WheelCollider* wheel, bool& grounded)
{
    OrvaneEngine::WheelHit hit;
    grounded = Required(wheel)->GetGroundHit(hit);
    if (!grounded)
        return kExtended;
    const float below = -wheel->get_transform()->InverseTransformPoint(hit.m_Point).y;
    // Contact 0.5 below the wheel's origin, a radius of 0.35 and a suspension distance of 0.2 give
    // 0.15 / 0.2 = 0.75.
    return (below - wheel->get_radius()) / wheel->get_suspensionDistance();
}

}  // namespace

void BasicCarAntiRoll::FixedUpdate()
{
    bool leftGrounded = false;
    bool rightGrounded = false;
    const float leftTravel = Travel(leftWheel, leftGrounded);
    const float rightTravel = Travel(rightWheel, rightGrounded);
    // Travels of 0.25 left and 0.75 right give -0.5 × 5000 = -2500: the left side is pushed up by
    // 2500, the right down by as much.
    const float force = (leftTravel - rightTravel) * antiRoll;
    if (!leftGrounded && !rightGrounded)
        return;
    auto* body = Required(ScriptCasts::StrictCast<OrvaneEngine::Rigidbody>(get_rigidbody()));
    // A wheel in the air still counts in the difference but takes no force itself.
    if (leftGrounded)
    {
        OrvaneEngine::Transform* left = leftWheel->get_transform();
        body->AddForceAtPosition(left->get_upDirection() * -force, left->get_position());
    }
    if (rightGrounded)
    {
        OrvaneEngine::Transform* right = rightWheel->get_transform();
        body->AddForceAtPosition(right->get_upDirection() * force, right->get_position());
    }
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::BasicCarAntiRoll, OrvaneEngine::ScriptBehaviour, FIELD(leftWheel), FIELD(rightWheel),
                    FIELD(antiRoll), METHOD(FixedUpdate));
