#pragma once

#include <cstdint>

#include "Runtime/core/math/Vector2f.h"

class InputManager;
class TouchSnapshot;
struct GUIInputEvent;

// Drives the mouse of the input manager and the GUI's mouse events from the
// frame's touch snapshot, at frame start. It remembers the previous frame's
// number of active touches, the previous average position and the first two
// buttons as last posted. Main thread only.
class TouchMouseEmulation {
public:
    // With the manager's mouse emulation on, mouse button i (0..2, key codes
    // 323..325) is held while more than i touches are active (set whenever i
    // is below the current or the previous count). When the frame has touches,
    // the mouse position becomes their average, the mouse delta its change
    // since the previous average ((0, 0) at first) and the scroll delta 0.
    // Then the GUI events: see PostMouseMoveAndButtons.
    void EmulateMouseFromTouches(InputManager& input, const TouchSnapshot& snapshot);

    // Appended to the GUI input queue: when the mouse moved, a move (type 2,
    // button 0), a drag (type 3) of button 0 while it stays held, or a drag of
    // button 1 while that stays held; then a press or release of buttons 0
    // and 1 that changed. Button 2 is a key state only.
    void PostMouseMoveAndButtons(const InputManager& input, const bool held[2]);
    // A press (type 0) or release (type 1) of the button; a release is
    // followed by a mouse-up far outside the screen (the largest float on
    // both axes), which no control lies under.
    void PostMouseButtonEvent(const InputManager& input, int32_t button, bool down) const;
    // Fills a default event with the input manager's mouse in GUI pixels (y
    // down from the screen's top), its mouse delta, pressure 1 and the click
    // count of the last emulated frame: the highest tap count among its first
    // touches, as many as were active (at least 1).
    void FillMouseEventFromInput(const InputManager& input, GUIInputEvent& event) const;

private:
    static constexpr int32_t kEmulatedMouseButtons = 3;

    int32_t m_PreviousActiveTouches = 0;
    Vector2f m_PreviousAverage;
    bool m_PostedHeld[2] = {false, false};
    int32_t m_ClickCount = 1;
};
