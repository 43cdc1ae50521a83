#include "Scripts/UIToolkit/UI/UIInput.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/IMECompositionMode.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/EngineApi/Plane.h"
#include "Scripts/EngineApi/PlayerPrefs.h"
#include "Scripts/EngineApi/Ray.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/UIToolkit/Controls/PelkKeyNavigation.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/PelkRealClock.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/UI/BitmapFont.h"
#include "Scripts/UIToolkit/UI/PelkTexture.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "Scripts/UIToolkit/UI/UIFont.h"
#include "Scripts/UIToolkit/UI/UILabel.h"

using namespace OrvaneEngine;

namespace Pelk {

UIInput* UIInput::submitting = nullptr;
UIInput* UIInput::focused = nullptr;
int32_t UIInput::drawOffset = 0;
ScriptString* UIInput::lastComposition = nullptr;
TouchScreenKeyboard* UIInput::keyboard = nullptr;
bool UIInput::waitingForKeyboard = false;

namespace {

using Units16 = std::u16string;
using UnitsView = std::u16string_view;

UnitsView CharsOf(ScriptString* s) { return s != nullptr ? s->View() : UnitsView(); }
bool NoChars(ScriptString* s) { return s == nullptr || s->Length() == 0; }
int32_t CharCount(ScriptString* s) { return s != nullptr ? s->Length() : 0; }
ScriptString* UnitsString(UnitsView v) { return ScriptString::NewUtf16(v.data(), static_cast<int32_t>(v.size())); }
ScriptString* BlankString() { return ScriptString::NewUtf8(""); }

// ASCII literals as UTF-16.
Units16 AsciiUnits(const char* text) { return Units16(text, text + std::char_traits<char>::length(text)); }

Units16 ReplaceEvery(UnitsView text, UnitsView from, UnitsView to)
{
    Units16 result;
    size_t start = 0;
    for (size_t at = text.find(from); !from.empty() && at != UnitsView::npos; at = text.find(from, start)) {
        result.append(text.substr(start, at - start)).append(to);
        start = at + from.size();
    }
    return result.append(text.substr(start));
}

// The stored form's escapes turned into line breaks.
Units16 UnescapeLineBreaks(ScriptString* stored)
{
    return ReplaceEvery(CharsOf(stored), AsciiUnits(UIInput::kLineBreakEscape), AsciiUnits(UIInput::kLineBreak));
}

bool IsDigitChar(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLowerLetter(char16_t c) { return c >= u'a' && c <= u'z'; }
bool IsUpperLetter(char16_t c) { return c >= u'A' && c <= u'Z'; }
char16_t UpperOf(char16_t c) { return static_cast<char16_t>(c - u'a' + u'A'); }
char16_t LowerOf(char16_t c) { return static_cast<char16_t>(c - u'A' + u'a'); }

// The text a filter run has built so far, with what the rules ask of it
// kept up to date as characters are appended (a scan per character would
// make long texts quadratic).
struct FilteredText {
    Units16 chars;
    int32_t minusSigns = 0;
    int32_t decimalPoints = 0;
    int32_t apostrophes = 0;

    explicit FilteredText(UnitsView start)
    {
        for (char16_t c : start)
            Append(c);
    }
    void Count(char16_t c, int32_t step)
    {
        minusSigns += c == UIInput::kMinus ? step : 0;
        decimalPoints += c == UIInput::kDecimalPoint ? step : 0;
        apostrophes += c == UIInput::kApostrophe ? step : 0;
    }
    void Append(char16_t c)
    {
        chars.push_back(c);
        Count(c, 1);
    }
    void DropLast()
    {
        Count(chars.back(), -1);
        chars.pop_back();
    }
    void CutTo(size_t length)
    {
        while (chars.size() > length)
            DropLast();
    }
    int32_t Length() const { return static_cast<int32_t>(chars.size()); }
};

// The character of text at index clamped into it; `whenEmpty` for an empty text.
char16_t CharClampedAt(UnitsView text, int32_t index, char16_t whenEmpty)
{
    if (text.empty())
        return whenEmpty;
    const int32_t last = static_cast<int32_t>(text.size()) - 1;
    return text[static_cast<size_t>(std::clamp(index, 0, last))];
}

char16_t PersonNameRule(UnitsView text, int32_t index, char16_t c, bool hasApostrophe)
{
    const char16_t prev = CharClampedAt(text, index, u' ');
    const char16_t next = CharClampedAt(text, index + 1, u'\n');
    const char16_t apostrophe = UIInput::kApostrophe;
    if (IsLowerLetter(c))
        return prev == u' ' ? UpperOf(c) : c;
    if (IsUpperLetter(c))
        return prev != u' ' && prev != apostrophe ? LowerOf(c) : c;
    if (c == u' ')
        return prev != u' ' && prev != apostrophe && next != apostrophe && next != u' ' ? c : 0;
    if (c == apostrophe)
        return prev != u' ' && prev != apostrophe && next != apostrophe && !hasApostrophe ? c : 0;
    return 0;
}

// The built-in rule of the filter for c at index of the text.
char16_t ApplyCharRule(UIInput::CharFilter filter, UnitsView text, int32_t index, char16_t c, bool hasMinus,
                       bool hasPoint, bool hasApostrophe)
{
    using Filter = UIInput::CharFilter;
    switch (filter) {
    case Filter::IntegerChars:
    case Filter::DecimalChars:
        if (IsDigitChar(c))
            return c;
        if (c == UIInput::kMinus)
            return index == 0 && !hasMinus ? c : 0;
        if (c == UIInput::kDecimalPoint && filter == Filter::DecimalChars)
            return hasPoint ? 0 : c;
        return 0;
    case Filter::LettersAndDigits:
        return IsDigitChar(c) || IsLowerLetter(c) || IsUpperLetter(c) ? c : 0;
    case Filter::LowerCaseId:
        if (IsUpperLetter(c))
            return LowerOf(c);
        return IsDigitChar(c) || IsLowerLetter(c) ? c : 0;
    case Filter::PersonName:
        return PersonNameRule(text, index, c, hasApostrophe);
    case Filter::AnyChar:
        break;
    }
    return c;
}

// Restores a process-wide value when the scope ends, also when a callback
// raised an error through it.
template <class T>
class RestoreOnExit {
public:
    RestoreOnExit(T& slot, T value) : slot(slot), saved(value) {}
    ~RestoreOnExit() { slot = saved; }
    RestoreOnExit(const RestoreOnExit&) = delete;
    RestoreOnExit& operator=(const RestoreOnExit&) = delete;

private:
    T& slot;
    T saved;
};

bool IsKeyboardPlatform(int32_t platform)
{
    switch (platform) {
    case 8: case 11: case 18: case 19: case 20: case 21: case 22: return true;
    default: return false;
    }
}

bool EitherKeyHeld(KeyCode a, KeyCode b) { return Input::GetKey(a) || Input::GetKey(b); }

}  // namespace

UIInput::UIInput()
    : prefsKey(BlankString()),
      submitCallbacks(NewScriptObject<EventDelegate::List>()),
      changeCallbacks(NewScriptObject<EventDelegate::List>()),
      storedText(BlankString()),
      placeholderText(BlankString()),
      keyboardTextCache(BlankString())
{
}

// ---- Initialisation ----

void UIInput::InitIfNeeded()
{
    if (needsInit && IsAlive(textLabel))
        Init();
}

void UIInput::Init()
{
    needsInit = false;
    placeholderText = textLabel->get_text() != nullptr ? textLabel->get_text() : BlankString();
    placeholderColor = textLabel->get_color();
    textLabel->set_markupOn(false);
    if (textLabel->get_alignment() == PelkText::Alignment::Justified) {
        textLabel->set_alignment(PelkText::Alignment::Left);
        const std::string name = ScriptString::ToUtf8(get_gameObject()->get_name());
        Debug::LogWarningMessage(ScriptString::NewUtf8((kJustifiedWarning + name).c_str()), this);
    }
    labelPivot = textLabel->get_pivot();
    RefreshLabel();
}

// ---- Properties ----

ScriptString* UIInput::get_value()
{
    InitIfNeeded();
    return storedText;
}

void UIInput::set_value(ScriptString* value)
{
    InitIfNeeded();
    ResetDrawOffset();
    Units16 text(CharsOf(value));
    if (Application::get_platform() == kReplacingPlatform)
        text = ReplaceEvery(text, AsciiUnits(kPlatformSequence), AsciiUnits(kPlatformReplacement));
    ScriptString* filtered = FilterText(UnitsString(text));
    if (focused == this && keyboard != nullptr && CharsOf(keyboardTextCache) != CharsOf(filtered)) {
        keyboard->set_text(filtered);
        keyboardTextCache = filtered;
    }
    if (CharsOf(filtered) == CharsOf(storedText))
        return;
    storedText = filtered;
    loadFromPrefs = false;
    if (focused == this)
        selStart = selEnd = filtered->Length();
    else
        StoreToPrefs(filtered);
    RefreshLabel();
    NotifyChange();
}

void UIInput::set_isSelected(bool value)
{
    if (value) {
        UICamera::SetSelectedObject(get_gameObject());
        return;
    }
    if (focused != this)
        return;
    UICamera::SetSelectedObject(nullptr);
    // The event camera had not selected this field (it was focused by an
    // OnSelect of its own): it ends editing here so that it is not left
    // focused.
    if (focused == this)
        OnSelect(false);
}

ScriptString* UIInput::get_placeholderText()
{
    InitIfNeeded();
    return placeholderText;
}

void UIInput::set_placeholderText(ScriptString* value)
{
    InitIfNeeded();
    placeholderText = value != nullptr ? value : BlankString();
    RefreshLabel();
}

bool UIInput::KeyboardShowsSystemField() { return keyboard != nullptr && !HidesSystemField(); }

int32_t UIInput::get_caretIndex()
{
    return focused == this && !KeyboardShowsSystemField() ? selEnd : CharCount(storedText);
}

void UIInput::PlaceSelectionEnd(int32_t& end, int32_t value)
{
    if (focused != this || KeyboardShowsSystemField())
        return;
    end = value;
    RefreshLabel();
}

void UIInput::set_caretIndex(int32_t value) { PlaceSelectionEnd(selEnd, value); }

int32_t UIInput::get_selectionStartIndex()
{
    if (KeyboardShowsSystemField())
        return 0;
    return focused == this ? selStart : CharCount(storedText);
}

void UIInput::set_selectionStartIndex(int32_t value) { PlaceSelectionEnd(selStart, value); }

// ---- Filtering and inserting ----

bool UIInput::HidesSystemField()
{
    return hideSystemField && IsAlive(textLabel) && textLabel->get_lineLimit() == 1 &&
           contentKind != ContentKind::Secret;
}

char16_t UIInput::FilterChar(ScriptString* text, int32_t index, char16_t c)
{
    if (charFilter == CharFilter::AnyChar || !get_enabled())
        return c;
    const UnitsView v = CharsOf(text);
    const auto holds = [v](char16_t mark) { return v.find(mark) != UnitsView::npos; };
    return ApplyCharRule(charFilter, v, index, c, holds(kMinus), holds(kDecimalPoint), holds(kApostrophe));
}

namespace {

// One filter run: the callback when set, else the rules (read once per run).
class CharFilterRun {
public:
    explicit CharFilterRun(UIInput* field) : callback(field->charCallback), filter(UIInput::CharFilter::AnyChar)
    {
        // The rules apply only while the component is enabled.
        if (field->charFilter != UIInput::CharFilter::AnyChar && field->get_enabled())
            filter = field->charFilter;
    }
    char16_t operator()(const FilteredText& built, char16_t c)
    {
        if (callback != nullptr)
            return AskCallback(built, c);
        if (filter == UIInput::CharFilter::AnyChar)
            return c;
        return ApplyCharRule(filter, built.chars, built.Length(), c, built.minusSigns > 0, built.decimalPoints > 0,
                         built.apostrophes > 0);
    }

private:
    char16_t AskCallback(const FilteredText& built, char16_t c)
    {
        if (query == nullptr)
            query = NewScriptObject<UIInput::CharQuery>();
        query->text = UnitsString(built.chars);
        query->index = built.Length();
        query->added = c;
        query->answer = 0;
        callback->Invoke(query);
        return query->answer;
    }

