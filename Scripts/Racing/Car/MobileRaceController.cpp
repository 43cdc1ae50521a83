/*
 * Feeds a race car from two input sources at once, the axes and the race screen's touch input, and
 * keeps it within the race's rules. Each frame sets the gear and handbrake for the race state,
 * then writes the pedal flags and the steering target, and hands over to the base update. The
 * reading steps leave throttle, handbrake and steer alone, so they do not undo what the race gate
 * wrote. Respawns start a layer period that is ticked until it reports its end.
 */
#include "Scripts/Racing/Car/MobileRaceController.h"

#include <algorithm>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/FrontEnd/TouchTiltInput.h"
#include "Scripts/Racing/Car/TrackRespawn.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/RacerRegister.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

namespace {

float Sign(float value) { return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f); }

bool AxisPressed(ScriptString* axis) { return OrvaneEngine::Input::GetAxis(axis) > 0.0f; }

// The race screen's driving input; none (a scene without the race screen)
// steers nothing and holds no button.
FrontEnd::TouchTiltInput* TiltInput()
{
    FrontEnd::TouchTiltInput* input = FrontEnd::TouchTiltInput::get_Instance();
    return Exists(input) ? input : nullptr;
}

}  // namespace

MobileRaceController::MobileRaceController()
    : throttleAxis(ScriptString::NewUtf8(kThrottleAxis)),
      brakeAxis(ScriptString::NewUtf8(kBrakeAxis)),
      steerAxis(ScriptString::NewUtf8(kSteerAxis))
{
}

void MobileRaceController::Start()
{
    smoothSteering = true;
    steerSpeed = kSteerSpeed;
    OrvaneEngine::GameObject* host = OrvaneEngine::GameObject::Find(Text(RaceNames::RaceManagerObjectName));
    raceManager = Exists(host) ? host->GetComponent<RaceManager>() : nullptr;
    if (Exists(raceManager))
    {
        racer = GetComponent<RacerRegister>();
        waypointRoot = raceManager->waypointContainer;
        waypoints = TrackRespawn::Waypoints(waypointRoot);
        // Comes before the handover, so the car's parts are looked up even when the autopilot is
        // to drive.
        FindComponents();
        // Nobody to read the keys and touches of: the car's autopilot drives,
        // and this controller, switched off by the handover, leaves it alone.
        if (!OrvaneEngine::Input::get_personAtControls() && Exists(racer))
            racer->EngageAutopilot();
    }
    OrvaneEngine::Input::set_multiTouchEnabled(true);
}

void MobileRaceController::Update()
{
    // Runs first so that ReadPedals sees the gear chosen for this frame, not the one left from the
    // last.
    GateByRace();
    ReadPedals();
    ReadSteering();
    if (respawnLayerActive)
        TickLayerPeriod();
    // Runs last so that the base update starts with this frame's pedal flags and steering target
    // already written.
    C2CarController::Update();
}

void MobileRaceController::GateByRace()
{
    CarEngineSettings* gearbox = Required(Required(carSetup)->engineSettings);
    CarEngine* drivetrain = Required(engine);
    const bool finished = Required(racer)->finished;
    if (Required(raceManager)->racing && !finished)
    {
        gearbox->automatic = useAutomaticGearbox;
        // Waiting for the start set the handbrake to 1, so the first racing frame releases it as
        // it picks the gear. The latch keeps later frames from forcing either value again.
        if (!raceStartLatched)
        {
            handbrake = 0.0f;
            drivetrain->gear = 2;  // first forward gear
            raceStartLatched = true;
        }
    }
    else if (finished)
    {
        steer = 0.0f;
        throttle = 0.0f;
        handbrake = kCoastingHandbrake;
        gearbox->automatic = useAutomaticGearbox;
        drivetrain->gear = 1;
    }
    else
    {
        // Reached whenever racing is off and the racer has not finished, so clearing the racing
        // flag mid-race holds the car here too.
        steer = 0.0f;
        gearbox->automatic = false;
        drivetrain->gear = 1;
        handbrake = kHeldHandbrake;
    }
}

