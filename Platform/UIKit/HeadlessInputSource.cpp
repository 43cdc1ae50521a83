/*
 * Turns a frame's touches into mouse state and passes controller events on to the input manager.
 * SetTouches comes first, then TouchesToMouse uses the touches and clears them. The touch count
 * and the average position outlive the frame, since releases and the mouse delta are worked out
 * from them; the controller calls keep no state.
 */
#include "Platform/UIKit/HeadlessInputSource.h"

#include <utility>

#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/KeyNames.h"

void HeadlessInputSource::SetTouches(std::vector<Touch> touches) { m_Touches = std::move(touches); }

void HeadlessInputSource::TouchesToMouse(InputManager& input)
{
    if (input.GetEmulateMouseFromTouches())
    {
        int32_t touchesDown = 0;
        for (const Touch& touch : m_Touches)
            touchesDown += touch.down ? 1 : 0;
        EmulateMouseButtons(input, touchesDown);
    }
    // With no touches the mouse position stays as it is, and the average is spared a division by
    // zero.
    if (!m_Touches.empty())
        EmulateMousePosition(input);
    m_Touches.clear();
}

void HeadlessInputSource::EmulateMouseButtons(InputManager& input, int32_t touchesDown)
{
    // Looking at the previous count as well is what releases buttons: going from 2 touches to 1
    // sets button 0 held and button 1 released, and leaves button 2 untouched.
    for (int32_t i = 0; i < kEmulatedMouseButtons; ++i)
        if (i < touchesDown || i < m_PreviousTouchesDown)
            input.SetKeyState(MouseButtonKeyCode(i), i < touchesDown);
    m_PreviousTouchesDown = touchesDown;
}

void HeadlessInputSource::EmulateMousePosition(InputManager& input)
{
    Vector2f sum;
    for (const Touch& touch : m_Touches)
        sum = sum + touch.position;
    const Vector2f average = sum * (1.0f / static_cast<float>(m_Touches.size()));
    input.SetMousePosition(average);
    input.SetMouseDelta(m_HasPreviousAverage ? average - m_PreviousAverage : Vector2f());
    input.SetScrollDelta(Vector2f());
    m_PreviousAverage = average;
    m_HasPreviousAverage = true;
}

void HeadlessInputSource::ForwardControllerButton(InputManager& input, int32_t joystick, int32_t button, bool pressed)
{
    const int32_t code = KeyNameToCode(PrintfToString("joystick %d button %d", joystick, button));
    if (code != 0)
        input.SetKeyState(code, pressed);
}

void HeadlessInputSource::ForwardControllerAxis(InputManager& input, int32_t joystick, int32_t axis, float value)
{
    input.SetJoystickAxis(joystick, axis, value);
}
