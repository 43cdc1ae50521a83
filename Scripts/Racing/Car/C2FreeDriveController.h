#pragma once

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/Racing/Car/C2CarController.h"

namespace Racing {

// Free driving from the input manager's named axes and buttons: throttle and
// brake pressed while their axes are above 0 (swapped in reverse with the
// automatic gearbox), the throttle axis also as the analog drive axis, the
// steering axis as the steering target, gear changes and the lights on the
// frame their buttons go down, the handbrake while its axis is above 0.
//
// The race and gamepad controllers derive from it and reuse its steps.
class C2FreeDriveController : public C2CarController {
public:
    C2FreeDriveController();

    // ---- Input names ----
    ScriptString* throttleAxis = nullptr;
    ScriptString* brakeAxis = nullptr;
    ScriptString* steerAxis = nullptr;
    ScriptString* handbrakeAxis = nullptr;
    ScriptString* shiftUpButton = nullptr;
    ScriptString* shiftDownButton = nullptr;
    ScriptString* lightsButton = nullptr;
    // Read by the race variants only.
    ScriptString* respawnButton = nullptr;

    static constexpr const char* kThrottleAxis = "Throttle";
    static constexpr const char* kBrakeAxis = "Brake";
    static constexpr const char* kSteerAxis = "Horizontal";
    static constexpr const char* kHandbrakeAxis = "Handbrake";
    static constexpr const char* kShiftUpButton = "ShiftUp";
    static constexpr const char* kShiftDownButton = "ShiftDown";
    static constexpr const char* kLightsButton = "Lights";
    static constexpr const char* kRespawnButton = "Respawn";

    void Start();
    void Update();

protected:
    // Pressed pedals from the two axes, swapped in reverse with the automatic gearbox.
    void ReadPedals();
    // driveAxis from the throttle axis, targetSteer from the steering axis.
    void ReadAxes();
    // The engine's ShiftUp or ShiftDown on the frame a shift button goes down.
    void ReadShiftButtons();
    // 1 while the handbrake axis is above 0, else 0.
    void ReadHandbrake();
    // Flips headlightsOn on the frame the lights button goes down.
    void ReadLightsButton();

private:
    ORVANE_SCRIPT_ACCESS;
};

}  // namespace Racing
