/*
 * Supplies the AI racers' shared driving steps as free functions whose state stays with the
 * caller, passed by reference or through RacerState. Sensing runs from ScanNeighbours, which
 * refills a reused list, to EvaluateThreat, which picks the earliest close approach and a steering
 * answer. Recovery runs from CheckStuck through RespawnStuck to Place, which starts the ghost
 * period that TickGhost counts down. BackUp and DriveOffRearHit share the rear-probe flags and the
 * steering lock.
 */
#include "Scripts/Racing/AI/AIDriving.h"

#include <algorithm>
#include <cmath>

#include "ScriptRuntime/ScriptCasts.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/LayerMask.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Physics.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/Racing/AI/AiCarControl.h"
#include "Scripts/Racing/AI/IAIDetectable.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/RacerRegister.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing::AIDriving {

using OrvaneEngine::GameObject;
using OrvaneEngine::Transform;
using OrvaneEngine::Vector3;

namespace {

// Metres between an AI car and the player beyond which catch-up scales.
constexpr float kCatchUpGap = 70.0f;

}  // namespace

float RoundedKmh(Vector3 velocity) { return std::nearbyint(velocity.get_length() * 3.6f); }

Array<Transform*>* BuildRoute(GameObject* container)
{
    // The search also returns the container's own transform, so the first loop counts without it
    // to size the array and the second skips it while filling; both must use the same test.
    Array<Transform*>* all = Required(container)->GetComponentsInSubtree<Transform>(false);
    Transform* own = container->get_transform();
    int32_t kept = 0;
    for (int32_t i = 0; i < CountOf(all); ++i)
        if ((*all)[i] != own)
            ++kept;
    auto* route = Array<Transform*>::New(kept);
    int32_t at = 0;
    for (int32_t i = 0; i < CountOf(all); ++i)
        if ((*all)[i] != own)
            (*route)[at++] = (*all)[i];
    return route;
}

void SetDescendantsLayer(Transform* transform, int32_t layer)
{
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        child->get_gameObject()->set_layer(layer);
        SetDescendantsLayer(child, layer);
    }
}

GameObject* RootObjectOf(Transform* transform)
{
    while (Transform* parent = transform->get_parent())
        transform = parent;
    return transform->get_gameObject();
}

Vector3 ClosestPointOnLine(Vector3 a, Vector3 b, Vector3 p)
{
    const Vector3 n = Vector3::UnitOf(b - a);
    return a + n * (Vector3::DotProduct(p - a, n) / Vector3::DotProduct(n, n));
}

Vector3 ClosestPointOnSegment(Vector3 a, Vector3 b, Vector3 p)
{
    const Vector3 n = Vector3::UnitOf(b - a);
    // n has length 1, so this is the distance from a. With a = (0, 0, 0), b = (0, 0, 10) and p =
    // (3, 0, 14) it is 14, held to the length 10, which gives b.
    const float along = Vector3::DotProduct(p - a, n) / Vector3::DotProduct(n, n);
    const float length = Vector3::DistanceBetween(a, b);
    return a + n * (along < 0.0f ? 0.0f : along > length ? length : along);
}

DetectedList* EmptyList(DetectedList* list)
{
    if (list == nullptr)
        return NewScriptObject<DetectedList>();
    // Entries are nulled while _size still covers them, so the kept storage holds no reference to
    // old detectables.
    for (int32_t i = 0; i < list->get_Count(); ++i)
        (*list)[i] = nullptr;
    list->_size = 0;
    ++list->_version;
    return list;
}

void FilterDetectables(Array<OrvaneEngine::Collider*>* colliders, GameObject* own, DetectedList* detected,
                       bool debugLines, Vector3 from)
{
    static const OrvaneEngine::Color kMagenta(1, 0, 1, 1);
    for (int32_t i = 0; i < CountOf(colliders); ++i)
    {
        OrvaneEngine::Collider* collider = (*colliders)[i];
        if (!Exists(collider))
            continue;
        Transform* at = collider->get_transform();
        // A collider may sit deep in a car's hierarchy, so the own-car test and the detectable
        // lookup both use the root object.
        GameObject* root = RootObjectOf(at);
        if (root == own)
            continue;
        auto* found = reinterpret_cast<IAIDetectable*>(root->GetComponent(ScriptCasts::TypeOf<IAIDetectable>()));
        if (found == nullptr)
            continue;
        detected->Add(found);
        if (debugLines)
            OrvaneEngine::Debug::DrawLine(from, at->get_position(), kMagenta);
    }
}

