/*
 * Drives a car in two halves per frame. Update measures the speed, runs the sensor base and works
 * out steering and throttle, and LateUpdate passes these to the car controller. The sensor's
 * results arrive as inherited fields, while a state record built in each frame step gives the
 * shared AIDriving steps this racer's fields. The order inside the frame step matters, because
 * steering uses what the sensor found and the throttle uses the finished steering. The route is
 * built once in Start and needs a live race manager.
 */
#include "Scripts/Racing/AI/RacerBasicAI.h"

#include <algorithm>
#include <cmath>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/TrackSetup.h"
#include "Scripts/Racing/AI/AIDriving.h"
#include "Scripts/Racing/AI/AiCarControl.h"
#include "Scripts/Racing/Paths/WaypointItem.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/RacerRegister.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

using OrvaneEngine::Transform;
using OrvaneEngine::Vector3;

void RacerBasicAI::Awake()
{
    FrontEnd::TrackSetup* track = FrontEnd::TrackSetup::get_Instance();
    if (!Alive(track))
        return;
    const int32_t level = FrontEnd::ProgressStore::GetSaveData()->GetLevelIndex();
    // Read once per car, so a later change of the saved level leaves this factor as it is.
    skillFactor = Required(At(track->levels, level))->aiSkill;
}

void RacerBasicAI::Start()
{
    // This Start hides the sensor's own, so the base version has to be called explicitly.
    AISensor::Start();
    OrvaneEngine::GameObject* host = OrvaneEngine::GameObject::Find(Text(RaceNames::RaceManagerObjectName));
    raceManager = Alive(host) ? host->GetComponent<RaceManager>() : nullptr;
    racerRegister = GetComponent<RacerRegister>();
    carControl = reinterpret_cast<AiCarControl*>(GetComponent(ScriptCasts::TypeOf<AiCarControl>()));
    // Without a manager the route stays null, which FrameStep tolerates because it tests the
    // manager before steering.
    if (!Alive(raceManager))
        return;
    waypointContainer = raceManager->waypointContainer;
    waypoints = AIDriving::BuildRoute(waypointContainer);
}

void RacerBasicAI::Update()
{
    try
    {
        FrameStep();
    }
    catch (const ScriptException& error)
    {
        // The error abandons the rest of this frame step only. Outputs not yet recomputed keep
        // their earlier values, and LateUpdate still sends them.
        AIDriving::LogCaught(error.Object());
    }
}

void RacerBasicAI::FrameStep()
{
    auto* body = Required(ScriptCasts::StrictCast<OrvaneEngine::Rigidbody>(get_rigidbody()));
    speedKmh = AIDriving::RoundedKmh(body->get_velocity());
    // Set ahead of the manager check, so the sensor base has a current speed even for a car that
    // does not drive.
    SetSpeed(speedKmh);
    if (!Alive(raceManager) || !Alive(racerRegister))
    {
        LogWarning("The AI racer has no race manager or racer register: it does not drive");
        return;
    }
    // Both flags are still as the previous frame left them, since the sensor and Steer run further
    // down. They trail the steering and throttle sent by LateUpdate by one frame.
    Required(carControl)->SetReverse(rearProbeRequest);
    carControl->SetBrakePassThrough(inSpeedZone);
    // One record of the racer's fields serves the frame's shared steps.
    AIDriving::RacerState state = State();
    // The stuck check comes first, so after a respawn the sensor and the steering work from the
    // new position.
    AIDriving::CheckStuck(state);
    UpdateSensor();
    Steer(state);
}

AIDriving::RacerState RacerBasicAI::State()
{
    // The list is positional. Neighbours of the same type, such as stuckTime and ghostTime, could
    // be swapped without a compile error.
    return {this, racerRegister, carControl, waypoints, currentWaypoint, speedKmh, stuckTime, ghostTime,
            stuckTimer, ghostTimer, ghostActive, savedLayerName, steerOutput, throttleOutput, rearProbeRequest,
            rearProbeHit, reverseSteer, reverseSteerLocked, reverseSide};
}