void MobileRaceController::ReadPedals()
{
    FrontEnd::TouchTiltInput* tilt = TiltInput();
    const bool throttleHeld = AxisPressed(throttleAxis) || (tilt != nullptr && tilt->throttle);
    const bool brakeHeld = AxisPressed(brakeAxis) || (tilt != nullptr && tilt->brake);
    // Reverse is gear 0 and neutral is 1. The swap depends on the gear alone, not on the gearbox
    // mode: in reverse, holding the brake sets throttlePressed.
    const bool reverse = Required(engine)->gear <= 0;
    throttlePressed = reverse ? brakeHeld : throttleHeld;
    brakePressed = reverse ? throttleHeld : brakeHeld;
}

void MobileRaceController::ReadSteering()
{
    FrontEnd::TouchTiltInput* tilt = TiltInput();
    keySteer = Sign(OrvaneEngine::Input::GetAxis(steerAxis));
    // Keys and tilt add up before the clamp: key 1 with tilt -0.4 gives 0.6, while key 1 with tilt
    // 0.5 gives 1.5 and is cut to 1.
    combinedSteer = std::clamp(keySteer + (tilt != nullptr ? tilt->steer : 0.0f), -1.0f, 1.0f);
    const float blend = std::clamp(steerInputBlend, 0.0f, 1.0f);
    // Closes a fixed share of the gap per frame, whatever the frame time. With a blend of 0.25 and
    // an input of 1, the target goes from 0 to 0.25, then 0.4375; a blend of 0 never moves it.
    targetSteer += (combinedSteer - targetSteer) * blend;
}

void MobileRaceController::Respawn()
{
    // The waypoint itself is the destination, so the car lands on its position, not on a point
    // projected between waypoints.
    OrvaneEngine::Transform* nearest = TrackRespawn::Nearest(waypoints, get_transform()->get_position());
    PlaceAt(Required(nearest));
}

void MobileRaceController::RespawnAt(OrvaneEngine::Transform* target) { PlaceAt(Required(target)); }

// Reads no button: a call while the racer is in the race is itself the request, so calling this
// every frame would respawn the car every frame.
void MobileRaceController::CheckRespawn()
{
    RacerRegister* self = Required(racer);
    if (self->started && !self->finished && !self->eliminated)
    {
        Respawn();
        LogMessage(kRespawnMessage);
    }
    if (respawnLayerActive)
        TickLayerPeriod();
}

void MobileRaceController::PlaceAt(OrvaneEngine::Transform* target)
{
    OrvaneEngine::Transform* car = get_transform();
    TrackRespawn::Place(car, target, target->get_position());
    respawnLayerTimer = respawnLayerTime;
    savedLayerName = TrackRespawn::BeginLayerPeriod(car);
    respawnLayerActive = true;
}

void MobileRaceController::TickLayerPeriod()
{
    if (TrackRespawn::TickLayerPeriod(get_transform(), respawnLayerTimer, respawnLayerTime, savedLayerName))
        respawnLayerActive = false;
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::MobileRaceController, Racing::C2CarController, FIELD(steerInputBlend),
                    FIELD(useAutomaticGearbox), FIELD(throttleAxis), FIELD(brakeAxis), FIELD(steerAxis),
                    FIELD(respawnLayerTime), FIELD(raceManager, System::NonSerializedAttribute),
                    FIELD(racer, System::NonSerializedAttribute), FIELD(waypointRoot, System::NonSerializedAttribute),
                    FIELD(waypoints, System::NonSerializedAttribute), FIELD(keySteer, System::NonSerializedAttribute),
                    FIELD(combinedSteer, System::NonSerializedAttribute),
                    FIELD(raceStartLatched, System::NonSerializedAttribute),
                    FIELD(savedLayerName, System::NonSerializedAttribute),
                    FIELD(respawnLayerTimer, System::NonSerializedAttribute),
                    FIELD(respawnLayerActive, System::NonSerializedAttribute), METHOD(Start), METHOD(Update),
                    METHOD(Respawn), METHOD(CheckRespawn), METHOD(RespawnAt));
