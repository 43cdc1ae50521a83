/*
 * Feeds hand-built window events through the desktop input layer and checks what the input manager
 * then reports as keys, axes, mouse position and a closed window. Key events reach the input
 * manager through Apply, while the pointer takes a longer path: TakeTouches turns the left button
 * into a touch in the headless source, and TouchesToMouse turns that touch back into the mouse.
 * The fixture's Frame runs these steps in a fixed order, and the desktop object carries button and
 * pointer state from one frame to the next. Tests that play several input frames call
 * InputEndFrame between them, so that one frame's changes are closed before the next begins.
 */
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "Runtime/player/DesktopInput.h"
#include "Runtime/player/HeadlessInputSource.h"
#include "tests/player/InputManagerTestSupport.h"

namespace {

using WindowEvent = DesktopWindow::Event;

WindowEvent Key(unsigned long symbol, bool down)
{
    WindowEvent event;
    event.kind = WindowEvent::Kind::Key;
    event.keySymbol = symbol;
    event.down = down;
    return event;
}

// Buttons carry X11 numbers (1 is left, 3 right, 4 a wheel step), and y counts down from the top
// of the window.
WindowEvent Button(int button, bool down, int x, int y)
{
    WindowEvent event;
    event.kind = WindowEvent::Kind::Button;
    event.button = button;
    event.down = down;
    event.x = x;
    event.y = y;
    return event;
}

WindowEvent Motion(int x, int y)
{
    WindowEvent event;
    event.kind = WindowEvent::Kind::Motion;
    event.x = x;
    event.y = y;
    return event;
}

class DesktopInputTest : public InputManagerTest {
protected:
    // Needed to flip y: a window y of 20 becomes 320 - 20 = 300 in screen pixels.
    static constexpr int kScreenHeight = 320;

    // One frame: the window's events, then the touch step and the axes.
    bool Frame(const std::vector<WindowEvent>& events)
    {
        // Apply must come first, since the touch step hands on the button and pointer state these
        // events leave behind.
        const bool close = desktop.Apply(events, input);
        desktop.TakeTouches(source, kScreenHeight);
        source.TouchesToMouse(*input);
        Process(1.0f / 60.0f);
        return close;
    }

    bool MouseHeld() const { return input->GetKey(MouseButtonKeyCode(0)); }

