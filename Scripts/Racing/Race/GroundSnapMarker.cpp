/*
 * Moves a marker onto the ground by sweeping a sphere from a start point and placing the object
 * just above whatever it hits. Snap is the plain downward case of SnapAlong.
 */
#include "Scripts/Racing/Race/GroundSnapMarker.h"

#include <limits>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Physics.h"
#include "Scripts/EngineApi/Ray.h"
#include "Scripts/EngineApi/RaycastHit.h"
#include "Scripts/EngineApi/Transform.h"

namespace Racing {

namespace {

using OrvaneEngine::Vector3;

const Vector3 kLift{0.0f, 0.5f, 0.0f};

}  // namespace

// The zeros mean an unlimited reach and no fallback, so a miss leaves the object in place.
void GroundSnapMarker::Snap() { SnapAlong(get_transform()->get_position(), Vector3(0.0f, -1.0f, 0.0f), 0.0f, 0.0f); }

void GroundSnapMarker::SnapAlong(Vector3 origin, Vector3 direction, float fallbackDistance, float maxDistance)
{
    // Unit length makes fallbackDistance a true distance. From a height of 10 with direction (0,
    // -2, 0) and a fallback of 4, a miss places the object at 10 - 4 + 0.5 = 6.5.
    const Vector3 unit = Vector3::UnitOf(direction);
    const float reach = maxDistance > 0.0f ? maxDistance : std::numeric_limits<float>::infinity();
    OrvaneEngine::RaycastHit hit;
    if (OrvaneEngine::Physics::SweepSphere(OrvaneEngine::Ray(origin, unit), snapRadius, hit, reach,
                                           OrvaneEngine::Physics::kDefaultRaycastLayers))
        get_transform()->set_position(hit.get_hitPoint() + kLift);
    else if (fallbackDistance > 0.0f)
        get_transform()->set_position(origin + unit * fallbackDistance + kLift);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::GroundSnapMarker, OrvaneEngine::ScriptBehaviour, FIELD(snapRadius), METHOD(Snap),
                    METHOD(SnapAlong));
