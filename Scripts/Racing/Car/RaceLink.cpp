/*
 * Holds one car's link to its race: the manager, the racer, the route, the start latch and the
 * respawn timer. FindRace has to come before FindRoute, which reads the manager it stored. After
 * that, Racing tells whether StartRacing or HoldOutsideRace applies, and CheckRespawn handles both
 * the button and the countdown of the layer period that PlaceAt opens.
 */
#include "Scripts/Racing/Car/RaceLink.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/Racing/Car/C2CarController.h"
#include "Scripts/Racing/Car/TrackRespawn.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/RacerRegister.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

using OrvaneEngine::Transform;
using OrvaneEngine::Vector3;

void RaceLink::FindRace(C2CarController& car)
{
    OrvaneEngine::GameObject* host = OrvaneEngine::GameObject::Find(Text(RaceNames::RaceManagerObjectName));
    raceManager = Required(Required(host)->GetComponent<RaceManager>());
    // Stored unchecked: a car without a racer gets through this step and raises its error later,
    // where the racer is first needed.
    racer = car.GetComponent<RacerRegister>();
}

void RaceLink::FindRoute()
{
    waypointRoot = Required(raceManager)->waypointContainer;
    waypoints = TrackRespawn::Waypoints(waypointRoot);
}

bool RaceLink::Racing() { return Required(raceManager)->racing && !Required(racer)->finished; }

void RaceLink::StartRacing(C2CarController& car)
{
    // Set ahead of the latch test, so each call restores the automatic mode that HoldOutsideRace
    // turns off before the start.
    Required(Required(car.carSetup)->engineSettings)->automatic = true;
    if (raceStartLatched)
        return;
    Required(car.engine)->gear = 2;  // first forward gear
    raceStartLatched = true;
}

void RaceLink::HoldOutsideRace(C2CarController& car)
{
    CarEngineSettings* gearbox = Required(Required(car.carSetup)->engineSettings);
    Required(car.engine)->gear = 1;  // neutral
    // The other branch covers any unfinished racer while racing is off, not only the wait for the
    // start.
    if (Required(racer)->finished)
    {
        car.throttle = 0.0f;
        car.handbrake = kCoastingHandbrake;
        gearbox->automatic = true;
    }
    else
    {
        gearbox->automatic = false;
        car.handbrake = kHeldHandbrake;
    }
}

void RaceLink::CheckRespawn(Transform* car, ScriptString* respawnButton, float layerTime)
{
    RacerRegister* self = Required(racer);
    // The button counts only in the frame it goes down, so a frame without this call can miss a
    // press.
    if (OrvaneEngine::Input::GetButtonDown(respawnButton) && self->started && !self->finished && !self->eliminated)
    {
        Respawn(car, layerTime);
        LogMessage(kRespawnMessage);
    }
    // Ticks whether or not the racer is still in the race, so a period begun before the finish
    // runs out. Callers should pass the same layerTime on each call, as the timer was filled from
    // it.
    if (respawnLayerActive && TrackRespawn::TickLayerPeriod(car, respawnLayerTimer, layerTime, savedLayerName))
        respawnLayerActive = false;
}

void RaceLink::Respawn(Transform* car, float layerTime)
{
    Transform* nearest = Required(TrackRespawn::Nearest(waypoints, Required(car)->get_position()));
    const Vector3 point = TrackRespawn::ProjectionPoint(waypoints, nearest, car);
    // Has to come before PlaceAt, which moves the car away from the line's starting point.
    OrvaneEngine::Debug::DrawLine(car->get_position(), point, OrvaneEngine::Color(1, 1, 1, 1));
    PlaceAt(car, nearest, point, layerTime);
}

void RaceLink::RespawnAt(Transform* car, Transform* target, float layerTime)
{
    PlaceAt(car, Required(target), target->get_position(), layerTime);
}

void RaceLink::PlaceAt(Transform* car, Transform* facing, Vector3 point, float layerTime)
{
    TrackRespawn::Place(car, facing, point);
    respawnLayerTimer = layerTime;
    savedLayerName = TrackRespawn::BeginLayerPeriod(car);
    respawnLayerActive = true;
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::RaceLink, System::Object, FIELD(raceManager), FIELD(racer), FIELD(waypointRoot),
                    FIELD(waypoints), FIELD(raceStartLatched), FIELD(savedLayerName), FIELD(respawnLayerTimer),
                    FIELD(respawnLayerActive));
