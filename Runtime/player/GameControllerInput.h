#pragma once

// The game controllers' axes and buttons in the input manager. Main thread.

// Frame start, after the touch snapshot: every connected controller's
// reading (Platform/UIKit/GameControllers.h) goes to the input manager;
// nothing while no input manager is loaded.
void PollGameControllers();

// A key's state (the input manager is loaded).
void SetJoystickButton(int keyCode, bool pressed);
// The keys named "joystick <joystick> button <button>" and
// "joystick button <button>", each when the name is a key name.
void SetJoystickButtonByName(int joystick, int button, bool pressed);
