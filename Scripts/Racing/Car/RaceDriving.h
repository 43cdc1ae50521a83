#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Racing {

class C2CarController;
class RaceManager;
class RacerRegister;

// The steps the keyboard and gamepad race controllers share: finding the
// race, the race's gating of the car, and where a respawn puts the car.
class RaceDriving {
public:
    static constexpr float kHeldHandbrake = 1.0f;
    static constexpr float kCoastingHandbrake = 0.5f;

    // The RaceManager on the object named RaceNames::RaceManagerObjectName;
    // a missing object or component raises a null-reference error.
    static RaceManager* FindRaceManager();
    // The race manager's racing set and the racer not finished.
    static bool Racing(RaceManager* manager, RacerRegister* racer);
    // Started, neither finished nor knocked out.
    static bool InRace(RacerRegister* racer);
    // Outside racing: after the finish throttle 0, handbrake 0.5, automatic
    // gearbox, neutral; before the start manual gearbox, neutral, handbrake 1.
    static void HoldOutsideRace(C2CarController& car, bool finished);
    // Where a respawn puts the car: the projection point on the line through
    // the nearest waypoint and its neighbour (TrackRespawn::ProjectionPoint),
    // with `facing` the nearest waypoint. An empty route raises a
    // null-reference error. A debug line joins the car and the point.
    static OrvaneEngine::Vector3 RespawnPoint(Array<OrvaneEngine::Transform*>* waypoints,
                                              OrvaneEngine::Transform* car, OrvaneEngine::Transform*& facing);
};

}  // namespace Racing
