#pragma once

#include <cstdint>

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/Racing/Paths/RouteSample.h"
#include "Scripts/Racing/Paths/WaypointRoute.h"

namespace Racing {

// How a follower moves its target.
enum class AdvanceMode : int32_t {
    // A speed-dependent distance ahead of the progress point.
    AlongRoute = 0,
    // From waypoint to waypoint, once the follower comes near enough.
    WaypointToWaypoint = 1,
};

// Tracks how far its own object has come along a route and pushes a target
// transform ahead of it: a look-ahead that grows with the estimated speed, or
// the next waypoint once the current one is within reach. The progress only
// grows; the route wraps it on each look-up. A target is made at start when
// none is given, named after this object with kTargetSuffix appended.
//
// A route of fewer than two waypoints cannot be followed: start and every
// frame raise the route's error (logged; the frame goes on).
class WaypointFollower : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kTargetSuffix = " Target";

    WaypointRoute* circuit = nullptr;
    float targetLookAhead = 5.0f;
    // Seconds: extra look-ahead per m/s of speed.
    float targetLookAheadPerSpeed = 0.1f;
    float headingLookAhead = 10.0f;
    float headingLookAheadPerSpeed = 0.2f;
    AdvanceMode advanceMode = AdvanceMode::AlongRoute;
    // Metres within which the next waypoint becomes the target (WaypointToWaypoint).
    float waypointReachDistance = 4.0f;
    OrvaneEngine::Transform* target = nullptr;
    // Metres along the route, not wrapped.
    float progressDistance = 0.0f;
    int32_t waypointIndex = 0;
    OrvaneEngine::Vector3 lastPosition;
    // Smoothed, m/s (AlongRoute only).
    float speed = 0.0f;
    RouteSample targetSample;
    RouteSample headingSample;
    RouteSample progressSample;

    void Start();
    void Update();
    void OnDrawGizmos();
    // Seats the progress on the cached point nearest to this object's local
    // position; in WaypointToWaypoint the target jumps to the current waypoint.
    void ResetProgress();

    RouteSample get_targetSample() { return targetSample; }
    void set_targetSample(RouteSample value) { targetSample = value; }
    RouteSample get_headingSample() { return headingSample; }
    void set_headingSample(RouteSample value) { headingSample = value; }
    RouteSample get_progressSample() { return progressSample; }
    void set_progressSample(RouteSample value) { progressSample = value; }

private:
    void UpdateAlongRoute(OrvaneEngine::Vector3 position);
    void UpdateWaypointToWaypoint(OrvaneEngine::Vector3 position);
    // Moves the progress on when this object is past the progress point.
    void CatchUp(OrvaneEngine::Vector3 position, float factor);
    void TargetToWaypoint();
};

}  // namespace Racing