void ScanNeighbours(GameObject* own, Vector3 at, float radius, int32_t layers, bool debugLines,
                    Array<OrvaneEngine::Collider*>*& colliders, int32_t& colliderCount, DetectedList*& detected,
                    int32_t& detectedCount)
{
    colliders = OrvaneEngine::Physics::OverlapSphere(at, radius, layers);
    colliderCount = CountOf(colliders);
    detected = EmptyList(detected);
    FilterDetectables(colliders, own, detected, debugLines, at);
    // Counts list entries, not distinct cars: one car with three colliders in the sphere gives 3.
    detectedCount = detected->get_Count();
}

float ScanPeriodFor(int32_t detectedCount, float basePeriod)
{
    if (detectedCount == 1)
        return basePeriod * 0.5f;
    if (detectedCount >= 3)
        return basePeriod / 3.0f;
    return basePeriod;
}

OwnCar OwnCarOf(ScriptObject* self, OrvaneEngine::Component* component, Transform* vehicle, Vector3 position,
                Vector3 velocity, float speed)
{
    Transform* own = component->get_transform();
    OwnCar car;
    car.self = self;
    car.position = position;
    car.velocity = velocity;
    car.heading = vehicle->get_forwardDirection();
    car.speed = speed;
    car.forward = own->get_forwardDirection();
    car.right = own->get_rightDirection();
    car.instanceId = component->get_gameObject()->GetObjectId();
    return car;
}

float ApproachTime(Vector3 ownPosition, Vector3 ownVelocity, Vector3 otherPosition, Vector3 otherVelocity)
{
    // The result is positive while the gap closes: a car at z 0 doing 10 towards a standing one at
    // z 20 gives v = -10 along z, s = 10 and a result of 2. Cars drawing apart give a negative
    // one.
    const Vector3 v = otherVelocity - ownVelocity;
    const float s = v.get_length();
    // Avoids dividing by zero. The 0 still passes EvaluateThreat's time test for a positive
    // minTime, so the present distance then decides.
    if (s == 0.0f)
        return 0.0f;
    return Vector3::DotProduct(v / s, ownPosition - otherPosition) / s;
}

Threat EvaluateThreat(const OwnCar& own, DetectedList* detected, float minTime, float dangerDistance, float viewCos,
                      float avoidSteerAmount)
{
    Threat threat;
    const int32_t count = detected == nullptr ? 0 : detected->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        IAIDetectable* other = (*detected)[i];
        if (other == nullptr || static_cast<ScriptObject*>(other) == own.self)
            continue;
        const Vector3 otherPosition = other->GetPosition();
        const float t = ApproachTime(own.position, own.velocity, otherPosition, other->GetVelocity());
        // Written as a negated range so that a NaN time is skipped along with past and late
        // approaches.
        if (!(t >= 0.0f && t < minTime))
            continue;
        const Vector3 ownThen = own.position + own.heading * own.speed * t;
        const Vector3 otherThen =
            otherPosition + Required(other->GetTransform())->get_forwardDirection() * other->GetSpeed() * t;
        if (Vector3::DistanceBetween(ownThen, otherThen) < dangerDistance)
        {
            threat.other = other;
            threat.predicted = otherThen;
            // Narrows the window so a later entry wins only by coming sooner; on equal times the
            // earlier entry stays.
            minTime = t;
        }
    }
    if (threat.other == nullptr)
        return threat;
    IAIDetectable* other = threat.other;
    const float p = Vector3::DotProduct(own.forward, other->GetTransform()->get_forwardDirection());
    // With viewCos 0.9, p = -0.95 is head-on, 0.95 parallel and 0.3 crossing.
    if (p < -viewCos || p > viewCos)
    {
        threat.kind = p < -viewCos ? ThreatKind::HeadOn : ThreatKind::Parallel;
        // A head-on car is judged by where it will be at closest approach, a parallel one by where
        // it is now.
        const Vector3 offset = (threat.kind == ThreatKind::HeadOn ? threat.predicted : other->GetPosition()) -
                               own.position;
        threat.onRight = Vector3::DotProduct(offset, own.right) > 0.0f;
        threat.result = threat.onRight ? -avoidSteerAmount : avoidSteerAmount;
        return threat;
    }
    threat.kind = ThreatKind::Crossing;
    const float otherSpeed = other->GetSpeed();
    // The slower car gives way, and a standing car is steered round. At equal moving speeds the
    // lower object id decides, so one of the two turns; a faster car with the lower id turns too.
    // Otherwise the result stays 0.
    const bool steers = own.speed < otherSpeed || otherSpeed == 0.0f ||
                        own.instanceId < Required(other->GetGameObject())->GetObjectId();
    // Turns against the other's sideways motion to pass behind it: one moving right gives -1.
    if (steers)
        threat.result = Vector3::DotProduct(own.right, other->GetVelocity()) > 0.0f ? -1.0f : 1.0f;
    return threat;
}

