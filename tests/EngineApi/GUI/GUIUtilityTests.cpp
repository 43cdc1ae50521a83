// orvane-test: engine-api
// The script GUI utility: the frame of a GUI pass, its layout states, the
// GUI matrix turned about a point, and its ways to the engine's GUI state.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/GUIClip.h"
#include "Scripts/EngineApi/GUI/GUIContent.h"
#include "Scripts/EngineApi/GUI/GUILayoutUtility.h"
#include "Scripts/EngineApi/GUI/GUIUtility.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Vector3.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace GUIUtilityTests {

// What the probe's GUI method saw, and what it throws (null: nothing).
struct ProbeRecord {
    int32_t owner = 0;
    int32_t depth = 0;
    ScriptObject* thrown = nullptr;
};
// One record serves the probe and the tests, since the engine creates the probe and calls it
// without a way to hand results back. Being a function static it outlives each test, so
// GuiPass::SetUp overwrites it with a fresh record.
ProbeRecord& Probe()
{
    static ProbeRecord record;
    return record;
}

// A behaviour whose GUI method notes the pass it runs in.
struct PassProbe : OrvaneEngine::ScriptBehaviour {
    void OnGUI()
    {
        // Both values are read while the method runs, because the depth matters only inside the
        // pass that the engine has opened around it.
        Probe().owner = OrvaneEngine::GUIUtility::s_OwnerId;
        Probe().depth = OrvaneEngine::GUIUtility::Internal_GetGUIDepth();
        // The throw comes after the notes, so the record is filled even in a pass that ends by
        // exception.
        if (Probe().thrown != nullptr)
            RaiseScriptException(Probe().thrown);
    }
};

}  // namespace GUIUtilityTests

// ScriptClassOf<PassProbe*>() in GuiPass::SetUp depends on this registration. It stands at global
// scope and names the probe in full, which is why the namespace is closed before it and opened
// again after it.
ORVANE_SCRIPT_CLASS(GUIUtilityTests::PassProbe, OrvaneEngine::ScriptBehaviour, METHOD(OnGUI));

namespace GUIUtilityTests {

using OrvaneEngine::Event;
using OrvaneEngine::GUIAbortException;
using OrvaneEngine::GUIClip;
using OrvaneEngine::GUIContent;
using OrvaneEngine::GUILayoutUtility;
using OrvaneEngine::GUIUtility;
using OrvaneEngine::Matrix4x4;
using OrvaneEngine::Rect;
using OrvaneEngine::Vector2;
using OrvaneEngine::Vector3;

// Counts calls of the skin reset hook. The hook is a plain function without context, so the count
// has to be static, and SetUp sets it back to zero.
int s_SkinResets = 0;
void CountSkinReset() { ++s_SkinResets; }

// Gives each test a new GUI state with a current Repaint event and an open clip frame, so that the
// GUI matrix and clip groups can be used without a running engine pass.
class GuiUtility : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        CreateGUIState();
        CreateScreenManager();  // layout at the end of a layout pass reads the screen's size
        s_SkinResets = 0;
        GUIUtility::SetSkinResetHook(&CountSkinReset);
        // The event must be current before the clip frame begins, since BeginFrame below is handed
        // the engine's current event by dereferencing its pointer.
        SetEvent(GUIInputEvent::kRepaint);
        GUIState& state = GetGUIState();
        state.clipState.BeginFrame(*state.currentEvent);
    }
    void TearDown() override
    {
        GUIState& state = GetGUIState();
        // Closes the frame opened in SetUp while the state and its current event still exist;
        // DestroyGUIState has to come last.
        state.clipState.EndFrame(*state.currentEvent);
        GUIUtility::SetSkinResetHook(nullptr);
        // The static pointer would otherwise carry this test's event into the next one.
        Event::s_Current = nullptr;
        ReleaseScreenManager();
        DestroyGUIState();
    }

    // A script event of the type made current, for the script side and the engine.
    static void SetEvent(int32_t type)
    {
        Event* event = NewScriptObject<Event>();
        event->Init();
        event->set_type(type);
        Event::set_current(event);
    }
    static void FillScratchContents()
    {
        // The two contents are static objects dereferenced right below, so the class has to be
        // initialised first.
        GUIContent::EnsureClassInitialised();
        GUIContent::s_Text->m_Text = ScriptString::NewUtf8("Lap 2/3");
        GUIContent::s_TextImage->m_Text = ScriptString::NewUtf8("Pit");
    }
    static bool ScratchContentsEmpty()
    {
        // A cleared content holds a null text; an empty string would not count as empty here.
        return GUIContent::s_Text->m_Text == nullptr && GUIContent::s_TextImage->m_Text == nullptr;
    }
    static Vector3 Drawn(Vector2 point)
    {
        // Puts a point through the current GUI matrix at z 0. The tests compare where points land
        // instead of matrix entries.
        return GUIClip::GetMatrix().MultiplyPointAffine(Vector3(point.x, point.y, 0));
    }
    static System::Exception* NewException(System::Exception* inner = nullptr)
    {
        auto* exception = NewScriptObject<System::Exception>();
        exception->_message = ScriptString::NewUtf8("Wheel came off");
        exception->_innerException = inner;
        return exception;
    }
    static System::Exception* NewAbort(System::Exception* inner = nullptr)
    {
        // Carries no message: only the exception's type and its inner exception matter to the
        // tests that use it.
        auto* exception = NewScriptObject<GUIAbortException>();
        exception->_innerException = inner;
        return exception;
    }
};

