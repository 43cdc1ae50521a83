/*
 * Offers the physics queries to scripts: gravity, raycasts, sphere sweeps and sphere overlaps.
 * Public overloads fill in a missing distance or layer mask and split a Ray into start point and
 * heading, then meet in one by-value function per query. That function passes addresses to an
 * INTERNAL_CALL_ member, which holds the engine callable. A sphere sweep has no engine call of its
 * own here and runs as a capsule cast.
 */
#include "Scripts/EngineApi/Physics.h"

#include <limits>

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

namespace {

// The distance for overloads that take none: infinity, so no finite hit distance exceeds it.
constexpr float kUnlimited = std::numeric_limits<float>::infinity();

}  // namespace

// The engine hands the vector back through the pointer, not as a return value, so the caller must
// supply storage for it.
void Physics::INTERNAL_get_gravity(Vector3* value)
{
    static ScriptCallable<void(Vector3*)> call("OrvaneEngine.Physics::INTERNAL_get_gravity(OrvaneEngine.Vector3&)");
    call(value);
}

Vector3 Physics::get_gravity()
{
    Vector3 value;
    INTERNAL_get_gravity(&value);
    return value;
}

// Vectors and the hit go by address, matching the & entries in the text, while distance and mask
// go by value. The order must be the same in the parameter list, the C++ signature and the text.
bool Physics::INTERNAL_CALL_Internal_Raycast(Vector3* origin, Vector3* direction, RaycastHit* hitInfo, float distance,
                                             int32_t layerMask)
{
    static ScriptCallable<int32_t(Vector3*, Vector3*, RaycastHit*, float, int32_t)> call(
        "OrvaneEngine.Physics::INTERNAL_CALL_Internal_Raycast(OrvaneEngine.Vector3&,OrvaneEngine.Vector3&,"
        "OrvaneEngine.RaycastHit&,System.Single,System.Int32)");
    // The engine's result is an int32_t, reduced here to a bool.
    return call(origin, direction, hitInfo, distance, layerMask) != 0;
}

// The vectors are by-value copies, so their addresses stay valid during the call and the caller's
// own vectors can't be changed. hitInfo is a reference, so its address is that of the caller's
// variable and the engine writes the hit there directly.
bool Physics::Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance,
                               int32_t layerMask)
{
    return INTERNAL_CALL_Internal_Raycast(&origin, &direction, &hitInfo, distance, layerMask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance, int32_t layerMask)
{
    return Internal_Raycast(origin, direction, hitInfo, distance, layerMask);
}

// Without a mask the default raycast layers apply, not every layer by definition; pass a mask to
// choose others.
bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance)
{
    return Internal_Raycast(origin, direction, hitInfo, distance, kDefaultRaycastLayers);
}

// The ray overloads with fewer arguments end here, so this is the one place where Raycast takes a
// Ray apart.
bool Physics::Raycast(Ray ray, RaycastHit& hitInfo, float distance, int32_t layerMask)
{
    return Internal_Raycast(ray.get_startPoint(), ray.get_heading(), hitInfo, distance, layerMask);
}

bool Physics::Raycast(Ray ray, RaycastHit& hitInfo, float distance)
{
    return Raycast(ray, hitInfo, distance, kDefaultRaycastLayers);
}

// Raycast(ray, hit) becomes Raycast(ray, hit, infinity, kDefaultRaycastLayers), the masked ray
// overload above.
bool Physics::Raycast(Ray ray, RaycastHit& hitInfo) { return Raycast(ray, hitInfo, kUnlimited, kDefaultRaycastLayers); }

// Returns the engine's array as it came, without sorting or filtering, so no order of hits is
// established here.
Array<RaycastHit>* Physics::INTERNAL_CALL_RaycastAll(Vector3* origin, Vector3* direction, float distance,
                                                     int32_t layerMask)
{
    static ScriptCallable<Array<RaycastHit>*(Vector3*, Vector3*, float, int32_t)> call(
        "OrvaneEngine.Physics::INTERNAL_CALL_RaycastAll(OrvaneEngine.Vector3&,OrvaneEngine.Vector3&,System.Single,"
        "System.Int32)");
    return call(origin, direction, distance, layerMask);
}

Array<RaycastHit>* Physics::RaycastAll(Vector3 origin, Vector3 direction, float distance, int32_t layerMask)
{
    return INTERNAL_CALL_RaycastAll(&origin, &direction, distance, layerMask);
}

// Goes straight to the engine call with the default layers instead of through the masked overload;
// a change to that overload doesn't reach this one.
Array<RaycastHit>* Physics::RaycastAll(Vector3 origin, Vector3 direction, float distance)
{
    return INTERNAL_CALL_RaycastAll(&origin, &direction, distance, kDefaultRaycastLayers);
}

Array<RaycastHit>* Physics::RaycastAll(Ray ray, float distance, int32_t layerMask)
{
    return RaycastAll(ray.get_startPoint(), ray.get_heading(), distance, layerMask);
}

