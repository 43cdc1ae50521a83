/*
 * Runs the process's single on-screen text input. Show fills the field or the text view and queues
 * ShowUI, which makes that view the first responder; the keyboard's notifications then come back
 * with its frame, and PositionInput places the input bar above it and reveals it. Done, Cancel and
 * the return key end in Hide, after which the engine can still read the text. The instance, the
 * main view and the hide-input flag are file-level state without locks, so everything must run on
 * the main thread.
 */
#include "Platform/UIKit/KeyboardDelegate.h"

#include <algorithm>

#include "Platform/System/SystemInfo.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/DeviceIdentity.h"
#include "Platform/UIKit/SystemKeyboard.h"

namespace {

// The place the assertion failures report: fixed values that do not follow the lines of this file.
constexpr const char* kKeyboardFile = "Classes/UI/Keyboard";
constexpr int kInitializeLine = 94;
constexpr int kInitLine = 109;

// The platform's values.
constexpr int kBorderStyleRoundedRect = 3;
constexpr int kClearButtonWhileEditing = 1;
constexpr int kReturnKeyDefault = 0;
constexpr int kReturnKeyDone = 9;
constexpr float kTextViewFontSize = 18.0f;
constexpr float kTextFieldFontSize = 20.0f;
// The comparison is strict: a screen of exactly 300 DPI takes the ordinary text view height.
constexpr int kDenseScreenDPI = 300;
// Keyboard type n of the script API is the platform's type n.
constexpr int64_t kKeyboardTypes[8] = {0, 1, 2, 3, 4, 5, 6, 7};

// The process's one instance, kept to its end, and the main view.
KeyboardDelegate* s_Instance = nullptr;
// Not owned; ShowUI, KeyboardFrameInView and KeyboardDidChangeFrame use it as long as it is set.
PlainView* s_MainView = nullptr;

// The hide-input flag the engine sets, with its changed marker.
bool s_HideInputFlag = false;
bool s_HideInputFlagChanged = false;

// This host draws no status bar over the main view.
float StatusBarHeight() { return 0.0f; }

}  // namespace

// Has to run before anything that calls Instance(), such as KeyboardSetText, since that creates
// the instance on demand and makes this call fail its assertion.
void KeyboardDelegate::Initialize()
{
    if (s_Instance != nullptr)
        HandleAssertionFailure(kKeyboardFile, kInitializeLine, "[KeyboardDelegate Initialize] called after creating keyboard");
    s_Instance = new KeyboardDelegate();
}

KeyboardDelegate& KeyboardDelegate::Instance()
{
    if (s_Instance == nullptr)
        s_Instance = new KeyboardDelegate();
    return *s_Instance;
}

KeyboardDelegate* KeyboardDelegate::Existing() { return s_Instance; }

void KeyboardDelegate::SetMainView(PlainView* view) { s_MainView = view; }

PlainView* KeyboardDelegate::MainView() { return s_MainView; }

// The widths start at 0 because the real ones come from the keyboard's frame in PositionInput. The
// button actions and subscriptions capture `this`, so the object must stay at its address, which
// the deleted copy operations help to keep.
KeyboardDelegate::KeyboardDelegate()
    : m_ViewToolbar({{0, 0}, {0, kToolbarHeight}}),
      m_TextView({{0, 0}, {0, 30}}),
      m_FieldToolbar({{0, 0}, {0, 0}}),
      m_TextField({{0, 0}, {0, 30}})
{
    // s_Instance is assigned after the constructor returns, so it is still null here for the first
    // instance.
    if (s_Instance != nullptr)
        HandleAssertionFailure(kKeyboardFile, kInitLine, "You can have only one instance of KeyboardDelegate");
    const Toolbar::Item done{Toolbar::kDone, nullptr, [this] { TextInputDone(); }};
    const Toolbar::Item cancel{Toolbar::kCancel, nullptr, [this] { TextInputCancel(); }};
    m_ViewToolbar.SetItems({done, cancel});
    m_TextView.fontSize = kTextViewFontSize;
    m_TextView.SetHidden(true);
    m_TextView.inputAccessoryView = &m_ViewToolbar;

    m_TextField.borderStyle = kBorderStyleRoundedRect;
    m_TextField.fontSize = kTextFieldFontSize;
    m_TextField.clearButtonMode = kClearButtonWhileEditing;
    // Lets the return key end a single-line input, which is the way left to finish it when the bar
    // with its Done button is hidden.
    m_TextField.shouldReturn = [this] {
        TextInputDone();
        return true;
    };
    m_FieldToolbar.SetHidden(true);
    m_FieldToolbar.SetItems({{Toolbar::kCustomView, &m_TextField, {}}, done, cancel});

    NotificationCenter& center = DefaultNotificationCenter();
    m_Subscriptions.Add(center, SystemKeyboard::kDidShowNotification, nullptr,
                        [this](const NotificationCenter::Notification& n) { KeyboardDidShow(n); });
    m_Subscriptions.Add(center, SystemKeyboard::kWillHideNotification, nullptr,
                        [this](const NotificationCenter::Notification&) { KeyboardWillHide(); });
    m_Subscriptions.Add(center, SystemKeyboard::kDidChangeFrameNotification, nullptr,
                        [this](const NotificationCenter::Notification& n) { KeyboardDidChangeFrame(n); });
}

