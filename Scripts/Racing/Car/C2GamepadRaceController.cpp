/*
 * Puts gamepad driving under the control of the race. Each update first lets the race state gate
 * the car, then reads the pad and runs the drive step. Finding the race, holding the car and
 * respawning it are left to a RaceLink, which gets this controller or its transform and layer time
 * passed in. Start has to link the race before the first update.
 */
#include "Scripts/Racing/Car/C2GamepadRaceController.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/Racing/Race/RacerRegister.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

void C2GamepadRaceController::Start()
{
    Required(race)->FindRace(*this);
    race->FindRoute();
    FindComponents();
}

void C2GamepadRaceController::Update()
{
    CopySettings();
    GateByRace();
    ReadGamepadPedals();
    ReadAxes();
    // The handbrake axis has the last word, before the start too.
    ReadHandbrake();
    ReadLightsButton();
    DriveStep();
}

void C2GamepadRaceController::GateByRace()
{
    RaceLink* link = Required(race);
    if (link->Racing())
    {
        // Called on every racing frame, not just the first.
        link->StartRacing(*this);
        ReadShiftButtons();
        return;
    }
    // Clears the ramped angle, since a cleared targetSteer would not last: ReadAxes runs later and
    // writes it again.
    steer = 0.0f;
    link->HoldOutsideRace(*this);
}

C2GamepadRaceController::C2GamepadRaceController() : race(NewConstructed<RaceLink>()) {}

void C2GamepadRaceController::CheckRespawn() { Required(race)->CheckRespawn(get_transform(), respawnButton, respawnLayerTime); }

void C2GamepadRaceController::Respawn() { Required(race)->Respawn(get_transform(), respawnLayerTime); }

void C2GamepadRaceController::RespawnAt(OrvaneEngine::Transform* target)
{
    Required(race)->RespawnAt(get_transform(), target, respawnLayerTime);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::C2GamepadRaceController, Racing::C2GamepadFreeDriveController, FIELD(respawnLayerTime),
                    FIELD(race, System::NonSerializedAttribute), METHOD(Start), METHOD(Update),
                    METHOD(CheckRespawn), METHOD(Respawn), METHOD(RespawnAt));
