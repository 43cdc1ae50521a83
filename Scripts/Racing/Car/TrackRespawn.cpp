/*
 * Finds a point on a looped route near a car, puts the car there at rest, and moves its child
 * objects to another layer for a time. Waypoints feeds Nearest, both feed ProjectionPoint, and the
 * resulting point suits Place. BeginLayerPeriod returns the layer name that TickLayerPeriod needs
 * at the end, so the caller keeps that string and the timer between frames.
 */
#include "Scripts/Racing/Car/TrackRespawn.h"

#include <algorithm>

#include "ScriptRuntime/ScriptCasts.h"
#include "Scripts/EngineApi/LayerMask.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

using OrvaneEngine::Transform;
using OrvaneEngine::Vector3;

TrackRespawn::Transforms* TrackRespawn::Waypoints(OrvaneEngine::GameObject* root)
{
    if (!Exists(root))
        return Transforms::New(0);
    Transforms* found = root->GetComponentsInSubtree<Transform>(false);
    Transform* own = root->get_transform();
    const int32_t count = found->Count();
    int32_t kept = 0;
    // The first pass only counts, so that the array can be made at its exact size; the second
    // fills it in the order found, again leaving out the root's own transform.
    for (int32_t i = 0; i < count; ++i)
        kept += (*found)[static_cast<uintptr_t>(i)] != own ? 1 : 0;
    Transforms* waypoints = Transforms::New(kept);
    for (int32_t i = 0, at = 0; i < count; ++i)
        if (Transform* t = (*found)[static_cast<uintptr_t>(i)]; t != own)
            (*waypoints)[static_cast<uintptr_t>(at++)] = t;
    return waypoints;
}

Transform* TrackRespawn::Nearest(Transforms* waypoints, Vector3 point)
{
    Transform* nearest = nullptr;
    float best = 0.0f;
    for (int32_t i = 0; i < CountOf(waypoints); ++i)
    {
        Transform* waypoint = (*waypoints)[static_cast<uintptr_t>(i)];
        const float distance = Vector3::DistanceBetween(Required(waypoint)->get_position(), point);
        if (nearest == nullptr || distance < best)
        {
            nearest = waypoint;
            best = distance;
        }
    }
    return nearest;
}

Vector3 TrackRespawn::ProjectionPoint(Transforms* waypoints, Transform* nearest, Transform* car)
{
    const int32_t count = CountOf(waypoints);
    const std::string name = Utf8(Required(nearest)->get_name());
    int32_t index = 0;
    // The place in the route is found by name, so waypoints need distinct names: of two alike, the
    // first is taken.
    while (index < count && Utf8((*waypoints)[static_cast<uintptr_t>(index)]->get_name()) != name)
        ++index;
    const Vector3 at = nearest->get_position();
    const bool ahead = Required(car)->InverseTransformPoint(at).z > 0.0f;
    // If waypoint 3 is nearest and ahead, the car is taken to be between 2 and 3; if it is behind,
    // between 3 and 4.
    int32_t neighbour = ahead ? index - 1 : index + 1;
    if (neighbour < 1)
        return At(waypoints, 0)->get_position();
    if (neighbour >= count)
        neighbour = 0;  // past the last waypoint the route goes on to the first
    return ClosestPoint(at, At(waypoints, neighbour)->get_position(), car->get_position(), false);
}

Vector3 TrackRespawn::ClosestPoint(Vector3 a, Vector3 b, Vector3 p, bool clamp)
{
    const Vector3 n = Vector3::UnitOf(b - a);
    const float squared = Vector3::DotProduct(n, n);
    if (squared == 0.0f)
        return a;
    float along = Vector3::DotProduct(p - a, n) / squared;
    // As n has unit length, along is a distance from a: with a at 0, b at 10 and p at 14 on one
    // axis it is 14, or 10 when clamped.
    if (clamp)
        along = std::clamp(along, 0.0f, Vector3::DistanceBetween(a, b));
    return a + n * along;
}

void TrackRespawn::Place(Transform* car, Transform* facing, Vector3 point)
{
    Required(car)->set_rotation(
        OrvaneEngine::Quaternion::LookRotation(Required(facing)->get_forwardDirection(), Vector3(0.0f, 1.0f, 0.0f)));
    // The offset follows the world's axes, whichever way the car now faces.
    car->set_position(point + Vector3(kSideStep, kLift, 0.0f));
    auto* body = Required(ScriptCasts::StrictCast<OrvaneEngine::Rigidbody>(car->get_rigidbody()));
    body->set_velocity(Vector3());
    body->set_angularVelocity(Vector3());
}

void TrackRespawn::SetLayerRecursively(Transform* transform, ScriptString* layerName)
{
    const int32_t layer = OrvaneEngine::LayerMask::NameToLayer(layerName);
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        child->get_gameObject()->set_layer(layer);
        SetLayerRecursively(child, layerName);
    }
}

ScriptString* TrackRespawn::BeginLayerPeriod(Transform* car)
{
    // SetLayerRecursively leaves the car's own object on its layer, so a second call during the
    // period still reads the original name.
    ScriptString* saved = OrvaneEngine::LayerMask::LayerToName(Required(car)->get_gameObject()->get_layer());
    SetLayerRecursively(car, Text(RaceNames::EliminatedLayerName));
    return saved;
}

bool TrackRespawn::TickLayerPeriod(Transform* car, float& timer, float period, ScriptString* savedLayer)
{
    timer -= OrvaneEngine::Time::get_deltaTime();
    if (timer > 0.0f)
        return false;
    SetLayerRecursively(Required(car), savedLayer);
    // Reloaded in full for the next period; any overshoot below zero is dropped.
    timer = period;
    return true;
}

}  // namespace Racing
