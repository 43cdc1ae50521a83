#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/IMECompositionMode.h"
#include "Scripts/EngineApi/KeyCode.h"
#include "Scripts/EngineApi/Touch.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// The input state of the current frame: keys and mouse buttons by key code
// (1..569; 0 is no key and reads false, other codes raise "Invalid KeyCode
// enum."), named axes and buttons, the mouse as emulated from touches, the
// touches themselves, the accelerometer and text input. Everything holds
// still for the whole frame.
class Input {
public:
    // ---- Keys ----
    static bool GetKey(KeyCode key);
    // Whether the key went down (up) this frame.
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // By key name; an unknown name raises "Input Key named: <name> is unknown".
    static bool GetKeyDown(ScriptString* name);

    // ---- Axes and virtual buttons of the input manager ----
    static float GetAxis(ScriptString* axisName);
    static float GetAxisRaw(ScriptString* axisName);
    static bool GetButtonDown(ScriptString* buttonName);
    static bool GetButtonUp(ScriptString* buttonName);
    // Whether a person gives this run its input: only when the player shows
    // a window and the run is neither in batch mode nor left to -autopilot.
    // A controller that reads a person's input hands its car to the
    // autopilot when nobody is there.
    static bool get_personAtControls();

    // ---- Mouse (0 is the primary button) ----
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);
    // In pixels; z is 0.
    static Vector3 get_mousePosition();
    static Vector3 get_mouseScrollDelta();
    // This device has no mouse: false.
    static bool get_mouseAvailable() { return false; }

    // ---- Touches and sensors ----
    static int32_t get_touchCount();
    // Index 0 to touchCount - 1, else raises "Index out of bounds.".
    static Touch GetTouch(int32_t index);
    // A new array of this frame's touches.
    static Array<Touch>* get_allTouches();
    // This device has a touch screen: true.
    static bool get_touchAvailable() { return true; }
    static void set_multiTouchEnabled(bool enabled);
    static Vector3 get_acceleration();

    // ---- Text ----
    // The characters typed this frame.
    static ScriptString* get_inputString();
    static void set_imeCompositionMode(IMECompositionMode mode);
    static ScriptString* get_compositionString();
    static void set_compositionCursorPos(Vector2 position);

private:
    static bool GetKeyInt(int32_t keyCode);
    static bool GetKeyDownInt(int32_t keyCode);
    static bool GetKeyUpInt(int32_t keyCode);
    static bool GetKeyDownString(ScriptString* name);

    // ---- The engine calls that carry value types; the members above go
    // through them ----
    static void INTERNAL_get_mousePosition(Vector3* value);
    static void INTERNAL_get_mouseScrollDelta(Vector3* value);
    static void INTERNAL_get_acceleration(Vector3* value);
    static void INTERNAL_set_compositionCursorPos(Vector2* value);
};

}  // namespace OrvaneEngine
