/*
 * Samples the body's motion in each physics step, works out a signed drift angle and the yaw rate,
 * and writes a grip to each wheel. Start must read the first wheel's grip before FixedUpdate
 * overwrites it, because that value is the baseline for all wheels.
 */
#include "Scripts/Racing/Car/TractionHelper.h"

#include <algorithm>
#include <cmath>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

using OrvaneEngine::Vector3;

void TractionHelper::Start() { grip = Required(At(wheels, 0))->currentGrip; }

void TractionHelper::FixedUpdate()
{
    auto* body = Required(ScriptCasts::StrictCast<OrvaneEngine::Rigidbody>(get_rigidbody()));
    OrvaneEngine::Transform* car = get_transform();
    const Vector3 up = car->get_upDirection();
    const Vector3 velocity = body->get_velocity();
    // Removing the part of the velocity along the car's up axis keeps falls and bumps out of the
    // drift angle.
    const Vector3 flat = Vector3::UnitOf(velocity - up * Vector3::DotProduct(up, velocity));
    // Rounding can push the product of unit vectors slightly past 1, where asin would give NaN.
    const float sine = std::clamp(Vector3::DotProduct(up, Vector3::CrossProduct(car->get_forwardDirection(), flat)),
                                  -1.0f, 1.0f);
    driftAngle = -std::asin(sine);
    yawRate = body->get_angularVelocity().y;
    // With compensation 0.1 and grip 1, a yaw rate of 4 rad/s gives 0.6, and 10 rad/s or more
    // gives 0.
    const float lowered = grip * (1.0f - std::clamp(compensation * std::fabs(yawRate), 0.0f, 1.0f));
    for (int32_t i = 0; i < CountOf(wheels); ++i)
    {
        CarWheel* wheel = Required(At(wheels, i));
        // Opposite signs select the lowered grip. The other wheels get the baseline back, so a
        // reduction does not carry over between steps.
        wheel->currentGrip = driftAngle * wheel->steering < 0.0f ? lowered : grip;
    }
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::TractionHelper, OrvaneEngine::ScriptBehaviour, FIELD(wheels), FIELD(compensation),
                    FIELD(grip, System::NonSerializedAttribute),
                    FIELD(driftAngle, System::NonSerializedAttribute), FIELD(yawRate, System::NonSerializedAttribute),
                    METHOD(Start), METHOD(FixedUpdate));
