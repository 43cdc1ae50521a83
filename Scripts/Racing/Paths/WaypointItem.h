#pragma once

#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/Racing/Race/GroundSnapMarker.h"

namespace Racing {

// One waypoint of a track: the road's widths to its left and right and the
// speed window the AI drivers keep to here.
class WaypointItem : public GroundSnapMarker {
public:
    // Lower end of the speed window in km/h; 0 or less means no window.
    float lowerBound = 0.0f;
    // Upper end of the speed window in km/h (at least lowerBound + 10 after
    // a gizmo pass when there is a window).
    float upperBound = 0.0f;
    // When false, leftWidth follows rightWidth.
    bool separateWidths = false;
    float leftWidth = 2.0f;
    float rightWidth = 2.0f;
    // The road's edge points, computed by the gizmo pass.
    OrvaneEngine::Vector3 leftEdge;
    OrvaneEngine::Vector3 rightEdge;
    bool showIcon = true;

    void OnDrawGizmos();
};

}  // namespace Racing
