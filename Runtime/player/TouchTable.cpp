#include "Runtime/player/TouchTable.h"

#include <algorithm>

#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/player/TouchViewSets.h"

namespace {

// The screen's size in pixels.
Vector2f ScreenPixels()
{
    const HeadlessScreen& screen = GetHeadlessScreen();
    return Vector2f(static_cast<float>(screen.GetSurfaceWidth()), static_cast<float>(screen.GetSurfaceHeight()));
}

// A point of a view (points, origin top left) in screen pixels (origin bottom
// left), the view's bounds stretched over the screen. A view without an
// extent maps every point to the origin.
Vector2f ViewPointToScreenPixels(const Vector2f& screen, const Vector2f& bounds, const Vector2f& point)
{
    const float x = bounds.x > 0.0f ? screen.x * (point.x / bounds.x) : 0.0f;
    const float y = bounds.y > 0.0f ? screen.y * (1.0f - point.y / bounds.y) : 0.0f;
    return Vector2f(x, y);
}

// The first index at or after from (below count) that matches, else the
// first one before it; -1 when none does.
template <typename Matches>
int32_t FindWrapping(int32_t count, int32_t from, Matches matches)
{
    from = std::clamp(from, 0, count);
    for (int32_t i = from; i < count; ++i)
        if (matches(i))
            return i;
    for (int32_t i = 0; i < from; ++i)
        if (matches(i))
            return i;
    return -1;
}

// A fresh start of the slot's movement and time.
void ResetSlot(TouchSlot& slot, int32_t phase)
{
    slot.deltaPosition = Vector2f();
    slot.deltaTime = 0.0f;
    slot.tapCount = 0;
    slot.phase = phase;
    slot.pendingPhase = 0;
}

// A beginning, or a finger's first event of the frame, starts its movement
// and time afresh; a later event of the same frame only moves the phase on:
// an end after the beginning waits for the next frame, a move overrides
// stationary.
void ApplyPhase(TouchSlot& slot, const PlatformTouch& touch, uint32_t frame)
{
    const int32_t phase = touch.phase;
    if (phase == kTouchBegan) {
        slot.timestamp = static_cast<float>(touch.timestamp);
        ResetSlot(slot, phase);
    } else if (slot.frame < frame) {
        ResetSlot(slot, phase);
    } else if (IsTouchEndPhase(phase)) {
        if (slot.phase == kTouchBegan)
            slot.pendingPhase = phase;
        else
            slot.phase = phase;
    } else if (phase == kTouchMoved && slot.phase == kTouchStationary) {
        slot.phase = kTouchMoved;
    }
}

// The live slots below the count: the touch table's state that its helpers
// below read and change.
struct LiveSlots {
    std::array<TouchSlot, TouchTable::kSlotCount>& slots;
    int32_t& count;
    uint32_t frame;

    TouchSlot& operator[](int32_t i) const { return slots[static_cast<size_t>(i)]; }
};

// Slots whose end an earlier frame reported, or left without a touch, are
// free; the count drops below the free slots at its end.
void FreeFinishedSlots(const LiveSlots& live)
{
    for (int32_t i = 0; i < live.count; ++i) {
        TouchSlot& slot = live[i];
        if (slot.frame < live.frame && (slot.touch == nullptr || IsTouchEndPhase(slot.phase)))
            slot.touch = nullptr;
    }
    while (live.count > 0 && live[live.count - 1].touch == nullptr)
        --live.count;
}

// The slot that follows the touch: not one whose end was reported in this
// frame (a new touch may have the address of one that just ended), nor one
// waiting for its pending end. At most one slot matches, so the search starts
// after the previous match (findFrom): an event's touches usually come in
// slot order.
TouchSlot* FindSlot(const LiveSlots& live, int32_t& findFrom, const void* touch)
{
    const int32_t found = FindWrapping(live.count, findFrom, [&](int32_t i) {
        const TouchSlot& slot = live[i];
        return slot.touch == touch && (slot.frame < live.frame || !IsTouchEndPhase(slot.phase)) &&
               !IsTouchEndPhase(slot.pendingPhase);
    });
    if (found < 0)
        return nullptr;
    findFrom = found + 1;
    return &live[found];
}

// The lowest free slot of all 128, taken for the touch; null when none is free.
TouchSlot* TakeFreeSlot(const LiveSlots& live, const void* touch)
{
    for (int32_t i = 0; i < TouchTable::kSlotCount; ++i) {
        TouchSlot& slot = live[i];
        if (slot.touch != nullptr)
            continue;
        slot.touch = touch;
        live.count = std::max(live.count, i + 1);
        return &slot;
    }
    return nullptr;
}

// The platform stopped reporting a finger without ending it. The full set
// usually lists the fingers in slot order: each search starts after the
// previous find.
void CancelStaleTouches(const LiveSlots& live, const std::vector<const void*>& all)
{
    const int32_t allCount = static_cast<int32_t>(all.size());
    int32_t from = 0;
    for (int32_t i = 0; i < live.count; ++i) {
        TouchSlot& slot = live[i];
        if (slot.touch == nullptr || IsTouchEndPhase(slot.phase) || IsTouchEndPhase(slot.pendingPhase))
            continue;
        const int32_t found =
            FindWrapping(allCount, from, [&](int32_t at) { return all[static_cast<size_t>(at)] == slot.touch; });
        if (found >= 0) {
            from = found + 1;
            continue;
        }
        slot.phase = kTouchCancelled;
        ErrorString("Stale touch detected!");
    }
}

}  // namespace

