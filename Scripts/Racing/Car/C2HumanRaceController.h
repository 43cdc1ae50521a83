#pragma once

#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/Car/C2FreeDriveController.h"
#include "Scripts/Racing/Car/RaceLink.h"

namespace Racing {

// The player's car in a race, driven from the input manager's axes and
// buttons as C2FreeDriveController drives. Before the start the car is held
// in neutral with the handbrake on and steers nothing; on the first racing
// frame it takes first gear with the automatic gearbox; gear changes and the
// handbrake key work only while racing; after the finish it coasts in
// neutral with half handbrake. The respawn button, checked at the end of each
// frame update, puts a car in the race back on the route.
//
// With no person at the controls (batch mode, -autopilot, no window) the
// start step hands the car to its racer's autopilot, when the car has one,
// and does nothing more.
//
// While racing it logs the car's road speed, as "Player speed: <n> km/h"
// (whole km/h), at each whole second of racing, so a run in a window shows
// how the keys drive it.
//
// Without a race manager object or component the start step fails with a
// null-reference error, and so does every frame update after it.
class C2HumanRaceController : public C2FreeDriveController {
public:
    // Seconds the car's parts stay on the eliminated layer after a respawn.
    float respawnLayerTime = 7.0f;
    // The race manager, racer, route and respawn state.
    RaceLink* race = nullptr;

    static constexpr const char* kRespawnMessage = RaceLink::kRespawnMessage;
    static constexpr const char* kSpeedLogPrefix = "Player speed: ";

    C2HumanRaceController();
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
    // One speed line per whole second of racing.
    void LogSpeed();

    float racingTime = 0.0f;
    int32_t loggedSeconds = 0;
};

}  // namespace Racing
