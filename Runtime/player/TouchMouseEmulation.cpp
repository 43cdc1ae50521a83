/*
 * Turns the frame's touches into mouse state in the input manager and mouse events in the GUI
 * queue. The button keys, position and deltas are stored in the input manager first, and the
 * posting step reads position and deltas back from it, so that order must stay. What is kept
 * between calls (touch count, average position, buttons as last posted) turns absolute touch state
 * into changes, so the code expects one call per frame.
 */
#include "Runtime/player/TouchMouseEmulation.h"

#include <limits>

#include "Platform/UIKit/HeadlessScreen.h"
#include "Platform/UIKit/TouchSnapshot.h"
#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/IMGUI/GUIInputEventQueue.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/KeyNames.h"

namespace {

float LengthSquared(const Vector2f& v)
{
    return v.x * v.x + v.y * v.y;
}

}  // namespace

void TouchMouseEmulation::EmulateMouseFromTouches(InputManager& input, const TouchSnapshot& snapshot)
{
    const int32_t active = snapshot.CountActiveTouches();
    bool held[kEmulatedMouseButtons];
    for (int32_t i = 0; i < kEmulatedMouseButtons; ++i) {
        held[i] = i < active;
        // The previous count keeps a button in the update for one more frame after its finger
        // lifts, and that is what releases it: going from 2 touches to 1 sets button 0 held and
        // button 1 up, and leaves button 2 untouched.
        if (input.GetEmulateMouseFromTouches() && (i < active || i < m_PreviousActiveTouches))
            input.SetKeyState(MouseButtonKeyCode(i), held[i]);
    }
    m_PreviousActiveTouches = active;

    // One walk over the frame's touches gives their average and the click
    // count of the events: the highest tap count among the first touches,
    // as many as are active.
    const int32_t frameTouches = snapshot.GetFrameTouchCount();
    Vector2f sum;
    m_ClickCount = 1;
    TouchRecord touch;
    for (int32_t i = 0; i < frameTouches; ++i) {
        if (!snapshot.GetFrameTouch(i, touch))
            continue;
        sum = sum + touch.position;
        if (i < active && touch.tapCount > m_ClickCount)
            m_ClickCount = touch.tapCount;
    }
    if (frameTouches > 0) {
        const Vector2f average = sum * (1.0f / static_cast<float>(frameTouches));
        input.SetMousePosition(average);
        input.SetMouseDelta(average - m_PreviousAverage);
        input.SetScrollDelta(Vector2f());
        m_PreviousAverage = average;
    }
    PostMouseMoveAndButtons(input, held);
}

void TouchMouseEmulation::PostMouseMoveAndButtons(const InputManager& input, const bool held[2])
{
    GUIInputEventQueue& queue = GetGUIInputEventQueue();
    // Squared lengths avoid a square root; 1e-6 stands for a movement of 0.001 pixels.
    if (LengthSquared(input.GetMouseDelta()) + LengthSquared(input.GetScrollDelta()) > 1e-6f) {
        GUIInputEvent event;
        FillMouseEventFromInput(input, event);
        event.type = GUIInputEvent::kMouseMove;
        event.button = 0;
        // A drag needs the button down now and already posted as down, so the frame of a press
        // gives a move followed by the press. The test must therefore run before the loop below
        // updates m_PostedHeld. With both buttons held, button 1 wins because it is tested last.
        if (held[0] && m_PostedHeld[0])
            event.type = GUIInputEvent::kMouseDrag;
        if (held[1] && m_PostedHeld[1]) {
            event.type = GUIInputEvent::kMouseDrag;
            event.button = 1;
        }
        queue.QueueEvent(event);
    }
    for (int32_t button = 0; button < 2; ++button) {
        if (held[button] == m_PostedHeld[button])
            continue;
        PostMouseButtonEvent(input, button, held[button]);
        m_PostedHeld[button] = held[button];
    }
}

void TouchMouseEmulation::PostMouseButtonEvent(const InputManager& input, int32_t button, bool down) const
{
    GUIInputEventQueue& queue = GetGUIInputEventQueue();
    GUIInputEvent event;
    FillMouseEventFromInput(input, event);
    event.type = down ? GUIInputEvent::kMouseDown : GUIInputEvent::kMouseUp;
    event.button = button;
    queue.QueueEvent(event);
    if (down)
        return;
    GUIInputEvent outside;
    outside.type = GUIInputEvent::kMouseUp;
    const float far = std::numeric_limits<float>::max();
    outside.mousePosition = Vector2f(far, far);
    queue.QueueEvent(outside);
}

void TouchMouseEmulation::FillMouseEventFromInput(const InputManager& input, GUIInputEvent& event) const
{
    const Vector2f& mouse = input.GetMousePosition();
    const float screenHeight = static_cast<float>(GetHeadlessScreen().GetSurfaceHeight());
    // The input manager counts y from the bottom, the GUI from the top: on a screen 1000 pixels
    // high, y 200 becomes 800.
    event.mousePosition = Vector2f(mouse.x, screenHeight - mouse.y);
    event.delta = input.GetMouseDelta();
    event.pressure = 1.0f;
    event.clickCount = m_ClickCount;
}
