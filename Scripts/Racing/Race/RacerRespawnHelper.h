#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Racing {

class RaceManager;
class RacerRegister;

// Puts one car back on the race route, for code that wants it: the car, the
// route and a ghost timer are kept once per process. A respawn lands the car
// on the line through the waypoint nearest to it and that waypoint's
// neighbour (TrackRespawn::ProjectionPoint; the route is closed), facing
// along the nearest waypoint, at rest, with its parts on the eliminated
// layer until the ghost timer, advanced by each later Respawn call, runs out.
//
// Respawn and UpdateSpeed before Init fail with a null-reference error.
class RacerRespawnHelper : public OrvaneEngine::ScriptBehaviour {
public:
    using Transforms = Array<OrvaneEngine::Transform*>;

    static RaceManager* raceManager;
    static RacerRegister* racerRegister;
    static OrvaneEngine::GameObject* waypointContainer;
    static Transforms* waypoints;
    // km/h, from the last UpdateSpeed.
    static float speedKmh;
    static OrvaneEngine::Transform* car;
    static ScriptString* savedLayerName;
    // Seconds a respawned car stays on the eliminated layer.
    static float ghostTime;
    static float ghostTimer;
    // Set by the first respawn, never cleared.
    static bool ghostActive;

    static constexpr const char* kRespawnMessage = "The car is put back on the route";

    // Takes the car, the race manager of the object named
    // RaceManagerObjectName, the car's register and the route.
    static void Init(OrvaneEngine::Transform* target);
    // The car's speed in whole km/h (halves to even), kept in speedKmh.
    static float UpdateSpeed();
    // While the car's racer is in the race (started, neither finished nor
    // knocked out): a respawn, logged. Then one step of the ghost timer once
    // a respawn has happened.
    static void Respawn();
    static OrvaneEngine::Transform* NearestWaypoint(Transforms* candidates, OrvaneEngine::Vector3 point);
    static OrvaneEngine::Vector3 ClosestPointOnLine(OrvaneEngine::Vector3 a, OrvaneEngine::Vector3 b,
                                                    OrvaneEngine::Vector3 p);
    static OrvaneEngine::Vector3 ClosestPointOnSegment(OrvaneEngine::Vector3 a, OrvaneEngine::Vector3 b,
                                                       OrvaneEngine::Vector3 p);
    static void SetLayerRecursively(OrvaneEngine::Transform* transform, ScriptString* layerName);

private:
    static void RespawnCar();
};

}  // namespace Racing
