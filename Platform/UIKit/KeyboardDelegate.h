#pragma once

#include <cstdint>
#include <string>

#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/UIKit/TextInputViews.h"
#include "Runtime/core/utility/CoreString.h"

// The application's controller of the on-screen keyboard, one per process:
// it owns the text views the keyboard types into, shows and hides the
// keyboard (Platform/UIKit/SystemKeyboard.h), places an input bar above it in
// the main view and answers whether the input is active, done or canceled and
// what its text is. A single-line input is a text field inside a bar with
// Done and Cancel; a multi-line one a text view with such a bar as its
// accessory. The engine reaches it through the Keyboard* functions below.
// Main thread only: calls, the keyboard's notifications and the queued
// showing of the input.
class KeyboardDelegate {
public:
    // What show takes (the platform's values).
    struct ShowParam {
        // UTF-8, or null for none.
        const char* text = nullptr;
        const char* placeholder = "";
        int64_t keyboardType = 0;
        int autocorrectionType = 0;
        int keyboardAppearance = 0;
        bool multiline = false;
        bool secure = false;
    };
    // The keyboard in the main view's coordinates (points).
    struct Area {
        double x = 0.0;
        double y = 0.0;
        double width = 0.0;
        double height = 0.0;
        bool operator==(const Area&) const = default;
    };

    static constexpr float kToolbarHeight = 48.0f;
    // The text field is this much narrower than the keyboard (the bar's buttons).
    static constexpr float kFieldInset = 154.0f;
    // The text view's height above the keyboard, on a screen above 300 DPI and otherwise.
    static constexpr float kDenseTextViewHeight = 75.0f;
    static constexpr float kTextViewHeight = 100.0f;

    // Creates the instance; when there is one already, the assertion failure
    // "[KeyboardDelegate Initialize] called after creating keyboard".
    static void Initialize();
    // The instance, created on demand.
    static KeyboardDelegate& Instance();
    // Null while there is none.
    static KeyboardDelegate* Existing();
    // The view the input bar is placed in (the application's main view; its
    // frame's origin is where it sits in the window); null for none. The view
    // must outlive its use here or be unset first.
    static void SetMainView(PlainView* view);
    static PlainView* MainView();
    // Around an interface rotation: an active keyboard's input is taken down
    // and brought up again after it.
    static void StartReorientation();
    static void FinishReorientation();

    KeyboardDelegate(const KeyboardDelegate&) = delete;
    KeyboardDelegate& operator=(const KeyboardDelegate&) = delete;

    // Opens the input (an open one is hidden first) and queues ShowUI on the
    // main queue.
    void Show(const ShowParam& param);
    // Ends the input: HideUI, then done.
    void Hide();
    void SetText(const std::string& text);
    // The opening text when canceled, else the input's.
    std::string GetText() const;
    bool IsActive() const { return m_Active; }
    bool IsDone() const { return m_Done; }
    bool WasCanceled() const { return m_Canceled; }
    // The input bar hidden (the return key ending the input) for the flag
    // set and a keyboard type of 0, 1, 2, 3 or 7.
    void ShouldHideInput(bool flag);
    // Applies a changed hide-input flag, then the return key and the bars.
    void UpdateInputHidden();
    // The keyboard's area, joined with the input bar's while that is shown.
    Area QueryArea() const;

    // The edit view goes into the main view, hidden, and the input becomes
    // the first responder; HideUI undoes both.
    void ShowUI();
    void HideUI();

    const TextField& Field() const { return m_TextField; }
    const TextView& View() const { return m_TextView; }
    const Toolbar& FieldToolbar() const { return m_FieldToolbar; }
    const Toolbar& ViewToolbar() const { return m_ViewToolbar; }
    // The input being edited and the view shown above the keyboard; null
    // before the first Show.
    const TextInput* InputView() const { return m_InputView; }
    const PlainView* EditView() const { return m_EditView; }

private:
    KeyboardDelegate();

    void KeyboardDidShow(const NotificationCenter::Notification& notification);
    void KeyboardWillHide();
    void KeyboardDidChangeFrame(const NotificationCenter::Notification& notification);
    void SystemHideKeyboard();
    // The keyboard's end frame in the main view's coordinates; false without one.
    bool KeyboardFrameInView(const NotificationCenter::Notification& notification, ViewRect& frame) const;
    void PositionInput(const ViewRect& keyboard, float x, float y);
    void TextInputDone();
    void TextInputCancel();
    void SetTextWorkaround(TextInput& view, const std::string& text);

    Toolbar m_ViewToolbar;
    TextView m_TextView;
    Toolbar m_FieldToolbar;
    TextField m_TextField;
    TextInput* m_InputView = nullptr;
    PlainView* m_EditView = nullptr;
    std::string m_InitialText;
    bool m_Multiline = false;
    int m_KeyboardType = 0;
    Area m_Area;
    bool m_Active = false;
    bool m_Done = false;
    bool m_Canceled = false;
    bool m_InputHidden = false;
    bool m_Rotating = false;
    NotificationSubscriptions m_Subscriptions;
};

// ---- The engine's calls (false and nothing for the queries while there is
// no instance) ----

// Keyboard type 0 to 7 (any other is 0), the flags, the opening text (null
// for none) and the placeholder; creates the instance on demand.
void KeyboardShow(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                  const char* placeholder);
// Only when the instance exists.
void KeyboardHide();
void KeyboardSetText(const char* text);
void KeyboardGetText(CoreString& text);
bool KeyboardIsActive();
bool KeyboardIsDone();
bool KeyboardWasCanceled();
// Stores the hide-input flag and marks it changed; an active keyboard
// updates its bars at once.
void KeyboardSetInputHidden(bool hidden);