    UIInput::CharCallback* callback;
    UIInput::CharFilter filter;
    UIInput::CharQuery* query = nullptr;
};

}  // namespace

ScriptString* UIInput::FilterText(ScriptString* text)
{
    if (NoChars(text))
        return BlankString();
    CharFilterRun filterOne(this);
    FilteredText built{UnitsView()};
    for (char16_t c : CharsOf(text)) {
        // Whatever would follow a full text is cut anyway.
        if (maxChars > 0 && built.Length() >= maxChars)
            break;
        const char16_t kept = filterOne(built, c);
        if (kept != 0)
            built.Append(kept);
    }
    return UnitsString(built.chars);
}

namespace {

// The selection's ends clamped into the text, lower first.
std::pair<int32_t, int32_t> ClampedSelection(int32_t a, int32_t b, int32_t length)
{
    const int32_t lo = std::clamp(std::min(a, b), 0, length);
    const int32_t hi = std::clamp(std::max(a, b), 0, length);
    return {lo, hi};
}

}  // namespace

ScriptString* UIInput::TextBeforeSelection()
{
    const UnitsView text = CharsOf(storedText);
    const int32_t at = std::min(selStart, selEnd);
    if (text.empty() || at < 0)
        return BlankString();
    return UnitsString(text.substr(0, static_cast<size_t>(std::min<int32_t>(at, static_cast<int32_t>(text.size())))));
}

ScriptString* UIInput::TextAfterSelection()
{
    const UnitsView text = CharsOf(storedText);
    const int32_t at = std::max(selStart, selEnd);
    if (text.empty() || at >= static_cast<int32_t>(text.size()))
        return BlankString();
    return UnitsString(text.substr(static_cast<size_t>(std::max(at, 0))));
}

ScriptString* UIInput::SelectedText()
{
    const UnitsView text = CharsOf(storedText);
    if (selStart == selEnd || text.empty())
        return BlankString();
    const auto [lo, hi] = ClampedSelection(selStart, selEnd, static_cast<int32_t>(text.size()));
    return UnitsString(text.substr(static_cast<size_t>(lo), static_cast<size_t>(hi - lo)));
}

void UIInput::InsertText(ScriptString* text)
{
    const UnitsView stored = CharsOf(storedText);
    const UnitsView left = CharsOf(TextBeforeSelection());
    const Units16 right(CharsOf(TextAfterSelection()));
    // A backspace first deletes a selection, then the character before the caret.
    bool selectionPending = !stored.empty() && left.size() + right.size() < stored.size();
    CharFilterRun filterOne(this);
    FilteredText built(left);
    const size_t rightLength = right.size();
    for (char16_t c : CharsOf(text)) {
        if (c == u'\b') {
            if (selectionPending)
                selectionPending = false;
            else if (built.Length() > 0)
                built.DropLast();
            continue;
        }
        selectionPending = false;
        if (maxChars > 0 && built.chars.size() + rightLength >= static_cast<size_t>(maxChars))
            break;
        const char16_t kept = filterOne(built, c);
        if (kept != 0)
            built.Append(kept);
    }
    selStart = selEnd = built.Length();
    for (char16_t c : right) {
        const char16_t kept = filterOne(built, c);
        if (kept != 0)
            built.Append(kept);
    }
    // A limit lowered below an earlier text holds too.
    if (maxChars > 0)
        built.CutTo(static_cast<size_t>(maxChars));
    selStart = selEnd = std::min(selEnd, built.Length());
    StoreInserted(UnitsString(built.chars));
}

void UIInput::StoreInserted(ScriptString* text)
{
    storedText = text;
    RefreshLabel();
    NotifyChange();
}

void UIInput::Backspace()
{
    if (NoChars(storedText))
        return;
    if (selStart == selEnd) {
        if (selStart <= 0)
            return;
        --selEnd;
    }
    InsertText(BlankString());
}

// ---- Notifications, submit and preferences ----

void UIInput::NotifyChange()
{
    if (submitting != nullptr || !EventDelegate::IsValid(changeCallbacks))
        return;
    submitting = this;
    RestoreOnExit<UIInput*> afterwards(submitting, nullptr);
    EventDelegate::Execute(changeCallbacks);
}

void UIInput::SubmitText()
{
    if (!PelkTools::GetActive(this))
        return;
    InitIfNeeded();
    if (submitting == nullptr) {
        submitting = this;
        RestoreOnExit<UIInput*> afterwards(submitting, nullptr);
        EventDelegate::Execute(submitCallbacks);
    }
    StoreToPrefs(storedText);
}

void UIInput::StoreValue() { StoreToPrefs(storedText); }

void UIInput::StoreToPrefs(ScriptString* text)
{
    if (NoChars(prefsKey) || contentKind == ContentKind::Secret)
        return;
    if (NoChars(text))
        PlayerPrefs::DeleteKey(prefsKey);
    else
        PlayerPrefs::SetString(prefsKey, text);
}

void UIInput::LoadFromPrefs()
{
    if (NoChars(prefsKey) || contentKind == ContentKind::Secret)
        return;
    ScriptString* fallback = UnitsString(UnescapeLineBreaks(storedText));
    storedText = BlankString();
    set_value(PlayerPrefs::HasKey(prefsKey) ? PlayerPrefs::GetString(prefsKey) : fallback);
}

// ---- Messages ----

void UIInput::Start()
{
    if (IsAlive(tabTarget)) {
        if (!IsAlive(get_gameObject()->GetComponent<PelkKeyNavigation>()))
            get_gameObject()->AddComponent<PelkKeyNavigation>()->onDown = tabTarget;
        tabTarget = nullptr;
    }
    if (loadFromPrefs && !NoChars(prefsKey) && contentKind != ContentKind::Secret)
        LoadFromPrefs();
    else
        set_value(UnitsString(UnescapeLineBreaks(storedText)));
}

void UIInput::OnSelect(bool selected)
{
    if (selected)
        BeginEditing();
    else
        EndEditing();
}

void UIInput::BeginEditing()
{
    focused = this;
    InitIfNeeded();
    if (IsAlive(textLabel) && PelkTools::GetActive(this))
        selectFrame = Time::get_frameCount();
}

void UIInput::EndEditing()
{
    InitIfNeeded();
    if (IsAlive(textLabel) && PelkTools::GetActive(this)) {
        if (keyboard != nullptr) {
            waitingForKeyboard = false;
            TouchScreenKeyboard* closing = keyboard;
            keyboard = nullptr;
            closing->set_active(false);
        }
        Input::set_imeCompositionMode(IMECompositionMode::Auto);
        RestoreLabelPivot();
    }
    // Another field that took the focus in between keeps it.
    if (focused == this)
        focused = nullptr;
    selectFrame = -1;
    RefreshLabel();
}

void UIInput::Update()
{
    if (focused != this)
        return;
    InitIfNeeded();
    if (waitingForKeyboard) {
        if (keyboard != nullptr && !keyboard->get_active())
            return;
        waitingForKeyboard = false;
    }
    if (selectFrame != -1 && selectFrame != Time::get_frameCount()) {
        StartEditingNow();
        if (NoChars(Input::get_inputString()))
            return;
    }
    if (keyboard != nullptr) {
        if (ReadKeyboard())
            return;
    } else {
        ReadComposition();
    }
    BlinkCaret();
    if (focused == this && IsAlive(textLabel) && textLabel->effectiveAlpha != lastLabelAlpha)
        RefreshLabel();
    HandleReturn();
}

void UIInput::StartEditingNow()
{
    selectFrame = -1;
    selEnd = CharCount(storedText);
    drawOffset = 0;
    selStart = selectAllOnFocus ? 0 : selEnd;
    if (IsAlive(textLabel))
        textLabel->set_color(typingColor);
    if (IsKeyboardPlatform(Application::get_platform()))
        OpenKeyboard();
    else
        StartComposition();
    RefreshLabel();
}

void UIInput::OpenKeyboard()
{
    const bool hidden = HidesSystemField();
    TouchScreenKeyboard::set_hideInput(hidden);
    ScriptString* text = nullptr;
    int32_t type = keyboardLayout;
    if (hidden) {
        text = ScriptString::NewUtf8(kHiddenFieldMarker);
    } else {
        text = storedText;
        type = contentKind == ContentKind::Secret ? 0 : keyboardLayout;
        selStart = selEnd;
    }
    waitingForKeyboard = true;
    const auto layout = static_cast<TouchScreenKeyboardType>(type);
    if (contentKind == ContentKind::Secret) {
        keyboard = TouchScreenKeyboard::Show(text, layout, false, false, true);
        return;
    }
    const bool autocorrect = !hidden && contentKind == ContentKind::Autocorrected;
    const bool multiline = IsAlive(textLabel) && textLabel->get_lineLimit() != 1 && !hideSystemField;
    keyboard = TouchScreenKeyboard::Show(text, layout, autocorrect, multiline, false, false, placeholderText);
}

void UIInput::StartComposition()
{
    Input::set_imeCompositionMode(IMECompositionMode::On);
    // Update runs outside the event camera's processing: without a
    // processing camera, the one that draws the field's layer.
    UICamera* events = UICamera::processingCamera;
    if (!IsAlive(events))
        events = UICamera::FindByLayer(get_gameObject()->get_layer());
    Camera* camera = IsAlive(events) ? events->ownCamera() : nullptr;
    if (!IsAlive(textLabel) || !IsAlive(camera))
        return;
    const Vector3 corner = (*textLabel->GetWorldCorners())[0];
    const Vector3 screen = camera->WorldToScreenPoint(corner);
    Input::set_compositionCursorPos(Vector2(screen.x, static_cast<float>(Screen::get_height()) - screen.y));
}

bool UIInput::ReadKeyboard()
{
    ScriptString* text = keyboard->get_text();
    if (HidesSystemField()) {
        const Units16 marker = AsciiUnits(kHiddenFieldMarker);
        if (CharsOf(text) != UnitsView(marker)) {
            if (NoChars(text))
                Backspace();
            else
                InsertText(UnitsString(CharsOf(text).substr(1)));
            // The callbacks may have closed the keyboard.
            if (keyboard != nullptr)
                keyboard->set_text(UnitsString(marker));
        }
    } else if (CharsOf(text) != CharsOf(keyboardTextCache)) {
        keyboardTextCache = text;
        set_value(text);
    }
    if (keyboard == nullptr)
        return true;
    if (!keyboard->get_done() && keyboard->get_active())
        return false;
    if (!keyboard->get_wasCanceled())
        SubmitText();
    keyboard = nullptr;
    set_isSelected(false);
    keyboardTextCache = BlankString();
    return true;
}

void UIInput::ReadComposition()
{
    ScriptString* composition = Input::get_compositionString();
    ScriptString* typed = Input::get_inputString();
    if (NoChars(composition) && !NoChars(typed)) {
        // The frame's typed characters enter as one insert (one change).
        Units16 accepted;
        for (char16_t c : CharsOf(typed))
            if (c > 31 && (c < 0xF700 || c > 0xF703))
                accepted.push_back(c);
        if (!accepted.empty())
            InsertText(UnitsString(accepted));
    }
    if (CharsOf(composition) == CharsOf(lastComposition))
        return;
    selEnd = NoChars(composition) ? selStart : CharCount(storedText) + CharCount(composition);
    lastComposition = composition;
    RefreshLabel();
    NotifyChange();
}

void UIInput::BlinkCaret()
{
    const float now = PelkRealClock::get_time();
    if (!IsAlive(caretWidget) || !(nextBlinkTime < now))
        return;
    nextBlinkTime = now + kBlinkSeconds;
    caretWidget->set_enabled(!caretWidget->get_enabled());
}

void UIInput::HandleReturn()
{
    if (!Input::GetKeyDown(KeyCode::Return) && !Input::GetKeyDown(KeyCode::KeypadEnter))
        return;
    const bool newLine =
        returnKeyAction == ReturnAction::AlwaysNewLine ||
        (returnKeyAction == ReturnAction::ReturnAuto && IsAlive(textLabel) && textLabel->get_lineLimit() != 1 &&
         !EitherKeyHeld(KeyCode::LeftControl, KeyCode::RightControl) &&
         textLabel->get_overflowMethod() != UILabel::Overflow::ClipContent && charFilter == CharFilter::AnyChar);
    if (newLine) {
        InsertText(ScriptString::NewUtf8(kLineBreak));
        return;
    }
    UICamera::activeScheme = UICamera::InputScheme::ControllerInput;
    UICamera::activeKey = KeyCode::Return;
    RestoreOnExit<KeyCode> afterwards(UICamera::activeKey, KeyCode::None);
    SubmitText();
}

// ---- Pointer ----

bool UIInput::PointerEditing()
{
    const UICamera::InputScheme scheme = UICamera::activeScheme;
    return focused == this && IsAlive(textLabel) &&
           (scheme == UICamera::InputScheme::MouseInput || scheme == UICamera::InputScheme::TouchInput) &&
           !KeyboardShowsSystemField();
}

int32_t UIInput::CharacterUnderPointer()
{
    const Ray ray = UICamera::PointerRay();
    PelkWidget::Points* corners = textLabel->GetWorldCorners();
    const Plane plane((*corners)[0], (*corners)[1], (*corners)[2]);
    float distance = 0.0f;
    if (!plane.Raycast(ray, distance))
        return 0;
    return drawOffset + textLabel->GetCharacterAtPosition(ray.GetPoint(distance), false);
}

void UIInput::OnPress(bool pressed)
{
    if (!pressed || !PointerEditing())
        return;
    selEnd = CharacterUnderPointer();
    if (!EitherKeyHeld(KeyCode::LeftShift, KeyCode::RightShift))
        selStart = selEnd;
    RefreshLabel();
}

void UIInput::OnDrag(Vector2)
{
    if (!PointerEditing())
        return;
    selEnd = CharacterUnderPointer();
    RefreshLabel();
}

void UIInput::OnDisable()
{
    HideCaret();
    FreeWhiteTexture();
}

// ---- Label refresh ----

void UIInput::ResetDrawOffset()
{
    // A field that is not edited leaves the edited one's scroll alone.
    if (focused == this || focused == nullptr)
        drawOffset = 0;
}

char16_t UIInput::MaskCharacter()
{
    UIFont* font = IsAlive(textLabel->bitmapFont) ? textLabel->bitmapFont->ChainEnd() : nullptr;
    BitmapFont* glyphs = IsAlive(font) && !font->get_isDynamic() ? font->get_glyphTable() : nullptr;
    if (glyphs != nullptr && glyphs->LookupGlyph(kMask) == nullptr)
        return kFallbackMask;
    return kMask;
}

ScriptString* UIInput::ShownText(ScriptString* composition, int32_t& k)
{
    const UnitsView stored = CharsOf(storedText);
    Units16 shown = contentKind == ContentKind::Secret ? Units16(stored.size(), MaskCharacter()) : Units16(stored);
    k = 0;
    if (focused != this)
        return UnitsString(shown);
    k = std::clamp(get_caretIndex(), 0, static_cast<int32_t>(shown.size()));
    shown.insert(static_cast<size_t>(k), CharsOf(composition));
    return UnitsString(shown);
}

ScriptString* UIInput::ScrollClamped(ScriptString* shown, int32_t k)
{
    const int32_t o = textLabel->FitTailStart(shown);
    if (o == 0) {
        drawOffset = 0;
        RestoreLabelPivot();
    } else if (k < drawOffset) {
        drawOffset = k;
        AlignLabel(0.0f);
    } else if (o < drawOffset) {
        drawOffset = o;
        AlignLabel(0.0f);
    } else {
        const int32_t o2 = textLabel->FitTailStart(UnitsString(CharsOf(shown).substr(0, static_cast<size_t>(k))));
        if (o2 > drawOffset) {
            drawOffset = o2;
            AlignLabel(1.0f);
        }
    }
    const UnitsView v = CharsOf(shown);
    if (drawOffset <= 0)
        return shown;
    return UnitsString(v.substr(std::min(static_cast<size_t>(drawOffset), v.size())));
}

void UIInput::AlignLabel(float x)
{
    const Vector2 offset = PelkMathUtil::PivotOffset(labelPivot);
    textLabel->set_pivot(PelkMathUtil::PivotFromOffset(Vector2(x, offset.y)));
}

void UIInput::RestoreLabelPivot()
{
    if (IsAlive(textLabel) && textLabel->get_pivot() != labelPivot)
        textLabel->set_pivot(labelPivot);
}

void UIInput::RefreshLabel()
{
    if (!IsAlive(textLabel))
        return;
    InitIfNeeded();
    const bool editing = focused == this;
    // The composition belongs to the field being edited: it neither hides
    // another field's placeholder nor is read without one.
    ScriptString* composition = editing ? Input::get_compositionString() : nullptr;
    const bool empty = NoChars(storedText) && NoChars(composition);
    textLabel->set_color(empty && !editing ? placeholderColor : typingColor);
    int32_t k = 0;
    ScriptString* shown = nullptr;
    if (empty)
        shown = editing ? BlankString() : placeholderText;
    else
        shown = ShownText(composition, k);
    if (editing && textLabel->get_overflowMethod() == UILabel::Overflow::ClipContent &&
        textLabel->get_lineLimit() == 1) {
        shown = ScrollClamped(shown, k);
    } else {
        ResetDrawOffset();
        RestoreLabelPivot();
    }
    textLabel->set_text(shown);
    if (!editing || KeyboardShowsSystemField()) {
        HideCaret();
        FreeWhiteTexture();
        return;
    }
    ShowCaret();
}

void UIInput::ShowCaret()
{
    if (!IsAlive(whiteTexture)) {
        whiteTexture = Texture2D::New(2, 2, TextureFormat::ARGB32, false);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 2; ++x)
                whiteTexture->SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, 1.0f));
        whiteTexture->Apply();
    }
    const bool selection = selStart != selEnd;
    if (selection)
        highlightWidget = PrepareWidget(highlightWidget, kHighlightName);
    caretWidget = PrepareWidget(caretWidget, kCaretName);
    if (selection) {
        textLabel->BuildCaretOverlay(selStart - drawOffset, selEnd - drawOffset, caretWidget->geometry,
                                     highlightWidget->geometry, caretTint, selectionTint);
        highlightWidget->set_enabled(highlightWidget->geometry->HasPositions());
    } else {
        textLabel->BuildCaretOverlay(selStart - drawOffset, selStart - drawOffset, caretWidget->geometry, nullptr,
                                     caretTint, selectionTint);
        if (IsAlive(highlightWidget))
            highlightWidget->set_enabled(false);
    }
    nextBlinkTime = PelkRealClock::get_time() + kBlinkSeconds;
    lastLabelAlpha = textLabel->effectiveAlpha;
}

