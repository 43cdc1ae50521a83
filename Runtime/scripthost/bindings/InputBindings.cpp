// The script-callable functions behind the script-side Input: the frame's key
// and mouse-button states, axes and buttons of the input manager, the mouse
// emulated from touches, the frame's touch snapshot, the accelerometer and
// text composition.
#include <cstdint>
#include <string>

#include "Platform/UIKit/TouchSnapshot.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/player/DeviceMotionReadings.h"
#include "Runtime/player/HostInput.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/KeyNames.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"

namespace {

// Short access to the one input manager, looked up anew on each call. Touches, the accelerometer
// and the multi-touch switch do not go through it.
InputManager& Input() { return InputManagerInstance(); }

// Key code 0 is no key; codes outside 0..569 are not key codes at all.
bool IsKeyQueryable(int32_t code)
{
    // Tested before validity, so that code 0 simply reads as not pressed and never raises.
    if (code == 0)
        return false;
    // The exception leaves the function, so true is returned for valid codes only.
    if (!IsValidKeyCode(code))
        ScriptApi::RaiseOrvaneException("Invalid KeyCode enum.");
    return true;
}

// Passes the length along, so the text is not cut at a zero character inside it.
ScriptString* ToScriptString(const CoreString& text)
{
    return ScriptApi::NewStringUtf8Len(text.data(), static_cast<int>(text.size()));
}

// ---- Keys ----

int32_t Input_GetKeyInt(int32_t code) { return IsKeyQueryable(code) && Input().GetKey(code) ? 1 : 0; }
// The check runs first and stops the expression when it is false, so the manager is never asked
// about code 0. The condition covers both parts, since && binds tighter than the choice between 1
// and 0.
int32_t Input_GetKeyDownInt(int32_t code) { return IsKeyQueryable(code) && Input().GetKeyDown(code) ? 1 : 0; }
int32_t Input_GetKeyUpInt(int32_t code) { return IsKeyQueryable(code) && Input().GetKeyUp(code) ? 1 : 0; }

int32_t Input_GetKeyDownString(ScriptString* name)
{
    const std::string keyName = ScriptStringToUtf8(name);
    const int32_t code = KeyNameToCode(keyName);
    // Code 0 is the lookup's answer for a name it does not know. Here that raises, whereas the
    // integer versions above take 0 as a key that is not pressed: a misspelled name is reported
    // instead of staying silent.
    if (code == 0)
        ScriptApi::RaiseOrvaneException("Input Key named: %s is unknown", keyName.c_str());
    return Input().GetKeyDown(code) ? 1 : 0;
}

// ---- Axes and virtual buttons ----

float Input_GetAxis(ScriptString* name) { return Input().GetAxis(ScriptStringToUtf8(name)); }
// As with the other axis and button queries, the name is converted to UTF-8 on every call and
// looked up by the manager.
float Input_GetAxisRaw(ScriptString* name) { return Input().GetAxisRaw(ScriptStringToUtf8(name)); }
int32_t Input_GetButtonDown(ScriptString* name) { return Input().GetButtonDown(ScriptStringToUtf8(name)) ? 1 : 0; }
int32_t Input_GetButtonUp(ScriptString* name) { return Input().GetButtonUp(ScriptStringToUtf8(name)) ? 1 : 0; }

int32_t Input_get_personAtControls() { return Input().IsPersonAtControls() ? 1 : 0; }

// ---- Mouse (emulated from touches) ----
// A button outside 0..6 has no key code and reads as not pressed.

int32_t Input_GetMouseButton(int32_t button) { return Input().GetKey(MouseButtonKeyCode(button)) ? 1 : 0; }
// The button number is turned into a key code and then asked about like a key. IsKeyQueryable is
// left out, so a number without a key code gives 0 rather than an exception.
int32_t Input_GetMouseButtonDown(int32_t button) { return Input().GetKeyDown(MouseButtonKeyCode(button)) ? 1 : 0; }
int32_t Input_GetMouseButtonUp(int32_t button) { return Input().GetKeyUp(MouseButtonKeyCode(button)) ? 1 : 0; }

void Input_INTERNAL_get_mousePosition(Vector3f* value)
{
    // The script side takes a three-component vector, so z is filled with 0: a position of (120,
    // 45) arrives as (120, 45, 0).
    const Vector2f& position = Input().GetMousePosition();
    *value = Vector3f(position.x, position.y, 0.0f);
}

void Input_INTERNAL_get_mouseScrollDelta(Vector3f* value)
{
    // Scrolling is two-dimensional as well and is widened in the same way, with z at 0.
    const Vector2f& delta = Input().GetScrollDelta();
    *value = Vector3f(delta.x, delta.y, 0.0f);
}

// ---- Text, sensors and touches ----

ScriptString* Input_get_inputString() { return ToScriptString(Input().GetInputString()); }

void Input_INTERNAL_get_acceleration(Vector3f* value) { *value = GetDeviceMotionReadings().GetLastAcceleration(); }

// The whole record is handed over, phase included.
TouchRecord Input_GetTouch(int32_t index)
{
    // Cleared first, then filled by the snapshot. When the snapshot refuses the index the function
    // raises, so a blank record never reaches the script as if it were a touch.
    TouchRecord touch{};
    if (!GetTouchSnapshot().GetFrameTouch(index, touch))
        ScriptApi::RaiseOrvaneException("Index out of bounds.");
    return touch;
}

// Comes from the same frame snapshot that GetTouch reads, so a script can loop up to this count.
int32_t Input_get_touchCount() { return GetTouchSnapshot().GetFrameTouchCount(); }

// Set through a free function rather than the input manager; any non-zero value turns it on.
void Input_set_multiTouchEnabled(int32_t enabled) { SetMultiTouchEnabled(enabled != 0); }

// The mode number is passed on as it came, without a check here.
void Input_set_imeCompositionMode(int32_t mode) { Input().SetIMECompositionMode(mode); }

ScriptString* Input_get_compositionString() { return ToScriptString(Input().GetCompositionString()); }

// The position is read through the pointer at once, so it must not be null.
void Input_INTERNAL_set_compositionCursorPos(const Vector2f* position) { Input().SetCompositionCursorPos(*position); }

}  // namespace

