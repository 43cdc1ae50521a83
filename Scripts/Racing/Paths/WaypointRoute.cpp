/*
 * Turns a loop of waypoint transforms into two parallel tables, positions and running distances,
 * and answers look-ups by distance from those tables alone. Awake or a gizmo pass fills them
 * through CacheRoute, and the look-ups call RequireRoute before reading them. CacheRoute writes
 * neither pointCount nor routeLength: its callers here set pointCount, while routeLength comes
 * from the gizmo pass, the setter or the first look-up.
 */
#include "Scripts/Racing/Paths/WaypointRoute.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Gizmos.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

namespace {

using OrvaneEngine::Color;
using OrvaneEngine::Gizmos;
using OrvaneEngine::Transform;
using OrvaneEngine::Vector3;

constexpr Color kRouteGizmoColour{1.0f, 1.0f, 0.0f, 0.5f};
constexpr Color kRouteSelectedGizmoColour{1.0f, 0.92156863f, 0.015686275f, 1.0f};
// The look-ahead of a sample's direction, metres.
constexpr float kDirectionStep = 0.1f;
constexpr float kNoDirection = 1e-5f;
constexpr float kMostGizmoSamples = 10000.0f;

// Blends from p1 at f = 0 to p2 at f = 1, with p0 and p3 only shaping the bend. Halfway, at f =
// 0.5, the weights are -1/16, 9/16, 9/16 and -1/16. Neighbouring segments share their slope at the
// common point, so the curve has no corners there.
Vector3 RouteCatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float f)
{
    const float f2 = f * f;
    const float f3 = f2 * f;
    return 0.5f * (2.0f * p1 + (p2 - p0) * f + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * f2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * f3);
}

}  // namespace

// Starts with an empty set, so a new route counts zero waypoints.
WaypointRoute::WaypointRoute() : waypoints(NewConstructed<WaypointSet>()) {}

void WaypointRoute::Awake()
{
    // Below two waypoints the tables are left alone, but pointCount is still recorded, so the
    // error from RequireRoute can report the real number.
    if (WaypointCount() >= 2)
        CacheRoute();
    pointCount = WaypointCount();
}

int32_t WaypointRoute::WaypointCount() const { return waypoints == nullptr ? 0 : CountOf(waypoints->items); }

void WaypointRoute::CacheRoute()
{
    Array<Transform*>* items = Required(Required(waypoints)->items);
    const int32_t n = CountOf(items);
    // The extra entry closes the loop. Three waypoints 10 m apart give the distances 0, 10, 20 and
    // 30, where entry 3 is the first waypoint again and 30 is the loop's length.
    cachedPoints = Array<Vector3>::New(n + 1);
    cachedDistances = Array<float>::New(n + 1);
    // Leaves before the loop, whose index arithmetic takes a remainder by n.
    if (n == 0)
        return;
    float total = 0.0f;
    for (int32_t i = 0; i <= n; ++i)
    {
        Transform* a = (*items)[i % n];
        Transform* b = (*items)[(i + 1) % n];
        if (!Alive(a) || !Alive(b))
            continue;
        // The running total is stored before this segment is added to it, so each entry holds the
        // distance up to its own waypoint.
        const Vector3 from = a->get_position();
        (*cachedPoints)[i] = from;
        (*cachedDistances)[i] = total;
        total += Vector3::DistanceBetween(from, b->get_position());
    }
}

void WaypointRoute::RequireRoute()
{
    // CacheRoute run on a single waypoint still makes tables of two entries, so their sizes alone
    // would not reveal a route that is too short; pointCount does. Passing this test also
    // guarantees a divisor of at least 2 for the index arithmetic in PositionAtDistance.
    if (pointCount < 2 || CountOf(cachedPoints) < 2 || CountOf(cachedDistances) < 2)
        RaiseScriptError("Exception",
                         "The route \"" + Utf8(get_name()) + "\" has " + std::to_string(pointCount) +
                             " waypoint(s) cached: it needs at least two before it can be looked up");
}

Vector3 WaypointRoute::CachedPoint(int32_t index) { return At(cachedPoints, index); }

float WaypointRoute::CachedDistance(int32_t index) { return At(cachedDistances, index); }

