/*
 * Fills the process's one touch snapshot, indexing the frame's touches while counting them so that
 * readers need no scan.
 */
#include "Platform/UIKit/TouchSnapshot.h"

#include <algorithm>

void TouchSnapshot::Take(const TouchSlot* slots, int32_t count, uint32_t frame)
{
    m_Count = std::clamp(count, 0, kSlotCount);
    m_Frame = frame;
    std::copy_n(slots, m_Count, m_Slots.data());
    m_FrameTouches = 0;
    m_ActiveTouches = 0;
    // Counted from the source: the copy's stores may still be in flight.
    for (int32_t i = 0; i < m_Count; ++i) {
        const TouchSlot& slot = slots[i];
        // Written for each slot but kept only if the count then advances: with slots 0 and 2 in
        // the frame, entry 1 holds 1, then 2.
        m_FrameSlots[static_cast<size_t>(m_FrameTouches)] = static_cast<uint8_t>(i);
        m_FrameTouches += IsFrameTouch(slot) ? 1 : 0;
        m_ActiveTouches += slot.touch != nullptr && !IsTouchEndPhase(slot.phase) ? 1 : 0;
    }
}

void TouchSnapshot::Clear()
{
    m_Count = 0;
    m_FrameTouches = 0;
    m_ActiveTouches = 0;
}

TouchSnapshot& GetTouchSnapshot()
{
    static TouchSnapshot snapshot;
    return snapshot;
}
