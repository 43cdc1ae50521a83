// orvane-test: engine-api
// The text field editor: selection, removal, insertion and the copy buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/text/Font.h"
#include "Runtime/text/TextMeshCache.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GUI/GUIUtility.h"
#include "Scripts/EngineApi/GUI/TextFieldEditor.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "text/BitmapTextFont.h"

namespace {

using OrvaneEngine::GUIUtility;
using OrvaneEngine::TextFieldEditor;

// Every string a test compares goes through this helper, because script strings are objects and a
// plain == on them would compare addresses.
std::string Utf8(ScriptString* text) { return ScriptString::ToUtf8(text); }

// The GUI state is made and destroyed around each test, and the copy buffer is emptied too. The
// buffer is reached through static calls rather than an editor, so text copied by one test could
// otherwise show up in another.
class TextFieldEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        CreateGUIState();
        SetCopyBuffer("");
    }
    void TearDown() override
    {
        // The measured texts' meshes go with the test.
        TextMeshCache::Clear();
        DestroyGUIState();
    }

    // Sets the text first and then writes both indices straight into the fields. They are not
    // checked here, so a test can hand over values outside the text, such as -4 or 12, and see how
    // the editor itself deals with them.
    static TextFieldEditor* Editor(const char* text, int32_t cursor, int32_t selection)
    {
        TextFieldEditor* editor = TextFieldEditor::New();
        editor->set_text(ScriptString::NewUtf8(text));
        editor->m_CursorIndex = cursor;
        editor->m_SelectIndex = selection;
        return editor;
    }
    static void SetCopyBuffer(const char* text) { GUIUtility::set_systemCopyBuffer(ScriptString::NewUtf8(text)); }
    static std::string CopyBuffer() { return Utf8(GUIUtility::get_systemCopyBuffer()); }
};

TEST_F(TextFieldEditing, ANewEditorHoldsAnEmptyTextAndNoRememberedColumn)
{
    TextFieldEditor* editor = TextFieldEditor::New();
    EXPECT_EQ(Utf8(editor->get_text()), "");
    // -1 means that no column is remembered; 0 could not serve, since it is a valid index.
    EXPECT_EQ(editor->m_AltCursorIndex, -1);
    EXPECT_EQ(editor->m_CursorIndex, 0);
    EXPECT_FALSE(editor->m_HasFocus);
    // Both indices are 0, so there is nothing to remove and the call reports false.
    EXPECT_FALSE(editor->RemoveSelection());
}

TEST_F(TextFieldEditing, CopyingTakesTheSelectionAndRemovalLeavesBothIndicesAtItsStart)
{
    // The cursor may lie after or before the other end. Both orders select the half-open range
    // from 1 to 4, which is characters 1, 2 and 3 of "abcdef", or "bcd".
    for (auto [cursor, selection] : {std::pair{4, 1}, std::pair{1, 4}}) {
        SCOPED_TRACE(cursor);
        TextFieldEditor* editor = Editor("abcdef", cursor, selection);
        // Any value but -1 will do here; it lets the check after removal show that the remembered
        // column was dropped.
        editor->m_AltCursorIndex = 3;
        editor->CopySelection();
        EXPECT_EQ(CopyBuffer(), "bcd");
        EXPECT_TRUE(editor->RemoveSelection());
        EXPECT_EQ(Utf8(editor->get_text()), "aef");
        EXPECT_EQ(editor->m_CursorIndex, 1);
        EXPECT_EQ(editor->m_SelectIndex, 1);
        EXPECT_EQ(editor->m_AltCursorIndex, -1);
        // Both indices are now 1, so a second removal finds an empty selection and must leave
        // "aef" alone.
        EXPECT_FALSE(editor->RemoveSelection());
    }
}

// Indices left beyond a text shortened elsewhere are limited to its length
// first, by removal and by copying alike.
TEST_F(TextFieldEditing, IndicesBeyondAShortenedTextAreLimitedFirst)
{
    // Each row gives the two raw indices, the text that copying yields, the text left after
    // removal, and the index where both ends finish. For {2, 9} the 9 becomes 3, the length of
    // "abc", so "c" is copied and "ab" is left. For {-4, 2} the -4 becomes 0, so "ab" goes and "c"
    // stays.
    struct LimitCase {
        int32_t cursor;
        int32_t selection;
        const char* copied;
        const char* left;
        int32_t index;
    } const cases[] = {
        {2, 9, "c", "ab", 2},
        {12, 1, "bc", "a", 1},
        {7, 9, "", "abc", 3},
        {-4, 2, "ab", "c", 0},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.cursor) + "," + std::to_string(c.selection));
        // The {7, 9} row copies nothing, so without this it would still read "bc" from the row
        // before.
        SetCopyBuffer("");
        TextFieldEditor* editor = Editor("abc", c.cursor, c.selection);
        editor->CopySelection();
        EXPECT_EQ(CopyBuffer(), c.copied);
        // The raw indices are written again in case copying has already limited them; removal must
        // meet the out-of-range values itself.
        editor->m_CursorIndex = c.cursor;
        editor->m_SelectIndex = c.selection;
        // Removal reports true exactly when there was something to copy. With {7, 9} both indices
        // become 3, the selection is empty and the answer is false.
        EXPECT_EQ(editor->RemoveSelection(), std::string(c.copied) != "");
        EXPECT_EQ(Utf8(editor->get_text()), c.left);
        EXPECT_EQ(editor->m_CursorIndex, c.index);
        EXPECT_EQ(editor->m_SelectIndex, c.index);
    }
}

