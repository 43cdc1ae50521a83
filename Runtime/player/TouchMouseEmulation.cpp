#include "Runtime/player/TouchMouseEmulation.h"

#include "Runtime/player/InputManager.h"
#include "Runtime/player/KeyNames.h"

void TouchMouseEmulation::Apply(InputManager& input, int32_t touchesDown, int32_t touchesReported,
                                const Vector2f& averagePosition)
{
    if (input.GetEmulateMouseFromTouches())
        EmulateMouseButtons(input, touchesDown);
    m_PreviousTouchesDown = touchesDown;
    if (touchesReported > 0)
        EmulateMousePosition(input, averagePosition);
}

void TouchMouseEmulation::EmulateMouseButtons(InputManager& input, int32_t touchesDown) const
{
    for (int32_t i = 0; i < kEmulatedMouseButtons; ++i)
        if (i < touchesDown || i < m_PreviousTouchesDown)
            input.SetKeyState(MouseButtonKeyCode(i), i < touchesDown);
}

void TouchMouseEmulation::EmulateMousePosition(InputManager& input, const Vector2f& averagePosition)
{
    input.SetMousePosition(averagePosition);
    input.SetMouseDelta(m_HasPreviousAverage ? averagePosition - m_PreviousAverage : Vector2f());
    input.SetScrollDelta(Vector2f());
    m_PreviousAverage = averagePosition;
    m_HasPreviousAverage = true;
}
