/*
 * Drives a car from one frame step, which first sends the outputs left by the previous frame, then
 * checks for a stuck car, runs the brain and computes new steering and throttle. The brain base
 * class passes its findings on as inherited fields: the lane offset moves the aim point, the
 * avoidance steering and lane side go into the back-up step, and the traffic flags change the
 * throttle and the easing. Zone limits and lane offset are refreshed only when a retarget is due,
 * so they hold between waypoints.
 */
#include "Scripts/Racing/AI/RacerProAI.h"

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

// Creating the ranges here means frameRateSteering can be turned on without supplying an object
// first.
RacerProAI::RacerProAI() : steerRanges(NewConstructed<AISteerRanges>()) {}

void RacerProAI::Start()
{
    // This Start hides the brain's own, so the base version has to be called explicitly.
    RacerAIBrain::Start();
    OrvaneEngine::GameObject* host = OrvaneEngine::GameObject::Find(Text(RaceNames::RaceManagerObjectName));
    raceManager = Alive(host) ? host->GetComponent<RaceManager>() : nullptr;
    racerRegister = GetComponent<RacerRegister>();
    carControl = reinterpret_cast<AiCarControl*>(GetComponent(ScriptCasts::TypeOf<AiCarControl>()));
    // The three checks log separately before the return, so one start reports each part that is
    // absent.
    if (!Alive(raceManager))
        LogMessage("The advanced AI racer finds no race manager");
    if (!Alive(racerRegister))
        LogMessage("The advanced AI racer has no racer register");
    if (carControl == nullptr)
        LogMessage("The advanced AI racer has no AI car controller");
    if (!Alive(raceManager))
        return;
    waypointContainer = raceManager->waypointContainer;
    waypoints = AIDriving::BuildRoute(waypointContainer);
}

void RacerProAI::Update()
{
    try
    {
        FrameStep();
    }
    catch (const ScriptException& error)
    {
        // The error ends this frame step only; outputs not yet recomputed keep their values and
        // are sent at the next frame's start.
        AIDriving::LogCaught(error.Object());
    }
}

void RacerProAI::FrameStep()
{
    auto* body = Required(ScriptCasts::StrictCast<OrvaneEngine::Rigidbody>(get_rigidbody()));
    speedKmh = AIDriving::RoundedKmh(body->get_velocity());
    SetSpeed(speedKmh);
    // Runs before the new outputs exist, so the controller works one frame behind. If the manager,
    // register or controller is absent the step ends here, and neither the brain nor the steering
    // runs.
    SendOutputs();
    // One record of the racer's fields serves the frame's shared steps.
    AIDriving::RacerState state = State();
    AIDriving::CheckStuck(state);
    // Needs the speed set above, and has to precede Steer, which reads the avoidance steering and
    // traffic flags it maintains.
    UpdateBrain();
    Steer(state);
}

void RacerProAI::SendOutputs()
{
    RaceManager* race = Required(raceManager);
    RacerRegister* own = Required(racerRegister);
    AiCarControl* control = Required(carControl);
    // Only the tick depends on the race being on; pedals, steering and flags are sent before the
    // start and after the finish too.
    if (race->racing && !own->finished)
        control->Tick();
    const bool handbrake = handbrakeInput != 0.0f;
    // The sign selects the pedal: -0.4 is sent as a brake of 0.4 with no throttle.
    if (throttleOutput >= 0.0f)
        control->Drive(handbrake, throttleOutput, 0.0f);
    else
        control->Drive(handbrake, 0.0f, std::fabs(throttleOutput));
    control->SetSteer(steerOutput);
    control->SetReverse(rearProbeRequest);
    control->SetBrakePassThrough(inSpeedZone);
}

AIDriving::RacerState RacerProAI::State()
{
    // The order has to match the record's members, because a swap of two floats would still
    // compile.
    return {this, racerRegister, carControl, waypoints, currentWaypoint, speedKmh, stuckTime, ghostTime,
            stuckTimer, ghostTimer, ghostActive, savedLayerName, steerOutput, throttleOutput, rearProbeRequest,
            rearProbeHit, reverseSteer, reverseSteerLocked, reverseSide};
}

