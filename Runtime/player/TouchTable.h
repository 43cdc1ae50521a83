#pragma once

#include <array>
#include <cstdint>

#include "Platform/UIKit/TouchEvent.h"
#include "Platform/UIKit/TouchSnapshot.h"
#include "Runtime/player/TouchMouseEmulation.h"

class InputManager;
class TouchViewSets;

// The fingers the host's touch events report, between two frame starts.
// Each finger holds one of 128 slots from its first event until the frame
// after it ended; the slot index is the touch id scripts see, and a new
// finger takes the lowest free slot. Positions are screen pixels with the
// origin at the bottom left. Main thread only.
//
// A frame start settles the table into the frame's snapshot: every finger
// that had an event since the previous frame start is reported with the
// phase of its events; a finger without events is reported stationary with
// no movement; a finger that began and ended between two frame starts is
// reported as began in one frame and ended in the next; an ended or cancelled
// finger is reported once more and then gives its slot back.
class TouchTable {
public:
    static constexpr int32_t kSlotCount = 128;

    // Every slot free.
    TouchTable();

    // A touch event received by a view. The touches of a view in the ignored
    // set are dropped; a view in the own-coordinates set measures its touches
    // in its own bounds, any other view in the main view's (which covers the
    // screen at one point per pixel). More than 128 fingers at once: the extra
    // ones are dropped until a slot is free.
    void ProcessTouchEvent(const void* view, const TouchEvent& event, const TouchViewSets& viewSets);

    // Frame start: settles the table, hands the frame's touches to the
    // snapshot, then drives the mouse from them when an input manager is given.
    void SnapshotAtFrameStart(TouchSnapshot& snapshot, InputManager* input);

    // Frees every slot (start-up and shutdown).
    void Clear();

private:
    struct Slot {
        TouchRecord record;
        const void* touch = nullptr;
        // The platform timestamp of the finger's last event.
        double timestamp = 0.0;
        // An end phase that arrived in the frame in which the finger began.
        int32_t pendingEnd = 0;
        // An event reached the slot since the last frame start.
        bool touched = false;
    };

    void FreeReportedEnds();
    Slot* FindSlot(const void* touch);
    Slot* TakeFreeSlot(const void* touch);
    static void ApplyPhase(Slot& slot, const PlatformTouch& touch);
    static void Settle(Slot& slot);

    std::array<Slot, kSlotCount> m_Slots{};
    TouchMouseEmulation m_MouseEmulation;
};

// The process's touch table.
TouchTable& GetTouchTable();
