#include "Platform/UIKit/TouchSnapshot.h"

#include <cstddef>
#include <utility>

void TouchSnapshot::Take(std::vector<TouchRecord> touches) { m_Touches = std::move(touches); }

int32_t TouchSnapshot::TouchCount() const { return static_cast<int32_t>(m_Touches.size()); }

bool TouchSnapshot::GetTouchRecord(int32_t index, TouchRecord& record) const
{
    if (index < 0 || index >= TouchCount())
        return false;
    record = m_Touches[static_cast<std::size_t>(index)];
    return true;
}

TouchSnapshot& GetTouchSnapshot()
{
    static TouchSnapshot snapshot;
    return snapshot;
}