void RacerProAI::Steer(AIDriving::RacerState& state)
{
    // Cleared every frame, after SendOutputs has passed on the old value, so Throttle must raise
    // it again for as long as a zone or traffic applies.
    inSpeedZone = false;
    Transform* own = get_transform();
    Transform* waypoint = Required(At(waypoints, currentWaypoint));
    const Vector3 at = waypoint->get_position();
    const float ownY = own->get_position().y;
    // Comes before the aim point is built, because Retarget sets the laneOffset used there.
    if (needsRetarget)
        Retarget(waypoint, ownY);
    // The offset is added along world z. An offset of 1.5 moves the aim for a waypoint at z 20 to
    // z 21.5.
    aimPoint = Vector3(at.x, ownY, at.z + laneOffset);
    aimLocal = own->InverseTransformPoint(aimPoint);
    EaseSteering(aimLocal.x / aimLocal.get_length());
    // Has to stay between EaseSteering and Throttle: it takes the eased steering, and Throttle
    // then depends on steerOutput and rearProbeRequest.
    AIDriving::BackUp(state, aimLocal, smoothedSteer, avoidSteer, laneSide);
    Throttle();
    AdvanceWaypoint(state);
}

void RacerProAI::Retarget(Transform* waypoint, float ownY)
{
    constexpr float kDegreesAsRadians = 0.017453292f;
    WaypointItem* item = Required(waypoint->get_gameObject()->GetComponent<WaypointItem>());
    zoneMinSpeed = item->lowerBound;
    zoneMaxSpeed = item->upperBound;
    const Vector3 at = waypoint->get_position();
    Transform* own = get_transform();
    // The target leaves out the lane offset, so the distance and local x given to the brain refer
    // to the waypoint itself, not to the previously chosen lane.
    targetPoint = Vector3(at.x, ownY, at.z);
    targetLocal = own->InverseTransformPoint(targetPoint);
    targetDistance = Vector3::DistanceBetween(own->get_position(), targetPoint);
    // The local x in metres taken as an angle in degrees.
    const float lateral = targetDistance * std::sin(targetLocal.x * kDegreesAsRadians);
    // With a distance of 20 and a local x of 6, lateral is 20 * sin(6 degrees), about 2.1.
    laneOffset = ChooseLaneOffset(currentWaypoint, previousLaneSide, item->leftWidth, item->rightWidth, lateral,
                                  targetLocal.x);
    // Cleared last, so if a script error stops the work above, such as a waypoint without its
    // WaypointItem, the next frame tries again.
    needsRetarget = false;
}

void RacerProAI::EaseSteering(float raw)
{
    const float dt = OrvaneEngine::Time::get_deltaTime();
    // While overtaking, the raw steering is used at once, whatever the smoothing settings say.
    if (overtaking || !smoothSteering)
        smoothedSteer = raw;
    else if (easeSteering)
    {
        if (std::fabs(raw) < steerDeadband)
            smoothedSteer = raw;
        else if (frameRateSteering)
        {
            AISteerRange* range = Required(steerRanges)->ForFrameRate(Required(raceManager)->framesPerSecond);
            // The last smoothed value plays no part here. A raw 0.5 with a frame time of 0.02 and
            // a drawn gain of 40 gives 0.4. This branch is reached only with easeSteering on,
            // which is off by default.
            smoothedSteer = raw * dt * OrvaneEngine::Random::Range(range->low, range->high);
        }
        else
            smoothedSteer = AIDriving::EaseSteerToward(smoothedSteer, raw, dt, steerRateMin, steerRateMax);
    }
    else
        smoothedSteer = AIDriving::DeadbandSteer(raw, dt, steerDeadband, steerRateMin, steerRateMax);
}

