/*
 * Tracks which text input is the first responder, whether the keyboard is up and where, and passes
 * typed text, keys and bar taps to that input. Showing waits for a turn of the main queue while
 * hiding happens at once, and a request number lets a queued show find out that it has been
 * overtaken. The shown flag and frame are updated before a notification goes out, so observers
 * that ask the keyboard see the new state.
 */
#include "Platform/UIKit/SystemKeyboard.h"

#include <cstdio>

#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/UIKit/TextInputViews.h"

namespace {

// The desktop's key symbols the keyboard takes besides the printable ones.
constexpr unsigned long kKeyReturn = 0xff0d;
constexpr unsigned long kKeyPadEnter = 0xff8d;
constexpr unsigned long kKeyEscape = 0xff1b;
constexpr unsigned long kKeyBackSpace = 0xff08;

// A Latin-1 code point as UTF-8.
std::string Utf8OfLatin1(unsigned long codePoint)
{
    if (codePoint < 0x80)
        return std::string(1, static_cast<char>(codePoint));
    // Two bytes cover the rest of Latin-1: 0xE9 gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
    return {static_cast<char>(0xC0 | (codePoint >> 6)), static_cast<char>(0x80 | (codePoint & 0x3F))};
}

bool IsPrintableLatin1(unsigned long keySymbol)
{
    // The gap from 0x7f to 0x9f holds control codes. In the ranges kept, the key symbol equals the
    // code point, which is why Utf8OfLatin1 can take it directly.
    return (keySymbol >= 0x20 && keySymbol <= 0x7e) || (keySymbol >= 0xa0 && keySymbol <= 0xff);
}

}  // namespace

SystemKeyboard::SystemKeyboard(Application& mainQueue, NotificationCenter& notifications)
    : m_MainQueue(mainQueue), m_Notifications(notifications)
{
}

void SystemKeyboard::BecomeFirstResponder(TextInput& input)
{
    if (m_Responder == &input)
        return;
    // The former responder is simply replaced: with the keyboard up, nothing is posted and the
    // frame stays.
    m_Responder = &input;
    if (m_Shown)
        return;
    // If A and then B ask before the queue runs, they get numbers 1 and 2, and only the call with
    // 2 shows the keyboard.
    const uint64_t request = ++m_Request;
    m_MainQueue.DispatchAsync([this, &input, request] { ShowFor(input, request); });
}

void SystemKeyboard::ShowFor(TextInput& input, uint64_t request)
{
    // Must come before any use of the input, which may be gone by now; its destructor resigns,
    // which raises the number and makes this call stale.
    if (request != m_Request || m_Responder != &input || m_Shown)
        return;
    // A 320 by 480 window at the origin gives a keyboard 192 high with its top at 288.
    const ViewRect window = input.RootView().Frame();
    const float height = window.size.height * kHeightShare;
    m_Frame = {{window.origin.x, window.origin.y + window.size.height - height}, {window.size.width, height}};
    m_Shown = true;
    Post(kDidShowNotification, m_Frame);
}

void SystemKeyboard::ResignFirstResponder(TextInput& input)
{
    // An input that has already been replaced cannot take the keyboard from its successor.
    if (m_Responder != &input)
        return;
    m_Responder = nullptr;
    // Raised even when the keyboard is not up yet, to cancel a show still in the queue.
    ++m_Request;
    if (!m_Shown)
        return;
    // It slides down out of the window.
    ViewRect endFrame = m_Frame;
    // Moves down by its own height: a top at 288 with height 192 ends at 480.
    endFrame.origin.y += m_Frame.size.height;
    m_Shown = false;
    m_Frame = {};
    Post(kWillHideNotification, endFrame);
}

bool SystemKeyboard::Type(const std::string& text)
{
    if (m_Responder == nullptr)
        return false;
    m_Responder->InsertText(text);
    return true;
}

bool SystemKeyboard::DeleteBackward()
{
    if (m_Responder == nullptr)
        return false;
    m_Responder->DeleteBackward();
    return true;
}

bool SystemKeyboard::PressReturn()
{
    if (m_Responder == nullptr)
        return false;
    m_Responder->PressReturn();
    return true;
}

bool SystemKeyboard::TapDone()
{
    if (m_Responder == nullptr)
        return false;
    const Toolbar* bar = m_Responder->InputBar();
    // Only a TextField falls back to its return key; for another input a hidden bar's Done is
    // still tapped.
    if ((bar == nullptr || bar->IsHidden()) && dynamic_cast<TextField*>(m_Responder) != nullptr)
        return PressReturn();
    return bar != nullptr && bar->Tap(Toolbar::kDone);
}

bool SystemKeyboard::TapCancel()
{
    if (m_Responder == nullptr)
        return false;
    const Toolbar* bar = m_Responder->InputBar();
    return bar != nullptr && bar->Tap(Toolbar::kCancel);
}

bool SystemKeyboard::PressDesktopKey(unsigned long keySymbol)
{
    if (m_Responder == nullptr)
        return false;
    if (keySymbol == kKeyReturn || keySymbol == kKeyPadEnter) {
        if (dynamic_cast<TextField*>(m_Responder) != nullptr)
            PressReturn();
        else
            TapDone();
    } else if (keySymbol == kKeyEscape) {
        TapCancel();
    } else if (keySymbol == kKeyBackSpace) {
        DeleteBackward();
    } else if (IsPrintableLatin1(keySymbol)) {
        Type(Utf8OfLatin1(keySymbol));
    }
    return true;
}

void SystemKeyboard::MoveTo(const ViewRect& frame)
{
    // The shown flag is left alone, so a keyboard moved off the screen still counts as shown.
    m_Frame = frame;
    Post(kDidChangeFrameNotification, frame);
}

void SystemKeyboard::Post(const char* name, const ViewRect& endFrame)
{
    m_Notifications.Post(name, nullptr, {{kFrameEndUserInfoKey, FormatViewRect(endFrame)}});
}

SystemKeyboard& TheSystemKeyboard()
{
    static SystemKeyboard keyboard(MainApplication(), DefaultNotificationCenter());
    return keyboard;
}

std::string FormatViewRect(const ViewRect& rect)
{
    char text[128];
    // "%g" keeps six significant digits, so 1234567 is written as 1.23457e+06 and parses back
    // rounded.
    std::snprintf(text, sizeof text, "{{%g, %g}, {%g, %g}}", rect.origin.x, rect.origin.y, rect.size.width,
                  rect.size.height);
    return text;
}

bool ParseViewRect(const std::string& text, ViewRect& rect)
{
    ViewRect parsed;
    int end = 0;
    // "%n" stores how many characters were read and does not add to the count of 4. It stays 0 if
    // the closing braces are missing, and falls short of the size if text follows them; both are
    // refused with rect untouched.
    if (std::sscanf(text.c_str(), "{{%f, %f}, {%f, %f}}%n", &parsed.origin.x, &parsed.origin.y, &parsed.size.width,
                    &parsed.size.height, &end) != 4 ||
        static_cast<size_t>(end) != text.size())
        return false;
    rect = parsed;
    return true;
}
