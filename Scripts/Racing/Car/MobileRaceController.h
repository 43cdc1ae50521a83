#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/Car/C2CarController.h"

namespace Racing {

class RaceManager;
class RacerRegister;

// The player's car in a race: drives from the race screen's tilt steering and
// pedal buttons, with the keyboard or joystick axes as a second source, and
// follows the race: held in neutral with the handbrake on before the start,
// first gear on the first racing frame, coasting in neutral with half
// handbrake after the finish.
//
// A respawn puts the car at rest at the waypoint nearest to it, facing along
// the waypoint; for respawnLayerTime seconds afterwards the car's parts sit
// on the eliminated layer, then return to the car root's layer.
//
// Without a race manager object at start the car's parts are never found, and
// every frame update fails with a null-reference error; so does one without a
// racer on the car.
class MobileRaceController : public C2CarController {
public:
    MobileRaceController();

    // ---- Settings ----
    // How far the steering target moves toward the new input each frame (1: all the way).
    float steerInputBlend = 1.0f;
    bool useAutomaticGearbox = true;
    ScriptString* throttleAxis = nullptr;
    ScriptString* brakeAxis = nullptr;
    ScriptString* steerAxis = nullptr;
    // Seconds the car's parts stay on the eliminated layer after a respawn.
    float respawnLayerTime = 7.0f;

    // ---- State ----
    RaceManager* raceManager = nullptr;
    RacerRegister* racer = nullptr;
    OrvaneEngine::GameObject* waypointRoot = nullptr;
    Array<OrvaneEngine::Transform*>* waypoints = nullptr;
    // -1, 0 or +1: the sign of the steering axis.
    float keySteer = 0.0f;
    // The key and tilt steering together, within -1 .. 1.
    float combinedSteer = 0.0f;
    bool raceStartLatched = false;
    ScriptString* savedLayerName = nullptr;
    float respawnLayerTimer = 0.0f;
    bool respawnLayerActive = false;

    static constexpr const char* kThrottleAxis = "Throttle";
    static constexpr const char* kBrakeAxis = "Brake";
    static constexpr const char* kSteerAxis = "Horizontal";
    static constexpr const char* kRespawnMessage = "The player's car is put back on the track";
    // Steering sweeps this many times faster than the base's.
    static constexpr float kSteerSpeed = 8.0f;
    static constexpr float kHeldHandbrake = 1.0f;
    static constexpr float kCoastingHandbrake = 0.5f;

    void Start();
    void Update();
    // Puts the car at the nearest waypoint; none (an empty route) raises a
    // null-reference error before the car moves.
    void Respawn();
    // While the racer is in the race (started, neither finished nor knocked
    // out): a respawn, logged. Then one frame of the layer period, if it runs.
    void CheckRespawn();
    // Puts the car at the target, as Respawn does at the nearest waypoint.
    void RespawnAt(OrvaneEngine::Transform* target);

private:
    ORVANE_SCRIPT_ACCESS;

    void GateByRace();
    void ReadPedals();
    void ReadSteering();
    void PlaceAt(OrvaneEngine::Transform* target);
    void TickLayerPeriod();
};

}  // namespace Racing
