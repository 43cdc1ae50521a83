#pragma once

#include <array>
#include <cstdint>

#include "Platform/UIKit/TouchEvent.h"
#include "Platform/UIKit/TouchSnapshot.h"

class TouchViewSets;

// The fingers the host's touch events report, between two frame starts: 128
// slots and a count, a high-water mark (slots at or beyond it are unused,
// slots below it may be free). Each finger holds the lowest free slot from its
// first event until an event of a frame after the one that reported its end;
// the slot index is the touch id scripts see. Positions are screen pixels with
// the origin at the bottom left. Nothing is allocated per event or frame. Main
// thread only.
//
// A frame start settles the table and copies it into the frame's snapshot: a
// finger with events since the previous frame start is reported with the
// phase of its events; a finger without events is reported stationary with no
// movement; a finger that began and ended between two frame starts is reported
// as began in one frame and ended in the next; an ended or cancelled finger is
// reported once more and then disappears.
class TouchTable {
public:
    static constexpr int32_t kSlotCount = TouchSnapshot::kSlotCount;

    // Every slot free, frame number 0.
    TouchTable();

    // A touch event received by a view. The touches of a view in the ignored
    // set are dropped; a view in the own-coordinates set measures its touches
    // in its own bounds, any other view in the main view's (which covers the
    // screen at one point per pixel). Fingers beyond 128 at once are dropped
    // until a slot is free. Afterwards a finger still held in the table whose
    // touch is missing from the event's full set (or with an empty set) is
    // cancelled, logging the error "Stale touch detected!".
    void ProcessTouchEvents(const void* view, const TouchEvent& event, const TouchViewSets& viewSets);

    // Frame start: settles the slots not updated since the last frame start
    // (a pending end is applied, a held finger becomes stationary), copies the
    // slots in use into the snapshot and advances the frame number.
    void SettleIntoSnapshot(TouchSnapshot& snapshot);

    // Count 0; every slot free, its id its index, cancelled, frame 0, no
    // pending end.
    void Clear();
    // The frame number a freshly started input begins with (1).
    void RestartFrames() { m_InputFrame = 1; }

private:
    std::array<TouchSlot, kSlotCount> m_Slots{};
    int32_t m_Count = 0;
    uint32_t m_InputFrame = 0;
    // Where the next slot search starts.
    int32_t m_FindFrom = 0;
};

// The process's touch table.
TouchTable& GetTouchTable();