void KeyboardDelegate::Show(const ShowParam& param)
{
    // Must come before the members change: HideUI works on m_InputView and m_EditView, which still
    // point to the previous input here.
    if (m_Active)
        Hide();
    // Copied, because GetText needs the opening text after a cancel, when the caller's pointer may
    // be gone.
    m_InitialText = param.text != nullptr ? param.text : "";
    m_Multiline = param.multiline;
    m_KeyboardType = static_cast<int>(param.keyboardType);
    TextInput* input = &m_TextField;
    if (m_Multiline) {
        m_TextView.SetText(m_InitialText);
        input = &m_TextView;
        m_EditView = &m_TextView;
    } else {
        m_TextField.placeholder = param.placeholder != nullptr ? param.placeholder : "";
        m_TextField.SetText(m_InitialText);
        m_EditView = &m_FieldToolbar;
    }
    input->keyboardType = m_KeyboardType;
    input->autocorrectionType = param.autocorrectionType;
    input->secureTextEntry = param.secure;
    input->keyboardAppearance = param.keyboardAppearance;
    m_InputView = input;
    // Needs m_KeyboardType set above, since the type decides whether the flag has an effect.
    ShouldHideInput(s_HideInputFlag);
    // Clears what the Hide above or an earlier input left, so that the new input does not start
    // out as done or canceled.
    m_Done = false;
    m_Canceled = false;
    m_Active = true;
    // m_Active is already true when this is queued, so the engine sees an active input before the
    // view appears.
    MainApplication().DispatchAsync([this] { ShowUI(); });
}

void KeyboardDelegate::ShowUI()
{
    if (m_EditView == nullptr)
        return;
    // Stays hidden until PositionInput knows the keyboard's frame; otherwise the bar could show at
    // the place of an earlier input.
    m_EditView->SetHidden(true);
    if (s_MainView != nullptr)
        s_MainView->AddSubview(*m_EditView);
    m_InputView->BecomeFirstResponder();
}

// The two pointers and the text stay, so GetText still answers after the input has ended and
// ShowUI can bring the same input back after a rotation.
void KeyboardDelegate::HideUI()
{
    if (m_InputView != nullptr)
        m_InputView->ResignFirstResponder();
    if (m_EditView != nullptr) {
        m_EditView->RemoveFromSuperview();
        m_EditView->SetHidden(true);
    }
}

// Sets done but leaves m_Active alone; that one is worked out again in SystemHideKeyboard.
void KeyboardDelegate::Hide()
{
    HideUI();
    m_Done = true;
}

void KeyboardDelegate::TextInputDone() { Hide(); }

// A canceled input is also done. Opened with "Ace" and edited to "Ace driver", it gives "Ace" from
// GetText after this.
void KeyboardDelegate::TextInputCancel()
{
    m_Canceled = true;
    Hide();
}

