#pragma once

#include "Scripts/Racing/Car/C2FreeDriveController.h"

namespace Racing {

// Free driving from a gamepad: the brake axis is read on its negative side,
// and with the automatic gearbox the pedals follow the gear (in reverse the
// throttle brakes and the brake axis drives). With a manual gearbox the
// pressed flags keep their last values; the analog driveAxis still moves the
// car. The two settings are copied into the base every frame.
class C2GamepadFreeDriveController : public C2FreeDriveController {
public:
    bool digitalInputsSetting = false;
    bool smoothSteeringSetting = false;

    void Update();

protected:
    // digitalInputs and smoothSteering from the two settings.
    void CopySettings();
    // The pressed flags from the throttle axis (> 0) and the brake axis (< 0) by gear.
    void ReadGamepadPedals();

private:
    ORVANE_SCRIPT_ACCESS;
};

}  // namespace Racing
