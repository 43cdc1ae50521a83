#pragma once

#include <cstdint>

namespace OrvaneEngine::CanvasUI {

// Which way a scrollbar's or slider's value grows along its rectangle.
enum class ValueDirection : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

// 0 horizontal, 1 vertical.
inline int32_t AxisOf(ValueDirection direction)
{
    return direction == ValueDirection::BottomToTop || direction == ValueDirection::TopToBottom ? 1 : 0;
}
inline bool IsReversed(ValueDirection direction)
{
    return direction == ValueDirection::RightToLeft || direction == ValueDirection::TopToBottom;
}

}  // namespace OrvaneEngine::CanvasUI