bool Near(Vector3 got, Vector3 expected)
{
    // The tolerance is absolute, 0.001 on each axis, which absorbs the rounding of the sine and
    // cosine in a rotation.
    return std::fabs(got.x - expected.x) < 1e-3f && std::fabs(got.y - expected.y) < 1e-3f &&
           std::fabs(got.z - expected.z) < 1e-3f;
}

TEST_F(GuiUtility, RotatingAboutAPointTurnsWhatIsDrawnAndLeavesThePivot)
{
    // With y pointing down, a positive angle turns clockwise on screen. (200, 100) lies 100 to the
    // right of the pivot, so a quarter turn puts it 100 below, at (100, 200).
    GUIUtility::RotateGUIAroundPoint(90, Vector2(100, 100));
    EXPECT_TRUE(Near(Drawn(Vector2(200, 100)), Vector3(100, 200, 0)));
    EXPECT_TRUE(Near(Drawn(Vector2(100, 100)), Vector3(100, 100, 0)));

    const Matrix4x4 once = GUIClip::GetMatrix();
    // Each rotation is combined with the matrix already set. Without this reset the two turns of
    // 45 degrees would be added to the first 90 and could not be compared with it.
    GUIClip::SetMatrix(Matrix4x4::get_identityMatrix());
    GUIUtility::RotateGUIAroundPoint(45, Vector2(100, 100));
    GUIUtility::RotateGUIAroundPoint(45, Vector2(100, 100));
    const Matrix4x4 twice = GUIClip::GetMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(twice.get_Item(i), once.get_Item(i), 1e-4f) << i;
}

TEST_F(GuiUtility, RotatingInsideAClipGroupTurnsAboutThePivotOnScreen)
{
    GUIClip::Push(Rect(10, 20, 300, 300), Vector2(0, 0), Vector2(0, 0), false);
    GUIUtility::RotateGUIAroundPoint(90, Vector2(100, 100));
    // The pivot is (110, 120) on screen; the matrix works on screen points.
    EXPECT_TRUE(Near(Drawn(Vector2(110, 120)), Vector3(110, 120, 0)));
    // 100 to the right of the on-screen pivot becomes 100 below it: (210, 120) goes to (110, 220).
    EXPECT_TRUE(Near(Drawn(Vector2(210, 120)), Vector3(110, 220, 0)));
    // Balances the Push, so that TearDown ends the frame with no group left open.
    GUIClip::Pop();
}