    DesktopInput desktop;
    HeadlessInputSource source;
};

// Both cases of a letter map to one key, so holding Shift doesn't change which key is reported.
TEST_F(DesktopInputTest, KeySymbolsBecomeTheKeysOfTheirNames)
{
    const struct {
        unsigned long symbol;
        const char* name;
    } cases[] = {
        {XK_Left, "left"},   {XK_Right, "right"},       {XK_Up, "up"},          {XK_Down, "down"},
        {XK_a, "a"},         {XK_A, "a"},               {XK_w, "w"},            {XK_z, "z"},
        {XK_1, "1"},         {XK_space, "space"},       {XK_Return, "return"},  {XK_Escape, "escape"},
        {XK_BackSpace, "backspace"}, {XK_Shift_L, "left shift"}, {XK_Control_R, "right ctrl"},
        {XK_KP_0, "[0]"},    {XK_KP_9, "[9]"},          {XK_KP_Enter, "enter"}, {XK_F1, "f1"},
        {XK_F15, "f15"},     {XK_Next, "page down"},    {XK_bracketleft, "["}, {XK_grave, "`"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyCodeToName(KeyCodeForKeySymbol(c.symbol)), c.name) << std::hex << c.symbol;
    // Keys without a code of their own.
    for (unsigned long symbol : std::initializer_list<unsigned long>{XK_percent, XK_braceleft, XK_asciitilde, XK_F16, XK_Hyper_L, 0x10020acul})
        EXPECT_EQ(KeyCodeForKeySymbol(symbol), 0) << std::hex << symbol;
}

TEST_F(DesktopInputTest, ArrowsAndLettersDriveTheDefaultAxes)
{
    const struct {
        unsigned long symbol;
        const char* axis;
        float value;
    } cases[] = {
        {XK_Right, "Horizontal", 1.0f}, {XK_Left, "Horizontal", -1.0f}, {XK_d, "Horizontal", 1.0f},
        {XK_a, "Horizontal", -1.0f},    {XK_Up, "Vertical", 1.0f},      {XK_Down, "Vertical", -1.0f},
        {XK_w, "Vertical", 1.0f},       {XK_s, "Vertical", -1.0f},
    };
    for (const auto& c : cases) {
        Frame({Key(c.symbol, true)});
        EXPECT_EQ(input->GetAxisRaw(c.axis), c.value) << std::hex << c.symbol;
        input->InputEndFrame();
        // Released before the next row, or a held right arrow would still count when the left one
        // is tested.
        Frame({Key(c.symbol, false)});
        EXPECT_EQ(input->GetAxisRaw(c.axis), 0.0f) << std::hex << c.symbol;
        input->InputEndFrame();
    }
    // Before the input manager exists keys go nowhere.
    EXPECT_FALSE(desktop.Apply({Key(XK_Right, true)}, nullptr));
}

TEST_F(DesktopInputTest, TheLeftButtonIsOneFinger)
{
    // Pressed: a touch begins where the pointer is (screen pixels, origin bottom left).
    Frame({Button(1, true, 100, 20)});
    EXPECT_TRUE(MouseHeld());
    EXPECT_EQ(input->GetMousePosition(), Vector2f(100, 300));
    input->InputEndFrame();

    // Held without moving it stays down; moved, it follows the pointer.
    Frame({});
    EXPECT_TRUE(MouseHeld());
    input->InputEndFrame();
    Frame({Motion(110, 40), Motion(130, 60)});
    EXPECT_TRUE(MouseHeld());
    EXPECT_EQ(input->GetMousePosition(), Vector2f(130, 260));
    // Measured from the last reported position, (130 - 100, 260 - 300); the two motions of the
    // frame count as one move to the later point.
    EXPECT_EQ(input->GetMouseDelta(), Vector2f(30, -40));
    input->InputEndFrame();

    // Released: reported once more, ended; afterwards no touch at all.
    Frame({Button(1, false, 140, 60)});
    EXPECT_FALSE(MouseHeld());
    EXPECT_TRUE(input->GetKeyUp(MouseButtonKeyCode(0)));
    // The release event's own position is used: x moves from 130 to 140 although no motion event
    // came.
    EXPECT_EQ(input->GetMousePosition(), Vector2f(140, 260));
    input->InputEndFrame();
    Frame({Motion(200, 200)});
    // With no button down, pointer motion makes no touch, so the mouse stays where the finger
    // lifted.
    EXPECT_EQ(input->GetMousePosition(), Vector2f(140, 260));
    input->InputEndFrame();

    // Pressed and released within one frame: the touch is still reported.
    Frame({Button(1, true, 5, 10), Button(1, false, 5, 10)});
    EXPECT_FALSE(MouseHeld());
    EXPECT_EQ(input->GetMousePosition(), Vector2f(5, 310));
    input->InputEndFrame();

    // Other buttons and the wheel are no touches.
    Frame({Button(3, true, 50, 50), Button(4, true, 50, 50), Button(4, false, 50, 50)});
    EXPECT_FALSE(MouseHeld());
    EXPECT_EQ(input->GetMousePosition(), Vector2f(5, 310));
}

TEST_F(DesktopInputTest, ClosingTheWindowIsReported)
{
    WindowEvent close;
    close.kind = WindowEvent::Kind::Close;
    EXPECT_FALSE(Frame({Key(XK_Up, true)}));
    // The close is reported even when another event precedes it in the same frame.
    EXPECT_TRUE(Frame({Motion(1, 1), close}));
}

}  // namespace
