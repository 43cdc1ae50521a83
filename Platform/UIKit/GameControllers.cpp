/*
 * Polls the connected controllers into joystick readings and carries pause presses over to them.
 * LoadGameControllerFramework must run first: while no controller class is held, the pause handler
 * and the poll return without doing anything. The poll installs the handler, the handler flips a
 * flag under the controller's index, and the next poll reports that flag and clears it.
 */
#include "Platform/UIKit/GameControllers.h"

#include <algorithm>
#include <array>

#include "Platform/GameController/GameController.h"

namespace {

constexpr size_t kPauseFlagCount = 4;

bool s_FrameworkLoaded = false;
gc::ControllerClass* s_ControllerClass = nullptr;
// Indexed by place in the class's list, not by controller, so a flag stays with its place if the
// list changes.
std::array<bool, kPauseFlagCount> s_PauseFlags{};

int IndexOf(const gc::Controller& controller)
{
    // Compares addresses, so the argument must be the very object the class lists; -1 when it is
    // not there. The class pointer must be non-null, which OnControllerPaused checks beforehand.
    const std::vector<gc::Controller*> controllers = s_ControllerClass->Controllers();
    const auto found = std::find(controllers.begin(), controllers.end(), &controller);
    return found == controllers.end() ? -1 : static_cast<int>(found - controllers.begin());
}

void ReadPadButtons(const gc::Gamepad& pad, ControllerReading& reading)
{
    reading.buttons.insert(reading.buttons.end(), {
        {4, pad.dpad.up.pressed},
        {5, pad.dpad.right.pressed},
        {6, pad.dpad.down.pressed},
        {7, pad.dpad.left.pressed},
        {14, pad.buttonA.pressed},
        {13, pad.buttonB.pressed},
        {12, pad.buttonY.pressed},
        {15, pad.buttonX.pressed},
        {8, pad.leftShoulder.pressed},
        {9, pad.rightShoulder.pressed},
    });
}

ControllerReading ReadController(gc::Controller& controller, size_t index)
{
    ControllerReading reading;
    reading.joystick = static_cast<int>(index) + 1;
    if (const gc::ExtendedGamepad* pad = controller.GetExtendedGamepad()) {
        // Vertical values change sign: a stick y of 0.5 is reported as -0.5.
        reading.axes = {{0, pad->leftThumbstick.xAxis.value},
                        {1, -pad->leftThumbstick.yAxis.value},
                        {2, pad->rightThumbstick.xAxis.value},
                        {3, -pad->rightThumbstick.yAxis.value}};
        ReadPadButtons(*pad, reading);
        reading.buttons.push_back({10, pad->leftTrigger.pressed});
        reading.buttons.push_back({11, pad->rightTrigger.pressed});
    } else if (const gc::Gamepad* pad = controller.GetGamepad()) {
        reading.axes = {{0, pad->dpad.xAxis.value}, {1, -pad->dpad.yAxis.value}};
        ReadPadButtons(*pad, reading);
    }
    // Without either profile the reading has no axes and just this button. At index 4 and above
    // there is no flag to read, so it stays released.
    bool paused = false;
    if (index < kPauseFlagCount) {
        paused = s_PauseFlags[index];
        s_PauseFlags[index] = false;
    }
    reading.buttons.push_back({0, paused});
    return reading;
}

}  // namespace

void LoadGameControllerFramework()
{
    if (s_FrameworkLoaded)
        return;
    s_FrameworkLoaded = true;
    s_ControllerClass = gc::FindControllerClass();
}

void OnControllerPaused(gc::Controller& controller)
{
    if (s_ControllerClass == nullptr)
        return;
    const int index = IndexOf(controller);
    // A toggle, so two calls between polls leave the flag as it was.
    if (index >= 0 && index < static_cast<int>(kPauseFlagCount))
        s_PauseFlags[static_cast<size_t>(index)] = !s_PauseFlags[static_cast<size_t>(index)];
}

std::vector<ControllerReading> ReadGameControllers()
{
    std::vector<ControllerReading> readings;
    if (s_ControllerClass == nullptr)
        return readings;
    const std::vector<gc::Controller*> controllers = s_ControllerClass->Controllers();
    for (size_t i = 0; i < controllers.size(); ++i) {
        gc::Controller& controller = *controllers[i];
        if (!controller.HasPauseHandler())
            controller.SetPauseHandler(&OnControllerPaused);
        readings.push_back(ReadController(controller, i));
    }
    return readings;
}
