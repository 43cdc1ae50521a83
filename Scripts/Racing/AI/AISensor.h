#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/LayerMask.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/Racing/AI/AIDriving.h"

namespace Racing {

// An AI car's view of the cars around it (implements IAIDetectable, so AI
// cars see each other). A few times a second it scans a sphere around the
// car for detectable cars, predicts the closest approach to each along
// straight lines and turns the most urgent into a small avoidance steering
// term, avoidSteer; on those scan frames it also casts a short ray backwards
// while the racer asks to back up. The scan period adapts to the traffic:
// half the base with one car near, a third with three or more.
//
// The base of the basic AI racer, which calls UpdateSensor once a frame.
class AISensor : public OrvaneEngine::ScriptBehaviour {
public:
    // Found at start: the car's child RearSensorChildName (none: no probe).
    OrvaneEngine::Transform* sensorOrigin = nullptr;
    // The car body: heading and position (the own transform unless set).
    OrvaneEngine::Transform* vehicleTransform = nullptr;
    Array<OrvaneEngine::Collider*>* colliders = nullptr;
    AIDriving::DetectedList* detected = nullptr;
    bool logMessages = false;
    bool drawDebugLines = true;
    bool drawGizmos = true;
    // The racer's throttle inside a waypoint speed window, and above it.
    float zoneThrottle = -0.1f;
    float overLimitThrottle = -0.3f;
    bool retargetEveryFrame = false;
    // Metres: the scan sphere, also the danger distance of an approach.
    float scanRadius = 4.0f;
    float scanPeriod = 0.4f;
    float baseScanPeriod = 0.4f;
    float scanTimer = 0.0f;
    OrvaneEngine::LayerMask scanLayers;
    OrvaneEngine::LayerMask probeLayers;
    // Degrees separating head-on, crossing and parallel paths.
    float viewAngle = 10.0f;
    float viewCos = 0.707f;
    float minTimeToCollision = 1.0f;
    float avoidSteerAmount = 0.02f;
    bool needsRetarget = true;
    int32_t avoidSide = 0;
    int32_t colliderCount = 0;
    int32_t detectedCount = 0;
    float avoidResult = 0.0f;
    float avoidSteer = 0.0f;
    // km/h, written by the racer.
    float speed = 0.0f;
    float probeLength = 1.0f;
    bool rearProbeRequest = false;
    bool rearProbeHit = false;

    // A new scan runs once the timer falls below this.
    static constexpr float kScanThreshold = 0.1f;

    void Start();
    void UpdateSensor();
    void OnDrawGizmos();
    void DebugLog(ScriptString* message);

    // ---- IAIDetectable ----
    float GetSpeed() { return speed; }
    void SetSpeed(float value) { speed = value; }
    OrvaneEngine::Vector3 GetPosition();
    OrvaneEngine::Transform* GetTransform() { return get_transform(); }
    OrvaneEngine::GameObject* GetGameObject() { return get_gameObject(); }
    int32_t GetAvoidSide() { return avoidSide; }
    OrvaneEngine::Vector3 GetVelocity();

private:
    ORVANE_SCRIPT_ACCESS;

    void ResolveVehicleTransform();
    void Scan();
    void EvaluateThreats();
    void RearProbe();
    void AdaptPeriod();
};

}  // namespace Racing
