// orvane-test: engine-api
// Automatic layout over GUI passes: recording in the layout event, the
// placed rectangles in the later events, gaps, areas, windows and the
// errors of GUI code that takes another path after layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/text/Font.h"
#include "Runtime/text/TextMeshCache.h"
#include "ConsoleCapture.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayout.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutGroup.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutScrollGroup.h"
#include "Scripts/EngineApi/GUI/GUIClip.h"
#include "Scripts/EngineApi/GUI/GUIContent.h"
#include "Scripts/EngineApi/GUI/GUILayoutUtility.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GUI/GUIUtility.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "devices/RecordingGfxDevice.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "text/BitmapTextFont.h"

namespace GUILayoutUtilityTests {

// Filled by SteadyPath's OnGUI, which has no return value to give the test. The test clears it
// before each event so that a rectangle from the layout event cannot pass for one from the
// repaint.
OrvaneEngine::Rect s_SteadyRect;

// A behaviour whose GUI code asks for one rectangle in the layout event and
// two in the others.
struct ChangingPath : OrvaneEngine::ScriptBehaviour {
    void OnGUI()
    {
        // Type 8 is the layout event. One item is recorded there, so in another event the second
        // request runs past the end of the recording and raises an argument error.
        const int count = OrvaneEngine::Event::get_current()->get_type() == 8 ? 1 : 2;
        for (int i = 0; i < count; ++i)
            OrvaneEngine::GUILayoutUtility::GetRect(10, 10, OrvaneEngine::GUIStyle::get_none(), nullptr);
    }
};

// A behaviour whose GUI code asks for the same rectangle in every event.
struct SteadyPath : OrvaneEngine::ScriptBehaviour {
    void OnGUI()
    {
        s_SteadyRect = OrvaneEngine::GUILayoutUtility::GetRect(30, 10, OrvaneEngine::GUIStyle::get_none(), nullptr);
    }
};

}  // namespace GUILayoutUtilityTests

// OnGUI has to be registered for the behaviours to be called by the engine side, which knows them
// by their script class rather than by their C++ type.
ORVANE_SCRIPT_CLASS(GUILayoutUtilityTests::ChangingPath, OrvaneEngine::ScriptBehaviour, METHOD(OnGUI));
ORVANE_SCRIPT_CLASS(GUILayoutUtilityTests::SteadyPath, OrvaneEngine::ScriptBehaviour, METHOD(OnGUI));

