#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A window on the desktop's X server that shows the player's screen: opened
// on the display the DISPLAY variable names, a fixed size, mapped before
// Open returns. The graphics context draws into it through its native
// handles; the host takes its input events once per frame. Main thread only.
//
// The window can end from outside in three ways, each of which arrives as a
// Close event: the desktop closes it (the window manager's close box), another
// client destroys it, or the connection to the X server is lost (the server
// stopped, or the client was killed on it). A lost connection does not end the
// process: it is reported on the standard error, and the window then only
// waits to be closed. (Opening a window leaves a lost connection of any
// display to that display's exit handler, which by default ends the process
// without a report.)
class DesktopWindow {
public:
    // One input event of the window. Positions are window pixels, origin top left.
    struct Event {
        // FocusGained and FocusLost: the window gained or lost the keyboard's
        // focus (given by the desktop, not the pointer's passing by).
        enum class Kind : uint8_t { Key, Button, Motion, Close, FocusGained, FocusLost };
        Kind kind = Kind::Close;
        // Key: the key's symbol without modifiers (the lower-case letter, not the shifted one).
        unsigned long keySymbol = 0;
        // Button: 1 left, 2 middle, 3 right, 4/5 the wheel.
        int button = 0;
        // Key and Button: pressed (true) or released.
        bool down = false;
        int x = 0;
        int y = 0;
    };

    DesktopWindow() = default;
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Connects to the X server DISPLAY names and shows a window of that size
    // titled `title`. False, with the reason in `error` and nothing left open,
    // when DISPLAY is unset or empty, the server cannot be reached or the size
    // is not positive.
    bool Open(int width, int height, const char* title, std::string& error);
    // Destroys the window and closes the connection (nothing when not open).
    // Whatever draws into the window must have let go of it first. A window
    // destroyed from outside, or a lost connection, is only let go of.
    void Close();
    bool IsOpen() const { return m_Display != nullptr; }

    // The connection (an Xlib Display*), the window (an X window id) and the
    // id of its visual (the colour layout a drawing surface must match).
    void* NativeDisplay() const { return m_Display; }
    unsigned long NativeWindow() const { return m_Window; }
    unsigned long NativeVisual() const { return m_Visual; }
    // The connection's socket (-1 when not open).
    int NativeConnectionFd() const;
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

    // Appends the events that arrived since the last call, without waiting.
    // Holding a key down repeats no events. The desktop's close request adds
    // a Close event; a window destroyed or cut off from its server ends the
    // events with one on every call from then on.
    void TakeEvents(std::vector<Event>& events);

    // The window's pixels as the X server shows them: RGB24, width * 3 bytes
    // a row, the bottom row first (the order the engine keeps images in). False when the server refuses the read (a
    // window not mapped or of another colour layout).
    bool ReadPixels(std::vector<uint8_t>& rgb);

private:
    void* m_Display = nullptr;
    unsigned long m_Window = 0;
    unsigned long m_Visual = 0;
    unsigned long m_CloseAtom = 0;
    // Set by Xlib's handler of a lost connection, which is handed its address.
    bool m_ConnectionLost = false;
    // Set when the server reported the window destroyed.
    bool m_Destroyed = false;
    int m_Width = 0;
    int m_Height = 0;
};
