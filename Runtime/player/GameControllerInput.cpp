/*
 * Copies the connected controllers' axes and buttons into the input manager once per poll. Buttons
 * have no direct path: each is turned into key names, the names into key codes, and the codes set
 * as ordinary keys.
 */
#include "Runtime/player/GameControllerInput.h"

#include <string>

#include "Platform/UIKit/GameControllers.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/PlayerBridges.h"

void PollGameControllers()
{
    if (ManagerObjectFromSlot(kInputManagerSlot) == nullptr)
        return;
    for (const ControllerReading& reading : ReadGameControllers()) {
        for (const ControllerReading::Axis& axis : reading.axes)
            PlayerApi::SetJoystickAxis(reading.joystick, axis.axis, axis.value);
        for (const ControllerReading::Button& button : reading.buttons)
            SetJoystickButtonByName(reading.joystick, button.button, button.pressed);
    }
}

void SetJoystickButton(int keyCode, bool pressed) { PlayerApi::SetKeyState(keyCode, pressed); }

// Button 0 of joystick 1 sets both "joystick 1 button 0" and "joystick button 0", so a query can
// name one controller or leave it open. A name without a key code yields 0 and is skipped, without
// affecting the other.
void SetJoystickButtonByName(int joystick, int button, bool pressed)
{
    const std::string names[] = {
        "joystick " + std::to_string(joystick) + " button " + std::to_string(button),
        "joystick button " + std::to_string(button),
    };
    for (const std::string& name : names)
        if (const int code = PlayerApi::KeyCodeFromName(name.c_str()); code != 0)
            SetJoystickButton(code, pressed);
}
