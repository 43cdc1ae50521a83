// orvane-test: engine-api
// The script-side GUI styles, their states and offsets, and GUI contents.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/scripthost/bindings/ScriptGUIContent.h"
#include "Runtime/persistence/scriptfields/ScriptNativeWrapperTypes.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/text/Font.h"
#include "Runtime/text/TextMeshCache.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GUI/GUIContent.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "core/memory/LogCapture.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "text/BitmapTextFont.h"

namespace GUIStyleScriptTests {

using OrvaneEngine::GUIContent;
using OrvaneEngine::Rect;
using ScriptStyle = OrvaneEngine::GUIStyle;
using ScriptOffset = OrvaneEngine::RectOffset;
using ScriptState = OrvaneEngine::GUIStyleState;

::GUIStyle& RecordOf(ScriptStyle* style) { return *static_cast<::GUIStyle*>(style->m_Ptr); }

std::string Text(ScriptString* text) { return ScriptString::ToUtf8(text); }

// Compares with exact equality, which holds because the rectangles used here have small whole
// numbers that a float stores without rounding.
void ExpectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
}

// Starts only the bindings. Tests that measure text make the GUI state, font and mesh cache
// contents themselves and must also clear them away.
class GUIStyleScript : public ::testing::Test {
protected:
    void SetUp() override { StartScriptBindings(); }
};

TEST_F(GUIStyleScript, TheNativeHandleFollowsTheObjectHeader)
{
    ScriptStyle* style = ScriptStyle::New(ScriptStyle::get_none());
    ScriptOffset* offset = ScriptOffset::New(0, 0, 0, 0);
    // Gives the distance in bytes from the start of the object to its handle field.
    auto handleOffset = [](ScriptObject* object, void* handle) {
        return reinterpret_cast<char*>(handle) - reinterpret_cast<char*>(object);
    };
    // Style, offset and state must all keep m_Ptr at the same fixed distance. A field added in
    // front of it in any of the three classes would move the handle and fail here.
    EXPECT_EQ(handleOffset(style, &style->m_Ptr), kSpecialScriptNativeOffset);
    EXPECT_EQ(handleOffset(offset, &offset->m_Ptr), kSpecialScriptNativeOffset);
    EXPECT_EQ(handleOffset(style->get_hoverState(), &style->get_hoverState()->m_Ptr), kSpecialScriptNativeOffset);
}

TEST_F(GUIStyleScript, TheFieldSerializerCopiesIntoTheRecordTheCachedPartsSee)
{
    ::GUIStyle stored;
    stored.name = "skin";
    // Index 1 is the hover state, the one get_hoverState returns further down.
    stored.states[1].textColor = ColorRGBA(0, 1, 0, 1);
    stored.padding.left = 5;

    // With null as the existing object, the copy makes a new script style.
    auto* made = static_cast<ScriptStyle*>(CopyNativeGUIStyleToScript(stored, nullptr, ScriptClassOf<ScriptStyle*>()));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Text(made->get_name()), "skin");
    EXPECT_EQ(made->get_padding()->get_left(), 5);

    // The state object is fetched before the second copy on purpose. Its handle points into the
    // style's record, so it sees the new colour only if that copy writes into the same record and
    // does not put another in its place.
    ScriptState* hover = made->get_hoverState();
    stored.states[1].textColor = ColorRGBA(0, 0, 1, 1);
    stored.padding.left = 6;
    // Given an existing style, the call fills it and returns that same object.
    EXPECT_EQ(CopyNativeGUIStyleToScript(stored, made, ScriptClassOf<ScriptStyle*>()), made);
    EXPECT_EQ(static_cast<::GUIStyleState*>(hover->m_Ptr)->textColor, ColorRGBA(0, 0, 1, 1));
    EXPECT_EQ(made->get_padding()->get_left(), 6);
}