void RacerBasicAI::Steer(AIDriving::RacerState& state)
{
    Transform* own = get_transform();
    Transform* waypoint = Required(At(waypoints, currentWaypoint));
    const Vector3 at = waypoint->get_position();
    const float ownY = own->get_position().y;
    if (retargetEveryFrame)
        needsRetarget = true;
    // Within this class inSpeedZone is cleared only here, so once Throttle raises it, it holds
    // until the next retarget.
    if (needsRetarget)
    {
        WaypointItem* item = Required(waypoint->get_gameObject()->GetComponent<WaypointItem>());
        zoneMinSpeed = item->lowerBound;
        zoneMaxSpeed = item->upperBound;
        inSpeedZone = false;
        targetPoint = Vector3(at.x, ownY, at.z);
        needsRetarget = false;
    }
    // The car's own height replaces the waypoint's, so a height difference does not enter the aim.
    // With the car at y 1 and a waypoint at (10, 5, 20), the aim lies between (10, 1, 20.3) and
    // (10, 1, 22).
    aimPoint = Vector3(at.x, ownY, at.z + OrvaneEngine::Random::Range(0.3f, 2.0f));
    aimLocal = own->InverseTransformPoint(aimPoint);
    // Sideways share of the aim direction, from -1 to 1: a local aim of (3, 0, 4) gives 0.6.
    EaseSteering(aimLocal.x / aimLocal.get_length());
    // Has to stay between EaseSteering and Throttle: it takes the eased value, and Throttle then
    // reads steerOutput and rearProbeRequest.
    AIDriving::BackUp(state, aimLocal, smoothedSteer, avoidSteer, avoidSide);
    Throttle();
    AdvanceWaypoint(state);
}

void RacerBasicAI::EaseSteering(float raw)
{
    const float dt = OrvaneEngine::Time::get_deltaTime();
    if (!smoothSteering)
        smoothedSteer = raw;
    else if (easeSteering)
    {
        // With the default band of 0.25, a raw 0.2 is taken directly, while 0.6 is eased from the
        // last smoothed value.
        if (std::fabs(raw) < steerDeadband)
            smoothedSteer = raw;
        else
            smoothedSteer = AIDriving::EaseSteerToward(smoothedSteer, raw, dt, steerRateMin, steerRateMax);
    }
    else
        smoothedSteer = AIDriving::DeadbandSteer(raw, dt, steerDeadband, steerRateMin, steerRateMax);
}

void RacerBasicAI::Throttle()
{
    // The negated comparison also sends a NaN steering here. The early return skips the zone
    // throttle as well.
    if (!(std::fabs(steerOutput) < kFullLock))
    {
        throttleOutput = 0.0f;
        return;
    }
    if (rearProbeRequest)
        throttleOutput = -1.0f;
    else
    {
        // For a local aim of (3, 0, 4) and steerOutput 0.6 this is 0.8 - 0.3 = 0.5. An aim point
        // behind the car makes it negative, which LateUpdate turns into braking.
        const float base = aimLocal.z / aimLocal.get_length() - std::fabs(steerOutput) * 0.5f;
        if (scaleThrottle)
        {
            const float m = randomThrottle ? OrvaneEngine::Random::Range(1.0f, throttleScale) : throttleScale;
            throttleOutput = m * base;
        }
        else
            throttleOutput = base;
    }
    // A lower bound of 0 means no zone. Otherwise the zone value replaces the throttle, even the
    // -1 of a back-up. With limits 40 and 60, a speed of 50 takes zoneThrottle and 70 takes
    // overLimitThrottle, while 30, or exactly 40 or 60, keeps the computed value.
    if (zoneMinSpeed > 0.0f)
    {
        if (zoneMinSpeed < speedKmh && speedKmh < zoneMaxSpeed)
        {
            throttleOutput = zoneThrottle;
            inSpeedZone = true;
        }
        else if (speedKmh > zoneMaxSpeed)
        {
            throttleOutput = overLimitThrottle;
            inSpeedZone = true;
        }
    }
}