namespace GUILayoutUtilityTests {

using OrvaneEngine::Event;
using OrvaneEngine::GUI;
using OrvaneEngine::GUIAutoLayout;
using OrvaneEngine::GUIAutoLayoutGroup;
using OrvaneEngine::GUIAutoLayoutItem;
using OrvaneEngine::GUIAutoLayoutOption;
using OrvaneEngine::GUIClip;
using OrvaneEngine::GUIContent;
using OrvaneEngine::GUILayoutUtility;
using OrvaneEngine::GUIUtility;
using OrvaneEngine::Rect;
using OrvaneEngine::Vector2;
using ScriptStyle = OrvaneEngine::GUIStyle;

// Ids under which layouts are kept between events: one for the fixture's own passes and one for
// the windows. They differ so that a window's recording does not mix with the owner's.
constexpr int32_t kOwner = 42;
constexpr int32_t kWindow = 7;

// Compares field by field, so a failure names the coordinate that is off. The reported position is
// inside this helper, not in the test that called it.
void ExpectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

bool IsArgumentError(const std::string& raised) { return raised.rfind("System.ArgumentException:", 0) == 0; }

// Fixture for whole GUI passes. The screen and its manager are shared by the suite, while the GUI
// state, the owner and the fonts belong to one test. A test records with a layout event and reads
// placed rectangles in the event that follows; both go through Current, which keeps one clip frame
// open at a time.
class AutoLayoutPasses : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        GetHeadlessScreen().SetSurfaceSize(400, 300);
        CreateScreenManager();
    }
    static void TearDownTestSuite() { ReleaseScreenManager(); }

    void SetUp() override
    {
        StartScriptBindings();
        CreateGUIState();
        // This GUI call stays open for the whole test and is ended in TearDown. A test that needs
        // it closed in between must start it again before returning.
        GetGUIState().StartGUICall(m_Owner);
        m_Plain = ScriptStyle::New(ScriptStyle::get_none());
        // Without stretching, a requested 50 by 20 comes back as 50 by 20 instead of filling the
        // group.
        static_cast<::GUIStyle*>(m_Plain->m_Ptr)->stretchWidth = false;
    }
    void TearDown() override
    {
        // The clip frame is ended first, while the event it was begun with is still the current
        // one. A test that never set an event has no frame to end.
        if (m_Framed)
            GetGUIState().clipState.EndFrame(*GetGUIState().currentEvent);
        // A static that would otherwise carry this test's event over into the next one.
        Event::s_Current = nullptr;
        GetGUIState().EndGUICall();
        DestroyGUIState();
        // Measured and drawn texts leave their meshes in the process-wide
        // text mesh cache: emptied here, as the engine does at its shutdown,
        // before the font they were made with goes.
        TextMeshCache::Clear();
        if (m_Font != nullptr)
            DestroyObjectAndFree(m_Font);
        m_Font = nullptr;
    }

    // The bitmap font of the fixture, made on first use.
    Font* BitmapFont()
    {
        if (m_Font == nullptr)
        {
            m_Font = CreateSceneObject<Font>(ClassIDs::Font);
            m_Font->Reset();
            BitmapTextFont::Fill(*m_Font);
        }
        return m_Font;
    }
    // A style of no size of its own whose texts are set in the bitmap font.
    ScriptStyle* FontStyle()
    {
        // Starts from m_Plain and so does not stretch either. The font is stored by instance id,
        // not by pointer, so the fixture's font must stay alive while the style is in use.
        ScriptStyle* style = ScriptStyle::New(m_Plain);
        static_cast<::GUIStyle*>(style->m_Ptr)->font = BitmapFont()->GetInstanceID();
        return style;
    }
    // A skin whose font, the styles' default while it is current, is the bitmap font.
    OrvaneEngine::GUISkin* FontSkin()
    {
        auto* skin = OrvaneEngine::ScriptableObject::CreateInstance<OrvaneEngine::GUISkin>();
        // Tests that make this skin current must clear the static skin pointers when they end, as
        // the two window tests with texts do.
        skin->set_font(Script<OrvaneEngine::Font>(BitmapFont()));
        return skin;
    }

    // One GUI pass of the owner in an event of the type.
    void Pass(int64_t type, const std::function<void()>& body)
    {
        // The body runs between BeginGUI and EndGUI. After a layout event, EndGUI is where the
        // recorded groups are measured and placed, so rectangles are ready for the next pass. An
        // exception leaving the body would skip EndGUI, so tests that expect one catch it and
        // write these steps out.
        Current(type);
        GUIUtility::BeginGUI(0, kOwner, 1);
        body();
        GUIUtility::EndGUI(1);
    }
    void Current(int64_t type)
    {
        // The old frame must end with the old event, before set_current replaces it below. On the
        // first call there is no frame yet, which is what m_Framed tells.
        if (m_Framed)
            GetGUIState().clipState.EndFrame(*GetGUIState().currentEvent);
        Event* event = NewScriptObject<Event>();
        event->Init();
        event->set_type(static_cast<int32_t>(type));
        Event::set_current(event);
        // Begun after set_current, so that the frame belongs to the new event.
        GetGUIState().clipState.BeginFrame(*GetGUIState().currentEvent);
        m_Framed = true;
        m_Owner.ResetForGUICall();
    }
    // During the layout event this returns the dummy rectangle, because nothing is placed yet. In
    // later events it returns the placed one.
    Rect Fixed(float width, float height, Array<GUIAutoLayoutOption*>* options = nullptr)
    {
        return GUILayoutUtility::GetRect(width, height, m_Plain, options);
    }
    static Array<GUIAutoLayoutOption*>* One(GUIAutoLayoutOption* option)
    {
        auto* options = Array<GUIAutoLayoutOption*>::New(1);
        (*options)[0] = option;
        return options;
    }

    OwnerGUIState m_Owner;
    // True from the first Current on, as every call ends one frame and begins another. TearDown
    // ends the last.
    bool m_Framed = false;
    ScriptStyle* m_Plain = nullptr;
    Font* m_Font = nullptr;
};

