/*
 * Turns the input manager's axes and buttons into the base controller's commands, one small reader
 * per kind of input. The frame update calls the readers first and DriveStep last, so an input acts
 * on the car in the frame it is read. Gear changes are the exception to the command fields: they
 * go straight to the engine.
 */
#include "Scripts/Racing/Car/C2FreeDriveController.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

using OrvaneEngine::Input;

// The constants are only starting values. The readers use the fields, so a name changed there
// counts from the next read.
C2FreeDriveController::C2FreeDriveController()
    : throttleAxis(ScriptString::NewUtf8(kThrottleAxis)),
      brakeAxis(ScriptString::NewUtf8(kBrakeAxis)),
      steerAxis(ScriptString::NewUtf8(kSteerAxis)),
      handbrakeAxis(ScriptString::NewUtf8(kHandbrakeAxis)),
      shiftUpButton(ScriptString::NewUtf8(kShiftUpButton)),
      shiftDownButton(ScriptString::NewUtf8(kShiftDownButton)),
      lightsButton(ScriptString::NewUtf8(kLightsButton)),
      respawnButton(ScriptString::NewUtf8(kRespawnButton))
{
}

void C2FreeDriveController::Start() { FindComponents(); }

void C2FreeDriveController::Update()
{
    ReadPedals();
    ReadAxes();
    ReadShiftButtons();
    ReadHandbrake();
    ReadLightsButton();
    DriveStep();
}

void C2FreeDriveController::ReadPedals()
{
    const bool throttleHeld = Input::GetAxis(throttleAxis) > 0.0f;
    const bool brakeHeld = Input::GetAxis(brakeAxis) > 0.0f;
    // Only the automatic gearbox drives backwards on the brake; a manual
    // one in reverse keeps the throttle on the throttle key.
    const bool swapped = Required(Required(carSetup)->engineSettings)->automatic && Required(engine)->gear == 0;
    // In automatic reverse, holding the brake key alone sets throttlePressed and the car backs up,
    // while the throttle key brakes.
    throttlePressed = swapped ? brakeHeld : throttleHeld;
    brakePressed = swapped ? throttleHeld : brakeHeld;
}

void C2FreeDriveController::ReadAxes()
{
    // RampPedals uses this only while digitalInputs is false; it is not swapped in reverse as the
    // pressed flags are.
    driveAxis = Input::GetAxis(throttleAxis);
    targetSteer = Input::GetAxis(steerAxis);
}

void C2FreeDriveController::ReadShiftButtons()
{
    if (Input::GetButtonDown(shiftUpButton))
        Required(engine)->ShiftUp();
    if (Input::GetButtonDown(shiftDownButton))
        Required(engine)->ShiftDown();
}

// All or nothing: an axis at 0.1 gives the full 1.
void C2FreeDriveController::ReadHandbrake() { handbrake = Input::GetAxis(handbrakeAxis) > 0.0f ? 1.0f : 0.0f; }

void C2FreeDriveController::ReadLightsButton()
{
    // Only records the wish; UpdateLights, run by DriveStep, does the switching.
    if (Input::GetButtonDown(lightsButton))
        headlightsOn = !headlightsOn;
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::C2FreeDriveController, Racing::C2CarController, FIELD(throttleAxis), FIELD(brakeAxis),
                    FIELD(steerAxis), FIELD(handbrakeAxis), FIELD(shiftUpButton), FIELD(shiftDownButton),
                    FIELD(lightsButton), FIELD(respawnButton), METHOD(Start), METHOD(Update));
