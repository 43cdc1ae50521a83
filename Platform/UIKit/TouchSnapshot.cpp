#include "Platform/UIKit/TouchSnapshot.h"

#include <algorithm>

void TouchSnapshot::Take(const TouchSlot* slots, int32_t count, uint32_t frame)
{
    m_Count = std::clamp(count, 0, kSlotCount);
    m_Frame = frame;
    std::copy_n(slots, m_Count, m_Slots.data());
}

int32_t TouchSnapshot::GetFrameTouchCount() const
{
    int32_t frameTouches = 0;
    for (int32_t i = 0; i < m_Count; ++i)
        frameTouches += IsFrameTouch(m_Slots[static_cast<size_t>(i)]) ? 1 : 0;
    return frameTouches;
}

bool TouchSnapshot::GetFrameTouch(int32_t index, TouchRecord& record) const
{
    if (index < 0)
        return false;
    for (int32_t i = 0; i < m_Count; ++i) {
        const TouchSlot& slot = m_Slots[static_cast<size_t>(i)];
        if (!IsFrameTouch(slot))
            continue;
        if (index-- == 0) {
            record = slot;
            return true;
        }
    }
    return false;
}

int32_t TouchSnapshot::CountActiveTouches() const
{
    int32_t active = 0;
    for (int32_t i = 0; i < m_Count; ++i) {
        const TouchSlot& slot = m_Slots[static_cast<size_t>(i)];
        active += slot.touch != nullptr && !IsTouchEndPhase(slot.phase) ? 1 : 0;
    }
    return active;
}

TouchSnapshot& GetTouchSnapshot()
{
    static TouchSnapshot snapshot;
    return snapshot;
}
