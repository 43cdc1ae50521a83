#include "Runtime/player/TouchTable.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/player/TouchViewSets.h"

namespace {

bool IsEnd(int32_t phase)
{
    return phase == kTouchEnded || phase == kTouchCancelled;
}

// A point of a view (points, origin top left) in screen pixels (origin bottom
// left). A view without an extent maps every point to the origin.
Vector2f ViewPointToScreenPixels(const Vector2f& point, const Vector2f& bounds)
{
    const HeadlessScreen& screen = GetHeadlessScreen();
    const float width = static_cast<float>(screen.GetSurfaceWidth());
    const float height = static_cast<float>(screen.GetSurfaceHeight());
    const float x = bounds.x > 0.0f ? width * (point.x / bounds.x) : 0.0f;
    const float y = bounds.y > 0.0f ? height * (1.0f - point.y / bounds.y) : 0.0f;
    return Vector2f(x, y);
}

Vector2f MainViewBounds()
{
    const HeadlessScreen& screen = GetHeadlessScreen();
    return Vector2f(static_cast<float>(screen.GetSurfaceWidth()), static_cast<float>(screen.GetSurfaceHeight()));
}

}  // namespace

TouchTable::TouchTable()
{
    Clear();
}

void TouchTable::ProcessTouchEvent(const void* view, const TouchEvent& event, const TouchViewSets& viewSets)
{
    FreeReportedEnds();
    if (viewSets.IsIgnored(view))
        return;
    const bool ownCoordinates = viewSets.UsesOwnCoordinates(view);
    const Vector2f origin = ownCoordinates ? Vector2f() : event.viewOrigin;
    const Vector2f bounds = ownCoordinates ? event.viewSize : MainViewBounds();
    for (const PlatformTouch& touch : event.touches) {
        Slot* slot = FindSlot(touch.identity);
        if (slot == nullptr)
            slot = TakeFreeSlot(touch.identity);
        if (slot == nullptr)
            continue;
        ApplyPhase(*slot, touch);
        TouchRecord& record = slot->record;
        record.position = ViewPointToScreenPixels(origin + touch.location, bounds);
        record.rawPosition = touch.location;
        record.positionDelta =
            record.positionDelta + (record.position - ViewPointToScreenPixels(origin + touch.previousLocation, bounds));
        record.tapTotal = touch.tapCount;
        record.timeDelta += static_cast<float>(std::max(0.0, touch.timestamp - slot->timestamp));
        slot->timestamp = std::max(0.0, touch.timestamp);
        slot->touched = true;
    }
}

// Fingers whose end the last snapshot reported give their slots back.
void TouchTable::FreeReportedEnds()
{
    for (Slot& slot : m_Slots)
        if (!slot.touched && IsEnd(slot.record.phase))
            slot.touch = nullptr;
}

TouchTable::Slot* TouchTable::FindSlot(const void* touch)
{
    for (Slot& slot : m_Slots)
        if (slot.touch == touch && !IsEnd(slot.record.phase) && slot.pendingEnd == 0)
            return &slot;
    return nullptr;
}

TouchTable::Slot* TouchTable::TakeFreeSlot(const void* touch)
{
    for (Slot& slot : m_Slots) {
        if (slot.touch != nullptr)
            continue;
        slot.touch = touch;
        slot.touched = false;
        slot.pendingEnd = 0;
        return &slot;
    }
    return nullptr;
}

// A finger's first event of the frame (or a new beginning) starts its
// movement and time afresh; a later event of the same frame only moves the
// phase on: an end after the beginning waits for the next frame, a move
// overrides stationary.
void TouchTable::ApplyPhase(Slot& slot, const PlatformTouch& touch)
{
    TouchRecord& record = slot.record;
    if (touch.phase == kTouchBegan || !slot.touched) {
        if (touch.phase == kTouchBegan)
            slot.timestamp = touch.timestamp;
        record.positionDelta = Vector2f();
        record.timeDelta = 0.0f;
        record.tapTotal = 0;
        record.phase = touch.phase;
        slot.pendingEnd = 0;
        return;
    }
    if (IsEnd(touch.phase)) {
        if (record.phase == kTouchBegan)
            slot.pendingEnd = touch.phase;
        else
            record.phase = touch.phase;
    } else if (touch.phase == kTouchMoved && record.phase == kTouchStationary) {
        record.phase = kTouchMoved;
    }
}

void TouchTable::Settle(Slot& slot)
{
    if (slot.pendingEnd != 0) {
        slot.record.phase = slot.pendingEnd;
        slot.pendingEnd = 0;
    } else {
        slot.record.phase = kTouchStationary;
    }
    slot.record.positionDelta = Vector2f();
}

void TouchTable::SnapshotAtFrameStart(TouchSnapshot& snapshot, InputManager* input)
{
    std::vector<TouchRecord> frameTouches;
    int32_t touchesDown = 0;
    Vector2f positionSum;
    for (Slot& slot : m_Slots) {
        if (slot.touch == nullptr)
            continue;
        if (!slot.touched) {
            if (IsEnd(slot.record.phase)) {
                // Reported as ended in the previous frame: the slot is free again.
                slot.touch = nullptr;
                continue;
            }
            Settle(slot);
        }
        slot.touched = false;
        frameTouches.push_back(slot.record);
        touchesDown += IsEnd(slot.record.phase) ? 0 : 1;
        positionSum = positionSum + slot.record.position;
    }
    const int32_t reported = static_cast<int32_t>(frameTouches.size());
    snapshot.Take(std::move(frameTouches));
    if (input != nullptr)
        m_MouseEmulation.Apply(*input, touchesDown, reported,
                               reported > 0 ? positionSum * (1.0f / static_cast<float>(reported)) : Vector2f());
}

void TouchTable::Clear()
{
    for (int32_t index = 0; index < kSlotCount; ++index) {
        Slot& slot = m_Slots[static_cast<size_t>(index)];
        slot = Slot{};
        slot.record.touchId = index;
        slot.record.phase = kTouchCancelled;
    }
}

TouchTable& GetTouchTable()
{
    static TouchTable table;
    return table;
}
