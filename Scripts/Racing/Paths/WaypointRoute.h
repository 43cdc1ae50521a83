#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/Racing/Paths/RouteSample.h"
#include "Scripts/Racing/Paths/WaypointSet.h"

namespace Racing {

// A closed route through its waypoints, measured by distance: the segment
// after the last waypoint leads back to the first. Looks up the point and the
// direction of travel at any distance (wrapped onto the loop), along a
// uniform Catmull-Rom curve through the waypoints or along straight segments.
//
// The waypoint positions are cached when the component wakes (and on every
// gizmo pass); moving waypoints later has no effect until CacheRoute runs
// again. A missing waypoint is skipped: its entry stays at the origin with
// distance 0.
//
// A route needs at least two waypoints: with fewer nothing is cached, and the
// look-ups raise "System"."Exception" naming the route
// instead of dividing by zero. A segment search that runs past the cached
// distances (a routeLength set longer than the loop) raises
// "System"."IndexOutOfRangeException".
class WaypointRoute : public OrvaneEngine::ScriptBehaviour {
public:
    WaypointRoute();

    WaypointSet* waypoints = nullptr;
    bool smoothCurve = true;
    // Waypoints when the route was last cached.
    int32_t pointCount = 0;
    // pointCount + 1 entries: waypoint i mod pointCount, the last repeating the first.
    Array<OrvaneEngine::Vector3>* cachedPoints = nullptr;
    // pointCount + 1 cumulative distances in metres, from 0 to the loop's length.
    Array<float>* cachedDistances = nullptr;
    // Curve samples of the gizmo (at most 10000 are drawn).
    float gizmoSubdivisions = 100.0f;
    // The wrap length of the look-ups; 0 until the first one fills it from
    // the last cached distance.
    float routeLength = 0.0f;

    void Awake();
    void OnDrawGizmos();
    void OnDrawGizmosSelected();

    void CacheRoute();
    OrvaneEngine::Vector3 PositionAtDistance(float distance);
    // The position and the unit direction towards the point 0.1 m further
    // on (zero when the two are 1e-5 m apart or less).
    RouteSample SampleAtDistance(float distance);
    // The cached point nearest to `position` (all pointCount + 1); ties keep
    // the lower index.
    int32_t NearestPointIndex(OrvaneEngine::Vector3 position);
    // Raises the fewer-than-two-waypoints error unless the cache holds a route.
    void RequireRoute();

    Array<OrvaneEngine::Transform*>* get_Waypoints() { return waypoints == nullptr ? nullptr : waypoints->items; }
    float get_routeLength() { return routeLength; }
    void set_routeLength(float value) { routeLength = value; }

private:
    int32_t WaypointCount() const;
    OrvaneEngine::Vector3 CachedPoint(int32_t index);
    float CachedDistance(int32_t index);
    void DrawGizmos(OrvaneEngine::Color colour);
};

}  // namespace Racing