// Only works out the state; the views change in UpdateInputHidden. With the flag set, type 0 hides
// the bar while type 5 keeps it.
void KeyboardDelegate::ShouldHideInput(bool flag)
{
    const bool typeHidesInput = (m_KeyboardType >= 0 && m_KeyboardType <= 3) || m_KeyboardType == 7;
    m_InputHidden = flag && typeHidesInput;
}

void KeyboardDelegate::UpdateInputHidden()
{
    // Picks up a flag changed while an input is open; Show reads the flag directly.
    if (s_HideInputFlagChanged) {
        ShouldHideInput(s_HideInputFlag);
        s_HideInputFlagChanged = false;
    }
    m_TextField.returnKeyType = m_InputHidden ? kReturnKeyDone : kReturnKeyDefault;
    // During a rotation the return key is updated but the visibility of the bars is left as it is.
    if (m_Rotating)
        return;
    // A multi-line input has two views to switch, the accessory bar and the text view; for a
    // single-line one the edit view is the bar itself.
    if (m_Multiline)
        m_ViewToolbar.SetHidden(m_InputHidden);
    if (m_EditView != nullptr)
        m_EditView->SetHidden(m_InputHidden);
}

bool KeyboardDelegate::KeyboardFrameInView(const NotificationCenter::Notification& notification, ViewRect& frame) const
{
    const auto end = notification.userInfo.find(SystemKeyboard::kFrameEndUserInfoKey);
    if (end == notification.userInfo.end() || !ParseViewRect(end->second, frame))
        return false;
    // Without a main view the frame stays in window coordinates.
    if (s_MainView != nullptr)
        frame = s_MainView->ConvertRectFromWindow(frame);
    return true;
}

void KeyboardDelegate::KeyboardDidShow(const NotificationCenter::Notification& notification)
{
    ViewRect frame;
    // Before the first Show there is no input to place, so the notification is ignored.
    if (m_InputView == nullptr || !KeyboardFrameInView(notification, frame))
        return;
    PositionInput(frame, frame.origin.x, frame.origin.y);
    m_Active = true;
}

void KeyboardDelegate::KeyboardDidChangeFrame(const NotificationCenter::Notification& notification)
{
    m_Active = true;
    ViewRect frame;
    if (!KeyboardFrameInView(notification, frame))
        return;
    const float viewHeight = s_MainView != nullptr ? s_MainView->Frame().size.height : 0.0f;
    // A keyboard whose top is at or below the view's bottom edge is off the screen. In a view 320
    // high, y = 320 counts as hidden and y = 200 places the input. Without a main view the height
    // is 0, so any y from 0 up counts as hidden.
    if (frame.origin.y >= viewHeight)
        SystemHideKeyboard();
    else
        PositionInput(frame, frame.origin.x, frame.origin.y);
}

void KeyboardDelegate::KeyboardWillHide() { SystemHideKeyboard(); }

void KeyboardDelegate::SystemHideKeyboard()
{
    // The input remains active while its view is still the first responder, even though the
    // keyboard has gone.
    m_Active = m_InputView != nullptr && m_InputView->IsFirstResponder();
    if (m_EditView != nullptr)
        m_EditView->SetHidden(true);
    m_Area = {};
}

// Puts the input directly above the keyboard's top edge y. For a keyboard at y = 200, 480 wide,
// the single-line bar gets y = 200 - 48 = 152 and its field a width of 480 - 154 = 326; a
// multi-line text view 100 high gets y = 100.
void KeyboardDelegate::PositionInput(const ViewRect& keyboard, float x, float y)
{
    const float width = keyboard.size.width;
    if (m_Multiline) {
        const float height = ScreenDPI() > kDenseScreenDPI ? kDenseTextViewHeight : kTextViewHeight;
        m_TextView.SetFrame({{0, y - height}, {width, height}});
    } else if (m_InputView != nullptr) {
        const auto statusBar = static_cast<unsigned>(StatusBarHeight());
        m_FieldToolbar.SetFrame({{0, y - kToolbarHeight - static_cast<float>(statusBar)}, {width, kToolbarHeight}});
        // Only the width follows the keyboard; the field keeps its origin and height.
        ViewRect field = m_TextField.Frame();
        field.size.width = width - kFieldInset;
        m_TextField.SetFrame(field);
    }
    m_Area = {x, y, width, keyboard.size.height};
    // Comes last, so that the edit view is revealed with its new frame in place.
    UpdateInputHidden();
}