// Wraps the distance onto the loop, finds the segment that holds it and interpolates there. With
// cached distances 0, 10, 20 and 30, a distance of -5 wraps to 25, the search stops at k = 3, p1
// is 2 and f is 0.5: halfway from the last waypoint back to the first.
Vector3 WaypointRoute::PositionAtDistance(float distance)
{
    RequireRoute();
    if (routeLength == 0.0f)
        routeLength = (*cachedDistances)[cachedDistances->Count() - 1];
    float d = distance;
    // A loop of no length has a single place: every distance is its start.
    if (routeLength != 0.0f)
        d -= std::floor(d / routeLength) * routeLength;
    else
        d = 0.0f;

    // Stops at the first entry at or beyond d, which is the segment's far end. When routeLength
    // equals the last cached distance, that is the last entry at the latest.
    int32_t k = 0;
    while (CachedDistance(k) < d)
        ++k;
    const int32_t n = pointCount;
    // Adding n keeps the index from going negative. At d = 0 the search stops at k = 0 and p1 is
    // the last waypoint, yet the result is still the start, since d lies exactly at the k end of
    // the segment.
    const int32_t p1 = (n + k - 1) % n;
    const float f = OrvaneEngine::Mathf::InverseInterpolate(CachedDistance(p1), CachedDistance(k), d);
    if (!smoothCurve)
    {
        const Vector3 from = CachedPoint(p1);
        return from + (CachedPoint(k) - from) * f;
    }
    // The outer control points wrap around too, so the curve stays smooth across the closing
    // segment. For k = 3 of 3 waypoints, p0 to p3 are 1, 2, 0 and 1.
    const int32_t p0 = (n + k - 2) % n;
    const int32_t p2 = k % n;
    const int32_t p3 = (k + 1) % n;
    return RouteCatmullRom(CachedPoint(p0), CachedPoint(p1), CachedPoint(p2), CachedPoint(p3), f);
}

RouteSample WaypointRoute::SampleAtDistance(float distance)
{
    const Vector3 here = PositionAtDistance(distance);
    // Both look-ups wrap, so a sample just short of the loop's end looks ahead past the start.
    const Vector3 ahead = PositionAtDistance(distance + kDirectionStep);
    const Vector3 step = ahead - here;
    const float length = step.get_length();
    return RouteSample(here, length > kNoDirection ? step / length : Vector3());
}

int32_t WaypointRoute::NearestPointIndex(Vector3 position)
{
    RequireRoute();
    int32_t best = 0;
    float bestDistance = Vector3::DistanceBetween(position, CachedPoint(0));
    for (int32_t i = 1; i < cachedPoints->Count(); ++i)
    {
        const float distance = Vector3::DistanceBetween(position, CachedPoint(i));
        // The strict comparison also means that the closing entry, a copy of entry 0, is not
        // returned: a position next to the start yields 0, not pointCount.
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void WaypointRoute::OnDrawGizmos() { DrawGizmos(kRouteGizmoColour); }

void WaypointRoute::OnDrawGizmosSelected() { DrawGizmos(kRouteSelectedGizmoColour); }

// Rebuilds the cache from the transforms' current positions, then draws the loop. pointCount, the
// tables and routeLength must all be up to date before the curve is sampled, because
// PositionAtDistance reads all three. Setting routeLength here replaces any value given through
// the setter.
void WaypointRoute::DrawGizmos(Color colour)
{
    Required(waypoints)->circuit = this;
    const int32_t n = WaypointCount();
    if (n < 2)
        return;
    pointCount = n;
    CacheRoute();
    routeLength = (*cachedDistances)[n];
    Gizmos::set_color(colour);
    Array<Transform*>* items = waypoints->items;
    const Vector3 start = Required((*items)[0])->get_position();
    if (smoothCurve)
    {
        Vector3 previous = start;
        // More samples than this look no different, and take a while.
        const float step = routeLength / std::min(gizmoSubdivisions, kMostGizmoSamples);
        // A loop of no length, or no subdivisions, draws the closing line only.
        if (step > 0.0f && std::isfinite(step))
            for (float d = 0.0f; d < routeLength; d += step)
            {
                // Each line ends 1 m beyond its sample distance. A 300 m loop with 100
                // subdivisions steps by 3 m, so the ends lie at 1, 4 and so on up to 298 m, and
                // the closing line covers the rest.
                const Vector3 next = PositionAtDistance(d + 1.0f);
                Gizmos::DrawLine(previous, next);
                previous = next;
            }
        Gizmos::DrawLine(previous, start);
        return;
    }
    // Straight segments are drawn from the transforms themselves; the remainder joins the last
    // waypoint to the first.
    for (int32_t k = 0; k < n; ++k)
        Gizmos::DrawLine(Required((*items)[k])->get_position(), Required((*items)[(k + 1) % n])->get_position());
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::WaypointRoute, OrvaneEngine::ScriptBehaviour, FIELD(waypoints), FIELD(smoothCurve),
                    FIELD(pointCount), FIELD(cachedPoints), FIELD(cachedDistances), FIELD(gizmoSubdivisions),
                    FIELD(routeLength), METHOD(Awake), METHOD(OnDrawGizmos), METHOD(OnDrawGizmosSelected),
                    METHOD(CacheRoute), METHOD(PositionAtDistance), METHOD(SampleAtDistance),
                    METHOD(NearestPointIndex), METHOD(RequireRoute), METHOD(get_Waypoints), METHOD(get_routeLength),
                    METHOD(set_routeLength));
