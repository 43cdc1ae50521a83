/*
 * Puts keyboard driving under the control of the race, or hands the car to its autopilot when
 * nobody is at the controls. Each update reads the keys, lets the race state overrule them, runs
 * the drive step and then checks for a respawn.
 */
#include "Scripts/Racing/Car/C2HumanRaceController.h"

#include <cmath>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/Racing/Race/RacerRegister.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

void C2HumanRaceController::Start()
{
    RaceLink* link = Required(race);
    // Must come before the autopilot check, which needs the racer found here.
    link->FindRace(*this);
    // Nobody to read the keys of: the car's autopilot drives, and this
    // controller, switched off by the handover, leaves the car alone.
    if (!OrvaneEngine::Input::get_personAtControls() && Alive(link->racer))
    {
        link->racer->EngageAutopilot();
        // If the handover leaves this controller enabled, the set-up goes on as it would for a
        // person.
        if (!get_enabled())
            return;
    }
    link->FindRoute();
    FindComponents();
}

void C2HumanRaceController::Update()
{
    ReadPedals();
    ReadAxes();
    GateByRace();
    ReadLightsButton();
    DriveStep();
    CheckRespawn();
}

void C2HumanRaceController::GateByRace()
{
    RaceLink* link = Required(race);
    if (link->Racing())
    {
        link->StartRacing(*this);
        ReadShiftButtons();
        // Read only while racing, so outside the race the key cannot change the handbrake.
        ReadHandbrake();
        LogSpeed();
        return;
    }
    // Holds for this frame because ReadAxes has already run; with smoothSteering on, the wheels
    // ease back to centre instead of jumping.
    targetSteer = 0.0f;
    link->HoldOutsideRace(*this);
}

void C2HumanRaceController::LogSpeed()
{
    racingTime += OrvaneEngine::Time::get_deltaTime();
    // Logs at most once per whole second of racing: after second 2 the next line waits for 3.0.
    if (racingTime < static_cast<float>(loggedSeconds + 1))
        return;
    // Takes the time reached, not the next second, so a long frame from 3.9 to 6.1 logs once and
    // the next line comes at 7.
    loggedSeconds = static_cast<int32_t>(racingTime);
    // Whole km/h, halves to the even neighbour (the default rounding mode).
    const long kmh = std::lrint(Required(engine)->speedKmh);
    LogMessage(kSpeedLogPrefix + std::to_string(kmh) + " km/h");
}

C2HumanRaceController::C2HumanRaceController() : race(NewConstructed<RaceLink>()) {}

void C2HumanRaceController::CheckRespawn() { Required(race)->CheckRespawn(get_transform(), respawnButton, respawnLayerTime); }

void C2HumanRaceController::Respawn() { Required(race)->Respawn(get_transform(), respawnLayerTime); }

void C2HumanRaceController::RespawnAt(OrvaneEngine::Transform* target)
{
    Required(race)->RespawnAt(get_transform(), target, respawnLayerTime);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::C2HumanRaceController, Racing::C2FreeDriveController, FIELD(respawnLayerTime),
                    FIELD(race, System::NonSerializedAttribute), METHOD(Start), METHOD(Update),
                    METHOD(CheckRespawn), METHOD(Respawn), METHOD(RespawnAt));
