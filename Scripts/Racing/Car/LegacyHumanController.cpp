/*
 * Drives a race car from named axes and buttons. Each frame turns the inputs into the controller's
 * own steer, throttle, brake and handbrake values, lets the race state overrule them, and then
 * copies them to the engine, so an override has to land before that copy. Start must first have
 * found the race manager, the racer and the waypoints. A respawn moves the car and opens a timed
 * layer period, which CheckRespawn counts down frame by frame.
 */
#include "Scripts/Racing/Car/LegacyHumanController.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/Racing/Car/TrackRespawn.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/RacerRegister.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

namespace {

using OrvaneEngine::Input;

// Keeps the axis's sign and drops its size, so a half-pushed stick steers like a key: 0.3 gives 1
// and -0.3 gives -1.
float AxisSign(ScriptString* axis)
{
    const float value = Input::GetAxis(axis);
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

bool AxisHeld(ScriptString* axis) { return Input::GetAxis(axis) > 0.0f; }

constexpr float kLegacyHeldHandbrake = 1.0f;
constexpr float kLegacyCoastingHandbrake = 0.5f;

}  // namespace

LegacyHumanController::LegacyHumanController()
    : throttleAxis(ScriptString::NewUtf8(kThrottleAxis)),
      brakeAxis(ScriptString::NewUtf8(kBrakeAxis)),
      steerAxis(ScriptString::NewUtf8(kSteerAxis)),
      handbrakeAxis(ScriptString::NewUtf8(kHandbrakeAxis)),
      shiftUpButton(ScriptString::NewUtf8(kShiftUpButton)),
      shiftDownButton(ScriptString::NewUtf8(kShiftDownButton)),
      respawnButton(ScriptString::NewUtf8(kRespawnButton))
{
}

void LegacyHumanController::Start()
{
    OrvaneEngine::GameObject* host = OrvaneEngine::GameObject::Find(Text(RaceNames::RaceManagerObjectName));
    raceManager = Required(host)->GetComponent<RaceManager>();
    racer = GetComponent<RacerRegister>();
    // Nobody to read the keys of: the car's autopilot drives, and this
    // controller, switched off by the handover, leaves the car alone.
    if (!Input::get_personAtControls() && Alive(racer)) {
        racer->EngageAutopilot();
        // If the handover leaves the controller enabled, setup goes on as for a person; otherwise
        // it ends here, before StartCar and the route lookup.
        if (!get_enabled())
            return;
    }
    StartCar();
    waypointRoot = Required(raceManager)->waypointContainer;
    waypoints = TrackRespawn::Waypoints(waypointRoot);
}

void LegacyHumanController::Update()
{
    const float dt = OrvaneEngine::Time::get_deltaTime();
    SteerToward(AxisSign(steerAxis));
    ReadPedals(dt);
    handbrake = AxisHeld(handbrakeAxis) ? 1.0f : 0.0f;
    // Has to follow the input reading: outside racing it overwrites steer and handbrake, and after
    // the finish the throttle too. The brake stays as the pedals set it.
    GateByRace();
    CarEngine* drivetrain = Required(engine);
    // Scales only the engine's copy: with throttleScale 0.5 a full throttle sends 0.5, while the
    // throttle field keeps its 0 to 1 range.
    drivetrain->throttle = throttleScale * throttle;
    drivetrain->brake = brake;
    drivetrain->handbrake = handbrake;
    drivetrain->steering = steer;
    CheckRespawn();
    UpdateLights();
}

void LegacyHumanController::ReadPedals(float dt)
{
    // Gears count from reverse at 0 through neutral at 1 to first forward at 2. In automatic
    // reverse the pedals trade places, so the brake axis feeds the throttle. GateByRace runs later
    // in the frame, so this sees the gear and gearbox mode as they stood before it.
    const bool swapped = Required(Required(carSetup)->engineSettings)->automatic && Required(engine)->gear == 0;
    const bool throttleHeld = AxisHeld(throttleAxis);
    const bool brakeHeld = AxisHeld(brakeAxis);
    const bool throttlePressed = swapped ? brakeHeld : throttleHeld;
    const bool brakePressed = swapped ? throttleHeld : brakeHeld;
    if (Input::GetKey(OrvaneEngine::KeyCode::LeftShift) || throttlePressed)
        throttle = 1.0f;
    else
        throttle -= ReleaseStep(dt);
    // A press jumps to 1, but a release subtracts one step per frame, which can overshoot: 0.05
    // less a step of 0.2 ends at 0, not -0.15.
    throttle = std::clamp(throttle, 0.0f, 1.0f);
    brake = brakePressed ? std::clamp(brake + BrakeStep(dt), 0.0f, 1.0f) : 0.0f;
}

void LegacyHumanController::GateByRace()
{
    CarEngineSettings* gearbox = Required(Required(carSetup)->engineSettings);
    CarEngine* drivetrain = Required(engine);
    const bool finished = Required(racer)->finished;
    if (Required(raceManager)->racing && !finished)
    {
        gearbox->automatic = true;
        // Latched so that first gear is forced once; setting it on each racing frame would undo
        // the shifts below.
        if (!raceStartLatched)
        {
            drivetrain->gear = 2;  // first forward gear
            raceStartLatched = true;
        }
        if (Input::GetButtonDown(shiftUpButton))
            drivetrain->ShiftUp();
        if (Input::GetButtonDown(shiftDownButton))
            drivetrain->ShiftDown();
        return;
    }
    steer = 0.0f;
    drivetrain->gear = 1;
    if (finished)
    {
        throttle = 0.0f;
        handbrake = kLegacyCoastingHandbrake;
        gearbox->automatic = true;
    }
    else
    {
        gearbox->automatic = false;
        handbrake = kLegacyHeldHandbrake;
    }
}

void LegacyHumanController::CheckRespawn()
{
    RacerRegister* self = Required(racer);
    if (Input::GetButtonDown(respawnButton) && self->started && !self->finished && !self->eliminated)
    {
        Respawn();
        LogMessage(kRespawnMessage);
    }
    // Not tied to the race conditions above, so a period begun before the finish still runs out. A
    // respawn in this same call gets its first tick here.
    if (respawnLayerActive &&
        TrackRespawn::TickLayerPeriod(get_transform(), respawnLayerTimer, respawnLayerTime, savedLayerName))
        respawnLayerActive = false;
}

void LegacyHumanController::Respawn()
{
    OrvaneEngine::Transform* car = get_transform();
    OrvaneEngine::Transform* nearest = Required(TrackRespawn::Nearest(waypoints, car->get_position()));
    const OrvaneEngine::Vector3 point = TrackRespawn::ProjectionPoint(waypoints, nearest, car);
    // Drawn before PlaceAt, while the car still stands at its old position.
    OrvaneEngine::Debug::DrawLine(car->get_position(), point, OrvaneEngine::Color(1, 1, 1, 1));
    PlaceAt(nearest, point);
}

void LegacyHumanController::RespawnAt(OrvaneEngine::Transform* target)
{
    PlaceAt(Required(target), target->get_position());
}

// The direction comes from facing and the position from point. A respawn during a running period
// sets the timer back to the full respawnLayerTime.
void LegacyHumanController::PlaceAt(OrvaneEngine::Transform* facing, OrvaneEngine::Vector3 point)
{
    OrvaneEngine::Transform* car = get_transform();
    TrackRespawn::Place(car, facing, point);
    respawnLayerTimer = respawnLayerTime;
    savedLayerName = TrackRespawn::BeginLayerPeriod(car);
    respawnLayerActive = true;
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::LegacyHumanController, Racing::LegacyCarController, FIELD(throttleScale),
                    FIELD(throttleAxis), FIELD(brakeAxis), FIELD(steerAxis), FIELD(handbrakeAxis),
                    FIELD(shiftUpButton), FIELD(shiftDownButton), FIELD(respawnButton), FIELD(respawnLayerTime),
                    FIELD(raceManager, System::NonSerializedAttribute), FIELD(racer, System::NonSerializedAttribute),
                    FIELD(waypointRoot, System::NonSerializedAttribute), FIELD(waypoints, System::NonSerializedAttribute),
                    FIELD(raceStartLatched, System::NonSerializedAttribute),
                    FIELD(savedLayerName, System::NonSerializedAttribute),
                    FIELD(respawnLayerTimer, System::NonSerializedAttribute),
                    FIELD(respawnLayerActive, System::NonSerializedAttribute), METHOD(Start), METHOD(Update),
                    METHOD(CheckRespawn), METHOD(Respawn), METHOD(RespawnAt));
