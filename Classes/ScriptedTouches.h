#pragma once

#include <vector>

#include "Platform/UIKit/TouchScriptEvents.h"
#include "Runtime/player/HeadlessInputSource.h"

// The fingers an input script holds on the touch screen: a "touch" puts a
// finger down, moves it or lifts it, and the fingers down stay where they
// are from frame to frame until lifted. Main thread.
class ScriptedTouches {
public:
    // A finger down goes (or moves) where the touch says; a lift ends a
    // finger that is down at the touch's place and is ignored for a finger
    // that is not down.
    void Apply(const TouchEventData& touch);
    // Whether any finger is down or was lifted since the last frame.
    bool Empty() const { return m_Fingers.empty(); }
    // The touches of the coming frame, in finger order: every finger down and
    // each lifted since the last frame (as no longer down), which are then
    // forgotten.
    std::vector<HeadlessInputSource::Touch> TakeFrame();

private:
    std::vector<HeadlessInputSource::Touch> m_Fingers;
};