TEST_F(AutoLayoutPasses, AFlexibleGapPushesTheSecondButtonToTheRowsRightEdge)
{
    Rect first;
    Rect second;
    // The same code runs in both events. Layout matches requests to recorded items by their order,
    // not by a name, so both passes must ask for the same things in the same sequence.
    auto gui = [&] {
        GUIAutoLayout::OpenRow(One(GUIAutoLayout::FixedWidth(300)));
        first = Fixed(50, 20);
        GUIAutoLayout::AddFlexibleGap();
        second = Fixed(50, 20);
        GUIAutoLayout::CloseRow();
    };
    Pass(GUIInputEvent::kLayout, gui);
    ExpectRect(first, GUIAutoLayoutItem::s_DummyRect);
    Pass(GUIInputEvent::kRepaint, gui);
    ExpectRect(first, Rect(0, 0, 50, 20));
    // The row is 300 wide and the buttons take 50 each, so the gap grows to 200 and the second
    // button starts at 50 + 200 = 250.
    ExpectRect(second, Rect(250, 0, 50, 20));
    // Each event the engine dispatches follows a layout event of its own.
    Pass(GUIInputEvent::kLayout, gui);
    Pass(GUIInputEvent::kMouseDown, gui);
    ExpectRect(second, Rect(250, 0, 50, 20));
}

TEST_F(AutoLayoutPasses, AnAreaHasItsOwnSizeAndPlacesItsContentsFromItsCorner)
{
    Rect child;
    Vector2 corner;
    auto gui = [&] {
        GUIAutoLayout::OpenArea(Rect(10, 20, 300, 200));
        // Larger than the area in both directions, to show that the contents neither widen the
        // area nor get squeezed into it.
        Fixed(500, 400);  // more than the area has
        child = Fixed(50, 20);
        corner = GUIClip::Unclip_Vector2(Vector2(0, 0));
        // An area is closed by the general CloseGroup, which has to undo both the layout group and
        // the clip.
        GUI::CloseGroup();
    };
    Pass(GUIInputEvent::kLayout, gui);
    // Areas are recorded among the free areas and not among the items of the top level, so they
    // take no room in the surrounding layout.
    GUIAutoLayoutGroup* area =
        static_cast<GUIAutoLayoutGroup*>((*GUILayoutUtility::s_Current->m_FreeAreas->m_Items)[0]);
    ExpectRect(area->m_Rect, Rect(10, 20, 300, 200));
    Pass(GUIInputEvent::kRepaint, gui);
    // Directly below the 400 high item and beyond the area's height of 200. The position counts
    // from the area's corner, which the clip puts at (10, 20).
    ExpectRect(child, Rect(0, 400, 50, 20));
    EXPECT_FLOAT_EQ(corner.x, 10);
    EXPECT_FLOAT_EQ(corner.y, 20);
    // One group remains on the stack: the top level. The area has been taken off again.
    EXPECT_EQ(GUILayoutUtility::s_Current->m_LayoutGroups->get_Count(), 1);
}

TEST_F(AutoLayoutPasses, ClosingAnAreaDuringAUsedEventChangesNeitherTheGroupsNorTheClip)
{
    Pass(GUIInputEvent::kLayout, [&] {
        GUIAutoLayout::OpenArea(Rect(10, 20, 300, 200));
        GUI::CloseGroup();
    });
    // The steps of Pass written out, because the event type has to change while the area is open.
    Current(GUIInputEvent::kRepaint);
    GUIUtility::BeginGUI(0, kOwner, 1);
    GUIAutoLayout::OpenArea(Rect(10, 20, 300, 200));
    const int32_t groups = GUILayoutUtility::s_Current->m_LayoutGroups->get_Count();
    GUIAutoLayoutGroup* open = GUILayoutUtility::s_Current->m_TopLevel;
    // Stands for a control inside the area having used the event. Closing must then leave the
    // group stack, the open group and the clip as they were, and the three checks below cover one
    // of these each.
    Event::get_current()->set_type(GUIInputEvent::kUsed);
    GUI::CloseGroup();
    EXPECT_EQ(GUILayoutUtility::s_Current->m_LayoutGroups->get_Count(), groups);
    EXPECT_EQ(GUILayoutUtility::s_Current->m_TopLevel, open);
    EXPECT_FLOAT_EQ(GUIClip::Unclip_Vector2(Vector2(0, 0)).x, 10);
    // Outside the used event the area closes.
    Event::get_current()->set_type(GUIInputEvent::kRepaint);
    // This second close does the work, now that the event is no longer used. The clip's origin
    // falls back from 10 to 0, and the pass ends with nothing left open.
    GUI::CloseGroup();
    EXPECT_FLOAT_EQ(GUIClip::Unclip_Vector2(Vector2(0, 0)).x, 0);
    GUIUtility::EndGUI(1);
}

