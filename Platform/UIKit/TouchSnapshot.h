#pragma once

#include <array>
#include <cstdint>

#include "Runtime/core/math/Vector2f.h"

// One touch as the engine hands it to scripts, in the field order they read
// (40 bytes): id, position, raw position, position delta, time delta, tap
// count and phase (0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled).
struct TouchRecord {
    int32_t id = 0;
    Vector2f position;
    Vector2f rawPosition;
    Vector2f deltaPosition;
    float deltaTime = 0.0f;
    int32_t tapCount = 0;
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

constexpr bool IsTouchEndPhase(int32_t phase)
{
    return phase == kTouchEnded || phase == kTouchCancelled;
}

// One tracked finger of the touch table: its record (the id is the slot's
// index and never changes) and what the table keeps to settle it.
struct TouchSlot : TouchRecord {
    // The platform touch object, never dereferenced; null: the slot is free.
    const void* touch = nullptr;
    // The touch table's frame number at the slot's last update.
    uint32_t frame = 0;
    // Platform seconds of the touch's last event, never negative.
    float timestamp = 0.0f;
    // An end phase (3 or 4) that arrived in the frame in which the touch
    // began; 0 when none.
    int32_t pendingPhase = 0;
};

// The touch table as it stood at the frame start: a fixed table of 128 slots
// filled by one block copy of the slots in use, and the frame it was taken
// in. It stays unchanged until the next snapshot, so a count and the records
// read after it agree for the whole frame. The counts and where the frame's
// touches lie are taken with the copy. Main thread.
class TouchSnapshot {
public:
    static constexpr int32_t kSlotCount = 128;

    // Copies the first count slots (clamped to 0..128); frame is the touch
    // table's frame number the slots were settled in.
    void Take(const TouchSlot* slots, int32_t count, uint32_t frame);
    // Count 0: no touches.
    void Clear();

    // Slots with a touch that were updated or settled in the snapshot's frame.
    int32_t GetFrameTouchCount() const { return m_FrameTouches; }
    // Copies the index-th such slot (in table order) into record; false, the
    // record left as it is, when there are fewer.
    bool GetFrameTouch(int32_t index, TouchRecord& record) const
    {
        if (index < 0 || index >= m_FrameTouches)
            return false;
        record = m_Slots[m_FrameSlots[static_cast<size_t>(index)]];
        return true;
    }
    // Slots with a touch that has neither ended nor been cancelled.
    int32_t CountActiveTouches() const { return m_ActiveTouches; }

private:
    bool IsFrameTouch(const TouchSlot& slot) const { return slot.touch != nullptr && slot.frame == m_Frame; }

    std::array<TouchSlot, kSlotCount> m_Slots{};
    int32_t m_Count = 0;
    uint32_t m_Frame = 0;
    int32_t m_FrameTouches = 0;
    int32_t m_ActiveTouches = 0;
    // The slot of each of the frame's touches.
    std::array<uint8_t, kSlotCount> m_FrameSlots{};
};

// The process's touch snapshot.
TouchSnapshot& GetTouchSnapshot();