TEST_F(GUIStyleScript, StatesAndOffsetsAreMadeOnceAndWriteIntoTheStyle)
{
    ScriptStyle* style = ScriptStyle::New(ScriptStyle::get_none());
    // The copy is taken before anything is written, so a write to the original that showed up in
    // it would mean the two share a record.
    ScriptStyle* copy = ScriptStyle::New(style);
    ScriptState* hover = style->get_hoverState();
    // The getter keeps the object it made, so a script may hold on to it or ask again and reach
    // the same state.
    EXPECT_EQ(style->get_hoverState(), hover);
    EXPECT_NE(style->get_normalState(), hover);

    hover->set_textColor(OrvaneEngine::Color{0.25f, 0.5f, 0.75f, 1.0f});
    // The components are sums of powers of two, so they pass through the conversion unchanged and
    // can be compared exactly.
    EXPECT_EQ(RecordOf(style).states[1].textColor, ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_NE(RecordOf(copy).states[1].textColor, ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_NE(copy->get_hoverState(), hover);

    // Border, margin and padding are the record's offsets 0, 1 and 2.
    style->get_border()->set_left(1);
    style->get_margin()->set_left(2);
    // The three offsets get different values, 1, 2 and 3, so that two of them being mixed up would
    // show.
    style->get_padding()->set_left(3);
    EXPECT_EQ(style->get_border(), style->get_border());
    EXPECT_EQ(RecordOf(style).border.left, 1);
    EXPECT_EQ(RecordOf(style).margin.left, 2);
    EXPECT_EQ(RecordOf(style).padding.left, 3);
    EXPECT_EQ(RecordOf(copy).padding.left, 0);
}

TEST_F(GUIStyleScript, CollectingAStyleWithItsPartsFreesItsRecordOnce)
{
    // Run under ASan: a part that freed the style's record would free it
    // twice, a standalone part that freed nothing would leak.
    for (int i = 0; i < 4; ++i)
    {
        ScriptStyle* style = ScriptStyle::New(ScriptStyle::get_none());
        // Asking for a state and an offset makes part objects that point into the style's record,
        // so the collector finds a style and its parts unreachable together.
        style->get_onFocusedState()->set_textColor(OrvaneEngine::Color{1, 0, 0, 1});
        style->get_padding()->set_top(4);
        style->RefreshObjectReferences();
        // These two are given the style as their source and borrow a pointer into its record, so
        // they must not free it. The offset made from four numbers below has no style behind it
        // and must free its own.
        ScriptState::New(style, style->GetStyleStatePtr(0));
        ScriptOffset::New(style, style->GetRectOffsetPtr(2));
        ScriptOffset::New(1, 2, 3, 4);
        GUIContent::New();
    }
    ScriptApi::CollectGarbage(0);
    // A second pass shows that nothing released by the first is released again.
    ScriptApi::CollectGarbage(0);
    // The shared none style served as the model for every copy and must outlive them; reading its
    // record would trip ASan if a copy had taken it along.
    EXPECT_EQ(RecordOf(ScriptStyle::get_none()).padding.top, 0);
}

TEST_F(GUIStyleScript, OffsetsMeasureGrowAndShrinkRectangles)
{
    ScriptOffset* offset = ScriptOffset::New(1, 2, 3, 4);
    // Left and right make 1 + 2 = 3, top and bottom 3 + 4 = 7.
    EXPECT_EQ(offset->get_horizontal(), 3);
    EXPECT_EQ(offset->get_vertical(), 7);
    // Removing moves the corner in by left and top, to (1, 3), and takes both sums off the size:
    // 10 - 3 = 7 wide and 10 - 7 = 3 high. Adding does the reverse, giving 13 by 17 from (-1, -3).
    ExpectRect(offset->Remove(Rect(0, 0, 10, 10)), Rect(1, 3, 7, 3));
    ExpectRect(offset->Add(Rect(0, 0, 10, 10)), Rect(-1, -3, 13, 17));
    EXPECT_EQ(Text(offset->ToString()), "RectOffset (l:1 r:2 t:3 b:4)");
}

TEST_F(GUIStyleScript, LineHeightRoundsHalvesToEven)
{
    CreateGUIState();
    Font* font = CreateSceneObject<Font>(ClassIDs::Font);
    font->Reset();
    // The style below is given no font, so its line height follows the default font.
    ScriptStyle::SetDefaultFont(Script(font));
    ScriptStyle* style = ScriptStyle::New(ScriptStyle::get_none());
    // 12.5 must give 12, where rounding halves up would give 13, and 13.5 must give 14, which
    // rules out rounding them down. For -2.5 the even neighbour is -2, while rounding away from
    // zero would give -3. 7.4 is no half and simply goes to the nearest.
    for (auto [spacing, expected] : {std::pair{12.5f, 12.0f}, {13.5f, 14.0f}, {-2.5f, -2.0f}, {7.4f, 7.0f}})
    {
        font->SetLineSpacing(spacing);
        EXPECT_EQ(style->get_lineHeight(), expected) << spacing;
    }
    ScriptStyle::SetDefaultFont(nullptr);
    DestroyGUIState();
}

TEST_F(GUIStyleScript, MeasuringHandsTheStyleAndContentToTheEngine)
{
    CreateGUIState();
    Font* font = CreateSceneObject<Font>(ClassIDs::Font);
    font->Reset();
    // Measuring needs letters as well as a line spacing, so the font is filled here, unlike in the
    // line height test.
    BitmapTextFont::Fill(*font);
    ScriptStyle::SetDefaultFont(Script(font));
    ScriptStyle* style = ScriptStyle::New(ScriptStyle::get_none());
    // Unequal padding makes the result depend on the style's record, not on the text alone.
    style->get_padding()->set_left(2);
    style->get_padding()->set_top(3);
    GUIContent* content = GUIContent::New(ScriptString::NewUtf8("WW"));

    // The engine is asked directly first. The script call must give exactly the same numbers,
    // since it should only pass the style and content on and add no arithmetic of its own.
    const Vector2f native = RecordOf(style).CalcSize(GetGUIState(), GUIContentFromScript(content));
    const OrvaneEngine::Vector2 size = style->CalcSize(content);
    EXPECT_EQ(size.x, native.x);
    EXPECT_EQ(size.y, native.y);
    EXPECT_EQ(style->CalcHeight(content, 100.0f),
              RecordOf(style).CalcHeight(GetGUIState(), GUIContentFromScript(content), 100.0f));
    float minWidth = 0.0f;
    float maxWidth = 0.0f;
    style->CalcMinMaxWidth(content, minWidth, maxWidth);
    EXPECT_GT(maxWidth, 0.0f);
    // The line height is rounded to a whole number, so this equality also needs the font's spacing
    // to be whole.
    EXPECT_EQ(style->get_lineHeight(), BitmapTextFont::kLineSpacing);
    // Drawing in either form reaches the engine without fault.
    style->Draw(Rect(0, 0, 50, 20), content, true, false, false, false);
    // This form takes a control number and an on flag in place of the four separate flags.
    style->Draw(Rect(0, 0, 50, 20), content, 3, true);

    ScriptStyle::SetDefaultFont(nullptr);
    TextMeshCache::Clear();
    DestroyGUIState();
}

TEST_F(GUIStyleScript, DrawingANullContentForAControlLogsOneErrorAndDrawsNothing)
{
    // The capture has to exist before the draw call, or the message would be missed.
    LogCapture log;
    ScriptStyle::get_none()->Draw(Rect(0, 0, 10, 10), nullptr, 7, false);
    int errors = 0;
    for (const LogCapture::Entry& entry : LogCapture::Entries())
        errors += entry.type == LogType::Error ? 1 : 0;
    // Only errors are counted, and there must be exactly one, so neither a silent return nor a
    // repeated message passes.
    EXPECT_EQ(errors, 1);
}

TEST_F(GUIStyleScript, AGoneRecordRaisesGetRef)
{
    ScriptStyle* style = ScriptStyle::New(ScriptStyle::get_none());
    // Releases the record while the script object lives on, which leaves a style with nothing
    // behind it.
    style->Cleanup();
    // RaisedBy returns the message of what was raised, so finding GetRef in it shows both that the
    // call failed and how.
    EXPECT_NE(RaisedBy([&] { style->get_name(); }).find("GetRef"), std::string::npos);
    EXPECT_NE(RaisedBy([&] { style->get_hoverState(); }).find("GetRef"), std::string::npos);
    // The failed getter must not have stored a state object, or a later call could return one that
    // points nowhere.
    EXPECT_EQ(style->m_Hover, nullptr);
    // Copying from a null style has to fail in the same way instead of reading through it.
    EXPECT_NE(RaisedBy([&] { ScriptStyle::New(nullptr); }).find("GetRef"), std::string::npos);
}

TEST_F(GUIStyleScript, StylesCarryTheirNameAndFlags)
{
    ScriptStyle* style = ScriptStyle::New(ScriptStyle::get_none());
    style->set_name(ScriptString::NewUtf8("label"));
    EXPECT_EQ(Text(style->get_name()), "label");
    EXPECT_EQ(Text(style->ToString()), "GUIStyle 'label'");
    // The none style is one shared object, which is why the tests change copies of it. Naming the
    // copy must leave the original's name empty.
    EXPECT_EQ(Text(ScriptStyle::get_none()->get_name()), "");
    EXPECT_EQ(ScriptStyle::get_none(), ScriptStyle::get_none());

    style->set_wordWrap(true);
    // The height follows the width only while words wrap, no fixed height is set and the image
    // position allows it; the steps below switch the last two one at a time.
    EXPECT_TRUE(style->get_heightFollowsWidth());
    RecordOf(style).imagePosition = 2;
    EXPECT_FALSE(style->get_heightFollowsWidth());
    // Put back so that the fixed height alone is the cause of the next false.
    RecordOf(style).imagePosition = 0;
    RecordOf(style).fixedHeight = 20.0f;
    EXPECT_FALSE(style->get_heightFollowsWidth());
}

TEST_F(GUIStyleScript, ContentsStartEmptyAndScratchesClear)
{
    GUIContent* content = GUIContent::New();
    // A new content has empty strings, not null ones, so its text can be read without a check.
    ASSERT_NE(content->m_Text, nullptr);
    ASSERT_NE(content->m_Tooltip, nullptr);
    EXPECT_EQ(Text(content->get_text()), "");
    EXPECT_EQ(Text(content->m_Tooltip), "");
    EXPECT_EQ(content->m_Image, nullptr);

    content->m_Tooltip = ScriptString::NewUtf8("tip");
    GUIContent* copy = GUIContent::New(content);
    // This compares pointers: the copy refers to the same string object as the original.
    EXPECT_EQ(copy->m_Tooltip, content->m_Tooltip);
    EXPECT_EQ(Text(GUIContent::New(ScriptString::NewUtf8("go"))->get_text()), "go");
    // The cast picks the overload that copies a content; New also accepts a string, so a bare
    // nullptr would not say which is meant.
    EXPECT_FALSE(RaisedBy([] { GUIContent::New(static_cast<GUIContent*>(nullptr)); }).empty());

    // The static contents are read directly below, so the class must be initialised by then.
    GUIContent::EnsureClassInitialised();
    EXPECT_EQ(Text(GUIContent::s_Empty->get_text()), "");
    GUIContent::s_TextImage->set_text(ScriptString::NewUtf8("scratch"));
    GUIContent::ClearScratchContents();
    // Clearing leaves null in the scratch contents, not the empty string a new content starts
    // with.
    EXPECT_EQ(GUIContent::s_Text->m_Text, nullptr);
    EXPECT_EQ(GUIContent::s_TextImage->m_Text, nullptr);
    EXPECT_EQ(GUIContent::s_TextImage->m_Image, nullptr);
    EXPECT_EQ(GUIContent::s_Image->m_Image, nullptr);
    // The shared empty content is not a scratch, so clearing must pass it by.
    EXPECT_NE(GUIContent::s_Empty->m_Text, nullptr);
}

}  // namespace GUIStyleScriptTests
