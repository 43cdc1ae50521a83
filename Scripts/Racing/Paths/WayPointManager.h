#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/Paths/SplineInterpolator.h"

namespace Racing {

// The container of a track's waypoints: its active descendants, ordered by
// the whole numbers their names are. Builds the spline path through them on
// the interpolator of its own object, draws it as a gizmo and keeps its own
// object at the world origin.
class WayPointManager : public OrvaneEngine::ScriptBehaviour {
public:
    bool drawPath = true;
    // The path returns from the last waypoint to the first.
    bool closedLoop = false;
    OrvaneEngine::Color pathColour{1.0f, 0.0f, 0.0f, 1.0f};
    // Samples the gizmo draws: 3 × the waypoint count once they are listed.
    int32_t gizmoSteps = 10;
    // The interpolator of the same object, found on wake.
    SplineInterpolator* spline = nullptr;
    // Seconds the whole path is given when it is built.
    float pathDuration = 10.0f;

    void Awake();
    // Origin upkeep.
    void Update();
    void OnDrawGizmos();

    // The waypoints in the order of their numbers. A name that is not a
    // decimal whole number raises "System"."FormatException" naming it.
    Array<OrvaneEngine::Transform*>* GetWaypoints();
    // Resets the spline and adds a node per waypoint at evenly spaced times
    // from 0 to pathDuration (a closed path reaches its first waypoint again
    // at pathDuration).
    void BuildSpline(SplineInterpolator* path, Array<OrvaneEngine::Transform*>* waypoints);
    // Shows or hides the icon of every waypoint item.
    void SetIconsVisible(bool visible);
};

}  // namespace Racing
