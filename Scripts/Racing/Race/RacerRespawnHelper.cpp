/*
 * Puts a racing car back on the track at its nearest waypoint and keeps the state of the layer
 * period that follows. All state is static, so the helper serves one car at a time, and a further
 * Init replaces the car for every user. Init has to come first, because the other steps work on
 * the car, register and waypoints it stores. Respawn then decides whether the car may be moved,
 * RespawnCar moves it and begins the period, and the geometry and layer work is left to
 * TrackRespawn.
 */
#include "Scripts/Racing/Race/RacerRespawnHelper.h"

#include <cmath>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/Racing/Car/TrackRespawn.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/RacerRegister.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

using OrvaneEngine::Transform;
using OrvaneEngine::Vector3;

RaceManager* RacerRespawnHelper::raceManager = nullptr;
RacerRegister* RacerRespawnHelper::racerRegister = nullptr;
OrvaneEngine::GameObject* RacerRespawnHelper::waypointContainer = nullptr;
RacerRespawnHelper::Transforms* RacerRespawnHelper::waypoints = nullptr;
float RacerRespawnHelper::speedKmh = 0.0f;
Transform* RacerRespawnHelper::car = nullptr;
ScriptString* RacerRespawnHelper::savedLayerName = nullptr;
float RacerRespawnHelper::ghostTime = 7.0f;
float RacerRespawnHelper::ghostTimer = 0.0f;
bool RacerRespawnHelper::ghostActive = false;

// The manager must be found before its waypoint container can be read. The waypoints are fetched
// once here, so a container assigned to the manager later is used only after another Init.
void RacerRespawnHelper::Init(Transform* target)
{
    car = target;
    OrvaneEngine::GameObject* host = OrvaneEngine::GameObject::Find(Text(RaceNames::RaceManagerObjectName));
    raceManager = Required(host)->GetComponent<RaceManager>();
    racerRegister = Required(car)->GetComponent<RacerRegister>();
    waypointContainer = Required(raceManager)->waypointContainer;
    waypoints = TrackRespawn::Waypoints(waypointContainer);
}

float RacerRespawnHelper::UpdateSpeed()
{
    auto* body = Required(ScriptCasts::StrictCast<OrvaneEngine::Rigidbody>(Required(car)->get_rigidbody()));
    // Rounded to whole km/h, unlike the racer's own speed: 10.1 metres per second is 36.36 and
    // gives 36.
    speedKmh = std::nearbyint(Vector3::LengthOf(body->get_velocity()) * 3.6f);
    return speedKmh;
}

// The car is moved only between its start and its finish or knockout. The period is ticked whether
// or not the car was moved, so a call made after the finish still reaches TickLayerPeriod once a
// respawn has taken place.
void RacerRespawnHelper::Respawn()
{
    RacerRegister* racer = Required(racerRegister);
    if (racer->started && !racer->finished && !racer->eliminated)
    {
        RespawnCar();
        LogMessage(kRespawnMessage);
    }
    if (ghostActive)
        TrackRespawn::TickLayerPeriod(car, ghostTimer, ghostTime, savedLayerName);
}

// The target point is worked out from the car's present position, so it has to be taken before
// Place moves the car.
void RacerRespawnHelper::RespawnCar()
{
    Transform* nearest = Required(NearestWaypoint(waypoints, Required(car)->get_position()));
    const Vector3 point = TrackRespawn::ProjectionPoint(waypoints, nearest, car);
    OrvaneEngine::Debug::DrawLine(car->get_position(), point, OrvaneEngine::Color(1, 1, 1, 1));
    TrackRespawn::Place(car, nearest, point);
    ghostTimer = ghostTime;
    // The name returned here is what Respawn later passes to TickLayerPeriod, so it is stored
    // before ghostActive lets that call through.
    savedLayerName = TrackRespawn::BeginLayerPeriod(car);
    ghostActive = true;
}

Transform* RacerRespawnHelper::NearestWaypoint(Transforms* candidates, Vector3 point)
{
    return TrackRespawn::Nearest(candidates, point);
}

// Differs from the segment version only in the last argument given to ClosestPoint.
Vector3 RacerRespawnHelper::ClosestPointOnLine(Vector3 a, Vector3 b, Vector3 p)
{
    return TrackRespawn::ClosestPoint(a, b, p, false);
}

Vector3 RacerRespawnHelper::ClosestPointOnSegment(Vector3 a, Vector3 b, Vector3 p)
{
    return TrackRespawn::ClosestPoint(a, b, p, true);
}

void RacerRespawnHelper::SetLayerRecursively(Transform* transform, ScriptString* layerName)
{
    TrackRespawn::SetLayerRecursively(Required(transform), layerName);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::RacerRespawnHelper, OrvaneEngine::ScriptBehaviour, STATIC_FIELD(raceManager),
                    STATIC_FIELD(racerRegister), STATIC_FIELD(waypointContainer), STATIC_FIELD(waypoints),
                    STATIC_FIELD(speedKmh), STATIC_FIELD(car), STATIC_FIELD(savedLayerName), STATIC_FIELD(ghostTime),
                    STATIC_FIELD(ghostTimer), STATIC_FIELD(ghostActive), METHOD(Init), METHOD(UpdateSpeed),
                    METHOD(Respawn), METHOD(NearestWaypoint), METHOD(ClosestPointOnLine),
                    METHOD(ClosestPointOnSegment), METHOD(SetLayerRecursively));
