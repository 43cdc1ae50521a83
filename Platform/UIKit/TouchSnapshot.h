#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/Vector2f.h"

// One touch as the engine keeps it for a frame, in the field order scripts
// read (40 bytes): id, position, raw position, position delta, time delta,
// tap total and phase (0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled).
struct TouchRecord {
    int32_t touchId = 0;
    Vector2f position;
    Vector2f rawPosition;
    Vector2f positionDelta;
    float timeDelta = 0.0f;
    int32_t tapTotal = 0;
    int32_t phase = 0;
};
static_assert(sizeof(TouchRecord) == 40, "scripts copy the touch record as it is");

// The phases a touch record holds.
enum TouchRecordPhase : int32_t {
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCancelled = 4,
};

// The touches of the current frame: taken once at frame start and unchanged
// until the next snapshot, so a count and the records read after it agree for
// the whole frame. Only the slots in use are kept, in slot order. Main thread.
class TouchSnapshot {
public:
    // Replaces the frame's touches.
    void Take(std::vector<TouchRecord> touches);
    // Number of touches in this frame's snapshot.
    int32_t TouchCount() const;
    // The touch of that index among the touches in use; false (record left
    // as it is) when there is no such touch.
    bool GetTouchRecord(int32_t index, TouchRecord& record) const;

private:
    std::vector<TouchRecord> m_Touches;
};

// The process's touch snapshot.
TouchSnapshot& GetTouchSnapshot();