TEST_F(AutoLayoutPasses, GUICodeTakingAnotherPathAfterLayoutIsAnArgumentError)
{
    // Records an item first and an empty row second. The paths below depart from this sequence.
    Pass(GUIInputEvent::kLayout, [&] {
        Fixed(10, 10);
        GUIAutoLayout::OpenRow(nullptr);
        GUIAutoLayout::CloseRow();
    });
    const std::function<void()> paths[] = {
        [&] { Fixed(10, 10), Fixed(10, 10), Fixed(10, 10); },       // more items than recorded
        [&] { GUIAutoLayout::OpenColumn(nullptr); },                   // a group where an item was
        [&] { GUIAutoLayout::CloseRow(); GUIAutoLayout::CloseRow(); },  // more closed than opened
    };
    // No layout event runs in between: each path is checked against the one recording above, from
    // its first item again.
    for (const auto& path : paths)
    {
        Current(GUIInputEvent::kRepaint);
        GUIUtility::BeginGUI(0, kOwner, 1);
        // The exception is caught here, so EndGUI still runs and the next path begins from a
        // closed pass.
        EXPECT_TRUE(IsArgumentError(RaisedBy(path)));
        GUIUtility::EndGUI(1);
    }
}

TEST_F(AutoLayoutPasses, OnlyGroupClassesMakeGroups)
{
    // An item class that is no group and a class outside the layout family are both refused.
    EXPECT_TRUE(IsArgumentError(RaisedBy([] { GUILayoutUtility::CreateGroup(TypeOf<GUIAutoLayoutItem>()); })));
    EXPECT_TRUE(IsArgumentError(RaisedBy([] { GUILayoutUtility::CreateGroup(TypeOf<GUIContent>()); })));
    GUIAutoLayoutGroup* scroll =
        GUILayoutUtility::CreateGroup(TypeOf<OrvaneEngine::GUIAutoLayoutScrollGroup>());
    // The result is typed as the base group, so the class of the object itself is compared.
    EXPECT_EQ(scroll->GetClass(), ScriptClassOf<OrvaneEngine::GUIAutoLayoutScrollGroup*>());
    EXPECT_TRUE(static_cast<OrvaneEngine::GUIAutoLayoutScrollGroup*>(scroll)->m_AllowHorizontalScroll);
    // No type given means a plain group.
    EXPECT_EQ(GUILayoutUtility::CreateGroup(nullptr)->GetClass(), ScriptClassOf<GUIAutoLayoutGroup*>());
}

// The window function is a plain function pointer without captures, so its result goes through a
// global.
Rect s_WindowChild;
void WindowContents(int32_t)
{
    s_WindowChild = GUILayoutUtility::GetRect(20, 10, ScriptStyle::get_none(), nullptr);
}

TEST_F(AutoLayoutPasses, AWindowLaidOutWithAForcedRectangleGetsTheWindowsSize)
{
    auto* function = GUI::WindowFunction::New(&WindowContents);
    OrvaneEngine::GUISkin* skin = OrvaneEngine::ScriptableObject::CreateInstance<OrvaneEngine::GUISkin>();
    // No BeginGUI here: the window call runs its own layout and keeps it under the window's id,
    // where SelectCache finds it afterwards.
    Current(GUIInputEvent::kLayout);
    GUI::CallWindowDelegate(function, kWindow, skin, true, 200, 100, m_Plain);
    GUIAutoLayoutGroup* topLevel = GUILayoutUtility::SelectCache(kWindow, true)->m_TopLevel;
    EXPECT_EQ(topLevel->m_WindowId, kWindow);
    ExpectRect(topLevel->m_Rect, Rect(0, 0, 200, 100));

    // Without forcing, the window's top level is as large as its contents.
    Current(GUIInputEvent::kLayout);
    // The same 200 by 100 is passed, but with forcing off it has no effect and the width comes
    // from the single child, 20.
    GUI::CallWindowDelegate(function, kWindow, skin, false, 200, 100, m_Plain);
    EXPECT_FLOAT_EQ(GUILayoutUtility::SelectCache(kWindow, true)->m_TopLevel->m_Rect.width, 20);
    Current(GUIInputEvent::kRepaint);
    GUI::CallWindowDelegate(function, kWindow, skin, false, 200, 100, m_Plain);
    EXPECT_FLOAT_EQ(s_WindowChild.width, 20);
}