TouchTable::TouchTable()
{
    Clear();
}

void TouchTable::ProcessTouchEvents(const void* view, const TouchEvent& event, const TouchViewSets& viewSets)
{
    const LiveSlots live{m_Slots, m_Count, m_InputFrame};
    FreeFinishedSlots(live);
    if (!viewSets.IsIgnored(view)) {
        // A view measured in the main view gives its points from where it lies in it.
        const bool ownCoordinates = viewSets.UsesOwnCoordinates(view);
        const Vector2f screen = ScreenPixels();
        const Vector2f origin = ownCoordinates ? Vector2f() : event.viewOrigin;
        // The main view covers the screen at one point per pixel.
        const Vector2f bounds = ownCoordinates ? event.viewSize : screen;
        for (const PlatformTouch& touch : event.touches) {
            TouchSlot* slot = FindSlot(live, m_FindFrom, touch.identity);
            if (slot == nullptr)
                slot = TakeFreeSlot(live, touch.identity);
            if (slot == nullptr)
                continue;
            ApplyPhase(*slot, touch, m_InputFrame);
            const Vector2f location = origin + touch.location;
            slot->position = ViewPointToScreenPixels(screen, bounds, location);
            slot->rawPosition = location;
            const Vector2f previous = ViewPointToScreenPixels(screen, bounds, origin + touch.previousLocation);
            slot->deltaPosition = slot->deltaPosition + (slot->position - previous);
            slot->tapCount = touch.tapCount;
            const float timestamp = static_cast<float>(touch.timestamp);
            slot->deltaTime = std::max(0.0f, slot->deltaTime + std::max(0.0f, timestamp - slot->timestamp));
            slot->frame = m_InputFrame;
            slot->timestamp = std::max(0.0f, timestamp);
        }
    }
    CancelStaleTouches(live, event.allTouches);
}

void TouchTable::SettleIntoSnapshot(TouchSnapshot& snapshot)
{
    // A held finger without events since the last frame start is settled:
    // its pending end is applied, or it becomes stationary.
    const uint32_t frame = m_InputFrame;
    for (int32_t i = 0; i < m_Count; ++i) {
        TouchSlot& slot = m_Slots[static_cast<size_t>(i)];
        if (slot.frame >= frame || slot.touch == nullptr || IsTouchEndPhase(slot.phase))
            continue;
        if (IsTouchEndPhase(slot.pendingPhase)) {
            slot.phase = slot.pendingPhase;
            slot.pendingPhase = 0;
        } else {
            slot.phase = kTouchStationary;
        }
        slot.deltaPosition = Vector2f();
        slot.frame = frame;
    }
    snapshot.Take(m_Slots.data(), m_Count, frame);
    m_InputFrame = frame + 1;
}

void TouchTable::Clear()
{
    m_Count = 0;
    for (int32_t index = 0; index < kSlotCount; ++index) {
        TouchSlot& slot = m_Slots[static_cast<size_t>(index)];
        slot.id = index;
        slot.phase = kTouchCancelled;
        slot.touch = nullptr;
        slot.frame = 0;
        slot.pendingPhase = 0;
    }
}

TouchTable& GetTouchTable()
{
    static TouchTable table;
    return table;
}