// The radius sits between the second point and the direction, and is passed by value among
// by-reference vectors, so the text has System.Single in third place.
bool Physics::INTERNAL_CALL_Internal_CapsuleCast(Vector3* point1, Vector3* point2, float radius, Vector3* direction,
                                                 RaycastHit* hitInfo, float distance, int32_t layerMask)
{
    static ScriptCallable<int32_t(Vector3*, Vector3*, float, Vector3*, RaycastHit*, float, int32_t)> call(
        "OrvaneEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast(OrvaneEngine.Vector3&,OrvaneEngine.Vector3&,"
        "System.Single,OrvaneEngine.Vector3&,OrvaneEngine.RaycastHit&,System.Single,System.Int32)");
    return call(point1, point2, radius, direction, hitInfo, distance, layerMask) != 0;
}

bool Physics::Internal_CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                   RaycastHit& hitInfo, float distance, int32_t layerMask)
{
    return INTERNAL_CALL_Internal_CapsuleCast(&point1, &point2, radius, &direction, &hitInfo, distance, layerMask);
}

// A capsule whose two end points coincide is a sphere. With a ray starting at (0, 1, 0) and radius
// 0.5, both points are (0, 1, 0) and the cast moves a sphere of radius 0.5 along the heading.
bool Physics::SweepSphere(Ray ray, float radius, RaycastHit& hitInfo, float distance, int32_t layerMask)
{
    const Vector3 origin = ray.get_startPoint();
    return Internal_CapsuleCast(origin, origin, radius, ray.get_heading(), hitInfo, distance, layerMask);
}

bool Physics::SweepSphere(Ray ray, float radius, RaycastHit& hitInfo, float distance)
{
    return SweepSphere(ray, radius, hitInfo, distance, kDefaultRaycastLayers);
}

// Both defaults are filled in at once: SweepSphere(ray, 0.5, hit) runs with infinite distance and
// the default raycast layers.
bool Physics::SweepSphere(Ray ray, float radius, RaycastHit& hitInfo)
{
    return SweepSphere(ray, radius, hitInfo, kUnlimited, kDefaultRaycastLayers);
}

// A stationary query, so it takes neither direction nor distance, and it yields the colliders
// themselves instead of RaycastHit records.
Array<Collider*>* Physics::INTERNAL_CALL_OverlapSphere(Vector3* position, float radius, int32_t layerMask)
{
    static ScriptCallable<Array<Collider*>*(Vector3*, float, int32_t)> call(
        "OrvaneEngine.Physics::INTERNAL_CALL_OverlapSphere(OrvaneEngine.Vector3&,System.Single,System.Int32)");
    return call(position, radius, layerMask);
}

// The mask has to be given here; no default is filled in as in the shorter raycast overloads.
Array<Collider*>* Physics::OverlapSphere(Vector3 position, float radius, int32_t layerMask)
{
    return INTERNAL_CALL_OverlapSphere(&position, radius, layerMask);
}

}  // namespace OrvaneEngine

namespace {

using OrvaneEngine::RaycastHit;
using OrvaneEngine::Ray;
using OrvaneEngine::Vector3;

using RaycastAlongMasked = bool(Vector3, Vector3, RaycastHit&, float, int32_t);
using RaycastAlong = bool(Vector3, Vector3, RaycastHit&, float);
using RaycastRayMasked = bool(Ray, RaycastHit&, float, int32_t);
using RaycastRay = bool(Ray, RaycastHit&, float);
using RaycastRayUnlimited = bool(Ray, RaycastHit&);
using RaycastAllMasked = ::Array<RaycastHit>*(Vector3, Vector3, float, int32_t);
using RaycastAllAlong = ::Array<RaycastHit>*(Vector3, Vector3, float);
using RaycastAllRay = ::Array<RaycastHit>*(Ray, float, int32_t);
using SweepMasked = bool(Ray, float, RaycastHit&, float, int32_t);
using Sweep = bool(Ray, float, RaycastHit&, float);
using SweepUnlimited = bool(Ray, float, RaycastHit&);

}  // namespace

// Raycast, RaycastAll and SweepSphere are overloaded, so their bare names are ambiguous and each
// entry selects one overload by a signature alias from above. A new overload needs its own alias
// and entry, and an alias must match the declaration exactly. Names with a single form use plain
// METHOD.
ORVANE_SCRIPT_CLASS(OrvaneEngine::Physics, System::Object, METHOD(get_gravity),
                    STATIC_METHOD_SIG(Raycast, RaycastAlongMasked), STATIC_METHOD_SIG(Raycast, RaycastAlong),
                    STATIC_METHOD_SIG(Raycast, RaycastRayMasked), STATIC_METHOD_SIG(Raycast, RaycastRay),
                    STATIC_METHOD_SIG(Raycast, RaycastRayUnlimited), METHOD(Internal_Raycast),
                    STATIC_METHOD_SIG(RaycastAll, RaycastAllMasked), STATIC_METHOD_SIG(RaycastAll, RaycastAllAlong),
                    STATIC_METHOD_SIG(RaycastAll, RaycastAllRay), METHOD(Internal_CapsuleCast),
                    STATIC_METHOD_SIG(SweepSphere, SweepMasked), STATIC_METHOD_SIG(SweepSphere, Sweep),
                    STATIC_METHOD_SIG(SweepSphere, SweepUnlimited), METHOD(OverlapSphere));
