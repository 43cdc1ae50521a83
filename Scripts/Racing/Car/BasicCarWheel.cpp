/*
 * Poses a visible wheel on each frame from its wheel collider: a ray down the suspension gives the
 * height, the steering angle and the stored spin give the rotation.
 */
#include "Scripts/Racing/Car/BasicCarWheel.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Physics.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/RaycastHit.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

namespace {

// Degrees per second of one revolution per minute.
constexpr float kDegreesPerSecondPerRpm = 6.0f;

}  // namespace

void BasicCarWheel::Update()
{
    using OrvaneEngine::Vector3;
    OrvaneEngine::WheelCollider* collider = Required(wheel);
    OrvaneEngine::Transform* frame = collider->get_transform();
    const Vector3 centre = frame->TransformPoint(collider->get_center());
    const Vector3 up = frame->get_upDirection();
    const float radius = collider->get_radius();
    const float travel = collider->get_suspensionDistance();
    OrvaneEngine::RaycastHit hit;
    // Long enough for the tyre's lowest point at full travel. With travel 0.2 and radius 0.3 the
    // ray is 0.5 long, and a hit 0.4 down puts the wheel's centre 0.1 below the collider's.
    const bool touches = OrvaneEngine::Physics::Raycast(centre, -up, hit, travel + radius);
    OrvaneEngine::Transform* own = get_transform();
    own->set_position(touches ? hit.m_Point + up * radius : centre - up * travel);
    own->set_rotation(frame->get_rotation() *
                      OrvaneEngine::Quaternion::FromEulerDegrees(spin, collider->get_steerAngle(), 0.0f));
    // Added after the rotation is set, so it shows on the next frame; 60 rpm turns 360 degrees per
    // second.
    spin += collider->get_rpm() * kDegreesPerSecondPerRpm * OrvaneEngine::Time::get_deltaTime();
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::BasicCarWheel, OrvaneEngine::ScriptBehaviour, FIELD(wheel), FIELD(spin),
                    METHOD(Update));