TEST_F(AutoLayoutPasses, AFixedGapSpacesAlongTheOpenGroup)
{
    Rect below;
    Rect beside;
    auto gui = [&] {
        Fixed(10, 10);
        GUIAutoLayout::AddGap(15);
        below = Fixed(10, 10);
        GUIAutoLayout::OpenRow(nullptr);
        Fixed(10, 10);
        GUIAutoLayout::AddGap(7);
        beside = Fixed(10, 10);
        GUIAutoLayout::CloseRow();
    };
    Pass(GUIInputEvent::kLayout, gui);
    Pass(GUIInputEvent::kRepaint, gui);
    // A gap runs along the group that is open when it is added: down in the top level, 10 + 15 =
    // 25, and across in the row, 10 + 7 = 17.
    EXPECT_FLOAT_EQ(below.y, 25);
    EXPECT_FLOAT_EQ(beside.x, 17);
}

TEST_F(AutoLayoutPasses, AnotherPathEndsOnlyThatOwnersPassAndTheNextStillDraws)
{
    std::vector<::ScriptBehaviour*> behaviours;
    // The behaviour that fails comes first, so the second one shows whether the failure left the
    // GUI state usable.
    for (ScriptClass* klass : {ScriptClassOf<ChangingPath*>(), ScriptClassOf<SteadyPath*>()})
    {
        GameObject* go = MakeGameObject("Menu", false, false);
        auto* behaviour = CreateSceneObject<::ScriptBehaviour>(ClassIDs::ScriptBehaviour);
        go->AddComponentInternal(behaviour);
        behaviour->SetClass(klass, nullptr);
        behaviour->OnAwake(4);
        behaviours.push_back(behaviour);
    }
    GetGUIState().EndGUICall();  // the behaviours make their own calls
    for (int64_t type : {GUIInputEvent::kLayout, GUIInputEvent::kRepaint})
    {
        Current(type);
        s_SteadyRect = Rect();
        // Made anew for each event, so an error logged in the layout event would be seen there and
        // not be taken for the expected one in the repaint.
        ConsoleCapture capture;
        for (::ScriptBehaviour* behaviour : behaviours)
            behaviour->CallOnGUI(true, 0);
        const std::string log = ConsoleCapture::Text();
        if (type == GUIInputEvent::kRepaint)
        {
            // The exception does not leave CallOnGUI but ends in the console. The second behaviour
            // still gets its rectangle at y 0, not below the first one's items, because each
            // behaviour has a layout of its own.
            EXPECT_NE(log.find("ArgumentException"), std::string::npos) << log;
            ExpectRect(s_SteadyRect, Rect(0, 0, 30, 10));
        }
        else
            EXPECT_EQ(log, "");
    }
    // Opened again for TearDown, which ends a GUI call without asking whether one is running.
    GetGUIState().StartGUICall(m_Owner);
}

// The pause menu of a race: a window whose function lays out a row of
// buttons, a button row and a slider, all in styles of fixed sizes whose
// texts are measured and drawn in a font.
struct PauseMenu {
    // Every reported press is appended, so a button that reported twice would show up as a second
    // entry.
    std::vector<int> pressed;
    int32_t selected = 0;
    float volume = 0;
    Array<GUIContent*>* views = nullptr;
    ScriptStyle* button = nullptr;
    ScriptStyle* track = nullptr;
    ScriptStyle* thumb = nullptr;
};
// Points at a local of the running test and is valid just while that test lasts. DrawPauseMenu
// does not check it for null.
PauseMenu* s_Menu = nullptr;

