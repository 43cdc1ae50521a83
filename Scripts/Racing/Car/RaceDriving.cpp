/*
 * Stateless race helpers that work only on the manager, racer, car and waypoints passed in. Two of
 * them answer whether the car may race or respawn, one forces the car's controls while it may not
 * race, and one works out a respawn position without moving the car, which is left to the caller.
 */
#include "Scripts/Racing/Car/RaceDriving.h"

#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/GameObject.h"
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

RaceManager* RaceDriving::FindRaceManager()
{
    OrvaneEngine::GameObject* host = OrvaneEngine::GameObject::Find(Text(RaceNames::RaceManagerObjectName));
    return Required(Required(host)->GetComponent<RaceManager>());
}

bool RaceDriving::Racing(RaceManager* manager, RacerRegister* racer)
{
    // The racer is looked at only once racing is set, so a null racer raises no error here before
    // then.
    return Required(manager)->racing && !Required(racer)->finished;
}

// Differs from Racing for a knocked-out racer: with the race running and the racer unfinished,
// Racing is true but this is false.
bool RaceDriving::InRace(RacerRegister* racer)
{
    return Required(racer)->started && !racer->finished && !racer->eliminated;
}

void RaceDriving::HoldOutsideRace(C2CarController& car, bool finished)
{
    CarEngineSettings* gearbox = Required(Required(car.carSetup)->engineSettings);
    CarEngine* drivetrain = Required(car.engine);
    // The gear goes straight to the engine, while throttle and handbrake go into the car's own
    // fields. Steering and brake are left alone.
    drivetrain->gear = 1;  // neutral
    if (finished)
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

Vector3 RaceDriving::RespawnPoint(Array<Transform*>* waypoints, Transform* car, Transform*& facing)
{
    facing = Required(TrackRespawn::Nearest(waypoints, Required(car)->get_position()));
    const Vector3 point = TrackRespawn::ProjectionPoint(waypoints, facing, car);
    OrvaneEngine::Debug::DrawLine(car->get_position(), point, OrvaneEngine::Color(1, 1, 1, 1));
    return point;
}

}  // namespace Racing
