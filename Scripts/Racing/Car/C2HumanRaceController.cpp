#include "Scripts/Racing/Car/C2HumanRaceController.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/Racing/Car/RaceDriving.h"
#include "Scripts/Racing/Car/TrackRespawn.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RacerRegister.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

void C2HumanRaceController::Start()
{
    raceManager = RaceDriving::FindRaceManager();
    racer = GetComponent<RacerRegister>();
    // Nobody to read the keys of: the car's autopilot drives, and this
    // controller, switched off by the handover, leaves the car alone.
    if (!OrvaneEngine::Input::get_personAtControls() && Alive(racer))
    {
        racer->EngageAutopilot();
        if (!get_enabled())
            return;
    }
    waypointRoot = raceManager->waypointContainer;
    waypoints = TrackRespawn::Waypoints(waypointRoot);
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
    if (RaceDriving::Racing(raceManager, racer))
    {
        Required(Required(carSetup)->engineSettings)->automatic = true;
        if (!raceStartLatched)
        {
            Required(engine)->gear = 2;  // first forward gear
            raceStartLatched = true;
        }
        ReadShiftButtons();
        ReadHandbrake();
        return;
    }
    targetSteer = 0.0f;
    RaceDriving::HoldOutsideRace(*this, racer->finished);
}

void C2HumanRaceController::CheckRespawn()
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

void C2HumanRaceController::Respawn()
{
    OrvaneEngine::Transform* facing = nullptr;
    const OrvaneEngine::Vector3 point = RaceDriving::RespawnPoint(waypoints, get_transform(), facing);
    PlaceAt(facing, point);
}

void C2HumanRaceController::RespawnAt(OrvaneEngine::Transform* target) { PlaceAt(Required(target), target->get_position()); }

void C2HumanRaceController::PlaceAt(OrvaneEngine::Transform* facing, OrvaneEngine::Vector3 point)
{
    OrvaneEngine::Transform* car = get_transform();
    TrackRespawn::Place(car, facing, point);
    respawnLayerTimer = respawnLayerTime;
    savedLayerName = TrackRespawn::BeginLayerPeriod(car);
    respawnLayerActive = true;
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::C2HumanRaceController, Racing::C2FreeDriveController, FIELD(respawnLayerTime),
                    FIELD(raceManager, System::NonSerializedAttribute), FIELD(racer, System::NonSerializedAttribute),
                    FIELD(waypointRoot, System::NonSerializedAttribute), FIELD(waypoints, System::NonSerializedAttribute),
                    FIELD(raceStartLatched, System::NonSerializedAttribute),
                    FIELD(savedLayerName, System::NonSerializedAttribute),
                    FIELD(respawnLayerTimer, System::NonSerializedAttribute),
                    FIELD(respawnLayerActive, System::NonSerializedAttribute), METHOD(Start), METHOD(Update),
                    METHOD(CheckRespawn), METHOD(Respawn), METHOD(RespawnAt));
