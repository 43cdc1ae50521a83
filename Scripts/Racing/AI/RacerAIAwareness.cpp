/*
 * Reports a car's place, speed and heading through IAIDetectable, taking the speed from the
 * rigidbody at each Update and the place and heading from vehicleTransform when asked.
 */
#include "Scripts/Racing/AI/RacerAIAwareness.h"

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Gizmos.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/Racing/AI/AIDriving.h"
#include "Scripts/Racing/AI/IAIDetectable.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

void RacerAIAwareness::Awake()
{
    // A transform assigned beforehand is kept; GetPosition and GetVelocity fail without one.
    if (!Exists(vehicleTransform))
        vehicleTransform = get_transform();
}

void RacerAIAwareness::Update()
{
    auto* body = Required(ScriptCasts::StrictCast<OrvaneEngine::Rigidbody>(get_rigidbody()));
    speedKmh = AIDriving::RoundedKmh(body->get_velocity());
}

OrvaneEngine::Vector3 RacerAIAwareness::GetPosition() { return Required(vehicleTransform)->get_position(); }

OrvaneEngine::Vector3 RacerAIAwareness::GetVelocity()
{
    // The measured speed plays no part: with velocityScale 50 and a heading of (0, 0, 1) the
    // result is (0, 0, 50), however fast the car moves.
    return Required(vehicleTransform)->get_forwardDirection() * velocityScale;
}

void RacerAIAwareness::OnDrawGizmos()
{
    if (!drawGizmo)
        return;
    // Repeats the fallback of Awake, so that drawing does not depend on Awake having run:
    // GetPosition requires the transform.
    if (!Exists(vehicleTransform))
        vehicleTransform = get_transform();
    OrvaneEngine::Gizmos::set_color(OrvaneEngine::Color::get_pureGreen());
    OrvaneEngine::Gizmos::DrawWireSphere(GetPosition(), gizmoRadius);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::RacerAIAwareness, OrvaneEngine::ScriptBehaviour, IMPLEMENTS(Racing::IAIDetectable),
                    FIELD(speedKmh), FIELD(vehicleTransform), FIELD(velocityScale), FIELD(drawGizmo),
                    FIELD(gizmoRadius), METHOD(Awake), METHOD(Update), METHOD(OnDrawGizmos), METHOD(GetSpeed),
                    METHOD(SetSpeed), METHOD(GetPosition), METHOD(GetTransform), METHOD(GetGameObject),
                    METHOD(GetAvoidSide), METHOD(GetVelocity));