TEST_F(GuiUtility, BeginningAPassStoresItsOwnerResetsTheSkinAndClearsTheChangedFlag)
{
    // Set beforehand, so that the 0 read below can only come from BeginGUI clearing it.
    GetGUIState().changed = 1;
    GUIUtility::BeginGUI(2, 42, 0);
    EXPECT_EQ(GUIUtility::s_SkinMode, 2);
    EXPECT_EQ(GUIUtility::s_OwnerId, 42);
    EXPECT_EQ(s_SkinResets, 1);
    EXPECT_EQ(GetGUIState().changed, 0);

    GUIUtility::EndGUI(0);
    EXPECT_EQ(GUIUtility::s_OwnerId, 42);  // kept until the next pass begins
}

TEST_F(GuiUtility, TheOwnersLayoutStartsAnewInTheLayoutEventAndIsReadBackAfter)
{
    SetEvent(GUIInputEvent::kLayout);
    GUIUtility::BeginGUI(0, 42, 1);
    // The test holds on to this one object through all the later passes. BeginGUI is expected to
    // refill its fields for the selected owner, not to put another object in s_Current; the later
    // checks through this pointer rely on that.
    OrvaneEngine::GUIAutoLayoutState* current = GUILayoutUtility::s_Current;
    OrvaneEngine::GUIAutoLayoutGroup* laidOut = current->m_TopLevel;
    ASSERT_NE(laidOut, nullptr);
    ASSERT_EQ(current->m_LayoutGroups->get_Count(), 1);
    // The top level group is also the first entry of the group list, so both ways to it must lead
    // to the same object.
    EXPECT_EQ((*current->m_LayoutGroups)[0], laidOut);
    EXPECT_NE(current->m_FreeAreas, nullptr);
    GUIUtility::EndGUI(1);

    // Another owner's pass in between selects its own state.
    GUIUtility::BeginGUI(0, 7, 1);
    EXPECT_NE(current->m_TopLevel, laidOut);
    GUIUtility::EndGUI(1);

    SetEvent(GUIInputEvent::kRepaint);
    GUIUtility::BeginGUI(0, 42, 1);
    // Repaint builds nothing new: the group stored for owner 42 in the layout event comes back,
    // although owner 7 had a pass in between.
    EXPECT_EQ(current->m_TopLevel, laidOut);
    GUIUtility::EndGUI(1);

    SetEvent(GUIInputEvent::kLayout);
    GUIUtility::BeginGUI(0, 42, 1);
    EXPECT_NE(current->m_TopLevel, laidOut);  // rebuilt in every layout event
    GUIUtility::EndGUI(1);
}

TEST_F(GuiUtility, AWindowKeepsItsOwnLayoutApartFromTheOwnerOfTheSameId)
{
    // Windows (true) and owners (false) are kept in separate tables, so equal ids do not meet.
    EXPECT_NE(GUILayoutUtility::SelectCache(5, true), GUILayoutUtility::SelectCache(5, false));

    SetEvent(GUIInputEvent::kLayout);
    GUILayoutUtility::SelectCache(5, true);
    GUILayoutUtility::OpenWindowLayout(5, nullptr, nullptr);
    OrvaneEngine::GUIAutoLayoutGroup* laidOut = GUILayoutUtility::s_Current->m_TopLevel;
    // Selecting the window again returns the new group, which shows that the layout event stored
    // it in the window's cache and not just in s_Current.
    EXPECT_EQ(GUILayoutUtility::SelectCache(5, true)->m_TopLevel, laidOut);

    SetEvent(GUIInputEvent::kMouseDown);
    // The owner's cache of the same id is selected on purpose. Outside a layout event
    // OpenWindowLayout must still find the window's group by itself.
    GUILayoutUtility::SelectCache(5, false);
    GUILayoutUtility::OpenWindowLayout(5, nullptr, nullptr);
    EXPECT_EQ(GUILayoutUtility::s_Current->m_TopLevel, laidOut);
}

