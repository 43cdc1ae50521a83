#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Racing {

class AiCarControl;
class IAIDetectable;
class RacerRegister;

// What the AI drivers share: reading the route, speeds and the ghost layer,
// the neighbour scan and the closest-approach threat search, and the racers'
// stuck check, backing up and respawns.
namespace AIDriving {

using DetectedList = System::Collections::Generic::List<IAIDetectable*>;

// |velocity| × 3.6, rounded to the nearest whole number, halves to even.
float RoundedKmh(OrvaneEngine::Vector3 velocity);

// Every active transform under the container in hierarchy order (depth first,
// parent before children), the container itself left out; a missing
// container raises "System"."NullReferenceException".
Array<OrvaneEngine::Transform*>* BuildRoute(OrvaneEngine::GameObject* container);

// Puts every descendant of the transform (not the transform itself) on the layer.
void SetDescendantsLayer(OrvaneEngine::Transform* transform, int32_t layer);

// The game object of the topmost ancestor of the transform.
OrvaneEngine::GameObject* RootObjectOf(OrvaneEngine::Transform* transform);

// The eased steer one frame on: from 0 when raw has the other sign, then
// towards raw by dt times a random rate in [rateMin, rateMax] / 10 (at most
// all the way).
float EaseSteerToward(float smoothed, float raw, float dt, float rateMin, float rateMax);

// Raw from the deadband on; inside it raw × dt × a random rate in
// [rateMin, rateMax].
float DeadbandSteer(float raw, float dt, float deadband, float rateMin, float rateMax);

// a + n × dot(p − a, n) / dot(n, n) with n the unit direction from a to b;
// the segment form clamps the factor to [0, |b − a|].
OrvaneEngine::Vector3 ClosestPointOnLine(OrvaneEngine::Vector3 a, OrvaneEngine::Vector3 b, OrvaneEngine::Vector3 p);
OrvaneEngine::Vector3 ClosestPointOnSegment(OrvaneEngine::Vector3 a, OrvaneEngine::Vector3 b,
                                            OrvaneEngine::Vector3 p);

// Empties the list, or makes a new one.
DetectedList* EmptyList(DetectedList* list);

// Fills `detected` with the detectable of each collider's root object other
// than `own` (once per collider); with debug lines, a magenta line from
// `from` to each such collider.
void FilterDetectables(Array<OrvaneEngine::Collider*>* colliders, OrvaneEngine::GameObject* own,
                       DetectedList* detected, bool debugLines, OrvaneEngine::Vector3 from);

// The neighbour scan: the colliders on the layers within the radius of `at`
// and their count, then the detectables among them other than `own` (see
// FilterDetectables) in `detected` (emptied or made) and their count.
void ScanNeighbours(OrvaneEngine::GameObject* own, OrvaneEngine::Vector3 at, float radius, int32_t layers,
                    bool debugLines, Array<OrvaneEngine::Collider*>*& colliders, int32_t& colliderCount,
                    DetectedList*& detected, int32_t& detectedCount);

// The scan period after a scan: half the base with one car detected, a third
// with three or more, else the base.
float ScanPeriodFor(int32_t detectedCount, float basePeriod);

// The detecting car, as the threat search sees it.
struct OwnCar {
    ScriptObject* self = nullptr;
    OrvaneEngine::Vector3 position;
    OrvaneEngine::Vector3 velocity;  // km/h
    OrvaneEngine::Vector3 heading;   // the vehicle transform's forward
    float speed = 0.0f;              // km/h
    OrvaneEngine::Vector3 forward;   // the component's own transform
    OrvaneEngine::Vector3 right;
    int32_t instanceId = 0;
};

// The detecting car from the sensing component (`self` is its script object):
// position, velocity (km/h) and speed as it reports them, the vehicle
// transform's forward as the heading, the component's own axes, its game
// object's instance id.
OwnCar OwnCarOf(ScriptObject* self, OrvaneEngine::Component* component, OrvaneEngine::Transform* vehicle,
                OrvaneEngine::Vector3 position, OrvaneEngine::Vector3 velocity, float speed);

// How the nearest threat lies.
enum class ThreatKind { None, HeadOn, Parallel, Crossing };

struct Threat {
    IAIDetectable* other = nullptr;
    ThreatKind kind = ThreatKind::None;
    OrvaneEngine::Vector3 predicted;
    // Steering away: ±avoidSteerAmount (head-on, parallel), ±1 or 0 (crossing).
    float result = 0.0f;
    // Head-on and parallel: the threat lies to the right.
    bool onRight = false;
};

// The entry of `detected` whose straight-line closest approach comes first
// within minTime seconds and nearer than dangerDistance, and the steering
// that avoids it.
Threat EvaluateThreat(const OwnCar& own, DetectedList* detected, float minTime, float dangerDistance, float viewCos,
                      float avoidSteerAmount);

// The nearest-approach time of two straight paths: positions in metres,
// velocities in km/h as the detectables report them; 0 for equal velocities.
float ApproachTime(OrvaneEngine::Vector3 ownPosition, OrvaneEngine::Vector3 ownVelocity,
                   OrvaneEngine::Vector3 otherPosition, OrvaneEngine::Vector3 otherVelocity);

// Puts the car on the point, facing its forward direction (up = world up),
// 0.1 m above and 0.1 m along world x of it, at rest.
void PlaceAt(OrvaneEngine::Transform* car, OrvaneEngine::Rigidbody* body, OrvaneEngine::Transform* point);

// Moves every descendant of the car to the layer named EliminatedLayerName
// and returns the name of the car's own layer, to go back to.
ScriptString* Ghost(OrvaneEngine::Transform* car);

// Counts a ghost period down; at its end the car's descendants go back to
// the saved layer and the period starts again. Nothing while inactive.
void TickGhost(OrvaneEngine::Transform* car, bool active, float& timer, float period, ScriptString* savedLayerName);

// Catch-up factor on forward throttle from the metres the AI has left minus
// the player's: 1.2 when more than 70 m behind, 0.7 when more than 70 m ahead.
float CatchUpFactor(float distanceLeftMinusPlayers);

// ---- The racers' shared steps ----

// Beyond this many metres ahead the aim point ends a back-up.
constexpr float kBackUpClear = 25.0f;

// The driving state an AI racer keeps in its own fields, as the shared steps
// read and write it: the racer makes one over its fields for a step.
struct RacerState {
    // The racer component: its car's transform and rigid body.
    OrvaneEngine::Component* racer;
    RacerRegister* racerRegister;
    AiCarControl* carControl;
    Array<OrvaneEngine::Transform*>* waypoints;
    int32_t currentWaypoint;
    float speedKmh;
    float stuckTime;
    float ghostTime;
    float& stuckTimer;
    float& ghostTimer;
    bool& ghostActive;
    ScriptString*& savedLayerName;
    float& steerOutput;
    float& throttleOutput;
    bool& rearProbeRequest;
    bool& rearProbeHit;
    float& reverseSteer;
    bool& reverseSteerLocked;
    int32_t& reverseSide;
};

// While the racer is in the race (started, neither finished nor
// eliminated): the seconds below 1 km/h add up, and past stuckTime the car
// respawns (RespawnStuck). Then the ghost period counts down.
void CheckStuck(RacerState& racer);

// Backing up: an aim point behind the car (while no rear hit is pending)
// starts it; it steers at full lock, the side taken once from the last
// steering (flipped when `side` was 1), until the aim point is more than
// kBackUpClear m ahead, which ends it with the throttle at 0. Otherwise the
// steering is `steer` plus the avoidance term and `side` is kept for the
// next back-up. Beyond kBackUpClear a pending rear hit is cleared.
void BackUp(RacerState& racer, OrvaneEngine::Vector3 aimLocal, float steer, float avoidSteer, int32_t side);

// After a rear-probe hit: forward at full lock (the current side), throttle 1.
void DriveOffRearHit(RacerState& racer);

// Stuck: outputs and back-up cleared, first gear, a released drive command,
// then placed at the previous waypoint (waypoint 0 from waypoint 0).
void RespawnStuck(RacerState& racer);
// On request: a debug line to the point, outputs cleared, neutral with the
// handbrake, the reverse latch set, then placed there.
void RespawnAt(RacerState& racer, OrvaneEngine::Transform* point);

// Logs a caught script exception as a plain message: its message and stack trace.
void LogCaught(ScriptObject* exception);

}  // namespace AIDriving

}  // namespace Racing
