#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/Vector2f.h"

class InputManager;

// The device input of a host without a touch screen or game controllers: the
// host's recorded input script (or a test) hands over each frame's touches and
// the controller events, and this source forwards them to the input manager
// the way the device's input layer does. Main thread only.
class HeadlessInputSource {
public:
    // One touch of the frame's snapshot, in screen pixels. A touch that ended
    // this frame is still reported but no longer down.
    struct Touch {
        Vector2f position;
        bool down = true;
    };

    // The touches of the coming frame; replaces what was set before.
    void SetTouches(std::vector<Touch> touches);

    // Frame start, after the snapshot: with the manager's mouse emulation on,
    // mouse button i (0..2) is held while more than i touches are down (set
    // whenever i is below the current or the previous count). Whenever
    // touches are reported, the mouse position becomes their average, the
    // mouse delta its change since the previous reported average (none for
    // the first report) and the scroll delta 0. The snapshot is used up.
    void TouchesToMouse(InputManager& input);

    // A controller button: the key code of "joystick <joystick> button <button>";
    // buttons with no such name are dropped.
    static void ForwardControllerButton(InputManager& input, int32_t joystick, int32_t button, bool pressed);
    // A controller axis value, stored as that joystick's axis.
    static void ForwardControllerAxis(InputManager& input, int32_t joystick, int32_t axis, float value);

private:
    static constexpr int32_t kEmulatedMouseButtons = 3;

    void EmulateMouseButtons(InputManager& input, int32_t touchesDown);
    void EmulateMousePosition(InputManager& input);

    std::vector<Touch> m_Touches;
    int32_t m_PreviousTouchesDown = 0;
    Vector2f m_PreviousAverage;
    bool m_HasPreviousAverage = false;
};
