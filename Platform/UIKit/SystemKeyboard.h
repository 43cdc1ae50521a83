#pragma once

#include <cstdint>
#include <string>

#include "Platform/UIKit/ViewGeometry.h"

class Application;
class NotificationCenter;
class TextInput;

// The on-screen keyboard of this host. It comes up for the text input that
// becomes the first responder: on the main queue's next turn it covers the
// bottom 40% of the input's window (the topmost view above the input) at the
// window's full width and posts kDidShowNotification. When that input
// resigns it posts kWillHideNotification at once. Both carry the keyboard's
// frame at the end of its move, in the window's coordinates, under
// kFrameEndUserInfoKey (FormatViewRect's text). The person at the keyboard is
// the input script or the desktop window's keys (or a test): Type,
// DeleteBackward, PressReturn, TapDone and TapCancel act on the first
// responder and answer false, doing nothing, when there is none. Main thread
// only.
class SystemKeyboard {
public:
    static constexpr const char* kDidShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char* kWillHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* kDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
    static constexpr const char* kFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
    // The share of the window's height the keyboard covers.
    static constexpr float kHeightShare = 0.4f;

    SystemKeyboard(Application& mainQueue, NotificationCenter& notifications);
    SystemKeyboard(const SystemKeyboard&) = delete;
    SystemKeyboard& operator=(const SystemKeyboard&) = delete;

    // Called by TextInput. Another first responder resigns first (the
    // keyboard stays up for the new one).
    void BecomeFirstResponder(TextInput& input);
    void ResignFirstResponder(TextInput& input);
    TextInput* FirstResponder() const { return m_Responder; }
    // Up: shown since its did-show notification, until its will-hide one.
    bool IsShown() const { return m_Shown; }
    // In the window's coordinates; zero while down.
    const ViewRect& Frame() const { return m_Frame; }

    bool Type(const std::string& text);
    bool DeleteBackward();
    bool PressReturn();
    // The Done and Cancel buttons of the input's bar (TextInput::InputBar);
    // false also when the input has no bar or the bar no such button. With
    // the bar hidden Done is the return key of a single-line field.
    bool TapDone();
    bool TapCancel();
    // A key pressed in the desktop window (its key symbol, without
    // modifiers), while an input is the first responder: Return ends the
    // input (a single-line field's return key, else Done), Escape cancels
    // it, BackSpace deletes, a printable Latin-1 symbol types its character.
    // True when the key went to the keyboard (any key while there is a
    // first responder).
    bool PressDesktopKey(unsigned long keySymbol);

    // The keyboard moves (another layout, or a move off the screen): posts
    // kDidChangeFrameNotification with the new frame.
    void MoveTo(const ViewRect& frame);

private:
    void ShowFor(TextInput& input, uint64_t request);
    void Post(const char* name, const ViewRect& endFrame);

    Application& m_MainQueue;
    NotificationCenter& m_Notifications;
    TextInput* m_Responder = nullptr;
    bool m_Shown = false;
    ViewRect m_Frame;
    // Tells the queued show of an input that resigned since (or of an
    // earlier request) that it is stale.
    uint64_t m_Request = 0;
};

// The process's keyboard, on the main application's queue and the default
// notification centre.
SystemKeyboard& TheSystemKeyboard();

// "{{x, y}, {width, height}}", numbers as "%g" writes them; the parse takes
// that text back and answers false for any other.
std::string FormatViewRect(const ViewRect& rect);
bool ParseViewRect(const std::string& text, ViewRect& rect);