// Runs in the layout event and again in the event proper. The results change only the menu's data
// and not which controls are asked for, so both runs match the same recording.
void DrawPauseMenu(int32_t)
{
    GUIAutoLayout::OpenRow(nullptr);
    if (GUIAutoLayout::DrawButton(ScriptString::NewUtf8("Resume"), s_Menu->button))
        s_Menu->pressed.push_back(0);
    if (GUIAutoLayout::DrawButton(ScriptString::NewUtf8("Restart"), s_Menu->button))
        s_Menu->pressed.push_back(1);
    GUIAutoLayout::CloseRow();
    s_Menu->selected = GUIAutoLayout::DrawButtonRow(s_Menu->selected, s_Menu->views, s_Menu->button);
    s_Menu->volume = GUIAutoLayout::DrawHorizontalSlider(s_Menu->volume, 0, 100, s_Menu->track, s_Menu->thumb);
}

TEST_F(AutoLayoutPasses, APauseMenuWindowReturnsThePressedButtonOnceAndTheDraggedValue)
{
    RecordingGfxDevice device;  // the repaints draw
    OrvaneEngine::GUISkin* skin = FontSkin();
    PauseMenu menu;
    s_Menu = &menu;
    auto fixedStyle = [&](float width, float height) {
        ScriptStyle* style = FontStyle();
        static_cast<::GUIStyle*>(style->m_Ptr)->fixedWidth = width;
        static_cast<::GUIStyle*>(style->m_Ptr)->fixedHeight = height;
        return style;
    };
    menu.button = fixedStyle(80, 20);
    // A fixed width of 0 leaves the width open. Stretching is switched on for this style below, as
    // the styles it derives from have it off.
    menu.track = fixedStyle(0, 12);
    static_cast<::GUIStyle*>(menu.track->m_Ptr)->stretchWidth = true;  // a track spans its row
    menu.thumb = fixedStyle(10, 12);
    menu.views = Array<GUIContent*>::New(3);
    for (uintptr_t i = 0; i < 3; ++i)
        (*menu.views)[i] = GUIContent::New(ScriptString::NewUtf8(("View " + std::to_string(i + 1)).c_str()));
    auto* function = GUI::WindowFunction::New(&DrawPauseMenu);

    // Each frame: the layout event, then the event itself, at a point.
    auto frame = [&](int64_t type, Vector2 mouse) {
        // The layout event comes first in every frame, because the window must have recorded its
        // items before the real event can look up their rectangles.
        for (int64_t each : {int64_t{GUIInputEvent::kLayout}, type})
        {
            Current(each);
            // Set before the window call, since the controls test the mouse against their
            // rectangles while it runs.
            Event::get_current()->set_mousePosition(mouse);
            GUI::CallWindowDelegate(function, kWindow, skin, true, 300, 200, ScriptStyle::get_none());
        }
    };
    ConsoleCapture console;
    // A first frame with the mouse outside the window, just to have the rectangles placed. The
    // points to click are then taken from the layout rather than written as numbers.
    frame(GUIInputEvent::kRepaint, Vector2(-1, -1));
    GUIAutoLayoutGroup* topLevel = GUILayoutUtility::SelectCache(kWindow, true)->m_TopLevel;
    // An assertion that stops the test, because the lines below index these three items: the row,
    // the button row and the slider.
    ASSERT_EQ(topLevel->m_Items->get_Count(), 3);
    auto* row = static_cast<GUIAutoLayoutGroup*>((*topLevel->m_Items)[0]);
    const Rect restart = (*row->m_Items)[1]->m_Rect;
    const Rect views = (*topLevel->m_Items)[1]->m_Rect;
    const Rect slider = (*topLevel->m_Items)[2]->m_Rect;
    ExpectRect(restart, Rect(80, 0, 80, 20));
    // 3 * 80 = 240, from the button style's fixed width.
    EXPECT_FLOAT_EQ(views.width, 240);  // three cells as wide as the widest
    EXPECT_FLOAT_EQ(views.y, 20);
    // Below two rows of 20 each.
    EXPECT_FLOAT_EQ(slider.y, 40);
    EXPECT_FLOAT_EQ(slider.width, 300);  // the window's forced width

    const Vector2 onRestart(restart.x + restart.width / 2, restart.y + restart.height / 2);
    // A whole click at the centre of Restart, (120, 10), with repaints in between. The press has
    // to be remembered from one event to the next, and the button may report it once, not again in
    // the repaint.
    frame(GUIInputEvent::kMouseDown, onRestart);
    frame(GUIInputEvent::kRepaint, onRestart);
    frame(GUIInputEvent::kMouseUp, onRestart);
    frame(GUIInputEvent::kRepaint, onRestart);
    EXPECT_EQ(menu.pressed, std::vector<int>{1});

    // Five sixths of 240 is 200, the middle of the third cell, which runs from 160 to 240. Its
    // index is 2.
    const Vector2 onLastView(views.x + views.width * 5 / 6, views.y + views.height / 2);
    frame(GUIInputEvent::kMouseDown, onLastView);
    frame(GUIInputEvent::kMouseUp, onLastView);
    EXPECT_EQ(menu.selected, 2);

    const float y = slider.y + slider.height / 2;
    // The value is 0, so the thumb of 10 sits at the left end and a press one unit in takes hold
    // of it.
    frame(GUIInputEvent::kMouseDown, Vector2(slider.x + 1, y));
    // Three quarters of 300 is 225, well past the middle. The checks below ask for a range and not
    // an exact value, because the thumb's width and the point where it was held also enter into
    // it.
    frame(GUIInputEvent::kMouseDrag, Vector2(slider.x + slider.width * 3 / 4, y));
    frame(GUIInputEvent::kMouseUp, Vector2(slider.x + slider.width * 3 / 4, y));
    EXPECT_GT(menu.volume, 50);
    EXPECT_LE(menu.volume, 100);
    // Still the one press: neither the click on the views nor the drag reached a button.
    EXPECT_EQ(menu.pressed, std::vector<int>{1});
    EXPECT_EQ(ConsoleCapture::Text(), "");
    // These statics outlive the test, while the menu is a local and the skin's font is destroyed
    // in TearDown.
    s_Menu = nullptr;
    GUI::s_Skin = nullptr;
    OrvaneEngine::GUISkin::s_CurrentSkin = nullptr;
}

