#pragma once

#include <cstdint>

#include "Runtime/core/math/Vector2f.h"

class InputManager;

// Drives the mouse of the input manager from the frame's touches, at frame
// start after the touch snapshot. It remembers the previous frame's number of
// touches down and the previous average position. Main thread only.
class TouchMouseEmulation {
public:
    // touchesDown: touches of the frame not ended or cancelled; touchesReported:
    // every touch of the frame, averagePosition their average position.
    // With the manager's mouse emulation on, mouse button i (0..2) is held while
    // more than i touches are down (set whenever i is below the current or the
    // previous count). When touches are reported, the mouse position becomes
    // their average, the mouse delta its change since the previous reported
    // average (none for the first report) and the scroll delta 0.
    void Apply(InputManager& input, int32_t touchesDown, int32_t touchesReported, const Vector2f& averagePosition);

private:
    static constexpr int32_t kEmulatedMouseButtons = 3;

    void EmulateMouseButtons(InputManager& input, int32_t touchesDown) const;
    void EmulateMousePosition(InputManager& input, const Vector2f& averagePosition);

    int32_t m_PreviousTouchesDown = 0;
    Vector2f m_PreviousAverage;
    bool m_HasPreviousAverage = false;
};
