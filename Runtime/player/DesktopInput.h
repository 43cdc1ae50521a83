#pragma once

#include <cstdint>
#include <vector>

#include "Platform/UIKit/DesktopWindow.h"

class HeadlessInputSource;
class InputManager;

// The desktop window's input as the device's: keys become the input
// manager's key states (so the arrow keys and W, A, S, D drive the
// "Horizontal" and "Vertical" axes), and the left mouse button becomes one
// finger on the touch screen: pressed it begins a touch, moved while held the
// touch moves, released it ends. The other buttons and the wheel are not
// touches and are dropped. Main thread only.
class DesktopInput {
public:
    // Applies the window's events of one frame: key states go to `input` at
    // once (none when it is null: no input manager is loaded yet); the
    // pointer is remembered for TakeTouches. True when one of them asked to
    // close the window.
    bool Apply(const std::vector<DesktopWindow::Event>& events, InputManager* input);

    // The frame's touches handed to the source: the finger while the button
    // is held; ended, once, after it was released (also when it was pressed
    // and released since the last call); nothing otherwise. Positions become screen pixels (origin bottom
    // left) for a screen `screenHeight` pixels high.
    void TakeTouches(HeadlessInputSource& source, int screenHeight);

private:
    void PointerAt(int x, int y);

    int m_X = 0;
    int m_Y = 0;
    // The button is held now.
    bool m_Held = false;
    // The button was pressed since the last TakeTouches (it may be up again).
    bool m_PressedThisFrame = false;
    // The last touch handed over was down: its release is still to be reported.
    bool m_ReportedDown = false;
};

// The key code (KeyNames.h) of an X key symbol taken without modifiers; 0
// for a key the engine has no code for.
int32_t KeyCodeForKeySymbol(unsigned long keySymbol);
