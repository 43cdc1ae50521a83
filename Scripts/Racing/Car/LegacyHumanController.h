#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/Car/LegacyCarController.h"

namespace Racing {

class RaceManager;
class RacerRegister;

// Race driving from named input axes and buttons: the throttle is full the
// moment it is pressed (or left shift is held), the brake rises while pressed
// and lets go at once, both work together. Held in neutral with the handbrake
// on before the start, first gear on the first racing frame, gear changes
// only while racing, coasting in neutral with half handbrake after the finish.
//
// The respawn button puts a car that is in the race back on the route: on
// the line through the nearest waypoint and its neighbour, facing along the
// nearest one (TrackRespawn::ProjectionPoint); its parts then spend
// respawnLayerTime seconds on the eliminated layer.
//
// With no person at the controls (batch mode, -autopilot, no window) the
// start step hands the car to its racer's autopilot, when the car has one,
// and does nothing more.
//
// Without a race manager object the start step fails with a null-reference
// error, and so does every frame update after it.
class LegacyHumanController : public LegacyCarController {
public:
    LegacyHumanController();

    // ---- Settings ----
    // Multiplies the throttle sent to the engine.
    float throttleScale = 1.0f;
    ScriptString* throttleAxis = nullptr;
    ScriptString* brakeAxis = nullptr;
    ScriptString* steerAxis = nullptr;
    ScriptString* handbrakeAxis = nullptr;
    ScriptString* shiftUpButton = nullptr;
    ScriptString* shiftDownButton = nullptr;
    ScriptString* respawnButton = nullptr;
    float respawnLayerTime = 7.0f;

    // ---- State ----
    RaceManager* raceManager = nullptr;
    RacerRegister* racer = nullptr;
    OrvaneEngine::GameObject* waypointRoot = nullptr;
    Array<OrvaneEngine::Transform*>* waypoints = nullptr;
    bool raceStartLatched = false;
    ScriptString* savedLayerName = nullptr;
    float respawnLayerTimer = 0.0f;
    bool respawnLayerActive = false;

    static constexpr const char* kThrottleAxis = "Throttle";
    static constexpr const char* kBrakeAxis = "Brake";
    static constexpr const char* kSteerAxis = "Horizontal";
    static constexpr const char* kHandbrakeAxis = "Handbrake";
    static constexpr const char* kShiftUpButton = "ShiftUp";
    static constexpr const char* kShiftDownButton = "ShiftDown";
    static constexpr const char* kRespawnButton = "Respawn";
    static constexpr const char* kRespawnMessage = "The car is put back on the track";

    void Start();
    void Update();
    // The respawn button went down this frame and the racer is in the race:
    // a respawn, logged. Then one frame of the layer period, if it runs.
    void CheckRespawn();
    // Puts the car on the route near the nearest waypoint; an empty route
    // raises a null-reference error before the car moves.
    void Respawn();
    // Puts the car at the target, with the same layer period.
    void RespawnAt(OrvaneEngine::Transform* target);

private:
    ORVANE_SCRIPT_ACCESS;

    void ReadPedals(float dt);
    void GateByRace();
    void PlaceAt(OrvaneEngine::Transform* facing, OrvaneEngine::Vector3 point);
};

}  // namespace Racing