void PlaceAt(Transform* car, OrvaneEngine::Rigidbody* body, Transform* point)
{
    car->set_rotation(OrvaneEngine::Quaternion::LookRotation(point->get_forwardDirection(), Vector3::get_axisY()));
    car->set_position(point->get_position() + Vector3(0.1f, 0.1f, 0.0f));
    body->set_velocity(Vector3::get_zeroVector());
    body->set_angularVelocity(Vector3::get_zeroVector());
}

ScriptString* Ghost(Transform* car)
{
    // Read from the car's own object, whose layer SetDescendantsLayer leaves alone, so ghosting
    // again before the period ends still saves the same name.
    ScriptString* saved = OrvaneEngine::LayerMask::LayerToName(car->get_gameObject()->get_layer());
    SetDescendantsLayer(car, OrvaneEngine::LayerMask::NameToLayer(Text(RaceNames::EliminatedLayerName)));
    return saved;
}

void TickGhost(Transform* car, bool active, float& timer, float period, ScriptString* savedLayerName)
{
    if (!active)
        return;
    timer -= OrvaneEngine::Time::get_deltaTime();
    if (timer > 0.0f)
        return;
    SetDescendantsLayer(car, OrvaneEngine::LayerMask::NameToLayer(savedLayerName));
    timer = period;
}

namespace {

// On the point at rest, ghosted for the ghost time, the stuck count cleared.
void Place(RacerState& racer, Transform* point)
{
    auto* body = Required(ScriptCasts::StrictCast<OrvaneEngine::Rigidbody>(racer.racer->get_rigidbody()));
    Transform* car = racer.racer->get_transform();
    PlaceAt(car, body, point);
    racer.stuckTimer = 0.0f;
    racer.ghostTimer = racer.ghostTime;
    racer.savedLayerName = Ghost(car);
    racer.ghostActive = true;
}

}  // namespace

void CheckStuck(RacerState& racer)
{
    const float dt = OrvaneEngine::Time::get_deltaTime();
    RacerRegister* own = racer.racerRegister;
    if (own->started && !own->finished && !own->eliminated)
    {
        // One frame at 1 km/h or more clears the count, so only an unbroken slow spell leads to a
        // respawn.
        racer.stuckTimer = racer.speedKmh < 1.0f ? racer.stuckTimer + dt : 0.0f;
        if (racer.stuckTimer > racer.stuckTime)
            RespawnStuck(racer);
    }
    // Runs after the stuck check, so a respawn in this frame already loses dt: a ghostTime of 3 at
    // dt 0.02 is left at 2.98.
    TickGhost(racer.racer->get_transform(), racer.ghostActive, racer.ghostTimer, racer.ghostTime,
              racer.savedLayerName);
}