void RacerProAI::Throttle()
{
    // A NaN steering also ends up here. Returning early leaves inSpeedZone false for the frame,
    // even inside a zone or behind traffic.
    if (!(std::fabs(steerOutput) < kFullLock))
    {
        throttleOutput = 0.0f;
        return;
    }
    // steerThrottlePenalty weights the loss from steering. For a local aim of (3, 0, 4),
    // steerOutput 0.6 and a penalty of 1, the result is 0.8 - 0.3 = 0.5.
    float t = rearProbeRequest
                  ? -1.0f
                  : aimLocal.z / aimLocal.get_length() - std::fabs(steerOutput) * 0.5f * steerThrottlePenalty;
    if (zoneMinSpeed > 0.0f)
    {
        if (zoneMinSpeed < speedKmh && speedKmh < zoneMaxSpeed)
        {
            t *= zoneFactor;
            inSpeedZone = true;
        }
        else if (speedKmh > zoneMaxSpeed)
        {
            // With the default factor of -0.3, a throttle of 0.8 becomes -0.24, which is sent as a
            // brake.
            t *= overLimitFactor;
            inSpeedZone = true;
        }
    }
    // A blocked road takes precedence over a car that is too close, so only one traffic factor is
    // applied. Raising inSpeedZone makes SendOutputs request brake pass-through for traffic as
    // well as for zones.
    if (blockedAhead)
    {
        t *= zoneFactor;
        inSpeedZone = true;
    }
    else if (tooClose)
    {
        t *= overLimitFactor;
        inSpeedZone = true;
    }
    throttleOutput = t;
}

void RacerProAI::AdvanceWaypoint(AIDriving::RacerState& state)
{
    // Stays after Throttle, which would overwrite any throttle set here.
    AIDriving::DriveOffRearHit(state);
    const float reach = OrvaneEngine::Random::Range(waypointReach, waypointReach + 3.0f);
    // The distance is measured to the lane-shifted aim point, not to the waypoint's centre.
    if (aimLocal.get_length() < reach)
    {
        // With 12 waypoints, index 11 is followed by 0, so the route repeats lap after lap.
        if (++currentWaypoint >= waypoints->Count())
            currentWaypoint = 0;
        needsRetarget = true;
    }
    if (drawDebugLines)
    {
        const Vector3 from = get_transform()->get_position();
        // Cyan leads to the waypoint and yellow to the aim point, so the gap between the line ends
        // shows the lane offset.
        OrvaneEngine::Debug::DrawLine(from, targetPoint, OrvaneEngine::Color(0, 1, 1, 1));
        OrvaneEngine::Debug::DrawLine(from, aimPoint, OrvaneEngine::Color(1, 0.92156863f, 0.015686275f, 1));
    }
}

void RacerProAI::RespawnAt(Transform* point)
{
    // Built afresh, because a respawn can be requested from outside the frame step.
    AIDriving::RacerState state = State();
    AIDriving::RespawnAt(state, point);
}

Vector3 RacerProAI::ClosestPointOnLine(Vector3 a, Vector3 b, Vector3 p) { return AIDriving::ClosestPointOnLine(a, b, p); }

Vector3 RacerProAI::ClosestPointOnSegment(Vector3 a, Vector3 b, Vector3 p)
{
    return AIDriving::ClosestPointOnSegment(a, b, p);
}

}  // namespace Racing

// References that Start finds again in each scene are marked as not serialised; steerRanges is
// not, as it holds settings.
ORVANE_SCRIPT_CLASS(Racing::RacerProAI, Racing::RacerAIBrain, FIELD(currentWaypoint), FIELD(handbrakeInput),
                    FIELD(smoothSteering), FIELD(frameRateSteering), FIELD(steerRanges), FIELD(steerRateMin),
                    FIELD(steerRateMax), FIELD(easeSteering), FIELD(steerDeadband), FIELD(stuckTime),
                    FIELD(waypointReach), FIELD(ghostTime), FIELD(waypointContainer, System::NonSerializedAttribute),
                    FIELD(waypoints, System::NonSerializedAttribute), FIELD(steerOutput), FIELD(throttleOutput),
                    FIELD(speedKmh), FIELD(zoneMinSpeed), FIELD(zoneMaxSpeed), FIELD(inSpeedZone),
                    FIELD(raceManager, System::NonSerializedAttribute),
                    FIELD(racerRegister, System::NonSerializedAttribute),
                    FIELD(carControl, System::NonSerializedAttribute), FIELD(stuckTimer), FIELD(targetPoint),
                    FIELD(targetLocal), FIELD(aimPoint), FIELD(aimLocal), FIELD(targetDistance), FIELD(smoothedSteer),
                    FIELD(reverseSteer), FIELD(reverseSteerLocked), FIELD(reverseSide), FIELD(savedLayerName),
                    FIELD(ghostTimer), FIELD(ghostActive), METHOD(Start), METHOD(Update), METHOD(RespawnAt),
                    METHOD(ClosestPointOnLine), METHOD(ClosestPointOnSegment));
