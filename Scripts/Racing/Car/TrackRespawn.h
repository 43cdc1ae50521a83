#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Racing {

// The steps every way of putting a car back on the track shares: the route's
// waypoints, the one nearest the car, the point on the route to land on, the
// placement itself and the period the car's parts spend on another physics
// layer afterwards.
class TrackRespawn {
public:
    using Transforms = Array<OrvaneEngine::Transform*>;

    // Lifted this far above the landing point, and moved this far along world +X.
    static constexpr float kLift = 0.1f;
    static constexpr float kSideStep = 0.1f;

    // Every active transform in the root's subtree except the root's own, in
    // subtree order; empty for no root.
    static Transforms* Waypoints(OrvaneEngine::GameObject* root);
    // The waypoint closest to the point, the first of equals; null when empty.
    static OrvaneEngine::Transform* Nearest(Transforms* waypoints, OrvaneEngine::Vector3 point);
    // Where a car lands on the route near `nearest`: on the line through the
    // nearest waypoint and its neighbour (the one before it when it lies ahead
    // of the car, else the one after), at the foot of the perpendicular from
    // the car, not limited to the segment; at the first waypoint when the
    // neighbour would be the first waypoint or none. The route is closed: the
    // waypoint after the last is the first.
    static OrvaneEngine::Vector3 ProjectionPoint(Transforms* waypoints, OrvaneEngine::Transform* nearest,
                                                 OrvaneEngine::Transform* car);
    // a + n·((p − a)·n) with n the unit direction from a to b; a itself when
    // a and b coincide. With `clamp` the factor stays within [0, |b − a|].
    static OrvaneEngine::Vector3 ClosestPoint(OrvaneEngine::Vector3 a, OrvaneEngine::Vector3 b,
                                              OrvaneEngine::Vector3 p, bool clamp);
    // Faces the car along `facing`'s forward direction (world up), puts it at
    // the point lifted by kLift and moved by kSideStep, and stops its body.
    // A car without a rigid body raises a null-reference error after moving.
    static void Place(OrvaneEngine::Transform* car, OrvaneEngine::Transform* facing, OrvaneEngine::Vector3 point);
    // Puts every descendant of the transform, not the transform itself, on
    // the named layer.
    static void SetLayerRecursively(OrvaneEngine::Transform* transform, ScriptString* layerName);
    // Starts a layer period: the name of the car's own layer (to return to),
    // with the descendants moved to the eliminated layer.
    static ScriptString* BeginLayerPeriod(OrvaneEngine::Transform* car);
    // One frame of a layer period: the timer falls by the frame time; once it
    // reaches 0 the descendants go back to `savedLayer`, the timer is reset to
    // `period` and true is returned.
    static bool TickLayerPeriod(OrvaneEngine::Transform* car, float& timer, float period, ScriptString* savedLayer);
};

}  // namespace Racing
