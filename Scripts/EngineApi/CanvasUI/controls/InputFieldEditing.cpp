// The input field's editing: queued key events, the character rules, the
// copy buffer and selection by pointer.
#include <algorithm>
#include <cwctype>
#include <locale.h>

#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/CanvasUI/controls/InputField.h"
#include "Scripts/EngineApi/CanvasUI/controls/InputFieldSupport.h"
#include "Scripts/EngineApi/CanvasUI/events/EventSystem.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Text.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/Font.h"
#include "Scripts/EngineApi/GUI/GUIContent.h"
#include "Scripts/EngineApi/GUI/TextFieldEditor.h"
#include "Scripts/EngineApi/GUI/TouchScreenKeyboard.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Scripts/EngineApi/RectTransformUtility.h"
#include "Scripts/EngineApi/TextGenerator.h"

namespace OrvaneEngine::CanvasUI {

using namespace InputFieldSupport;

namespace {

// Bits of an event's modifier value. They can be combined: shift held with control reads as 3.
constexpr int32_t kShift = 1;
constexpr int32_t kControl = 2;
constexpr int32_t kAlt = 4;
constexpr int32_t kCommand = 8;

// The fixed strings of the character rules.
constexpr std::u16string_view kDecimalPoint = u".";
constexpr std::u16string_view kApostrophe = u"'";
// The point and the at sign are absent because MailRule admits them under conditions of their own.
constexpr std::u16string_view kMailSpecials = u"!#$%&'*+-/=?^_`{|}~";
// Word moves stop just after one of these. A line break is not among them, so a word move runs
// across it.
constexpr std::u16string_view kWordSeparators = u" .,";

// Letter classes and case over the full Unicode tables (the C locale knows
// only ASCII letters).
locale_t UnicodeLocale()
{
    // Made once, on first use, and then kept. Where the C.UTF-8 locale is not available the plain
    // C one stands in, and then only ASCII letters count as letters and change case.
    static locale_t locale = [] {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return made != static_cast<locale_t>(nullptr) ? made : newlocale(LC_CTYPE_MASK, "C", nullptr);
    }();
    return locale;
}
bool IsLetter(char16_t c) { return iswalpha_l(static_cast<wint_t>(c), UnicodeLocale()) != 0; }
bool IsLower(char16_t c) { return iswlower_l(static_cast<wint_t>(c), UnicodeLocale()) != 0; }
bool IsUpper(char16_t c) { return iswupper_l(static_cast<wint_t>(c), UnicodeLocale()) != 0; }
char16_t ToUpper(char16_t c)
{
    const wint_t upper = towupper_l(static_cast<wint_t>(c), UnicodeLocale());
    // A result that does not fit into 16 bits leaves the character as it was.
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : c;
}
char16_t ToLower(char16_t c)
{
    const wint_t lower = towlower_l(static_cast<wint_t>(c), UnicodeLocale());
    return lower <= 0xFFFF ? static_cast<char16_t>(lower) : c;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsAsciiLetterOrDigit(char16_t c)
{
    return IsDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The character at the index clamped into the text (which is not empty).
char16_t ClampedAt(std::u16string_view text, int32_t index)
{
    // Empty text would make this -1, below the lower bound, which std::clamp does not define.
    // NameRule and MailRule therefore test for empty text before calling.
    const int32_t last = static_cast<int32_t>(text.size()) - 1;
    return text[static_cast<size_t>(std::clamp(index, 0, last))];
}

char16_t NumberRule(std::u16string_view text, int32_t index, char16_t c, bool decimal)
{
    // Nothing may go in front of a leading minus: in "-5" a 3 is refused at index 0, while at
    // index 1 it gives "-35".
    if (index == 0 && !text.empty() && text[0] == u'-')
        return 0;
    if (IsDigit(c))
        return c;
    if (c == u'-')
        return index == 0 ? c : 0;
    // One point per text: "15" takes a point at any index, "1.5" takes no other.
    if (decimal && c == u'.' && text.find(kDecimalPoint) == std::u16string_view::npos)
        return c;
    return 0;
}

char16_t NameRule(std::u16string_view text, int32_t index, char16_t c)
{
    // At the end of the text both neighbours clamp to the last character: for "Ann" and index 3
    // each is the final n. Empty text counts as following a space, so its first letter is
    // capitalised and a leading space or apostrophe is refused.
    const char16_t before = text.empty() ? u' ' : ClampedAt(text, index);
    const char16_t after = text.empty() ? u'\n' : ClampedAt(text, index + 1);
    if (IsLetter(c))
    {
        // After "Ann " an l becomes L, and after "Ann" a B becomes b. After an apostrophe the case
        // stays as typed, so both "O'B" and "O'b" can be entered.
        if (IsLower(c) && before == u' ')
            return ToUpper(c);
        if (IsUpper(c) && before != u' ' && before != u'\'')
            return ToLower(c);
        return c;
    }
    if (c == u' ')
        return before == u' ' || before == u'\'' || after == u' ' || after == u'\'' ? 0 : c;
    if (c == u'\'')
    {
        // Besides the neighbours, the whole text is searched, so a text holds one apostrophe at
        // most when typed through this rule.
        if (before == u' ' || before == u'\'' || after == u'\'' || text.find(kApostrophe) != std::u16string_view::npos)
            return 0;
        return c;
    }
    return 0;
}

char16_t MailRule(std::u16string_view text, int32_t index, char16_t c)
{
    if (IsAsciiLetterOrDigit(c))
        return c;
    if (c == u'@' && text.find(u'@') == std::u16string_view::npos)
        return c;
    if (kMailSpecials.find(c) != std::u16string_view::npos)
        return c;
    if (c == u'.')
    {
        if (text.empty())
            return c;
        // Keeps two points from standing side by side: for "a." and index 2 both lookups clamp to
        // the point at index 1, so another one is refused.
        return ClampedAt(text, index) == u'.' || ClampedAt(text, index + 1) == u'.' ? 0 : c;
    }
    return 0;
}

}  // namespace

// ---- Character rules ----

char16_t InputField::ValidateCharacter(ScriptString* text, int32_t index, char16_t character)
{
    // A disabled field applies no rule and hands the character back unchanged.
    if (m_Validation == InputCharacterRule::AnyCharacter || !get_enabled())
        return character;
    return ApplyRule(ViewOf(text), index, character);
}

char16_t InputField::ApplyRule(std::u16string_view text, int32_t index, char16_t c)
{
    switch (m_Validation)
    {
    case InputCharacterRule::AnyCharacter:
        return c;
    case InputCharacterRule::IntegerChars:
        return NumberRule(text, index, c, false);
    case InputCharacterRule::DecimalChars:
        return NumberRule(text, index, c, true);
    case InputCharacterRule::LettersDigits:
        return IsAsciiLetterOrDigit(c) ? c : 0;
    case InputCharacterRule::NameChars:
        return NameRule(text, index, c);
    case InputCharacterRule::MailChars:
        return MailRule(text, index, c);
    }
    // Reached for a value outside the listed rules; every character is then refused.
    return 0;
}

bool InputField::IsTypeableCharacter(char16_t character)
{
    if (character == 127)
        return false;
    // Tab and line feed pass without asking the font. Any other character must be in the text
    // component's font, so a field without a component or font accepts nothing more.
    if (character == 9 || character == 10)
        return true;
    return Object::op_Implicit(m_TextComponent) && Object::op_Implicit(m_TextComponent->get_font()) &&
           m_TextComponent->get_font()->HasCharacter(character);
}

// ---- The copy buffer ----

ScriptString* InputField::get_pasteboardText()
{
    // A temporary text editor serves as the way to the system clipboard; the field's own text is
    // not touched.
    TextFieldEditor* editor = TextFieldEditor::New();
    editor->PasteFromClipboard();
    return editor->get_text();
}

void InputField::set_pasteboardText(ScriptString* value)
{
    TextFieldEditor* editor = TextFieldEditor::New();
    editor->m_Content = GUIContent::New(value);
    editor->TakeFocus();
    editor->CopySelection();
}

// ---- Key events ----

void InputField::OnSelectedTick(UIEventData* eventData)
{
    if (!editing)
        return;
    bool handled = false;
    // The one keyEvent object is filled again for each queued event, so a handler must not hold on
    // to it past its turn.
    while (Event::PopEvent(keyEvent))
    {
        // Events of other types have already left the queue at this point and are dropped.
        if (keyEvent->get_rawType() != 4)
            continue;
        handled = true;
        if (HandleKeyEvent(keyEvent) == KeyOutcome::FinishEditing)
        {
            // Breaking out leaves the events behind the finishing key in the queue, so this loop
            // does not apply them to an edit that has ended.
            EndEditing();
            break;
        }
    }
    // One refresh serves the whole batch. It is needed because the arrow moves change the indices
    // without refreshing the label themselves.
    if (handled)
        RefreshLabel();
    eventData->Consume();
}

KeyOutcome InputField::HandleKeyEvent(Event* keyEvent)
{
    const int32_t modifiers = keyEvent->get_modifiers();
    const int32_t platform = Application::get_platform();
    const int32_t keyCode = keyEvent->get_keyCode();
    const bool shift = (modifiers & kShift) != 0;
    // Platforms 0, 1 and 3 use command for shortcuts, the others control.
    const int32_t shortcutBit = platform == 0 || platform == 1 || platform == 3 ? kCommand : kControl;
    const bool shortcut = (modifiers & shortcutBit) != 0;
    // Shift or alt rules out the select-all, copy, paste and cut shortcuts: where control is the
    // shortcut key, modifiers of 2 allow them and 3 does not. The left and right moves test the
    // looser flag, so shift can extend a selection by words.
    const bool shortcutAlone = shortcut && (modifiers & (kShift | kAlt)) == 0;

    switch (keyCode)
    {
    case 273:
        MoveUp(shift, true);
        return KeyOutcome::ContinueEditing;
    case 274:
        MoveDown(shift, true);
        return KeyOutcome::ContinueEditing;
    case 275:
        MoveRight(shift, shortcut);
        return KeyOutcome::ContinueEditing;
    case 276:
        MoveLeft(shift, shortcut);
        return KeyOutcome::ContinueEditing;
    case 278:
        MoveToTextStart(shift);
        return KeyOutcome::ContinueEditing;
    case 279:
        MoveToTextEnd(shift);
        return KeyOutcome::ContinueEditing;
    default:
        break;
    }
    // Each case listed here returns, so the key's character is not typed as well. Other keys held
    // with the shortcut modifier carry on to the code below.
    if (shortcutAlone)
    {
        switch (keyCode)
        {
        case 97:
            SelectAllText();
            return KeyOutcome::ContinueEditing;
        case 99:
            // A masked field's text never goes to the copy buffer.
            if (m_InputType != InputTextKind::Masked)
                set_pasteboardText(SelectedText());
            return KeyOutcome::ContinueEditing;
        case 118:
            AppendText(get_pasteboardText());
            return KeyOutcome::ContinueEditing;
        case 120:
            if (m_InputType != InputTextKind::Masked)
            {
                set_pasteboardText(SelectedText());
                DeleteSelection();
            }
            SendValueChanged();
            RefreshLabel();
            return KeyOutcome::ContinueEditing;
        default:
            break;
        }
    }
    switch (keyCode)
    {
    case 8:
        Backspace();
        return KeyOutcome::ContinueEditing;
    case 127:
        DeleteForward();
        return KeyOutcome::ContinueEditing;
    case 13:
    case 271:
        // In the newline mode the key carries on to the character part below, where a 13 or a 3
        // turns into the line feed that gets inserted.
        if (m_LineMode != InputLineMode::ManyLinesNewline)
            return KeyOutcome::FinishEditing;
        break;
    case 27:
        // Set before returning, so the flag already stands when OnSelectedTick calls EndEditing.
        cancelled = true;
        return KeyOutcome::FinishEditing;
    default:
        break;
    }
    char16_t c = keyEvent->get_character();
    // A one-line field swallows the tab, which IsTypeableCharacter would otherwise let through.
    if (!get_isMultiLine() && c == 9)
        return KeyOutcome::ContinueEditing;
    if (c == 13 || c == 3)
        c = 10;
    if (IsTypeableCharacter(c))
        AppendCharacter(c);
    // A key without a character may belong to a pending composition, which the label shows merged
    // into the text, so the label is drawn anew.
    if (c == 0 && CompositionLength() > 0)
        RefreshLabel();
    return KeyOutcome::ContinueEditing;
}

void InputField::AppendText(ScriptString* input)
{
    if (KeyboardSupported())
        return;
    // Control characters are left out, tabs and line breaks among them: "a", a line feed and "b"
    // add "ab". The rest go through AppendCharacter one at a time, so pasted text meets the same
    // rule and limit as typed text.
    for (char16_t c : ViewOf(input))
        if (c >= 32)
            AppendCharacter(c);
}

void InputField::AppendCharacter(char16_t character)
{
    if (KeyboardSupported())
        return;
    // A validator set from code replaces the field's own rule instead of adding to it. Either one
    // sees the text with the selection still in place, since InsertCharacter removes that
    // afterwards, and may answer with a different character.
    if (m_OnValidateInput != nullptr)
        character = m_OnValidateInput->Invoke(get_text(), Caret(), character);
    else if (m_Validation != InputCharacterRule::AnyCharacter)
        character = ValidateCharacter(get_text(), Caret(), character);
    if (character != 0)
        InsertCharacter(character);
}

// ---- Edit primitives ----

void InputField::StoreText(const std::u16string& text)
{
    // A shorter text could leave the indices past its end, so they are clamped as soon as it is
    // stored. Sending the value-changed event is left to the callers.
    m_Text = NewText(text);
    ClampIndices();
}

void InputField::InsertCharacter(char16_t character)
{
    // Deleting first makes room under the limit: with a limit of 5 and two characters of "hello"
    // selected, the length drops to 3 and the insert goes ahead. With nothing selected, 5 >= 5
    // stops it and no event is sent.
    DeleteSelection();
    if (m_CharacterLimit > 0 && TextLength() >= m_CharacterLimit)
        return;
    std::u16string text(ViewOf(get_text()));
    // The raw anchor is the place in the stored text; Caret() would add the length of a pending
    // composition.
    const size_t at = static_cast<size_t>(std::clamp(anchorIndex, 0, static_cast<int32_t>(text.size())));
    text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), character);
    StoreText(text);
    // Both ends go to the place after the new character, so no selection remains.
    const int32_t next = Caret() + 1;
    SetCaret(next);
    SetFocus(next);
    SendValueChanged();
}

void InputField::DeleteSelection()
{
    if (!get_hasSelection())
        return;
    const std::u16string_view text = ViewOf(get_text());
    const int32_t length = static_cast<int32_t>(text.size());
    // In "abcdef" with the caret at 4 and the focus at 1, low is 1 and high is 4, which keeps "a"
    // and "ef". The caret then moves to 1, where the cut text began.
    const int32_t low = std::clamp(std::min(Caret(), Focus()), 0, length);
    const int32_t high = std::clamp(std::max(Caret(), Focus()), 0, length);
    std::u16string kept(text.substr(0, static_cast<size_t>(low)));
    kept.append(text.substr(static_cast<size_t>(high)));
    // Read before StoreText, whose clamping can make both ends equal. The lower end stays valid in
    // the shortened text, so the other end is moved onto it.
    const bool caretIsLow = Caret() < Focus();
    StoreText(kept);
    if (caretIsLow)
        SetFocus(Caret());
    else
        SetCaret(Focus());
}

void InputField::Backspace()
{
    if (get_hasSelection())
        DeleteSelection();
    else
    {
        const int32_t caret = Caret();
        const std::u16string_view text = ViewOf(get_text());
        // With nothing before the caret the method leaves here, without an event or a refresh.
        if (caret <= 0 || caret > static_cast<int32_t>(text.size()))
            return;
        // The edit is made in a copy, because the view points into the string that StoreText
        // replaces.
        std::u16string kept(text);
        // Removes one UTF-16 unit: caret 2 in "abc" gives "ac", and both ends go to 1.
        kept.erase(static_cast<size_t>(caret - 1), 1);
        StoreText(kept);
        SetCaret(caret - 1);
        SetFocus(caret - 1);
    }
    SendValueChanged();
    RefreshLabel();
}

void InputField::DeleteForward()
{
    if (get_hasSelection())
        DeleteSelection();
    else
    {
        const int32_t caret = Caret();
        const std::u16string_view text = ViewOf(get_text());
        if (caret < 0 || caret >= static_cast<int32_t>(text.size()))
            return;
        std::u16string kept(text);
        // The unit after the caret goes, so the indices need no move: caret 1 in "abc" gives "ac"
        // with the caret still at 1.
        kept.erase(static_cast<size_t>(caret), 1);
        StoreText(kept);
    }
    SendValueChanged();
    RefreshLabel();
}

ScriptString* InputField::SelectedText()
{
    if (!get_hasSelection())
        return NewText(u"");
    const std::u16string_view text = ViewOf(get_text());
    const int32_t length = static_cast<int32_t>(text.size());
    // The ends may stand in either order: 4 and 1 in "abcdef" give "bcd".
    const int32_t low = std::clamp(std::min(Caret(), Focus()), 0, length);
    const int32_t high = std::clamp(std::max(Caret(), Focus()), 0, length);
    return NewText(text.substr(static_cast<size_t>(low), static_cast<size_t>(high - low)));
}

// ---- Caret moves ----

void InputField::MoveLeft(bool extend, bool byWord)
{
    // Without `extend` a selection collapses to its lower end and the move stops there: ends 2 and
    // 5 give 2, not 1.
    if (get_hasSelection() && !extend)
    {
        const int32_t low = std::min(Caret(), Focus());
        SetFocus(low);
        SetCaret(low);
        return;
    }
    // At the start of the text this is -1, which the setters clamp to 0.
    const int32_t p = byWord ? PreviousWordStart() : Focus() - 1;
    if (!extend)
        SetCaret(p);
    SetFocus(p);
}

void InputField::MoveRight(bool extend, bool byWord)
{
    // The mirror of MoveLeft: ends 2 and 5 collapse to 5 and go no further.
    if (get_hasSelection() && !extend)
    {
        const int32_t high = std::max(Caret(), Focus());
        SetFocus(high);
        SetCaret(high);
        return;
    }
    const int32_t p = byWord ? NextWordStart() : Focus() + 1;
    if (!extend)
        SetCaret(p);
    SetFocus(p);
}

void InputField::MoveUp(bool extend, bool toEdge)
{
    // Unlike MoveLeft, this does not return after collapsing; the line move starts from the
    // collapsed position.
    if (get_hasSelection() && !extend)
    {
        const int32_t low = std::min(Caret(), Focus());
        SetFocus(low);
        SetCaret(low);
    }
    // A one-line field has no line above, so the target is the start of the text whatever `toEdge`
    // says.
    const int32_t p = get_isMultiLine() ? LineUpFrom(Focus(), toEdge) : 0;
    if (!extend)
        SetCaret(p);
    SetFocus(p);
}

void InputField::MoveDown(bool extend, bool toEdge)
{
    if (get_hasSelection() && !extend)
    {
        const int32_t high = std::max(Caret(), Focus());
        SetFocus(high);
        SetCaret(high);
    }
    // In a one-line field the target is the end of the text.
    const int32_t p = get_isMultiLine() ? LineDownFrom(Focus(), toEdge) : TextLength();
    SetFocus(p);
    if (!extend)
        SetCaret(p);
}

void InputField::MoveToTextStart(bool extend)
{
    if (extend)
        SetFocus(0);
    else
    {
        SetCaret(0);
        SetFocus(Caret());
    }
    RefreshLabel();
}

void InputField::MoveToTextEnd(bool extend)
{
    const int32_t length = TextLength();
    if (extend)
        SetFocus(length);
    else
    {
        SetCaret(length);
        SetFocus(Caret());
    }
    RefreshLabel();
}

int32_t InputField::NextWordStart()
{
    const std::u16string_view text = ViewOf(get_text());
    const int32_t length = static_cast<int32_t>(text.size());
    const int32_t from = Focus() + 1;
    if (from >= length)
        return length;
    // In "one two" with the focus at 0 the search starts at 1, finds the space at 3 and gives 4.
    // With no separator left, the end of the text is the answer.
    const size_t found = text.find_first_of(kWordSeparators, static_cast<size_t>(from));
    return found == std::u16string_view::npos ? length : static_cast<int32_t>(found) + 1;
}

int32_t InputField::PreviousWordStart()
{
    const std::u16string_view text = ViewOf(get_text());
    // Starting two back skips the separator right before the current word; otherwise a focus on a
    // word start would find itself again. In "one two", focus 7 searches back from 5 and gives 4,
    // and focus 4 searches from 2 and gives 0.
    const int32_t from = std::min(Focus() - 2, static_cast<int32_t>(text.size()) - 1);
    if (from < 0)
        return 0;
    const size_t found = text.find_last_of(kWordSeparators, static_cast<size_t>(from));
    return found == std::u16string_view::npos ? 0 : static_cast<int32_t>(found) + 1;
}

// Line moves read the label generator, which laid out the whole displayed
// text; a character past its lists reads as position (0, 0).
int32_t InputField::LineUpFrom(int32_t position, bool toFirst)
{
    TextGenerator* generator = LabelGenerator();
    auto* characters = generator->get_characters();
    if (position >= generator->get_visibleCharCount() || position >= characters->get_Count())
        return 0;
    const float x = (*characters)[position].cursorPos.x;
    const int32_t line = LineOfCharacter(position, generator);
    if (line <= 0)
        return toFirst ? 0 : position;
    const int32_t lineStart = LineStart(generator, line);
    // Looks for the first character of the line above that is at least as far right as the old
    // position. With lines starting at 0 and 6, the search covers 0 to 4; if none reaches that
    // far, the answer is 5, the last place before the lower line.
    for (int32_t i = LineStart(generator, line - 1); i < lineStart - 1 && i < characters->get_Count(); ++i)
        if ((*characters)[i].cursorPos.x >= x)
            return i;
    return lineStart - 1;
}

int32_t InputField::LineDownFrom(int32_t position, bool toLast)
{
    TextGenerator* generator = LabelGenerator();
    auto* characters = generator->get_characters();
    // A position the generator has no visible character for goes to the end of the text, which
    // also keeps the lookup below inside the list.
    if (position >= generator->get_visibleCharCount() || position >= characters->get_Count())
        return TextLength();
    const float x = (*characters)[position].cursorPos.x;
    const int32_t line = LineOfCharacter(position, generator);
    if (line + 1 >= generator->get_lineCount())
        return toLast ? TextLength() : position;
    const int32_t lineEnd = LineEnd(generator, line + 1);
    // The same column search as in LineUpFrom, on the line below; when that line is too short, its
    // end is the answer.
    for (int32_t i = LineStart(generator, line + 1); i < lineEnd && i < characters->get_Count(); ++i)
        if ((*characters)[i].cursorPos.x >= x)
            return i;
    return lineEnd;
}

// ---- Pointer selection ----

bool InputField::PointerUsable(PointerEventInfo* eventData)
{
    // While a shared keyboard exists, presses and drags are ignored, so the pointer does not move
    // the selection under it.
    return IsEnabledInHierarchy() && CanInteract() && eventData->get_sourceButton() == PointerButton::Left &&
           Object::op_Implicit(m_TextComponent) && s_SharedKeyboard == nullptr;
}

void InputField::PointerPress(Selectable* base, PointerEventInfo* eventData)
{
    auto* self = static_cast<InputField*>(base);
    if (!self->PointerUsable(eventData))
        return;
    EventSystem* system = EventSystem::get_activeSystem();
    if (Object::op_Implicit(system))
        system->SelectObject(self->get_gameObject(), eventData);
    // Read before the base press runs. A press places the caret only in a field that was already
    // being edited at this point.
    const bool wasEditing = self->editing;
    BasePointerPress(self, eventData);
    // Where the on-screen keyboard is supported and none is active, the press goes to OnSelected
    // and ends here, without placing the caret or consuming the event.
    if (self->KeyboardSupported() && (s_SharedKeyboard == nullptr || !s_SharedKeyboard->get_active()))
    {
        self->OnSelected(eventData);
        return;
    }
    if (wasEditing)
    {
        const Vector2 local = self->ScreenToTextLocal(eventData->get_pointerPosition());
        // The hit index counts from the visible window: a hit on 3 with visibleStart 10 is index
        // 13 in the text.
        const int32_t index = self->CharacterIndexAtLocalPoint(local) + self->visibleStart;
        self->SetCaret(index);
        self->SetFocus(index);
    }
    self->RefreshLabel();
    eventData->Consume();
}

void InputField::OnDragStart(PointerEventInfo* eventData)
{
    // This flag keeps the DragOutside loop alive; OnDragMove does not test it itself.
    if (PointerUsable(eventData))
        dragActive = true;
}

void InputField::OnDragEnd(PointerEventInfo* eventData)
{
    if (PointerUsable(eventData))
        dragActive = false;
}

void InputField::OnDragMove(PointerEventInfo* eventData)
{
    if (!PointerUsable(eventData))
        return;
    RectTransform* textRect = m_TextComponent->get_rectTransform();
    Vector2 local(0.0f, 0.0f);
    if (!RectTransformUtility::ScreenToLocalOnRectPlane(textRect, eventData->get_pointerPosition(),
                                                        eventData->get_pressCamera(), local))
        local = Vector2(0.0f, 0.0f);
    // Only the focus follows the pointer. The anchor stays where it was, and the span between them
    // is the selection.
    SetFocus(CharacterIndexAtLocalPoint(local) + visibleStart);
    MarkCaretGeometryDirty();
    // Worked out again on every move, so DragOutside stops once the pointer has come back over the
    // text.
    dragOutside = !RectTransformUtility::RectangleContainsScreenPoint(textRect, eventData->get_pointerPosition(),
                                                                       eventData->get_pressCamera());
    // The handle keeps further moves outside the text from starting a second routine beside the
    // running one.
    if (dragOutside && dragRoutine == nullptr)
        dragRoutine = StartCoroutine(DragOutside(eventData));
    eventData->Consume();
}

IEnumerator InputField::DragOutside(PointerEventInfo* eventData)
{
    // The position is read from eventData on each pass, so a pointer held still outside the text
    // keeps extending the selection.
    while (dragActive && dragOutside)
    {
        RectTransform* textRect = m_TextComponent->get_rectTransform();
        Vector2 local(0.0f, 0.0f);
        if (!RectTransformUtility::ScreenToLocalOnRectPlane(textRect, eventData->get_pointerPosition(),
                                                            eventData->get_pressCamera(), local))
            local = Vector2(0.0f, 0.0f);
        const Rect rect = textRect->get_rect();
        // With several lines the selection grows by a line above or below the rectangle; with one
        // line it grows by a character to the left or right of it.
        if (get_isMultiLine())
        {
            if (local.y > rect.get_y() + rect.get_height())
                MoveUp(true, true);
            else if (local.y < rect.get_y())
                MoveDown(true, true);
        }
        else
        {
            if (local.x < rect.get_x())
                MoveLeft(true, false);
            else if (local.x > rect.get_x() + rect.get_width())
                MoveRight(true, false);
        }
        RefreshLabel();
        // The waits set the pace: about 10 lines or 20 characters a second at most.
        co_yield WaitForSeconds::New(get_isMultiLine() ? 0.1f : 0.05f);
    }
    // Cleared so that the next drag out of the text can start a routine again.
    dragRoutine = nullptr;
}

}  // namespace OrvaneEngine::CanvasUI