TEST_F(GuiUtility, EndingAPassReselectsTheOwnersCacheAndClearsTheScratchContents)
{
    // Both kinds of event are run because a layout pass does extra work at its end, and the
    // owner's cache has to be selected again in either case.
    for (int32_t type : {GUIInputEvent::kRepaint, GUIInputEvent::kLayout}) {
        SCOPED_TRACE(type);
        SetEvent(type);
        GUIUtility::BeginGUI(0, 42, 1);
        OrvaneEngine::GUIAutoLayoutGroup* owners = GUILayoutUtility::s_Current->m_TopLevel;
        GUILayoutUtility::SelectCache(5, true);  // as a window callback does
        // If the window shared the owner's group, the check after EndGUI would pass without
        // anything having been reselected.
        ASSERT_NE(GUILayoutUtility::s_Current->m_TopLevel, owners);
        FillScratchContents();

        GUIUtility::EndGUI(1);
        EXPECT_EQ(GUILayoutUtility::s_Current->m_TopLevel, owners);
        EXPECT_TRUE(ScratchContentsEmpty());
    }
}

TEST_F(GuiUtility, EndingAPassWithoutACurrentEventRaisesNullReference)
{
    GUIUtility::BeginGUI(0, 42, 0);
    FillScratchContents();
    // Clears the script side's pointer only. The engine's own current event is not touched here,
    // and TearDown still dereferences it.
    Event::s_Current = nullptr;
    const std::string raised = RaisedBy([] { GUIUtility::EndGUI(1); });
    // rfind with position 0 matches only at the very start, so this asks whether the text begins
    // with the exception's name. Other tests use the same form.
    EXPECT_EQ(raised.rfind("System.NullReferenceException:", 0), 0u) << raised;
    EXPECT_FALSE(ScratchContentsEmpty());  // the failing step comes first
}

