#include <gtest/gtest.h>

#include "Runtime/player/HeadlessInputSource.h"
#include "tests/player/InputManagerTestSupport.h"

namespace {

using Touch = HeadlessInputSource::Touch;

class HeadlessInput : public InputManagerTest {
protected:
    // One frame of the player loop: touch step, axes, end of frame.
    void TouchFrame(std::vector<Touch> touches)
    {
        source.SetTouches(std::move(touches));
        source.TouchesToMouse(*input);
        Process(1.0f / 60.0f);
    }

    bool MouseHeld(int32_t button) const { return input->GetKey(MouseButtonKeyCode(button)); }

    HeadlessInputSource source;
};

TEST_F(HeadlessInput, TouchesDriveTheFirstThreeMouseButtons)
{
    TouchFrame({{Vector2f(100, 200)}});
    EXPECT_TRUE(MouseHeld(0));
    EXPECT_TRUE(input->GetKeyDown(MouseButtonKeyCode(0)));
    EXPECT_FALSE(MouseHeld(1));
    EXPECT_TRUE(input->GetButtonDown("Fire1"));
    input->InputEndFrame();

    TouchFrame({{Vector2f(0, 0)}, {Vector2f(10, 10)}, {Vector2f(20, 20)}, {Vector2f(30, 30)}});
    EXPECT_TRUE(MouseHeld(0));
    EXPECT_FALSE(input->GetKeyDown(MouseButtonKeyCode(0)));
    EXPECT_TRUE(MouseHeld(1));
    EXPECT_TRUE(MouseHeld(2));
    // Only three buttons are emulated; a fourth touch presses nothing else.
    EXPECT_FALSE(input->GetKey(KeyNameToCode("mouse 3")));
    input->InputEndFrame();

    // Ended touches are reported but no longer down.
    TouchFrame({{Vector2f(5, 5), false}, {Vector2f(15, 15)}});
    EXPECT_TRUE(MouseHeld(0));
    EXPECT_FALSE(MouseHeld(1));
    EXPECT_TRUE(input->GetKeyUp(MouseButtonKeyCode(1)));
    EXPECT_TRUE(input->GetKeyUp(MouseButtonKeyCode(2)));
    input->InputEndFrame();

    TouchFrame({});
    EXPECT_FALSE(MouseHeld(0));
    EXPECT_TRUE(input->GetButtonUp("Fire1"));
}

TEST_F(HeadlessInput, MouseFollowsTheAverageTouchPosition)
{
    TouchFrame({{Vector2f(100, 200)}, {Vector2f(120, 220)}});
    EXPECT_EQ(input->GetMousePosition(), Vector2f(110, 210));
    // The first average moves from (0, 0).
    EXPECT_EQ(input->GetMouseDelta(), Vector2f(110, 210));
    input->InputEndFrame();

    input->SetScrollDelta(Vector2f(0, 3));
    TouchFrame({{Vector2f(135, 200)}});
    EXPECT_EQ(input->GetMousePosition(), Vector2f(135, 200));
    EXPECT_EQ(input->GetMouseDelta(), Vector2f(25, -10));
    EXPECT_EQ(input->GetScrollDelta(), Vector2f());
    EXPECT_FLOAT_EQ(input->GetAxis("Mouse X"), 2.5f);
    input->InputEndFrame();

    // A frame without touches leaves the position where it was.
    TouchFrame({});
    EXPECT_EQ(input->GetMousePosition(), Vector2f(135, 200));
    EXPECT_EQ(input->GetAxis("Mouse X"), 0.0f);
}

TEST_F(HeadlessInput, ControllerButtonsAreFoundByName)
{
    HeadlessInputSource::ForwardControllerButton(*input, 2, 5, true);
    EXPECT_TRUE(input->GetKey(330 + 2 * 20 + 5));
    HeadlessInputSource::ForwardControllerButton(*input, 11, 19, true);
    EXPECT_TRUE(input->GetKeyDown(569));
    HeadlessInputSource::ForwardControllerButton(*input, 2, 5, false);
    EXPECT_TRUE(input->GetKeyUp(375));

    input->InputEndFrame();

    // Joystick 0 is only spelled "joystick button %d"; the rest have no name.
    const int32_t unnamed[][2] = {{0, 0}, {12, 0}, {1, 20}, {-1, 3}};
    for (const auto& at : unnamed)
        HeadlessInputSource::ForwardControllerButton(*input, at[0], at[1], true);
    for (int32_t code = 1; code < kKeyCodeCount; ++code)
        EXPECT_FALSE(input->GetKeyDown(code)) << code;
}

TEST_F(HeadlessInput, ControllerAxesReachTheJoystickAxes)
{
    HeadlessInputSource::ForwardControllerAxis(*input, 3, 1, 0.595f);
    HeadlessInputSource::ForwardControllerAxis(*input, 12, 1, 1.0f);
    Process(1.0f / 60.0f);
    EXPECT_EQ(input->GetJoystickAxis(3, 1), 0.595f);
    EXPECT_EQ(input->GetJoystickAxis(0, 1), 0.595f);
    EXPECT_NEAR(input->GetAxis("Vertical"), -0.5f, 1e-6f);
}

}  // namespace
