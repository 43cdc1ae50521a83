#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Racing {

class IAIDetectable;

// What the AI drivers share: reading the route, speeds and the ghost layer,
// the neighbour scan and the closest-approach threat search.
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

// Logs a caught script exception as a plain message: its message and stack trace.
void LogCaught(ScriptObject* exception);

}  // namespace AIDriving

}  // namespace Racing
