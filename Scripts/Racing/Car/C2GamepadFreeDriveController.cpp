/*
 * Swaps the free-drive controller's pedal reading for a gamepad's and keeps its other readers. The
 * settings are copied first, because DriveStep at the end picks its pedal and steering modes by
 * them.
 */
#include "Scripts/Racing/Car/C2GamepadFreeDriveController.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

using OrvaneEngine::Input;

void C2GamepadFreeDriveController::Update()
{
    CopySettings();
    if (Required(Required(carSetup)->engineSettings)->automatic)
        ReadGamepadPedals();
    ReadAxes();
    ReadShiftButtons();
    ReadHandbrake();
    ReadLightsButton();
    DriveStep();
}

// Overwrites the base's flags, which start as true, so a change made directly to them lasts only
// until the next update.
void C2GamepadFreeDriveController::CopySettings()
{
    digitalInputs = digitalInputsSetting;
    smoothSteering = smoothSteeringSetting;
}

void C2GamepadFreeDriveController::ReadGamepadPedals()
{
    const bool throttleHeld = Input::GetAxis(throttleAxis) > 0.0f;
    // One trigger axis: the brake is its negative side.
    const bool brakeHeld = Input::GetAxis(brakeAxis) < 0.0f;
    // The throttle axis wins in both branches: brakeHeld counts only without it, so the two flags
    // are never set together.
    if (Required(engine)->gear >= 1)
    {
        throttlePressed = throttleHeld;
        brakePressed = !throttleHeld && brakeHeld;
    }
    else
    {
        throttlePressed = !throttleHeld && brakeHeld;
        brakePressed = throttleHeld;
    }
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::C2GamepadFreeDriveController, Racing::C2FreeDriveController, FIELD(digitalInputsSetting),
                    FIELD(smoothSteeringSetting), METHOD(Update));