// A window function whose last call measures a text in a font, in the layout
// event and in the event that follows it.
ScriptStyle* s_Measured = nullptr;
Rect s_MeasuredRect;
// The text is measured through its content and style, with no size given by the caller. Nothing
// follows this request, so the window's size rests on it alone.
void MeasureLast(int32_t)
{
    s_MeasuredRect = GUILayoutUtility::GetRect(GUIContent::New(ScriptString::NewUtf8("Lap 3")), s_Measured, nullptr);
}

TEST_F(AutoLayoutPasses, AWindowWhoseLastCallMeasuresATextPlacesItAtTheTextsSize)
{
    s_Measured = FontStyle();
    OrvaneEngine::GUISkin* skin = FontSkin();
    auto* function = GUI::WindowFunction::New(&MeasureLast);
    ConsoleCapture console;
    // The first event records and measures the text, the second returns the placed rectangle. The
    // second overwrites what the first stored, so the check after the loop sees the mouse event's
    // result.
    for (int64_t type : {int64_t{GUIInputEvent::kLayout}, int64_t{GUIInputEvent::kMouseDown}})
    {
        Current(type);
        // Forcing is off, so the 0 by 0 passed here does not shrink the window's layout.
        GUI::CallWindowDelegate(function, kWindow, skin, false, 0, 0, ScriptStyle::get_none());
    }
    // "Lap 3": four letters and a space.
    ExpectRect(s_MeasuredRect, Rect(0, 0, 4 * BitmapTextFont::kAdvance + BitmapTextFont::kSpace,
                                    BitmapTextFont::kLineSpacing));
    // An error raised inside the window function could end up in the console instead of failing
    // the test, so the console has to stay empty.
    EXPECT_EQ(ConsoleCapture::Text(), "");
    s_Measured = nullptr;
    GUI::s_Skin = nullptr;
    OrvaneEngine::GUISkin::s_CurrentSkin = nullptr;
}

}  // namespace GUILayoutUtilityTests
