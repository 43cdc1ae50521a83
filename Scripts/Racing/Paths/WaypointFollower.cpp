/*
 * Moves a target transform ahead of the object along a route, in one of two modes chosen on each
 * update. Both place the target first and then call CatchUp, which advances progressDistance only
 * when the object has passed the progress point. The along-route mode derives the target from that
 * distance and a smoothed speed, while the waypoint mode steps an index. Start ensures a target
 * exists before ResetProgress, which may already move it.
 */
#include "Scripts/Racing/Paths/WaypointFollower.h"

#include <algorithm>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Gizmos.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

namespace {

using OrvaneEngine::Color;
using OrvaneEngine::Gizmos;
using OrvaneEngine::Quaternion;
using OrvaneEngine::Transform;
using OrvaneEngine::Vector3;

constexpr Color kTargetLineColour{0.0f, 1.0f, 0.0f, 1.0f};
constexpr Color kHeadingColour{1.0f, 0.92156863f, 0.015686275f, 1.0f};
constexpr float kProgressSphereRadius = 1.0f;
// Share of the gap to the progress point that one update adds to the progress: a 4 m gap adds 2 m
// at 0.5 and 4 m at 1.
constexpr float kAlongRouteCatchUp = 0.5f;
constexpr float kWaypointCatchUp = 1.0f;

}  // namespace

void WaypointFollower::Start()
{
    if (!Alive(target))
    {
        const std::string name = Utf8(get_gameObject()->get_name()) + kTargetSuffix;
        target = OrvaneEngine::GameObject::New(Text(name))->get_transform();
    }
    ResetProgress();
}

void WaypointFollower::ResetProgress()
{
    WaypointRoute* route = Required(circuit);
    // Only the distance is reseated; waypointIndex keeps its value, so the waypoint mode resumes
    // at its current waypoint.
    const int32_t nearest = route->NearestPointIndex(get_transform()->get_localPosition());
    progressDistance = At(route->cachedDistances, nearest);
    if (advanceMode == AdvanceMode::WaypointToWaypoint)
        TargetToWaypoint();
}

void WaypointFollower::Update()
{
    Required(circuit)->RequireRoute();
    const Vector3 position = get_transform()->get_position();
    if (advanceMode == AdvanceMode::WaypointToWaypoint)
        UpdateWaypointToWaypoint(position);
    else
        UpdateAlongRoute(position);
    // Stored after the mode has run, because the speed estimate needs the previous frame's
    // position.
    lastPosition = position;
}

void WaypointFollower::UpdateAlongRoute(Vector3 position)
{
    const float dt = OrvaneEngine::Time::get_deltaTime();
    if (dt > 0.0f)
    {
        // The clamped frame time is the blend weight: speed 10, a measured 20 and dt 0.02 yield
        // 10.2. The clamp stops a frame longer than a second from overshooting the measured value.
        const float measured = Vector3::DistanceBetween(lastPosition, position) / dt;
        speed += (measured - speed) * std::clamp(dt, 0.0f, 1.0f);
    }
    Transform* moved = Required(target);
    // At speed 20 the default settings put the target 5 + 0.1 × 20 = 7 m past the progress point,
    // while its rotation comes from the route direction 14 m past it.
    moved->set_position(
        circuit->SampleAtDistance(progressDistance + targetLookAhead + targetLookAheadPerSpeed * speed).position);
    const RouteSample heading =
        circuit->SampleAtDistance(progressDistance + headingLookAhead + headingLookAheadPerSpeed * speed);
    moved->set_rotation(Quaternion::LookRotation(heading.direction, Vector3::get_axisY()));
    CatchUp(position, kAlongRouteCatchUp);
}

void WaypointFollower::UpdateWaypointToWaypoint(Vector3 position)
{
    const int32_t count = CountOf(circuit->get_Waypoints());
    // The test reads where the target was last left, so the index moves before the target does.
    // The modulo returns to waypoint 0 after the last one.
    if (count > 0 && Vector3::DistanceBetween(Required(target)->get_position(), position) < waypointReachDistance)
        waypointIndex = (waypointIndex + 1) % count;
    TargetToWaypoint();
    CatchUp(position, kWaypointCatchUp);
}

void WaypointFollower::TargetToWaypoint()
{
    Transform* waypoint = Required(At(Required(circuit)->get_Waypoints(), waypointIndex));
    Transform* moved = Required(target);
    moved->set_position(waypoint->get_position());
    moved->set_rotation(waypoint->get_rotation());
}

void WaypointFollower::CatchUp(Vector3 position, float factor)
{
    progressSample = circuit->SampleAtDistance(progressDistance);
    const Vector3 delta = progressSample.position - position;
    // delta points from the object to the progress point, so a negative dot product means the
    // object is ahead along the route. A zero direction gives 0 and leaves the progress alone.
    if (Vector3::DotProduct(delta, progressSample.direction) < 0.0f)
        progressDistance += delta.get_length() * factor;
}

void WaypointFollower::OnDrawGizmos()
{
    if (!OrvaneEngine::Application::get_isPlaying() || !Alive(target) || !Alive(circuit))
        return;
    const Vector3 targetPosition = target->get_position();
    Gizmos::set_color(kTargetLineColour);
    Gizmos::DrawLine(get_transform()->get_position(), targetPosition);
    Gizmos::DrawWireSphere(circuit->PositionAtDistance(progressDistance), kProgressSphereRadius);
    Gizmos::set_color(kHeadingColour);
    Gizmos::DrawLine(targetPosition, targetPosition + target->get_forwardDirection());
}

}  // namespace Racing

ORVANE_SCRIPT_ENUM(Racing::AdvanceMode);
ORVANE_SCRIPT_CLASS(Racing::WaypointFollower, OrvaneEngine::ScriptBehaviour, FIELD(circuit), FIELD(targetLookAhead),
                    FIELD(targetLookAheadPerSpeed), FIELD(headingLookAhead), FIELD(headingLookAheadPerSpeed),
                    FIELD(advanceMode), FIELD(waypointReachDistance), FIELD(target), FIELD(progressDistance),
                    FIELD(waypointIndex), FIELD(lastPosition), FIELD(speed), FIELD(targetSample),
                    FIELD(headingSample), FIELD(progressSample), METHOD(Start), METHOD(Update),
                    METHOD(OnDrawGizmos), METHOD(ResetProgress), METHOD(get_targetSample),
                    METHOD(set_targetSample), METHOD(get_headingSample), METHOD(set_headingSample),
                    METHOD(get_progressSample), METHOD(set_progressSample));
