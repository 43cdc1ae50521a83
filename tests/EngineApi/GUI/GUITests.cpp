// orvane-test: engine-api
// The script GUI controls: image fitting, button grids, groups and the skin.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "EngineApi/GUI/GuiPassTestSupport.h"
#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindow.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/GUI/GUIContent.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GUI/GUIUtility.h"
#include "core/memory/LogCapture.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace GUIControlTests {

using OrvaneEngine::Event;
using OrvaneEngine::GUI;
using OrvaneEngine::GUIContent;
using OrvaneEngine::GUISkin;
using OrvaneEngine::GUIUtility;
using OrvaneEngine::Rect;
using OrvaneEngine::ScaleMode;
using OrvaneEngine::Vector2;
using ScriptStyle = OrvaneEngine::GUIStyle;

void ExpectRect(const Rect& actual, const Rect& expected)
{
    // Each side is compared on its own, within a few units in the last place, so a failure shows
    // which of the four is off.
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

int CountOf(LogType type)
{
    int count = 0;
    for (const LogCapture::Entry& entry : LogCapture::Entries())
        count += entry.type == type ? 1 : 0;
    return count;
}

// One fitting case. The aspect is width divided by height, so a 200 x 100 rectangle has 2. The
// screen rectangle is in the units of position, while source is a fraction of the image, with
// Rect(0, 0, 1, 1) for all of it.
struct ImageCase {
    const char* name;
    ScaleMode mode;
    Rect position;
    float imageAspect;
    Rect screen;
    Rect source;
};

TEST(GuiImageRects, EachScaleModePlacesTheImageAndPicksItsSource)
{
    // Fitting a square into 200 x 100 gives 100 x 100, and the 100 units left over are split, so x
    // is 10 + 50 = 60. Filling the same rectangle keeps it whole and cuts the image instead: its
    // aspect of 2 leaves half the image's height, starting a quarter of the way in.
    const ImageCase cases[] = {
        {"square fits inside a wide rectangle", ScaleMode::FitInside, Rect(10, 20, 200, 100), 1,
         Rect(60, 20, 100, 100), Rect(0, 0, 1, 1)},
        {"square fits inside a tall rectangle", ScaleMode::FitInside, Rect(10, 20, 100, 200), 1,
         Rect(10, 70, 100, 100), Rect(0, 0, 1, 1)},
        {"square crops to fill a wide rectangle", ScaleMode::FillAndCrop, Rect(10, 20, 200, 100), 1,
         Rect(10, 20, 200, 100), Rect(0, 0.25f, 1, 0.5f)},
        {"square crops to fill a tall rectangle", ScaleMode::FillAndCrop, Rect(10, 20, 100, 200), 1,
         Rect(10, 20, 100, 200), Rect(0.25f, 0, 0.5f, 1)},
        {"equal aspects fit unchanged", ScaleMode::FitInside, Rect(10, 20, 200, 100), 2, Rect(10, 20, 200, 100),
         Rect(0, 0, 1, 1)},
        {"equal aspects fill unchanged", ScaleMode::FillAndCrop, Rect(10, 20, 200, 100), 2,
         Rect(10, 20, 200, 100), Rect(0, 0, 1, 1)},
        {"stretch ignores the aspect", ScaleMode::StretchToFill, Rect(10, 20, 200, 100), 1,
         Rect(10, 20, 200, 100), Rect(0, 0, 1, 1)},
    };
    for (const ImageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rect screen;
        Rect source;
        // The last two arguments are outputs, read only after the call has reported success.
        ASSERT_TRUE(GUI::ScaledImageRects(c.position, c.mode, c.imageAspect, screen, source));
        ExpectRect(screen, c.screen);
        ExpectRect(source, c.source);
    }
    Rect screen;
    Rect source;
    // A mode outside the three used above is refused by the return value, with no exception, so
    // callers must check it before they use the rectangles.
    EXPECT_FALSE(GUI::ScaledImageRects(Rect(0, 0, 10, 10), static_cast<ScaleMode>(3), 1, screen, source));
}

TEST(GuiGridCells, APointFindsItsCellOrTheNearestWithinReach)
{
    // The cells are 10 wide with gaps of 4. The point (11, 5) lies 1 from the first cell's right
    // edge and 3 from the second's left edge, while (12, 5) lies 2 from both, which makes the tie.
    const std::vector<Rect> cells = {Rect(0, 0, 10, 10), Rect(14, 0, 10, 10), Rect(0, 14, 10, 10)};
    struct PointCase {
        Vector2 point;
        bool nearest;
        int32_t cell;
    } const cases[] = {
        {{5, 5}, false, 0},        // inside
        {{10, 5}, false, -1},      // the right edge is outside
        {{14, 5}, false, 1},       // the left edge is inside
        {{11, 5}, true, 0},        // in the gap, nearer the first
        {{13, 5}, true, 1},        // in the gap, nearer the second
        {{12, 5}, true, 0},        // a tie goes to the first index
        {{5, 3000}, true, 2},      // far below, yet within reach
        {{5, 3200}, true, -1},     // beyond about 3162 units
        {{-3200, 0}, true, -1},
        {{11, 5}, false, -1},
    };
    for (const PointCase& c : cases)
        EXPECT_EQ(GUI::GridCellAt(cells, c.point, c.nearest), c.cell) << c.point.x << "," << c.point.y;
    // With no cells there is no nearest one, so the answer is -1 even when the nearest is asked
    // for.
    EXPECT_EQ(GUI::GridCellAt({}, Vector2(0, 0), true), -1);
}

class GuiControls : public GuiPassTest {
protected:
    // GUI::set_skin also changes GUISkin::s_CurrentSkin, so both statics are cleared, and that
    // happens before the base fixture tears down.
    void TearDown() override
    {
        GUI::s_Skin = nullptr;
        GUISkin::s_CurrentSkin = nullptr;
        GuiPassTest::TearDown();
    }

    // A style with the margins on every side.
    static ScriptStyle* StyleWithMargin(int32_t margin)
    {
        // The margins are written below, so they go to a copy and not to the shared empty style.
        // The copy is also a different object from get_none(), which matters to the group test
        // even when the margin is 0.
        ScriptStyle* style = ScriptStyle::New(ScriptStyle::get_none());
        // The offset is a view of the style's own margin: its setters change the style directly
        // and nothing is assigned back.
        OrvaneEngine::RectOffset* offset = style->get_margin();
        offset->set_left(margin);
        offset->set_right(margin);
        offset->set_top(margin);
        offset->set_bottom(margin);
        return style;
    }

    // The texts are the indices "0", "1" and so on. A count of 0 gives an empty array, not null,
    // and the selection grid treats the two differently.
    static Array<GUIContent*>* Contents(int count)
    {
        auto* contents = Array<GUIContent*>::New(count);
        for (int i = 0; i < count; ++i)
            (*contents)[static_cast<size_t>(i)] = GUIContent::New(ScriptString::NewUtf8(std::to_string(i).c_str()));
        return contents;
    }

};

TEST_F(GuiControls, AGridOfFiveInTwoColumnsHasThreeRowsTheLastWithOneCell)
{
    ScriptStyle* style = StyleWithMargin(4);
    // The second column starts at 10 + 50.5 + 4 = 64.5, which rounds to 64, and ends at 115, so
    // its width is 51 while the first column's is 50. Rows step by 30 + 4 = 34, which puts them at
    // 20, 54 and 88.
    const std::vector<Rect> cells = GUI::GridCellRects(5, 2, style, style, style, style, false, 10, 20, 50.5f, 30);
    ASSERT_EQ(cells.size(), 5u);
    // x and width are rounded halves to even (60.5 to 60, 64.5 to 64); y
    // steps by the height and the larger margin.
    ExpectRect(cells[0], Rect(10, 20, 50, 30));
    ExpectRect(cells[1], Rect(64, 20, 51, 30));
    ExpectRect(cells[2], Rect(10, 54, 50, 30));
    ExpectRect(cells[4], Rect(10, 88, 50, 30));
    EXPECT_EQ(GUI::GridGapsWidth(2, style, style, style), 4);
    // Four columns have three gaps, and each gap takes the larger margin of its two neighbours.
    // The inner style's 3 beats the 1 and the 2 at the ends, so the sum is 9.
    EXPECT_EQ(GUI::GridGapsWidth(4, StyleWithMargin(1), StyleWithMargin(3), StyleWithMargin(2)), 3 + 3 + 3);
    EXPECT_EQ(GUI::GridGapsWidth(1, style, style, style), 0);
}

TEST_F(GuiControls, AMouseUpOverAGapSelectsTheNearestCellAndFarAwayNone)
{
    ScriptStyle* style = StyleWithMargin(10);
    Array<GUIContent*>* contents = Contents(5);
    // Cells of 45 x 20 with gaps of 10 at (0, 0), (55, 0), (0, 30), (55, 30), (0, 60).
    const Rect position(0, 0, 100, 80);
    struct UpCase {
        Vector2 up;
        int32_t selected;
    } const cases[] = {
        {{47, 5}, 0},     // the gap between the first two cells, nearer the first
        {{53, 35}, 3},    // nearer the fourth
        {{70, 70}, 3},    // where the sixth cell would be
        {{5, 3100}, 4},   // far below, still within reach of the last
        {{5, 3300}, -1},  // beyond reach of every cell
    };
    for (const UpCase& c : cases)
    {
        SCOPED_TRACE(c.selected);
        // Every case needs its own press. It makes the grid hot and uses up the event but leaves
        // the selection at 2, although it lands in the first cell. The release is what selects,
        // and it lets go of the hot control again.
        Event* down = Current(GUIInputEvent::kMouseDown, Vector2(10, 10));
        EXPECT_EQ(GUI::DrawSelectionGrid(position, 2, contents, 2, style), 2);
        EXPECT_NE(GUIUtility::get_hotControl(), 0);
        EXPECT_EQ(down->get_rawType(), GUIInputEvent::kUsed);

        Current(GUIInputEvent::kMouseUp, c.up);
        // The selection passed in is 2 and no case expects 2 back, so each result must come from
        // the release point. Even the release beyond reach counts as a change, with -1 as the new
        // selection.
        EXPECT_EQ(GUI::DrawSelectionGrid(position, 2, contents, 2, style), c.selected);
        EXPECT_EQ(GUIUtility::get_hotControl(), 0);
        EXPECT_NE(GetGUIState().changed, 0);
    }
    // A mouse up without the grid hot keeps the selection.
    Current(GUIInputEvent::kMouseUp, Vector2(10, 10));
    EXPECT_EQ(GUI::DrawSelectionGrid(position, 2, contents, 2, style), 2);
}

TEST_F(GuiControls, AMouseDownOutsideTheGridLeavesItAlone)
{
    // x = 150 is beyond the right edge of the grid at 100. Only a release looks for the nearest
    // cell; a press outside does not make the grid hot.
    Current(GUIInputEvent::kMouseDown, Vector2(150, 10));
    EXPECT_EQ(GUI::DrawSelectionGrid(Rect(0, 0, 100, 80), 1, Contents(5), 2, StyleWithMargin(10)), 1);
    EXPECT_EQ(GUIUtility::get_hotControl(), 0);
}

TEST_F(GuiControls, TooFewColumnsOrNoContentsReturnTheSelection)
{
    Current(GUIInputEvent::kMouseDown, Vector2(10, 10));
    // Zero and a negative count are handled alike: one warning, and the selection comes back
    // unchanged. The capture is opened inside the loop so that each count starts from zero.
    for (int32_t columns : {0, -3})
    {
        LogCapture log;
        EXPECT_EQ(GUI::DrawSelectionGrid(Rect(0, 0, 100, 80), 3, Contents(5), columns, StyleWithMargin(1)), 3);
        EXPECT_EQ(CountOf(LogType::Warning), 1);
    }
    LogCapture log;
    // The column count is 0 here too, yet nothing is logged, so empty contents return before the
    // columns are judged. A null array, by contrast, raises a NullReferenceException.
    EXPECT_EQ(GUI::DrawSelectionGrid(Rect(0, 0, 100, 80), 3, Contents(0), 0, StyleWithMargin(1)), 3);
    EXPECT_EQ(CountOf(LogType::Warning), 0);
    EXPECT_EQ(GUIUtility::get_hotControl(), 0);
    EXPECT_NE(RaisedBy([] { GUI::DrawSelectionGrid(Rect(0, 0, 1, 1), 0, nullptr, 1, StyleWithMargin(1)); })
                  .find("NullReferenceException"),
              std::string::npos);
}

TEST_F(GuiControls, AGroupWithTheEmptyContentAndStyleTestsNothingButClips)
{
    const Rect position(20, 30, 100, 50);
    Current(GUIInputEvent::kMouseDown, Vector2(40, 40));
    GUI::OpenGroup(position);
    EXPECT_EQ(GetGUIState().mouseUsed, 0);
    // One clip is the base level of the pass and the group adds the second. Each OpenGroup below
    // is matched by a PopClip, which brings the count back to 1.
    EXPECT_EQ(GetGUIState().clipState.GetCount(), 2);
    // Coordinates are the group's own until it closes.
    EXPECT_FLOAT_EQ(Event::get_current()->get_mousePosition().x, 20);
    GUI::PopClip();
    EXPECT_EQ(GetGUIState().clipState.GetCount(), 1);

    // With a style of its own the group takes the mouse over it, not beside it.
    Current(GUIInputEvent::kMouseDown, Vector2(200, 40));
    // The style looks empty but is a copy, so it does not count as the empty style, and the group
    // now tests the mouse. The group spans x from 20 to 120, so a press at 200 misses it and the
    // press at 40 further down is taken.
    GUI::OpenGroup(position, GUIContent::s_Empty, StyleWithMargin(0));
    EXPECT_EQ(GetGUIState().mouseUsed, 0);
    GUI::PopClip();
    Current(GUIInputEvent::kMouseDown, Vector2(40, 40));
    GUI::OpenGroup(position, GUIContent::s_Empty, StyleWithMargin(0));
    EXPECT_EQ(GetGUIState().mouseUsed, 1);
    GUI::PopClip();
}

TEST_F(GuiControls, ImagesDrawOnlyInRepaintAndAMissingTextureWarns)
{
    // Outside repaint the call returns before it looks at the texture, so the null one passes
    // without a warning.
    Current(GUIInputEvent::kMouseDown, Vector2(0, 0));
    {
        LogCapture log;
        GUI::DrawImage(Rect(0, 0, 10, 10), nullptr);
        EXPECT_EQ(CountOf(LogType::Warning), 0);
    }
    Current(GUIInputEvent::kRepaint, Vector2(0, 0));
    LogCapture log;
    GUI::DrawImage(Rect(0, 0, 10, 10), nullptr);
    EXPECT_EQ(CountOf(LogType::Warning), 1);
}

TEST_F(GuiControls, TheSkinNeedsGUICodeAndNullStandsForTheDefault)
{
    Current(GUIInputEvent::kRepaint, Vector2(0, 0));
    GUISkin* skin = NewScriptObject<GUISkin>();
    // Setting the skin through GUI also makes it the current skin of GUISkin, where styles are
    // looked up by name.
    GUI::set_skin(skin);
    EXPECT_EQ(GUI::get_skin(), skin);
    EXPECT_EQ(GUISkin::s_CurrentSkin, skin);
    GUI::set_skin(nullptr);
    EXPECT_EQ(GUI::get_skin(), GUIUtility::GetDefaultSkin(GUIUtility::s_SkinMode));

    // Leaves GUI code for the next two checks: reading and setting the skin both raise an
    // ArgumentException there.
    GetGUIState().EndGUICall();
    EXPECT_NE(RaisedBy([] { GUI::get_skin(); }).find("ArgumentException"), std::string::npos);
    EXPECT_NE(RaisedBy([skin] { GUI::set_skin(skin); }).find("ArgumentException"), std::string::npos);
    // Opens the GUI call again for the same owner to balance the EndGUICall above, so the fixture
    // is torn down with a call open, as after the other tests.
    GetGUIState().StartGUICall(m_Owner);
}

TEST_F(GuiControls, ANullStyleIsANullReference)
{
    Current(GUIInputEvent::kRepaint, Vector2(0, 0));
    // A valid content, so that the null style is the only thing left to raise the exception.
    GUIContent* content = GUIContent::New(ScriptString::NewUtf8("x"));
    EXPECT_NE(RaisedBy([&] { GUI::DrawLabel(Rect(0, 0, 1, 1), content, nullptr); }).find("NullReferenceException"),
              std::string::npos);
    EXPECT_NE(RaisedBy([&] { GUI::DrawButton(Rect(0, 0, 1, 1), content, nullptr); }).find("NullReferenceException"),
              std::string::npos);
    EXPECT_NE(RaisedBy([&] { GUI::DrawBox(Rect(0, 0, 1, 1), content, nullptr); }).find("NullReferenceException"),
              std::string::npos);
}

TEST_F(GuiControls, AButtonRowFindsItsEdgeStylesByNameAndFallsBack)
{
    Current(GUIInputEvent::kLayout, Vector2(0, 0));
    // The names have to go on copies of the empty style, since naming the shared one would rename
    // it for everyone.
    auto named = [](const char* name) {
        ScriptStyle* style = ScriptStyle::New(ScriptStyle::get_none());
        style->set_name(ScriptString::NewUtf8(name));
        return style;
    };
    ScriptStyle* row = named("gear");
    ScriptStyle* left = named("gearleft");
    ScriptStyle* right = named("GEARRIGHT");
    GUISkin* skin = OrvaneEngine::ScriptableObject::CreateInstance<GUISkin>();
    auto* custom = Array<ScriptStyle*>::New(2);
    (*custom)[0] = left;
    (*custom)[1] = right;
    // The array is filled before it is handed over because the setter builds the name map from
    // what it finds at that moment.
    skin->set_customStyles(custom);
    GUI::set_skin(skin);

    ScriptStyle* style = row;
    ScriptStyle* first = nullptr;
    ScriptStyle* mid = nullptr;
    ScriptStyle* last = nullptr;
    // The edge names are the row's name with "left", "mid" or "right" added, looked up in the
    // current skin. The lookup ignores case, so "gearright" finds "GEARRIGHT".
    GUI::FindEdgeStyles(style, first, mid, last);
    EXPECT_EQ(style, row);
    EXPECT_EQ(first, left);
    EXPECT_EQ(mid, row);  // no "gearmid": the row's own style
    EXPECT_EQ(last, right);

    // Without edge styles of its name both ends fall back to the middle.
    ScriptStyle* lone = named("lone");
    // The three results still point at the gear styles from the call before, so these checks also
    // show that each one is written again when nothing is found.
    style = lone;
    GUI::FindEdgeStyles(style, first, mid, last);
    EXPECT_EQ(first, lone);
    EXPECT_EQ(mid, lone);
    EXPECT_EQ(last, lone);
    // A null style is the skin's button style.
    style = nullptr;
    GUI::FindEdgeStyles(style, first, mid, last);
    EXPECT_EQ(style, skin->get_button());
}

TEST_F(GuiControls, ABoxWithANullContentLogsOneErrorAndDrawsNothing)
{
    Current(GUIInputEvent::kRepaint, Vector2(0, 0));
    LogCapture log;
    // The cast gives the null the GUIContent type so that overload resolution can pick the version
    // taking a content. A null content is logged as an error here, while a null style raises an
    // exception.
    GUI::DrawBox(Rect(0, 0, 10, 10), static_cast<GUIContent*>(nullptr), StyleWithMargin(0));
    EXPECT_EQ(CountOf(LogType::Error), 1);
}

// What the window function below saw: the id and the skin in force.
struct WindowCall {
    int32_t id;
    GUISkin* skin;
};
// Window functions get only an id, so they record their calls in this shared list. It lives across
// tests and passes, and users clear it before they look at it.
std::vector<WindowCall>& WindowCalls()
{
    static std::vector<WindowCall> calls;
    return calls;
}
// The skin is read while the window function runs, so the record shows what CallWindowDelegate had
// put in force. GUI::get_skin raises outside a GUI call, so this has to run inside one.
void RecordWindowCall(int32_t id) { WindowCalls().push_back({id, GUI::get_skin()}); }

TEST_F(GuiControls, TheWindowCallbackRunsTheFunctionsInTheWindowsSkinAndRestoresTheSkin)
{
    WindowCalls().clear();
    GUISkin* outer = OrvaneEngine::ScriptableObject::CreateInstance<GUISkin>();
    GUISkin* inner = OrvaneEngine::ScriptableObject::CreateInstance<GUISkin>();
    auto* function = GUI::WindowFunction::New(&RecordWindowCall);
    // Combined functions run in the order they were combined.
    auto* both = static_cast<GUI::WindowFunction*>(
        ScriptDelegate::Combine(function, GUI::WindowFunction::New(&RecordWindowCall)));
    for (int64_t type : {GUIInputEvent::kLayout, GUIInputEvent::kRepaint})
    {
        SCOPED_TRACE(type);
        WindowCalls().clear();
        Current(type, Vector2(0, 0));
        // Set anew for each event type, so that finding outer again after the call shows a restore
        // and not a leftover. The window's own skin, inner, must be in force only while the
        // functions run.
        GUI::set_skin(outer);
        GUI::CallWindowDelegate(both, 7, inner, true, 200, 100, StyleWithMargin(0));
        // Two calls are expected because the same function was combined with itself. The size is
        // asserted, not just expected, as the next lines index the list.
        ASSERT_EQ(WindowCalls().size(), 2u);
        EXPECT_EQ(WindowCalls()[0].id, 7);
        EXPECT_EQ(WindowCalls()[0].skin, inner);
        EXPECT_EQ(GUI::get_skin(), outer);
    }
}

// Repaint passes with no layout pass before them: the window set still holds
// the windows of the pass before, whose functions it let go at that pass's
// end. Only the windows this pass declared run; the others are passed over as
// a layout pass would have dropped them.
// The GUI state's window set, made by the first window, is the test's to free.
struct WindowSetOwner {
    // Runs when the test body ends, also when an assertion returns early, and so before the
    // fixture's TearDown. The pointer is cleared so that the GUI state does not keep the address
    // of the freed set.
    ~WindowSetOwner()
    {
        ORVANE_DELETE(GetGUIState().windows, MemoryLabel::Default);
        GetGUIState().windows = nullptr;
    }
};

TEST_F(GuiControls, ARepaintWithoutALayoutRunsOnlyTheWindowsItDeclared)
{
    ConsoleCapture console;  // the skin has no font to draw the titles with
    WindowSetOwner owner;
    auto* function = GUI::WindowFunction::New(&RecordWindowCall);
    GUISkin* skin = OrvaneEngine::ScriptableObject::CreateInstance<GUISkin>();
    const struct {
        const char* pass;
        std::vector<int32_t> windows;  // declared in the pass
        int32_t modal;                 // 0: none
        std::vector<int32_t> ran;
    } passes[] = {
        {"both windows", {1, 2}, 0, {2, 1}},
        {"only the second", {2}, 0, {2}},
        {"none", {}, 0, {}},
        {"a modal window", {}, 5, {5}},
        {"the modal window not declared", {}, 0, {}},
    };
    for (const auto& p : passes)
    {
        SCOPED_TRACE(p.pass);
        WindowCalls().clear();
        Current(GUIInputEvent::kRepaint, Vector2(0, 0));
        GUI::set_skin(skin);
        for (int32_t id : p.windows)
            GUI::DrawWindow(id, Rect(10.0f * id, 0, 50, 50), function, ScriptString::NewUtf8("Window"));
        if (p.modal != 0)
            GUI::DrawModalWindow(p.modal, Rect(0, 0, 50, 50), function, ScriptString::NewUtf8("Modal"));
        GUIWindowSet* windows = GetGUIState().windows;
        // The first pass declares windows and so makes the set. Later passes find it still there,
        // even those that declare nothing.
        ASSERT_NE(windows, nullptr);
        // Ordinary windows and the modal one are repainted by separate calls. Both are made in
        // every pass, so ran would also show a stale window run by either.
        windows->EndWindows(GetGUIState(), false);
        windows->RepaintModalWindow(GetGUIState());
        std::vector<int32_t> ran;
        for (const WindowCall& call : WindowCalls())
            ran.push_back(call.id);
        EXPECT_EQ(ran, p.ran);
    }
}

TEST_F(GuiControls, AWindowWithoutAFunctionIsANullReference)
{
    GUISkin* outer = OrvaneEngine::ScriptableObject::CreateInstance<GUISkin>();
    GUISkin* inner = OrvaneEngine::ScriptableObject::CreateInstance<GUISkin>();
    for (int64_t type : {GUIInputEvent::kLayout, GUIInputEvent::kRepaint})
    {
        SCOPED_TRACE(type);
        Current(type, Vector2(0, 0));
        GUI::set_skin(outer);
        // The skin has to be put back even when the call leaves by an exception. Otherwise the
        // window's inner skin would stay in force for whatever GUI code runs next.
        EXPECT_THROW(GUI::CallWindowDelegate(nullptr, 7, inner, false, 200, 100, StyleWithMargin(0)),
                     ScriptException);
        EXPECT_EQ(GUI::get_skin(), outer);
    }
}

TEST_F(GuiControls, TheConvenienceCallsFillTheScratchContents)
{
    Current(GUIInputEvent::kLayout, Vector2(0, 0));
    ScriptString* text = ScriptString::NewUtf8("Lap 2/3");
    GUI::DrawLabel(Rect(0, 0, 50, 20), text, StyleWithMargin(0));
    // The pointers are compared, so the shared scratch content must hold the caller's string
    // itself and not a copy. Clearing it drops that reference, so the string is no longer held
    // once the contents are done with.
    EXPECT_EQ(GUIContent::s_Text->m_Text, text);
    GUIContent::ClearScratchContents();
    EXPECT_EQ(GUIContent::s_Text->m_Text, nullptr);
}

}  // namespace GUIControlTests
