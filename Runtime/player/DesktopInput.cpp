/*
 * Turns the desktop window's events into key states and a single simulated finger. Apply runs
 * through a frame's events, sends key changes straight to the input manager and records the left
 * button and pointer in members. TakeTouches then turns that record into at most one touch, so it
 * belongs after Apply in the frame. Three flags carry the button's state between the two calls, so
 * that a quick click or a release is not lost.
 */
#include "Runtime/player/DesktopInput.h"

#include <X11/keysym.h>

#include "Runtime/player/HeadlessInputSource.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/KeyNames.h"

namespace {

constexpr int kLeftButton = 1;

// A run of consecutive key symbols, both ends included, mapped to equally consecutive codes. A
// single key is a run whose two ends are the same.
struct KeyRange {
    unsigned long firstSymbol;
    unsigned long lastSymbol;
    int32_t firstCode;
};

// Symbols whose codes follow in the same order.
constexpr KeyRange kKeyRanges[] = {
    {XK_space, XK_asciitilde, XK_space},  // printable ASCII: the symbol is the character
    {XK_KP_0, XK_KP_9, 256},              // "[0]" .. "[9]"
    {XK_F1, XK_F15, 282},                 // "f1" .. "f15"
    {XK_Up, XK_Up, 273},
    {XK_Down, XK_Down, 274},
    {XK_Right, XK_Right, 275},
    {XK_Left, XK_Left, 276},
    {XK_Insert, XK_Insert, 277},
    {XK_Home, XK_Home, 278},
    {XK_End, XK_End, 279},
    {XK_Prior, XK_Prior, 280},
    {XK_Next, XK_Next, 281},
    {XK_BackSpace, XK_BackSpace, 8},
    {XK_Tab, XK_Tab, 9},
    {XK_Clear, XK_Clear, 12},
    {XK_Return, XK_Return, 13},
    {XK_Pause, XK_Pause, 19},
    {XK_Escape, XK_Escape, 27},
    {XK_Delete, XK_Delete, 127},
    {XK_KP_Decimal, XK_KP_Decimal, 266},
    {XK_KP_Divide, XK_KP_Divide, 267},
    {XK_KP_Multiply, XK_KP_Multiply, 268},
    {XK_KP_Subtract, XK_KP_Subtract, 269},
    {XK_KP_Add, XK_KP_Add, 270},
    {XK_KP_Enter, XK_KP_Enter, 271},
    {XK_KP_Equal, XK_KP_Equal, 272},
    {XK_Num_Lock, XK_Num_Lock, 300},
    {XK_Caps_Lock, XK_Caps_Lock, 301},
    {XK_Scroll_Lock, XK_Scroll_Lock, 302},
    {XK_Shift_R, XK_Shift_R, 303},
    {XK_Shift_L, XK_Shift_L, 304},
    {XK_Control_R, XK_Control_R, 305},
    {XK_Control_L, XK_Control_L, 306},
    {XK_Alt_R, XK_Alt_R, 307},
    {XK_Alt_L, XK_Alt_L, 308},
    {XK_Super_L, XK_Super_L, 311},
    {XK_Super_R, XK_Super_R, 312},
    {XK_ISO_Level3_Shift, XK_ISO_Level3_Shift, 313},  // "alt gr"
    {XK_Multi_key, XK_Multi_key, 314},                // "compose"
    {XK_Help, XK_Help, 315},
    {XK_Print, XK_Print, 316},
    {XK_Sys_Req, XK_Sys_Req, 317},
    {XK_Break, XK_Break, 318},
    {XK_Menu, XK_Menu, 319},
    {XK_EuroSign, XK_EuroSign, 321},
    {XK_Undo, XK_Undo, 322},
};

}  // namespace

// Takes the first range that contains the symbol; the ranges do not overlap, so their order does
// not affect the result. Zero means no key, and Apply ignores it.
int32_t KeyCodeForKeySymbol(unsigned long keySymbol)
{
    for (const KeyRange& range : kKeyRanges) {
        if (keySymbol < range.firstSymbol || keySymbol > range.lastSymbol)
            continue;
        // The offset within the range is added to the first code: XK_KP_3 gives 256 + 3 = 259 and
        // XK_F5 gives 282 + 4 = 286. The check above keeps the unsigned subtraction from wrapping.
        int32_t code = range.firstCode + static_cast<int32_t>(keySymbol - range.firstSymbol);
        // Keys are named by their unshifted character; an upper-case symbol
        // (caps lock) is the same key.
        if (code >= 'A' && code <= 'Z')
            code += 'a' - 'A';
        // '%' and the characters after 'z' have no key of their own.
        if (code == '%' || (code > 'z' && code <= '~'))
            return 0;
        // Delete (127) and the codes from 256 up lie beyond '~', so the filter above lets them
        // through.
        return code;
    }
    return 0;
}

bool DesktopInput::Apply(const std::vector<DesktopWindow::Event>& events, InputManager* input)
{
    bool closeRequested = false;
    for (const DesktopWindow::Event& event : events) {
        switch (event.kind) {
        case DesktopWindow::Event::Kind::Key:
            // With no input manager the key event is dropped, not queued for later.
            if (const int32_t code = KeyCodeForKeySymbol(event.keySymbol); code != 0 && input != nullptr)
                input->SetKeyState(code, event.down);
            break;
        case DesktopWindow::Event::Kind::Button:
            // This break leaves only the switch, so another button neither moves the finger nor
            // changes its state.
            if (event.button != kLeftButton)
                break;
            PointerAt(event.x, event.y);
            // The flag accumulates while m_Held follows the latest event. A press and release in
            // one batch leaves m_PressedThisFrame true and m_Held false, which TakeTouches still
            // reports.
            m_PressedThisFrame |= event.down;
            m_Held = event.down;
            break;
        case DesktopWindow::Event::Kind::Motion:
            PointerAt(event.x, event.y);
            break;
        case DesktopWindow::Event::Kind::Close:
            // The loop goes on, so events queued after the close request are still applied.
            closeRequested = true;
            break;
        case DesktopWindow::Event::Kind::FocusGained:
        case DesktopWindow::Event::Kind::FocusLost:
            // The application's activation, not input.
            break;
        }
    }
    return closeRequested;
}

void DesktopInput::TakeTouches(HeadlessInputSource& source, int screenHeight)
{
    // With all three flags clear there is nothing to begin, move or end, and the source is not
    // called. m_ReportedDown alone keeps the call alive for the one frame in which a release is
    // handed over.
    if (!m_Held && !m_PressedThisFrame && !m_ReportedDown)
        return;
    HeadlessInputSource::Touch touch;
    // Window rows count down from the top while touch positions count up from the bottom, so the
    // height is mirrored: with a screen 600 high, y = 100 becomes 500.
    touch.position = Vector2f(static_cast<float>(m_X), static_cast<float>(screenHeight - m_Y));
    touch.down = m_Held;
    touch.finger = 0;
    source.SetTouches({touch});
    m_PressedThisFrame = false;
    // After a release this becomes false together with the other two flags, so the next call
    // returns early and the end is reported once.
    m_ReportedDown = m_Held;
}

void DesktopInput::PointerAt(int x, int y)
{
    m_X = x;
    m_Y = y;
}
