#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/Racing/AI/AISensor.h"

namespace Racing {

class AiCarControl;
class RaceManager;
class RacerRegister;

// The basic computer driver. Each frame (Update) it aims at the current
// waypoint of the race's route with a small random jitter, eases the
// steering toward it, adds the sensor's avoidance term, derives a throttle,
// brakes in the waypoints' speed zones, backs up when the aim point falls
// behind, and respawns at the previous waypoint once stuck below 1 km/h for
// stuckTime while racing. LateUpdate of the same frame hands the result to
// the car's AiCarControl, scaling forward throttle by the level's AI skill
// and a catch-up factor on the gap to the player.
//
// Without the race manager object or the car's register the frame step only
// warns. A script error inside the frame step (an empty route, a waypoint
// without its WaypointItem, no rigid body) is logged as a message and the
// next frame runs normally.
class RacerBasicAI : public AISensor {
public:
    // ---- Settings ----
    int32_t currentWaypoint = 0;
    bool smoothSteering = true;
    float steerRateMin = 10.0f;
    float steerRateMax = 15.0f;
    bool easeSteering = true;
    float steerDeadband = 0.25f;
    // Seconds below 1 km/h before a respawn.
    float stuckTime = 2.0f;
    bool scaleThrottle = true;
    bool randomThrottle = true;
    float throttleScale = 1.0f;
    float handbrakeInput = 0.0f;
    // Metres at which a waypoint counts as reached (plus up to 3 at random).
    float waypointReach = 10.0f;
    // Seconds a respawned car's parts stay on the ghost layer.
    float ghostTime = 7.0f;

    // ---- State ----
    RaceManager* raceManager = nullptr;
    RacerRegister* racerRegister = nullptr;
    AiCarControl* carControl = nullptr;
    OrvaneEngine::GameObject* waypointContainer = nullptr;
    Array<OrvaneEngine::Transform*>* waypoints = nullptr;
    float stuckTimer = 0.0f;
    bool inSpeedZone = false;
    float speedKmh = 0.0f;
    float zoneMinSpeed = 0.0f;
    float zoneMaxSpeed = 0.0f;
    float steerOutput = 0.0f;
    float throttleOutput = 0.0f;
    OrvaneEngine::Vector3 targetPoint;
    OrvaneEngine::Vector3 aimPoint;
    OrvaneEngine::Vector3 aimLocal;
    float smoothedSteer = 0.0f;
    float reverseSteer = 0.0f;
    int32_t reverseSide = 0;
    bool reverseSteerLocked = false;
    // The level's AI skill factor (1 without a track set-up in the scene).
    float skillFactor = 1.0f;
    ScriptString* savedLayerName = nullptr;
    float ghostTimer = 0.0f;
    bool ghostActive = false;

    // Beyond this many metres ahead the aim point ends a back-up.
    static constexpr float kBackUpClear = AIDriving::kBackUpClear;
    // |steerOutput| from which the throttle is 0.
    static constexpr float kFullLock = 1.5f;

    void Awake();
    void Start();
    void Update();
    // The output step: after the frame step, in the same frame.
    void LateUpdate();

    // Puts the car on the point, in neutral, ghosted for ghostTime.
    void RespawnAt(OrvaneEngine::Transform* point);
    static OrvaneEngine::Vector3 ClosestPointOnLine(OrvaneEngine::Vector3 a, OrvaneEngine::Vector3 b,
                                                    OrvaneEngine::Vector3 p);
    static OrvaneEngine::Vector3 ClosestPointOnSegment(OrvaneEngine::Vector3 a, OrvaneEngine::Vector3 b,
                                                       OrvaneEngine::Vector3 p);

private:
    ORVANE_SCRIPT_ACCESS;

    // The racer's stored fields, as the shared driving steps see them.
    AIDriving::RacerState State();
    void FrameStep();
    void Steer(AIDriving::RacerState& state);
    void EaseSteering(float raw);
    void Throttle();
    void AdvanceWaypoint(AIDriving::RacerState& state);
};

}  // namespace Racing
