#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine {

class GUIContent;
class GUIStyle;

// The editing state of one text field: its text (in a content), the cursor
// and selection indices (the selection is the range between them), and the
// scroll offset that keeps the cursor in view. Text inputs make one around
// their text to copy the selection to, and paste from, the system copy
// buffer. Indices are UTF-16 units; an index beyond the text (the text
// shortened elsewhere) is limited to its length before it is used. Main
// thread.
class TextFieldEditor : public ScriptObject {
public:
    GUIContent* m_Content;
    GUIStyle* m_Style;
    Rect m_Position;
    int32_t m_CursorIndex = 0;
    int32_t m_SelectIndex = 0;
    bool m_Multiline = false;
    bool m_HasHorizontalCursorPos = false;
    bool m_IsPasswordField = false;
    bool m_HasFocus = false;
    Vector2 m_ScrollOffset;
    bool m_TextHeightPotentiallyChanged = false;
    Vector2 m_GraphicalCursorPos;
    int32_t m_AltCursorIndex = -1;

    // An empty content, the shared empty style, everything else zero and
    // no remembered cursor.
    TextFieldEditor();
    // A new editor, its constructor run.
    static TextFieldEditor* New();

    // A multi-line field puts the cursor at 0 with nothing selected, a
    // single-line one selects everything; then the field has the focus.
    void TakeFocus();
    // Cursor 0, selection at the end of the text.
    void SelectEverything();
    // Removes the selected text; false when nothing was selected. Both
    // indices end at the removal's start.
    bool RemoveSelection();
    // Replaces the selection with the text and puts the cursor (with no
    // selection) after it.
    void InsertReplacingSelection(ScriptString* text);
    // Scrolls the text so that the cursor shows inside the field's padding.
    void KeepCursorVisible();
    // The selected text into the system copy buffer; nothing for an empty
    // selection or a password field.
    void CopySelection();
    // Replaces the selection with the system copy buffer; false, changing
    // nothing, when the buffer is empty.
    bool PasteFromClipboard();
    // No remembered cursor column for vertical movement.
    void ForgetCursorColumn();

    // The content's text; "" for none.
    ScriptString* get_text();
    void set_text(ScriptString* value);

private:
    // Both indices limited to the text's length.
    void LimitIndices(int32_t length);
    void KeepScrollXVisible(const Rect& view, Vector2 contentSize);
    void KeepScrollYVisible(const Rect& view, Vector2 contentSize);
};

}  // namespace OrvaneEngine
