#include "Runtime/player/TouchTable.h"

#include <algorithm>

#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/player/TouchViewSets.h"

namespace {

// A point of a view (points, origin top left) in screen pixels (origin bottom
// left), the view's bounds stretched over the screen. A view without an
// extent maps every point to the origin.
Vector2f ViewPointToScreenPixels(const Vector2f& bounds, const Vector2f& point)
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

// A fresh start of the slot's movement and time.
void ResetSlot(TouchSlot& slot, int32_t phase)
{
    slot.deltaPosition = Vector2f();
    slot.deltaTime = 0.0f;
    slot.tapCount = 0;
    slot.phase = phase;
    slot.pendingPhase = 0;
}

}  // namespace

TouchTable::TouchTable()
{
    Clear();
}

void TouchTable::ProcessTouchEvents(const void* view, const TouchEvent& event, const TouchViewSets& viewSets)
{
    FreeFinishedSlots();
    TrimCount();
    if (!viewSets.IsIgnored(view)) {
        // A view measured in the main view gives its points from where it lies in it.
        const bool ownCoordinates = viewSets.UsesOwnCoordinates(view);
        const Vector2f origin = ownCoordinates ? Vector2f() : event.viewOrigin;
        const Vector2f bounds = ownCoordinates ? event.viewSize : MainViewBounds();
        for (const PlatformTouch& touch : event.touches) {
            TouchSlot* slot = FindSlot(touch.identity);
            if (slot == nullptr)
                slot = TakeFreeSlot(touch.identity);
            if (slot == nullptr)
                continue;
            ApplyPhase(*slot, touch);
            const Vector2f location = origin + touch.location;
            slot->position = ViewPointToScreenPixels(bounds, location);
            slot->rawPosition = location;
            slot->deltaPosition =
                slot->deltaPosition + (slot->position - ViewPointToScreenPixels(bounds, origin + touch.previousLocation));
            slot->tapCount = touch.tapCount;
            const float timestamp = static_cast<float>(touch.timestamp);
            slot->deltaTime = std::max(0.0f, slot->deltaTime + std::max(0.0f, timestamp - slot->timestamp));
            slot->frame = m_InputFrame;
            slot->timestamp = std::max(0.0f, timestamp);
        }
    }
    CancelStaleTouches(event);
}

// Slots whose end an earlier frame reported, or left without a touch, are free.
void TouchTable::FreeFinishedSlots()
{
    for (int32_t i = 0; i < m_Count; ++i) {
        TouchSlot& slot = m_Slots[static_cast<size_t>(i)];
        if (slot.frame < m_InputFrame && (slot.touch == nullptr || IsTouchEndPhase(slot.phase)))
            slot.touch = nullptr;
    }
}

void TouchTable::TrimCount()
{
    while (m_Count > 0 && m_Slots[static_cast<size_t>(m_Count - 1)].touch == nullptr)
        --m_Count;
}

// The slot that follows the touch: not one whose end was reported in this
// frame (a new touch may have the address of one that just ended), nor one
// waiting for its pending end.
TouchSlot* TouchTable::FindSlot(const void* touch)
{
    for (int32_t i = 0; i < m_Count; ++i) {
        TouchSlot& slot = m_Slots[static_cast<size_t>(i)];
        if (slot.touch == touch && (slot.frame < m_InputFrame || !IsTouchEndPhase(slot.phase)) &&
            !IsTouchEndPhase(slot.pendingPhase))
            return &slot;
    }
    return nullptr;
}

TouchSlot* TouchTable::TakeFreeSlot(const void* touch)
{
    for (int32_t i = 0; i < kSlotCount; ++i) {
        TouchSlot& slot = m_Slots[static_cast<size_t>(i)];
        if (slot.touch != nullptr)
            continue;
        slot.touch = touch;
        m_Count = std::max(m_Count, i + 1);
        return &slot;
    }
    return nullptr;
}

// A beginning, or a finger's first event of the frame, starts its movement
// and time afresh; a later event of the same frame only moves the phase on:
// an end after the beginning waits for the next frame, a move overrides
// stationary.
void TouchTable::ApplyPhase(TouchSlot& slot, const PlatformTouch& touch) const
{
    const int32_t phase = touch.phase;
    if (phase == kTouchBegan) {
        slot.timestamp = static_cast<float>(touch.timestamp);
        ResetSlot(slot, phase);
    } else if (slot.frame < m_InputFrame) {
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

// The platform stopped reporting a finger without ending it.
void TouchTable::CancelStaleTouches(const TouchEvent& event)
{
    for (int32_t i = 0; i < m_Count; ++i) {
        TouchSlot& slot = m_Slots[static_cast<size_t>(i)];
        if (slot.touch == nullptr || IsTouchEndPhase(slot.phase) || IsTouchEndPhase(slot.pendingPhase))
            continue;
        if (std::find(event.allTouches.begin(), event.allTouches.end(), slot.touch) != event.allTouches.end())
            continue;
        slot.phase = kTouchCancelled;
        ErrorString("Stale touch detected!");
    }
}

void TouchTable::SettleIntoSnapshot(TouchSnapshot& snapshot)
{
    const uint32_t frame = m_InputFrame;
    for (int32_t i = 0; i < m_Count; ++i) {
        TouchSlot& slot = m_Slots[static_cast<size_t>(i)];
        if (slot.frame < frame && slot.touch != nullptr && !IsTouchEndPhase(slot.phase) &&
            IsTouchEndPhase(slot.pendingPhase)) {
            slot.phase = slot.pendingPhase;
            slot.pendingPhase = 0;
            slot.deltaPosition = Vector2f();
            slot.frame = frame;
        }
    }
    for (int32_t i = 0; i < m_Count; ++i) {
        TouchSlot& slot = m_Slots[static_cast<size_t>(i)];
        if (slot.frame < frame && slot.touch != nullptr && !IsTouchEndPhase(slot.phase)) {
            slot.phase = kTouchStationary;
            slot.deltaPosition = Vector2f();
            slot.frame = frame;
        }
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