TEST_F(GuiUtility, OnlyAnAbortOrAnExceptionDirectlyAroundOneEndsAPassQuietly)
{
    struct Case {
        const char* what;
        System::Exception* exception;
        // The expected result of EndGUIFromException: true when the exception, or the one directly
        // inside it, is an abort. The search goes one level deep, so an abort inside an inner
        // exception's inner exception gives false.
        bool claimed;
    };
    const Case cases[] = {
        {"null", nullptr, false},
        {"ordinary", NewException(), false},
        {"abort", NewAbort(), true},
        {"abort with an inner exception", NewAbort(NewException()), true},
        {"inner abort", NewException(NewAbort()), true},
        {"abort two levels in", NewException(NewException(NewAbort())), false},
        {"an argument error", NewScriptObject<System::ArgumentException>(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GUIUtility::EndGUIFromException(c.exception), c.claimed) << c.what;
}

TEST_F(GuiUtility, TheCopyBufferIsEmptyUntilSetAndThenHoldsTheText)
{
    EXPECT_EQ(ScriptStringToUtf8(GUIUtility::get_systemCopyBuffer()), "");
    GUIUtility::set_systemCopyBuffer(ScriptString::NewUtf8("Best lap 1:02.4"));
    EXPECT_EQ(ScriptStringToUtf8(GUIUtility::get_systemCopyBuffer()), "Best lap 1:02.4");
}

TEST_F(GuiUtility, StateMembersReachTheEnginesGUIState)
{
    GUIUtility::set_hotControl(17);
    EXPECT_EQ(GUIUtility::get_hotControl(), 17);
    // Looks past the script property into the engine's control state, where the id is unsigned.
    EXPECT_EQ(GetGUIState().controlState->hotControl, 17u);
    GUIUtility::set_mouseUsed(true);
    EXPECT_TRUE(GUIUtility::get_mouseUsed());

    const int32_t first = GUIUtility::GetControlID(3, 2);
    // Equal arguments do not give an equal id: each call takes the next one, with or without a
    // rectangle.
    EXPECT_EQ(GUIUtility::GetControlID(3, 2, Rect(0, 0, 10, 10)), first + 1);

    EXPECT_EQ(GUIUtility::Internal_GetGUIDepth(), 0);
    EXPECT_EQ(RaisedBy([] { GUIUtility::RequireGUIContext(); }).rfind("System.ArgumentException:", 0), 0u);
    // Raising the nesting by hand imitates running inside a GUI call. It is put back to 0 below so
    // that the state is torn down as it was set up.
    GetGUIState().guiNesting = 1;
    EXPECT_EQ(RaisedBy([] { GUIUtility::RequireGUIContext(); }), "");
    GetGUIState().guiNesting = 0;
}

TEST_F(GuiUtility, AControlsStateObjectIsKeptPerIdAndType)
{
    System::Type* type = TypeOf<System::Exception>();
    ScriptObject* first = GUIUtility::GetControlStateObject(type, 9);
    EXPECT_EQ(GUIUtility::GetControlStateObject(type, 9), first);
    // The id alone is not the key: id 9 with another type gets an object of its own.
    EXPECT_NE(GUIUtility::GetControlStateObject(TypeOf<System::ArgumentException>(), 9), first);
}

// The engine frames a behaviour's GUI method with the pass methods above.
class GuiPass : public GuiUtility {
protected:
    // Replaces the base set-up instead of extending it. No clip frame is begun here, as CallOnGUI
    // runs the whole pass, and so TearDown must not end one either.
    void SetUp() override
    {
        StartScriptBindings(true);
        CreateGUIState();
        SetEvent(GUIInputEvent::kRepaint);
        Probe() = ProbeRecord{};
        GameObject* go = MakeGameObject("Hud", false, false);
        m_Probe = CreateSceneObject<ScriptBehaviour>(ClassIDs::ScriptBehaviour);
        go->AddComponentInternal(m_Probe);
        m_Probe->SetClass(ScriptClassOf<PassProbe*>(), nullptr);
        // The behaviour has no script class until SetClass has run, so waking it comes after that.
        m_Probe->OnAwake(4);
    }
    void TearDown() override
    {
        Event::s_Current = nullptr;
        DestroyGUIState();
    }

    ScriptBehaviour* m_Probe = nullptr;
};

TEST_F(GuiPass, AGUIMethodRunsInsideAPassOfItsOwnerAndLeavesTheScratchContentsEmpty)
{
    // Filled before the call, so that finding them empty afterwards shows the pass cleared them.
    FillScratchContents();
    ConsoleCapture capture;
    m_Probe->CallOnGUI(true, 0);
    EXPECT_EQ(Probe().owner, int32_t(m_Probe->GetInstanceID()));
    EXPECT_GT(Probe().depth, 0);
    EXPECT_TRUE(ScratchContentsEmpty());
    EXPECT_EQ(ConsoleCapture::Text(), "");
}

TEST_F(GuiPass, AnEscapingExceptionIsReportedUnlessItCarriesAnAbort)
{
    for (bool aborting : {false, true}) {
        SCOPED_TRACE(aborting);
        // The abort is wrapped one level deep, the form that EndGUIFromException still accepts.
        // Without it the same outer exception must reach the console.
        Probe().thrown = NewException(aborting ? NewAbort() : nullptr);
        // A new capture in each round keeps the report of the first exception out of the second
        // check.
        ConsoleCapture capture;
        m_Probe->CallOnGUI(false, 0);
        EXPECT_EQ(ConsoleCapture::Text().empty(), aborting) << ConsoleCapture::Text();
    }
}

}  // namespace GUIUtilityTests