void BackUp(RacerState& racer, Vector3 aimLocal, float steer, float avoidSteer, int32_t side)
{
    // Starts below 0 but ends only beyond kBackUpClear, so the state does not flicker: z = -2
    // starts it, 10 keeps it going, 26 ends it.
    if (aimLocal.z < 0.0f && !racer.rearProbeHit)
        racer.rearProbeRequest = true;
    if (racer.rearProbeRequest)
    {
        // Chosen once because steerOutput is overwritten below: with reverseSide 1, choosing again
        // from that output would swap sides on each call.
        if (!racer.reverseSteerLocked)
        {
            racer.reverseSteer = racer.steerOutput > 0.0f ? 1.0f : -1.0f;
            if (racer.reverseSide == 1)
                racer.reverseSteer = -racer.reverseSteer;
            racer.reverseSteerLocked = true;
        }
        racer.steerOutput = racer.reverseSteer;
        if (aimLocal.z > kBackUpClear)
        {
            racer.throttleOutput = 0.0f;
            racer.reverseSteerLocked = false;
            racer.rearProbeRequest = false;
        }
    }
    else
    {
        // Not updated during a back-up, which therefore works with the side from before it began.
        racer.reverseSide = side;
        racer.steerOutput = steer + avoidSteer;
    }
    if (aimLocal.z > kBackUpClear)
        racer.rearProbeHit = false;
}

void DriveOffRearHit(RacerState& racer)
{
    if (!racer.rearProbeHit)
        return;
    racer.steerOutput = racer.steerOutput > 0.0f ? 1.0f : -1.0f;
    // With the lock set, a back-up still in progress reuses reverseSteer instead of choosing from
    // the full lock just written.
    racer.reverseSteerLocked = true;
    racer.throttleOutput = 1.0f;
}

void RespawnStuck(RacerState& racer)
{
    // Waypoint 5 goes back to 4, while 1 and 0 both give 0. Checked before the outputs change, so
    // a missing waypoint raises with the controls untouched.
    Transform* point = Required(At(racer.waypoints, racer.currentWaypoint < 1 ? 0 : racer.currentWaypoint - 1));
    racer.throttleOutput = 0.0f;
    racer.steerOutput = 0.0f;
    racer.rearProbeRequest = false;
    racer.carControl->SetGear(AiCarControl::kFirstGear);
    racer.carControl->Drive(false, 0.0f, 0.0f);
    Place(racer, point);
}

void RespawnAt(RacerState& racer, Transform* point)
{
    Required(point);
    OrvaneEngine::Debug::DrawLine(racer.racer->get_transform()->get_position(), point->get_position());
    racer.throttleOutput = 0.0f;
    racer.steerOutput = 0.0f;
    Required(racer.carControl)->SetGear(AiCarControl::kNeutral);
    racer.carControl->Drive(true, 0.0f, 0.0f);
    racer.carControl->SetReversing(true);
    Place(racer, point);
}

float CatchUpFactor(float distanceLeftMinusPlayers)
{
    const float d = distanceLeftMinusPlayers;
    // With 500 m left against the player's 400, d is 100 and the factor 1.2; a gap of exactly 70
    // stays at 1.
    return d > kCatchUpGap ? 1.2f : -d > kCatchUpGap ? 0.7f : 1.0f;
}

void LogCaught(ScriptObject* exception)
{
    // The cast is unchecked, so callers must pass a System exception, or null, which logs nothing.
    auto* caught = static_cast<System::Exception*>(exception);
    if (caught == nullptr)
        return;
    LogMessage(Utf8(caught->_message) + "\n" + Utf8(caught->_stackTraceString));
}

float EaseSteerToward(float smoothed, float raw, float dt, float rateMin, float rateMax)
{
    // Restarting from 0 makes a change of side quicker: 0.5 with raw -1 and t = 0.1 gives -0.1,
    // where easing from 0.5 would give 0.35.
    if ((raw < 0.0f && smoothed > 0.0f) || (raw > 0.0f && smoothed < 0.0f))
        smoothed = 0.0f;
    const float t = std::clamp(dt * OrvaneEngine::Random::Range(rateMin / 10.0f, rateMax / 10.0f), 0.0f, 1.0f);
    return smoothed + (raw - smoothed) * t;
}

float DeadbandSteer(float raw, float dt, float deadband, float rateMin, float rateMax)
{
    // With deadband 0.1, dt 0.02 and a drawn rate of 10, raw 0.05 becomes 0.01, while 0.1 passes
    // unchanged.
    return std::fabs(raw) >= deadband ? raw : raw * dt * OrvaneEngine::Random::Range(rateMin, rateMax);
}

}  // namespace Racing::AIDriving