PelkTexture* UIInput::PrepareWidget(PelkTexture* w, const char* name)
{
    if (!IsAlive(w)) {
        w = PelkTools::AddChildWidget<PelkTexture>(textLabel->get_gameObject());
        w->get_gameObject()->set_name(ScriptString::NewUtf8(name));
        w->set_mainTexture(whiteTexture);
        w->refillGeometry = false;
        w->set_pivot(textLabel->get_pivot());
        w->AnchorTo(textLabel->get_transform());
        return w;
    }
    w->set_pivot(textLabel->get_pivot());
    w->set_mainTexture(whiteTexture);
    PelkWidget::CallMarkChanged(w);
    w->set_enabled(true);
    return w;
}

void UIInput::HideCaret()
{
    if (IsAlive(caretWidget))
        caretWidget->set_enabled(false);
    if (IsAlive(highlightWidget))
        highlightWidget->set_enabled(false);
}

void UIInput::FreeWhiteTexture()
{
    if (IsAlive(whiteTexture))
        Object::Destroy(whiteTexture);
    whiteTexture = nullptr;
}

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::UIInput::ContentKind);
ORVANE_SCRIPT_ENUM(Pelk::UIInput::ReturnAction);
ORVANE_SCRIPT_ENUM(Pelk::UIInput::CharFilter);
ORVANE_SCRIPT_CLASS(Pelk::UIInput::CharQuery, ScriptObject, FIELD(text), FIELD(index), FIELD(added), FIELD(answer));
ORVANE_SCRIPT_CLASS(Pelk::UIInput::CharCallback, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::UIInput, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::UIInput::kComponentMenu),
                    FIELD(textLabel), FIELD(contentKind), FIELD(returnKeyAction), FIELD(keyboardLayout),
                    FIELD(hideSystemField), FIELD(selectAllOnFocus), FIELD(charFilter), FIELD(maxChars),
                    FIELD(prefsKey), FIELD(tabTarget), FIELD(typingColor), FIELD(caretTint), FIELD(selectionTint),
                    FIELD(submitCallbacks), FIELD(changeCallbacks), FIELD(charCallback), FIELD(storedText),
                    PRIVATE_FIELD(placeholderText), PRIVATE_FIELD(placeholderColor), PRIVATE_FIELD(needsInit),
                    PRIVATE_FIELD(labelPivot), PRIVATE_FIELD(loadFromPrefs), PRIVATE_FIELD(selStart),
                    PRIVATE_FIELD(selEnd), PRIVATE_FIELD(highlightWidget), PRIVATE_FIELD(caretWidget),
                    PRIVATE_FIELD(whiteTexture), PRIVATE_FIELD(nextBlinkTime), PRIVATE_FIELD(lastLabelAlpha),
                    PRIVATE_FIELD(keyboardTextCache), PRIVATE_FIELD(selectFrame), STATIC_FIELD(submitting),
                    STATIC_FIELD(focused), STATIC_FIELD(drawOffset), STATIC_FIELD(lastComposition),
                    STATIC_FIELD(keyboard), STATIC_FIELD(waitingForKeyboard), METHOD(get_value), METHOD(set_value),
                    METHOD(get_isSelected), METHOD(set_isSelected), METHOD(get_placeholderText),
                    METHOD(set_placeholderText), METHOD(get_caretIndex), METHOD(set_caretIndex),
                    METHOD(get_selectionStartIndex), METHOD(set_selectionStartIndex),
                    METHOD(get_selectionEndIndex), METHOD(set_selectionEndIndex), METHOD(get_caretWidget),
                    METHOD(get_text), METHOD(set_text), METHOD(get_selected), METHOD(set_selected),
                    METHOD(HidesSystemField), METHOD(FilterText), METHOD(FilterChar), METHOD(InsertText),
                    METHOD(TextBeforeSelection), METHOD(TextAfterSelection), METHOD(SelectedText),
                    METHOD(SubmitText), METHOD(StoreValue), METHOD(LoadFromPrefs), METHOD(Unfocus), METHOD(Start),
                    METHOD(Update), METHOD(OnDisable), METHOD(OnSelect), METHOD(OnPress), METHOD(OnDrag));
