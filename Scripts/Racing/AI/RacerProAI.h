#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/Racing/AI/AISteerRanges.h"
#include "Scripts/Racing/AI/RacerAIBrain.h"

namespace Racing {

class AiCarControl;
class RaceManager;
class RacerRegister;

// The advanced computer driver: drives like the basic AI racer (aims at the
// current waypoint, eases the steering, backs up when the aim point falls
// behind, slows in speed zones, respawns when stuck), but aims at a lateral
// lane offset the brain chooses for each waypoint, can take its steering
// gain from the frame rate, multiplies the throttle by the speed-zone and
// traffic factors (they compound), and hands the previous frame's outputs to
// the controller at the start of its frame update, unscaled by skill or
// catch-up.
//
// Missing race manager, register or controller are logged at start; the
// frame step then fails with a null-reference error its handler logs, as it
// logs every script error inside it.
class RacerProAI : public RacerAIBrain {
public:
    // ---- Settings ----
    int32_t currentWaypoint = 0;
    float handbrakeInput = 0.0f;
    bool smoothSteering = true;
    bool frameRateSteering = false;
    AISteerRanges* steerRanges = nullptr;
    float steerRateMin = 10.0f;
    float steerRateMax = 20.0f;
    bool easeSteering = false;
    float steerDeadband = 0.25f;
    float stuckTime = 2.0f;
    float waypointReach = 10.0f;
    float ghostTime = 7.0f;

    // ---- State ----
    OrvaneEngine::GameObject* waypointContainer = nullptr;
    Array<OrvaneEngine::Transform*>* waypoints = nullptr;
    float steerOutput = 0.0f;
    float throttleOutput = 0.0f;
    float speedKmh = 0.0f;
    float zoneMinSpeed = 0.0f;
    float zoneMaxSpeed = 0.0f;
    bool inSpeedZone = false;
    RaceManager* raceManager = nullptr;
    RacerRegister* racerRegister = nullptr;
    AiCarControl* carControl = nullptr;
    float stuckTimer = 0.0f;
    OrvaneEngine::Vector3 targetPoint;
    OrvaneEngine::Vector3 targetLocal;
    OrvaneEngine::Vector3 aimPoint;
    OrvaneEngine::Vector3 aimLocal;
    float targetDistance = 0.0f;
    float smoothedSteer = 0.0f;
    float reverseSteer = 0.0f;
    bool reverseSteerLocked = false;
    int32_t reverseSide = 0;
    ScriptString* savedLayerName = nullptr;
    float ghostTimer = 0.0f;
    bool ghostActive = false;

    static constexpr float kBackUpClear = AIDriving::kBackUpClear;
    static constexpr float kFullLock = 1.5f;

    RacerProAI();

    void Start();
    void Update();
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
    void SendOutputs();
    void Steer(AIDriving::RacerState& state);
    void Retarget(OrvaneEngine::Transform* waypoint, float ownY);
    void EaseSteering(float raw);
    void Throttle();
    void AdvanceWaypoint(AIDriving::RacerState& state);
};

}  // namespace Racing
