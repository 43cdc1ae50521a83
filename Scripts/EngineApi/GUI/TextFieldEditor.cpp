/*
 * Edits one text field held as a content object and two UTF-16 indices, building a whole new
 * string for each change. Pasting goes through insertion and insertion through removal, so they
 * share one way of limiting the indices, collapsing the selection and forgetting the cursor
 * column. Insertion then measures the new text with the style and adjusts the scroll offset, which
 * removal alone does not do. The text and cursor index must be stored before that measuring, since
 * it reads both.
 */
#include "Scripts/EngineApi/GUI/TextFieldEditor.h"

#include <algorithm>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GUI/GUIContent.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GUI/GUIUtility.h"
#include "Scripts/EngineApi/GUI/RectOffset.h"

namespace OrvaneEngine {

namespace {

// The view borrows the string's units and owns nothing. Null reads as empty, so callers need no
// null check of their own.
std::u16string_view ViewOf(ScriptString* text) { return text != nullptr ? text->View() : std::u16string_view(); }

ScriptString* NewText(const std::u16string& units)
{
    return ScriptString::NewUtf16(units.data(), static_cast<int32_t>(units.size()));
}

}  // namespace

TextFieldEditor::TextFieldEditor()
{
    m_Content = GUIContent::New();
    m_Style = GUIStyle::get_none();
}

TextFieldEditor* TextFieldEditor::New()
{
    auto* editor = NewScriptObject<TextFieldEditor>();
    ScriptRuntime::Get().RunDefaultConstructor(editor);
    return editor;
}

ScriptString* TextFieldEditor::get_text()
{
    ScriptString* text = m_Content != nullptr ? m_Content->get_text() : nullptr;
    return text != nullptr ? text : ScriptString::NewUtf8("");
}

void TextFieldEditor::set_text(ScriptString* value)
{
    // The content is a public field and may have been cleared, so a missing one is made again
    // here; get_text reads it as "" instead.
    if (m_Content == nullptr)
        m_Content = GUIContent::New();
    m_Content->set_text(value);
}

void TextFieldEditor::TakeFocus()
{
    if (m_Multiline) {
        m_CursorIndex = 0;
        m_SelectIndex = 0;
    } else {
        SelectEverything();
    }
    m_HasFocus = true;
}

void TextFieldEditor::SelectEverything()
{
    m_CursorIndex = 0;
    m_SelectIndex = get_text()->Length();
    ForgetCursorColumn();
}

void TextFieldEditor::ForgetCursorColumn()
{
    m_HasHorizontalCursorPos = false;
    m_AltCursorIndex = -1;
}

void TextFieldEditor::LimitIndices(int32_t length)
{
    m_CursorIndex = std::clamp(m_CursorIndex, 0, length);
    m_SelectIndex = std::clamp(m_SelectIndex, 0, length);
}

// Limits the indices before comparing them, so they lie within the text even when the result is
// false. In "abcdef" with cursor 4 and selection index 1, "a" and "ef" are joined to "aef" and
// both indices become 1.
bool TextFieldEditor::RemoveSelection()
{
    const std::u16string_view text = ViewOf(get_text());
    LimitIndices(static_cast<int32_t>(text.size()));
    if (m_CursorIndex == m_SelectIndex)
        return false;
    const int32_t from = std::min(m_CursorIndex, m_SelectIndex);
    const int32_t to = std::max(m_CursorIndex, m_SelectIndex);
    std::u16string rest(text.substr(0, static_cast<size_t>(from)));
    rest += text.substr(static_cast<size_t>(to));
    set_text(NewText(rest));
    m_CursorIndex = from;
    m_SelectIndex = from;
    ForgetCursorColumn();
    return true;
}

void TextFieldEditor::InsertReplacingSelection(ScriptString* text)
{
    // The result is ignored because the call matters without a selection too: it brings the cursor
    // within the text, and insert throws for a position past the end.
    RemoveSelection();
    const std::u16string_view inserted = ViewOf(text);
    std::u16string edited(ViewOf(get_text()));
    edited.insert(static_cast<size_t>(m_CursorIndex), inserted);
    set_text(NewText(edited));
    // Replacing units 1 to 3 of "abcd" with "XY" goes through "ad" to "aXYd", and the cursor moves
    // from 1 to 3.
    m_CursorIndex += static_cast<int32_t>(inserted.size());
    m_SelectIndex = m_CursorIndex;
    ForgetCursorColumn();
    KeepCursorVisible();
    m_TextHeightPotentiallyChanged = true;
}

// Copies text[min, max) of the indices limited to the text's length, as
// removal does: an index left beyond a shortened text copies what is there.
void TextFieldEditor::CopySelection()
{
    if (m_IsPasswordField)
        return;
    const std::u16string_view text = ViewOf(get_text());
    LimitIndices(static_cast<int32_t>(text.size()));
    if (m_CursorIndex == m_SelectIndex)
        return;
    const int32_t from = std::min(m_CursorIndex, m_SelectIndex);
    const int32_t to = std::max(m_CursorIndex, m_SelectIndex);
    // substr takes a start and a count, not an end: indices 5 and 2 copy 3 units from index 2.
    GUIUtility::set_systemCopyBuffer(NewText(std::u16string(text.substr(static_cast<size_t>(from),
                                                                        static_cast<size_t>(to - from)))));
}

bool TextFieldEditor::PasteFromClipboard()
{
    ScriptString* buffer = GUIUtility::get_systemCopyBuffer();
    // Leaving before the insertion keeps the selected text, which an empty paste would otherwise
    // delete.
    if (ViewOf(buffer).empty())
        return false;
    InsertReplacingSelection(buffer);
    return true;
}

void TextFieldEditor::KeepCursorVisible()
{
    // The rectangle starts at 0, 0 so that the cursor position is relative to the field, as the
    // scroll offset is, and not to the field's place on screen.
    m_GraphicalCursorPos = m_Style->GetCursorPixelPosition(Rect(0, 0, m_Position.width, m_Position.height),
                                                           m_Content, m_CursorIndex);
    const Rect view = m_Style->get_padding()->Remove(m_Position);
    const Vector2 contentSize(m_Style->CalcSize(m_Content).x, m_Style->CalcHeight(m_Content, m_Position.width));
    KeepScrollXVisible(view, contentSize);
    KeepScrollYVisible(view, contentSize);
    // Pulling back from the end of the text can go below zero: content 100, view 95 and paddings
    // of 3 and 3 give 100 - 95 - 6 = -1, which becomes 0 here.
    m_ScrollOffset.y = std::max(m_ScrollOffset.y, 0.0f);
}

// Scrolls only as far as needed. With a view 100 wide, left padding 4 and offset 0, a cursor at
// 150 gives offset 50; moving it back to 30 then gives 26.
void TextFieldEditor::KeepScrollXVisible(const Rect& view, Vector2 contentSize)
{
    if (contentSize.x < m_Position.width) {
        m_ScrollOffset.x = 0;
        return;
    }
    const float left = static_cast<float>(m_Style->get_padding()->get_left());
    if (m_GraphicalCursorPos.x + 1 > m_ScrollOffset.x + view.width)
        m_ScrollOffset.x = m_GraphicalCursorPos.x - view.width;
    if (m_GraphicalCursorPos.x < m_ScrollOffset.x + left)
        m_ScrollOffset.x = m_GraphicalCursorPos.x - left;
}

void TextFieldEditor::KeepScrollYVisible(const Rect& view, Vector2 contentSize)
{
    if (contentSize.y < view.height) {
        m_ScrollOffset.y = 0;
        return;
    }
    RectOffset* padding = m_Style->get_padding();
    const float top = static_cast<float>(padding->get_top());
    const float bottom = static_cast<float>(padding->get_bottom());
    const float lineHeight = m_Style->get_lineHeight();
    // The whole line has to fit, not just its top: cursor y 200, line height 16, view height 100
    // and top padding 3 turn offset 0 into 200 - 100 - 3 + 16 = 113.
    if (m_GraphicalCursorPos.y + lineHeight > m_ScrollOffset.y + view.height + top)
        m_ScrollOffset.y = m_GraphicalCursorPos.y - view.height - top + lineHeight;
    if (m_GraphicalCursorPos.y < m_ScrollOffset.y + top)
        m_ScrollOffset.y = m_GraphicalCursorPos.y - top;
    // After text is removed the old offset may reach past the end of the content, so it is taken
    // back to the last part of the text.
    if (m_ScrollOffset.y > 0 && view.height > contentSize.y - m_ScrollOffset.y)
        m_ScrollOffset.y = contentSize.y - view.height - top - bottom;
}

}  // namespace OrvaneEngine

// Names here must follow the members when they are renamed. New, LimitIndices and the two scroll
// helpers are called from C++ and are not listed.
ORVANE_SCRIPT_CLASS(OrvaneEngine::TextFieldEditor, System::Object, FIELD(m_Content), FIELD(m_Style),
                    FIELD(m_Position), FIELD(m_CursorIndex), FIELD(m_SelectIndex), FIELD(m_Multiline),
                    FIELD(m_HasHorizontalCursorPos), FIELD(m_IsPasswordField), FIELD(m_HasFocus),
                    FIELD(m_ScrollOffset), FIELD(m_TextHeightPotentiallyChanged), FIELD(m_GraphicalCursorPos),
                    FIELD(m_AltCursorIndex), METHOD(TakeFocus), METHOD(SelectEverything), METHOD(RemoveSelection),
                    METHOD(InsertReplacingSelection), METHOD(KeepCursorVisible), METHOD(CopySelection),
                    METHOD(PasteFromClipboard), METHOD(ForgetCursorColumn), METHOD(get_text), METHOD(set_text));
