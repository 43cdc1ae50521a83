#include "Scripts/Racing/Car/C2GamepadRaceController.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/Racing/Car/RaceDriving.h"
#include "Scripts/Racing/Car/TrackRespawn.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RacerRegister.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

void C2GamepadRaceController::Start()
{
    raceManager = RaceDriving::FindRaceManager();
    racer = GetComponent<RacerRegister>();
    waypointRoot = raceManager->waypointContainer;
    waypoints = TrackRespawn::Waypoints(waypointRoot);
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
    if (RaceDriving::Racing(raceManager, racer))
    {
        Required(Required(carSetup)->engineSettings)->automatic = true;
        if (!raceStartLatched)
        {
            Required(engine)->gear = 2;  // first forward gear
            raceStartLatched = true;
        }
        ReadShiftButtons();
        return;
    }
    steer = 0.0f;
    RaceDriving::HoldOutsideRace(*this, racer->finished);
}

void C2GamepadRaceController::CheckRespawn()
{
    if (OrvaneEngine::Input::GetButtonDown(respawnButton) && RaceDriving::InRace(racer))
    {
        Respawn();
        LogMessage(kRespawnMessage);
    }
    if (respawnLayerActive &&
        TrackRespawn::TickLayerPeriod(get_transform(), respawnLayerTimer, respawnLayerTime, savedLayerName))
        respawnLayerActive = false;
}

void C2GamepadRaceController::Respawn()
{
    OrvaneEngine::Transform* facing = nullptr;
    const OrvaneEngine::Vector3 point = RaceDriving::RespawnPoint(waypoints, get_transform(), facing);
    PlaceAt(facing, point);
}

void C2GamepadRaceController::RespawnAt(OrvaneEngine::Transform* target) { PlaceAt(Required(target), target->get_position()); }

void C2GamepadRaceController::PlaceAt(OrvaneEngine::Transform* facing, OrvaneEngine::Vector3 point)
{
    OrvaneEngine::Transform* car = get_transform();
    TrackRespawn::Place(car, facing, point);
    respawnLayerTimer = respawnLayerTime;
    savedLayerName = TrackRespawn::BeginLayerPeriod(car);
    respawnLayerActive = true;
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::C2GamepadRaceController, Racing::C2GamepadFreeDriveController, FIELD(respawnLayerTime),
                    FIELD(raceManager, System::NonSerializedAttribute), FIELD(racer, System::NonSerializedAttribute),
                    FIELD(waypointRoot, System::NonSerializedAttribute), FIELD(waypoints, System::NonSerializedAttribute),
                    FIELD(raceStartLatched, System::NonSerializedAttribute),
                    FIELD(savedLayerName, System::NonSerializedAttribute),
                    FIELD(respawnLayerTimer, System::NonSerializedAttribute),
                    FIELD(respawnLayerActive, System::NonSerializedAttribute), METHOD(Start), METHOD(Update),
                    METHOD(CheckRespawn), METHOD(Respawn), METHOD(RespawnAt));