// Gives the smallest rectangle around the keyboard and the visible edit view. A keyboard at (0,
// 200) of 480 by 120 with a bar at (0, 152) of 480 by 48 gives top 152, bottom 320 and so a height
// of 168.
KeyboardDelegate::Area KeyboardDelegate::QueryArea() const
{
    if (m_EditView == nullptr || m_EditView->IsHidden())
        return m_Area;
    const ViewRect& edit = m_EditView->Frame();
    const double left = std::min<double>(m_Area.x, edit.origin.x);
    const double top = std::min<double>(m_Area.y, edit.origin.y);
    const double right = std::max<double>(m_Area.x + m_Area.width, edit.origin.x + edit.size.width);
    const double bottom = std::max<double>(m_Area.y + m_Area.height, edit.origin.y + edit.size.height);
    return {left, top, right - left, bottom - top};
}

std::string KeyboardDelegate::GetText() const
{
    if (m_Canceled)
        return m_InitialText;
    return m_Multiline ? m_TextView.Text() : m_TextField.Text();
}

void KeyboardDelegate::SetTextWorkaround(TextInput& view, const std::string& text)
{
    view.SelectAll();
    view.InsertText(text);
}

// Writes to the view chosen by the last Show and leaves m_InitialText alone, so a cancel still
// returns the opening text and not the one set here.
void KeyboardDelegate::SetText(const std::string& text)
{
    TextInput& view = m_Multiline ? static_cast<TextInput&>(m_TextView) : m_TextField;
    const SystemVersionFlags system = GetSystemVersionFlags();
    // True for system version 7 alone; the text is then typed over the selection first, and the
    // plain SetText below still follows.
    if (system.systemAtLeast7 && !system.systemAtLeast8)
        SetTextWorkaround(view, text);
    view.SetText(text);
}

void KeyboardDelegate::StartReorientation()
{
    if (s_Instance == nullptr || !s_Instance->m_Active)
        return;
    // HideUI and not Hide, because the input must not be reported as done for a rotation.
    // m_Rotating remembers that there is an input to bring back.
    s_Instance->HideUI();
    s_Instance->m_Rotating = true;
}

void KeyboardDelegate::FinishReorientation()
{
    // Does nothing unless StartReorientation took an input down.
    if (s_Instance == nullptr || !s_Instance->m_Rotating)
        return;
    s_Instance->ShowUI();
    s_Instance->m_Rotating = false;
}

void KeyboardShow(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                  const char* placeholder)
{
    KeyboardDelegate::ShowParam param;
    param.text = text;
    param.placeholder = placeholder;
    // A type outside the table is the default keyboard.
    param.keyboardType = keyboardType >= 0 && keyboardType < 8 ? kKeyboardTypes[keyboardType] : kKeyboardTypes[0];
    param.autocorrectionType = autocorrection ? 0 : 1;
    param.keyboardAppearance = alert ? 1 : 0;
    param.multiline = multiline;
    param.secure = secure;
    KeyboardDelegate::Instance().Show(param);
}

void KeyboardHide()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        keyboard->Hide();
}

void KeyboardSetText(const char* text) { KeyboardDelegate::Instance().SetText(text != nullptr ? text : ""); }

void KeyboardGetText(CoreString& text)
{
    const std::string current = KeyboardDelegate::Instance().GetText();
    text.assign(current.data(), current.size());
}

bool KeyboardIsActive() { return s_Instance != nullptr && s_Instance->IsActive(); }
bool KeyboardIsDone() { return s_Instance != nullptr && s_Instance->IsDone(); }
bool KeyboardWasCanceled() { return s_Instance != nullptr && s_Instance->WasCanceled(); }

// The flag outlives any single input: set before the instance exists, it is applied by the next
// Show.
void KeyboardSetInputHidden(bool hidden)
{
    s_HideInputFlag = hidden;
    s_HideInputFlagChanged = true;
    if (s_Instance != nullptr && s_Instance->IsActive())
        s_Instance->UpdateInputHidden();
}