TEST_F(TextFieldEditing, APasswordFieldOrAnEmptySelectionNeverCopies)
{
    // A known text is put in first, so that a copy by either editor would overwrite it and be
    // seen.
    SetCopyBuffer("kept");
    TextFieldEditor* secret = Editor("abcdef", 4, 1);
    // The same indices copy "bcd" from an ordinary field, so only this flag can hold the copy
    // back.
    secret->m_IsPasswordField = true;
    secret->CopySelection();
    Editor("abcdef", 3, 3)->CopySelection();
    EXPECT_EQ(CopyBuffer(), "kept");
}

TEST_F(TextFieldEditing, PastingReplacesTheSelectionAndAnEmptyBufferChangesNothing)
{
    TextFieldEditor* editor = Editor("abcdef", 4, 1);
    // The buffer is still empty from SetUp. Pasting must find that out before it removes the
    // selection, or "bcd" would be lost with nothing put in its place.
    EXPECT_FALSE(editor->PasteFromClipboard());
    EXPECT_EQ(Utf8(editor->get_text()), "abcdef");
    EXPECT_EQ(editor->m_CursorIndex, 4);
    EXPECT_EQ(editor->m_SelectIndex, 1);
    EXPECT_FALSE(editor->m_TextHeightPotentiallyChanged);

    SetCopyBuffer("XY");
    EXPECT_TRUE(editor->PasteFromClipboard());
    EXPECT_EQ(Utf8(editor->get_text()), "aXYef");
    // The text goes in at 1, where the selection began, and both indices move past its two
    // characters to 1 + 2 = 3.
    EXPECT_EQ(editor->m_CursorIndex, 3);
    EXPECT_EQ(editor->m_SelectIndex, 3);
    EXPECT_TRUE(editor->m_TextHeightPotentiallyChanged);
}

TEST_F(TextFieldEditing, TakingFocusSelectsAllInOneLineAndPutsTheCursorFirstInMany)
{
    TextFieldEditor* single = Editor("abcdef", 3, 3);
    single->TakeFocus();
    EXPECT_EQ(single->m_CursorIndex, 0);
    // The cursor goes to the start and the other index to the length of the text, so the whole
    // line is selected.
    EXPECT_EQ(single->m_SelectIndex, 6);
    EXPECT_TRUE(single->m_HasFocus);

    TextFieldEditor* multi = Editor("abc\ndef", 5, 2);
    multi->m_Multiline = true;
    multi->TakeFocus();
    // The old selection from 2 to 5 is dropped as well, not just moved.
    EXPECT_EQ(multi->m_CursorIndex, 0);
    EXPECT_EQ(multi->m_SelectIndex, 0);
    EXPECT_TRUE(multi->m_HasFocus);
}

// Letters 6 wide, lines 12 high; a 40 x 20 field without padding.
TEST_F(TextFieldEditing, KeepingTheCursorVisibleScrollsALongLineAndResetsAShortOne)
{
    auto* font = CreateSceneObject<Font>(ClassIDs::Font);
    font->Reset();
    BitmapTextFont::Fill(*font);
    // The editor is given no style or font by the test, so the measuring relies on this default.
    OrvaneEngine::GUIStyle::SetDefaultFont(Script(font));
    TextFieldEditor* editor = Editor("abcdefghij", 10, 10);
    editor->m_Position = OrvaneEngine::Rect(0, 0, 40, 20);
    // The vertical offset starts at 7 so that its reset to 0 can be seen.
    editor->m_ScrollOffset = OrvaneEngine::Vector2(0, 7);
    editor->KeepCursorVisible();
    // Ten letters of 6 put the cursor near 60, which calls for an offset near 20. The expectations
    // use the position the editor reports, so they do not depend on the exact figure.
    const float cursorX = editor->m_GraphicalCursorPos.x;
    EXPECT_GT(cursorX, 40);
    EXPECT_FLOAT_EQ(editor->m_ScrollOffset.x, cursorX - 40) << "the cursor at the right edge";
    EXPECT_FLOAT_EQ(editor->m_ScrollOffset.y, 0) << "one line fits the height";

    editor->m_CursorIndex = 0;
    editor->KeepCursorVisible();
    EXPECT_FLOAT_EQ(editor->m_ScrollOffset.x, editor->m_GraphicalCursorPos.x) << "back to the left edge";

    editor->set_text(ScriptString::NewUtf8("ab"));
    // "ab" is about 12 wide and fits in 40, so an offset of 15 would push it out of view.
    editor->m_ScrollOffset = OrvaneEngine::Vector2(15, 0);
    editor->KeepCursorVisible();
    EXPECT_FLOAT_EQ(editor->m_ScrollOffset.x, 0) << "a text narrower than the field does not scroll";
    // The default font is shared by all styles, so it is cleared before the next test.
    OrvaneEngine::GUIStyle::SetDefaultFont(nullptr);
}

}  // namespace
