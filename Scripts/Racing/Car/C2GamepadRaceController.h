#pragma once

#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/Car/C2GamepadFreeDriveController.h"
#include "Scripts/Racing/Car/RaceLink.h"

namespace Racing {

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
    float respawnLayerTime = 7.0f;
    RaceLink* race = nullptr;

    C2GamepadRaceController();
    void Start();
    void Update();
    // The three respawn steps of C2HumanRaceController.
    void CheckRespawn();
    void Respawn();
    void RespawnAt(OrvaneEngine::Transform* target);

private:
    ORVANE_SCRIPT_ACCESS;

    void GateByRace();
};

}  // namespace Racing