// The names ending in Int and String keep the key-code and key-name versions apart, as each
// registration needs a name of its own.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Input::GetKeyInt", &Input_GetKeyInt);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Input::GetKeyDownInt", &Input_GetKeyDownInt);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Input::GetKeyUpInt", &Input_GetKeyUpInt);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Input::GetKeyDownString", &Input_GetKeyDownString);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Input::GetAxis", &Input_GetAxis);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Input::GetAxisRaw", &Input_GetAxisRaw);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Input::GetButtonDown", &Input_GetButtonDown);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Input::GetButtonUp", &Input_GetButtonUp);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Input::get_personAtControls", &Input_get_personAtControls);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Input::GetMouseButton", &Input_GetMouseButton);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Input::GetMouseButtonDown", &Input_GetMouseButtonDown);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Input::GetMouseButtonUp", &Input_GetMouseButtonUp);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Input::INTERNAL_get_mousePosition", &Input_INTERNAL_get_mousePosition);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Input::INTERNAL_get_mouseScrollDelta", &Input_INTERNAL_get_mouseScrollDelta);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Input::get_inputString", &Input_get_inputString);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Input::INTERNAL_get_acceleration", &Input_INTERNAL_get_acceleration);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Input::GetTouch", &Input_GetTouch);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Input::get_touchCount", &Input_get_touchCount);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Input::set_multiTouchEnabled", &Input_set_multiTouchEnabled);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Input::set_imeCompositionMode", &Input_set_imeCompositionMode);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Input::get_compositionString", &Input_get_compositionString);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Input::INTERNAL_set_compositionCursorPos", &Input_INTERNAL_set_compositionCursorPos);
