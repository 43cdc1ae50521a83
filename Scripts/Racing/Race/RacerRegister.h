#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Behaviour.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/Race/RacerStanding.h"

namespace Racing {

class RaceManager;

// Makes a car a racer: registers its standing with the scene's race
// manager, counts laps at the finish-line trigger, measures each frame how
// far it still has to go along the race path, records speeds at triggers,
// leads the player through the checkpoints in order, notices driving the
// wrong way, and stops the car once it is knocked out.
//
// Distances are measured from the car's child named CentreChildName (the
// car root when it is missing, after an error). Without a race manager
// object the register does nothing.
class RacerRegister : public OrvaneEngine::ScriptBehaviour {
public:
    using Transforms = Array<OrvaneEngine::Transform*>;

    // Settings.
    ScriptString* racerName = nullptr;
    // The components switched by the race, configured per car (any may be
    // absent): on for the autopilot after the player finishes...
    OrvaneEngine::Behaviour* autopilotDriver = nullptr;
    OrvaneEngine::Behaviour* autopilotController = nullptr;
    // ...off for the autopilot...
    OrvaneEngine::Behaviour* playerController = nullptr;
    // ...and off once the car is knocked out.
    OrvaneEngine::Behaviour* drivingController = nullptr;
    OrvaneEngine::Behaviour* aiDriver = nullptr;

    // State.
    // The standing's position rounded to the nearest whole number.
    int32_t position = 0;
    bool finished = false;
    bool started = false;
    bool eliminated = false;
    bool isPlayer = false;
    RaceManager* raceManager = nullptr;
    RacerStanding* standing = nullptr;
    System::Collections::Generic::List<OrvaneEngine::Transform*>* waypointsByDistance = nullptr;
    int32_t listIndex = -1;
    // From 1; laps + 1 once finished.
    int32_t lap = 1;
    OrvaneEngine::Transform* centre = nullptr;
    Transforms* waypoints = nullptr;
    Transforms* checkpoints = nullptr;
    OrvaneEngine::GameObject* checkpointArrow = nullptr;
    int32_t nextCheckpoint = 0;
    bool hasCheckpoints = false;
    float startLineCooldown = 1.0f;
    bool startLineLock = false;
    int32_t currentWaypoint = 0;
    int32_t lastWaypoint = 0;
    bool reachedLastWaypoint = false;
    // Degrees: the aimed path point's yaw minus the car's.
    float headingDelta = 0.0f;
    bool facingAway = false;
    bool resyncPending = false;
    bool wrongWay = false;
    int32_t waypointCount = 0;
    bool lapArmed = false;
    float lapStartTime = 0.0f;
    OrvaneEngine::Transform* nearestWaypoint = nullptr;
    // Metres from each path point to the last along the path.
    Array<float>* pathLengthToEnd = nullptr;
    // The path points' positions, x, y, z one after the other, for the
    // nearest-point search (the points do not move during a race).
    Array<float>* pathPositions = nullptr;
    // The path points' yaws in degrees.
    Array<float>* pathYaws = nullptr;
    // The car's rigid body, found at start (none: the car counts as standing).
    OrvaneEngine::Rigidbody* body = nullptr;

    // Engine messages.
    void Awake();
    void Start();
    void OnTriggerEnter(OrvaneEngine::Collider* other);
    void Update();

    void HandleTrigger(OrvaneEngine::Collider* other);
    // Metres left in the current lap; advances the aimed path point.
    float UpdateProgress();
    // The path point nearest to the centre (the first of equals).
    OrvaneEngine::Transform* NearestWaypoint();
    void PassCheckpoint();
    void EngageAutopilot();
    void DisableDriving();
    void PointCheckpointArrow();
    // Puts every descendant of the transform, not itself, on the named layer.
    void SetLayerRecursively(OrvaneEngine::Transform* transform, ScriptString* layerName);
    static Transforms* GetSortedChildren(OrvaneEngine::Transform* parent);

private:
    int32_t NearestIndex(OrvaneEngine::Vector3 from);
    float ProgressFrom(OrvaneEngine::Vector3 carPosition, OrvaneEngine::Quaternion carRotation);
    OrvaneEngine::Vector3 PathPosition(int32_t index);
    void CountLap();
    void RecordSpeed(OrvaneEngine::Collider* other);
    void UpdateWrongWay();
    float SpeedKmh();
    bool Enabled();
};

}  // namespace Racing
