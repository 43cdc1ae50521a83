#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/Car/C2GamepadFreeDriveController.h"

namespace Racing {

class RaceManager;
class RacerRegister;

// A car in a race driven from a gamepad, with the race's gating: held in
// neutral before the start (the handbrake only while its axis is pressed),
// first gear on the first racing frame, gear changes only while racing,
// coasting in neutral after the finish. The pedals follow the gear whatever
// the gearbox mode. The handbrake axis decides the handbrake every frame.
//
// The frame update does not check the respawn button; CheckRespawn, when
// called after it, respawns as C2HumanRaceController does.
//
// Without a race manager object or component the start step fails with a
// null-reference error, and so does every frame update after it.
class C2GamepadRaceController : public C2GamepadFreeDriveController {
public:

    // Seconds the car's parts stay on the eliminated layer after a respawn.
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

    static constexpr const char* kRespawnMessage = "The car is put back on the track";

    // Finds the race, this car's racer, the route and the car's parts.
    void Start();
    void Update();
    // The respawn button went down this frame and the racer is in the race:
    // a respawn, logged. Then one frame of the layer period, if it runs.
    void CheckRespawn();
    // Puts the car on the route near the nearest waypoint, at rest, its parts
    // on the eliminated layer for respawnLayerTime seconds; an empty route
    // raises a null-reference error before the car moves.
    void Respawn();
    // Puts the car at the target, with the same layer period.
    void RespawnAt(OrvaneEngine::Transform* target);

private:
    ORVANE_SCRIPT_ACCESS;

    void GateByRace();
    void PlaceAt(OrvaneEngine::Transform* facing, OrvaneEngine::Vector3 point);
};

}  // namespace Racing
