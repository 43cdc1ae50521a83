#pragma once

#include <cstdint>
#include <string>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/LayerMask.h"
#include "Scripts/EngineApi/RaycastHit.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/Racing/AI/AIDriving.h"

namespace Racing {

// Perception and decisions of the advanced AI racer (implements
// IAIDetectable). On each scan (every scanPeriod, adapted to the traffic) it
// runs the neighbour scan and threat search of the AI sensor with more
// state, measures the free road ahead with a fan of rays from the front
// sensor child and decides whether a slower AI car ahead may be overtaken
// and on which side, looks for traffic beside the car and shifts the
// avoidance steering away from it, and probes behind while the racer backs
// up. For each new waypoint the racer asks ChooseLaneOffset for a lateral
// offset. Tuning comes from a preset: built-in presets 0 to 2 or the
// resource at presetResource (3).
//
// Missing sensor children are logged at start; the fans and the probe then
// fail with a null-reference error. A preset that cannot be read logs an
// error, breaks into the debugger and keeps the values read so far.
class RacerAIBrain : public OrvaneEngine::ScriptBehaviour {
public:
    ScriptString* presetResource = nullptr;
    bool logMessages = false;
    OrvaneEngine::Transform* frontSensor = nullptr;
    OrvaneEngine::Transform* rearSensor = nullptr;
    OrvaneEngine::Transform* vehicleTransform = nullptr;
    bool drawDebugLines = true;
    bool drawGizmos = true;
    bool randomizeStyle = false;
    // 0, 1, 2: built-in presets; 3: presetResource; else none.
    int32_t presetIndex = 0;
    // 1: never overtakes; 0: overtakes unless trafficLevel is 3.
    int32_t cautionMode = 0;
    // 0: no detectable car around, 2: one, 3: two or more.
    int32_t trafficLevel = 0;
    OrvaneEngine::LayerMask frontLayers;
    OrvaneEngine::LayerMask sideLayers;
    float scanRadius = 4.0f;
    float scanPeriod = 0.4f;
    float baseScanPeriod = 0.4f;
    float scanTimer = 0.0f;
    float viewAngle = 10.0f;
    float viewCos = 0.707f;
    float minTimeToCollision = 1.0f;
    float avoidSteerAmount = 0.06f;
    bool needsRetarget = true;
    // The side of the current lane offset: 1 or 2.
    int32_t laneSide = 0;
    int32_t previousLaneSide = 0;
    // The last parallel threat: 1 on the right, 2 on the left, 0 none.
    int32_t threatSide = 0;
    int32_t threatAvoidSide = 0;
    float steerThrottlePenalty = 1.0f;
    float spareFactor = 1.0f;
    float laneThreshold = 1.0f;
    float zoneFactor = -0.1f;
    float overLimitFactor = -0.3f;
    bool blockedAhead = false;
    bool tooClose = false;
    float frontRayLength = 15.0f;
    float baseFrontRayLength = 15.0f;
    float narrowAngle = 7.0f;
    float narrowOffset = 0.0f;
    float sideRayLength = 15.0f;
    float wideAngle = 30.0f;
    float wideOffset = 0.0f;
    float sideProbeLength = 1.0f;
    float rearProbeLength = 1.0f;
    bool rearProbeRequest = false;
    bool rearProbeHit = false;
    bool threatActive = false;
    bool mayOvertake = true;
    bool overtaking = false;
    Array<OrvaneEngine::Collider*>* colliders = nullptr;
    AIDriving::DetectedList* detected = nullptr;
    float avoidSteer = 0.0f;
    // km/h, written by the racer.
    float speed = 0.0f;
    bool overtakeLeftClear = true;
    bool overtakeRightClear = true;
    bool sideCheckEnabled = true;
    float sideForwardLength = 15.0f;
    float laneShiftStep = 0.2f;
    bool sideLeftClear = false;
    bool sideRightClear = false;
    bool sideTraffic = false;
    int32_t colliderCount = 0;
    int32_t detectedCount = 0;
    float avoidResult = 0.0f;
    bool forceLaneSign = false;
    float laneOffset = 0.0f;
    float sideToggle = 0.0f;

    RacerAIBrain();

    void Start();
    // The per-frame step, called by the racer.
    void UpdateBrain();
    // The lateral offset for a new waypoint from its two widths, the target's
    // lateral distance and its local x.
    float ChooseLaneOffset(int32_t waypointIndex, int32_t previousSide, float firstWidth, float secondWidth,
                           float lateral, float localX);
    bool MustHoldPosition();
    void SetLaneSide(int32_t side) { laneSide = side; }
    void OnDrawGizmos();
    void DebugLog(ScriptString* message);

    // Applies the preset presetIndex selects.
    void ApplyPreset();
    // Applies a preset's text (after reading and cleaning): nothing without
    // the marker member.
    void ApplyPresetText(const std::string& text);

    // ---- IAIDetectable ----
    float GetSpeed() { return speed; }
    void SetSpeed(float value) { speed = value; }
    OrvaneEngine::Vector3 GetPosition();
    OrvaneEngine::Transform* GetTransform() { return get_transform(); }
    OrvaneEngine::GameObject* GetGameObject() { return get_gameObject(); }
    int32_t GetAvoidSide() { return laneSide; }
    OrvaneEngine::Vector3 GetVelocity();

private:
    ORVANE_SCRIPT_ACCESS;

    void ResolveVehicleTransform();
    void Scan();
    void EvaluateThreats();
    void ForwardFan();
    void DecideOvertake();
    void SideFan();
    void ShiftFromSideTraffic();
    void RearProbe();
    void AdaptPeriod();
    float ApproachTimeTo(OrvaneEngine::Collider* hit);
    bool CastFromSensor(float originX, OrvaneEngine::Vector3 localDirection, float length, int32_t layers,
                        OrvaneEngine::RaycastHit* hit, bool blue);
    float RandomRange(float min, float max);
};

}  // namespace Racing