void RacerBasicAI::AdvanceWaypoint(AIDriving::RacerState& state)
{
    // Stays after Throttle, which would overwrite any throttle set here.
    AIDriving::DriveOffRearHit(state);
    const float reach = OrvaneEngine::Random::Range(waypointReach, waypointReach + 3.0f);
    if (aimLocal.get_length() <= reach)
    {
        // After the last waypoint the index wraps to 0, so the route is driven as a loop.
        if (++currentWaypoint >= waypoints->Count())
            currentWaypoint = 0;
        needsRetarget = true;
    }
    if (drawDebugLines)
        OrvaneEngine::Debug::DrawLine(get_transform()->get_position(), targetPoint, OrvaneEngine::Color(0, 1, 1, 1));
}

void RacerBasicAI::LateUpdate()
{
    // These checks are needed here because LateUpdate runs outside the catch in Update.
    if (!Alive(raceManager) || !Alive(racerRegister) || racerRegister->standing == nullptr || carControl == nullptr)
        return;
    // The gap is positive when this car has further to go than the player: 500 left against 450
    // gives 50.
    const float factor =
        AIDriving::CatchUpFactor(racerRegister->standing->distanceLeft - raceManager->playerDistanceLeft);
    if (raceManager->racing && !racerRegister->finished)
        carControl->Tick();
    const bool handbrake = handbrakeInput != 0.0f;
    // The sign selects the pedal: -0.4 becomes a brake of 0.4, to which neither the skill nor the
    // catch-up factor applies.
    if (throttleOutput >= 0.0f)
        carControl->Drive(handbrake, factor * throttleOutput * skillFactor, 0.0f);
    else
        carControl->Drive(handbrake, 0.0f, std::fabs(throttleOutput));
    carControl->SetSteer(steerOutput);
}

void RacerBasicAI::RespawnAt(Transform* point)
{
    // Built afresh, because a respawn can be requested from outside the frame step.
    AIDriving::RacerState state = State();
    AIDriving::RespawnAt(state, point);
}

Vector3 RacerBasicAI::ClosestPointOnLine(Vector3 a, Vector3 b, Vector3 p)
{
    return AIDriving::ClosestPointOnLine(a, b, p);
}

Vector3 RacerBasicAI::ClosestPointOnSegment(Vector3 a, Vector3 b, Vector3 p)
{
    return AIDriving::ClosestPointOnSegment(a, b, p);
}

}  // namespace Racing

// The object references that Start looks up are marked as not serialised, since they are found
// again in each running scene.
ORVANE_SCRIPT_CLASS(Racing::RacerBasicAI, Racing::AISensor, FIELD(currentWaypoint), FIELD(smoothSteering),
                    FIELD(steerRateMin), FIELD(steerRateMax), FIELD(easeSteering), FIELD(steerDeadband),
                    FIELD(stuckTime), FIELD(scaleThrottle), FIELD(randomThrottle), FIELD(throttleScale),
                    FIELD(handbrakeInput), FIELD(waypointReach), FIELD(ghostTime),
                    FIELD(raceManager, System::NonSerializedAttribute),
                    FIELD(racerRegister, System::NonSerializedAttribute),
                    FIELD(carControl, System::NonSerializedAttribute),
                    FIELD(waypointContainer, System::NonSerializedAttribute),
                    FIELD(waypoints, System::NonSerializedAttribute), FIELD(stuckTimer), FIELD(inSpeedZone),
                    FIELD(speedKmh), FIELD(zoneMinSpeed), FIELD(zoneMaxSpeed), FIELD(steerOutput),
                    FIELD(throttleOutput), FIELD(targetPoint), FIELD(aimPoint), FIELD(aimLocal), FIELD(smoothedSteer),
                    FIELD(reverseSteer), FIELD(reverseSide), FIELD(reverseSteerLocked), FIELD(skillFactor),
                    FIELD(savedLayerName), FIELD(ghostTimer), FIELD(ghostActive), METHOD(Awake), METHOD(Start),
                    METHOD(Update), METHOD(LateUpdate), METHOD(RespawnAt), METHOD(ClosestPointOnLine),
                    METHOD(ClosestPointOnSegment));
