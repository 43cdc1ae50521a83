/*
 * Runs the IMGUI manager inside a live scene and script host and checks which script GUI code it
 * calls, for which event and in what order. The script classes defined here append a line to the
 * script log when called, then run an action looked up by game object name or window id, through
 * which a test changes the GUI state from inside the call. Tests send one event through Input or
 * Repaint and compare the log, or fill the input queue and call DoGUIEvents. The action maps, the
 * claim flag and the queue outlive a single test, so the fixture resets them before each one.
 */
#include "Runtime/IMGUI/IMGUIManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/IMGUI/GUIInputEventQueue.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindow.h"
#include "Runtime/core/utility/UserAuthorization.h"
#include "Runtime/scripthost/ScriptAsset.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "tests/scripthost/ScriptComponentTestSupport.h"

namespace {

// What a behaviour's GUI method (by game object name) or a window function
// (by window id) does beside logging the event type it saw.
using GUIAction = std::function<void(GUIState&)>;
// A function-local static, so script methods created by the host can reach the actions without a
// pointer to the fixture. Its contents survive from test to test until SetUp clears them.
std::map<std::string, GUIAction>& BehaviourActions()
{
    static std::map<std::string, GUIAction> actions;
    return actions;
}
std::map<int32_t, GUIAction>& WindowActions()
{
    static std::map<int32_t, GUIAction> actions;
    return actions;
}
// The answer EndGUIFromException gives the manager. With true the script side has taken the
// exception and the console stays quiet; with false the exception is expected in the console once.
bool& ClaimExceptions()
{
    static bool claim = false;
    return claim;
}

// Event types are logged as bare numbers. Expected logs are built with the same function, so they
// hold whatever values the constants have.
std::string TypeText(int64_t type)
{
    return std::to_string(type);
}

}  // namespace

namespace OrvaneEngine {

struct GUIUtility : Object {
    // BeginGUI and EndGUI leave no log line, so the logs the tests compare hold GUI methods,
    // window calls and the exception route, and need no entries for the bracketing calls.
    static void BeginGUI(int32_t, int32_t, int32_t) {}
    static void EndGUI(int32_t) {}
    static bool EndGUIFromException(System::Exception*)
    {
        ScriptLog().push_back("EndGUIFromException");
        return ClaimExceptions();
    }
};

struct GUI : Object {
    // Picks the action by window id alone and ignores the object arguments. That is why tests can
    // pass a behaviour's own script object as the window function: nothing here invokes it.
    static void CallWindowDelegate(Object*, int32_t id, Object*, bool, float, float, Object*)
    {
        GUIState& state = GetGUIState();
        ScriptLog().push_back("window" + std::to_string(id) + ":" + TypeText(state.currentEvent->type));
        if (auto found = WindowActions().find(id); found != WindowActions().end())
            found->second(state);
    }
};

}  // namespace OrvaneEngine

namespace Racing {

struct HudPanel : OrvaneEngine::ScriptBehaviour {
    void OnGUI()
    {
        GUIState& state = GetGUIState();
        const std::string name = OwnerName(this);
        // Logged before the action runs, so the line shows the type the event had on arrival. An
        // action that calls Use changes the type only afterwards.
        ScriptLog().push_back(name + ":" + TypeText(state.currentEvent->type));
        if (auto found = BehaviourActions().find(name); found != BehaviourActions().end())
            found->second(state);
    }
};

// Has no OnGUI, so it serves as the behaviour that must not be counted by the manager.
struct Speedometer : OrvaneEngine::ScriptBehaviour {
    void Update() {}
};

struct UserAuthorizationDialog : OrvaneEngine::ScriptBehaviour {
    // Logs a bare name without an event type, unlike HudPanel, so expected logs for the dialog
    // hold just the name once per call.
    void OnGUI() { ScriptLog().push_back("UserAuthorizationDialog"); }
};

}  // namespace Racing

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIUtility, OrvaneEngine::Object, METHOD(BeginGUI), METHOD(EndGUI),
                    METHOD(EndGUIFromException));
ORVANE_SCRIPT_CLASS(OrvaneEngine::GUI, OrvaneEngine::Object, METHOD(CallWindowDelegate));
ORVANE_SCRIPT_CLASS(Racing::HudPanel, OrvaneEngine::ScriptBehaviour, METHOD(OnGUI));
ORVANE_SCRIPT_CLASS(Racing::Speedometer, OrvaneEngine::ScriptBehaviour, METHOD(Update));
ORVANE_SCRIPT_CLASS(Racing::UserAuthorizationDialog, OrvaneEngine::ScriptBehaviour, METHOD(OnGUI));

namespace {

using Log = std::vector<std::string>;

GUIInputEvent MakeEvent(int64_t type, Vector2f mouse = Vector2f(0.0f, 0.0f), uint16_t keyCode = 0,
                        int32_t modifiers = 0)
{
    GUIInputEvent event;
    event.type = type;
    event.mousePosition = mouse;
    event.keyCode = keyCode;
    event.modifiers = modifiers;
    return event;
}

class IMGUIManagerTest : public ::testing::Test {
protected:
    // The scene runtime and script host come up before the manager, and the shared state is
    // emptied last, so a test starts with no actions, no queued events and exceptions unclaimed.
    void SetUp() override
    {
        StartSceneRuntime();
        StartScriptHost();
        CreateIMGUIManager();
        BehaviourActions().clear();
        WindowActions().clear();
        ClaimExceptions() = false;
        GetGUIInputEventQueue().Clear();
        // The hot control is reached through a free function and not through the manager, so a new
        // manager is not relied on to reset it.
        GetGUIControlState().hotControl = 0;
    }
    void TearDown() override
    {
        // With no request pending, asking for the dialog destroys its game object and returns
        // null. The call is made here for that side effect, so a dialog left by a test does not
        // reach the next one; the mode must be zeroed first.
        GetUserAuthorizationState().pendingMode = 0;
        GetUserAuthorizationDialog();
        DestroyIMGUIManager();
        GetGUIInputEventQueue().Clear();
    }

    // Dereferences without a check, so it is valid only between SetUp and TearDown.
    IMGUIManager& GUI() { return *GetIMGUIManager(); }

    // A game object of that name with a GUI behaviour.
    ScriptBehaviour* AddPanel(const char* name) { return AddScript(MakeNode(name), "HudPanel"); }

    // Dispatches one input event and returns what the GUI code logged.
    Log Input(GUIInputEvent event)
    {
        // Emptied first, so the returned log covers this one dispatch, including the layout pass
        // that precedes the event itself.
        ScriptLog().clear();
        GUI().DispatchEvent(event, true);
        // The event is this method's own copy, and the dispatch writes to it. Its type is kept
        // because the caller cannot see the change otherwise: a consumed key down reads kUsed
        // here.
        lastType = event.type;
        return ScriptLog();
    }
    Log Repaint()
    {
        ScriptLog().clear();
        GUI().Repaint();
        return ScriptLog();
    }

    // The dialog's script asset, so that the dialog game object can be made by name.
    static void RegisterDialogScript()
    {
        ScriptAsset* script = CreateScriptAssetForClass(GameScriptClass("UserAuthorizationDialog"));
        ScriptingManagerInstance().RegisterScriptAsset(PPtr<ScriptAsset>(script));
    }

    // The behaviour's GUI code declares a window in every layout pass and
    // keeps the rect it gets back.
    static void DeclareWindowIn(const char* behaviour, int32_t id, Rectf rect, bool modal, ScriptObject* function,
                                std::vector<Rectf>* returned = nullptr)
    {
        // The action already set for this behaviour is kept and run first. Calling this twice for
        // one behaviour therefore declares two windows, in the order of the calls, which the modal
        // and sorting tests depend on.
        GUIAction previous = BehaviourActions()[behaviour];
        // Everything is captured by value, so the same rect is declared in each pass even after
        // the window has moved. The returned vector is captured as a pointer and must outlive the
        // action.
        BehaviourActions()[behaviour] = [=](GUIState& state) {
            if (previous)
                previous(state);
            // Declaring in the layout pass alone means one dispatch adds one rect to the returned
            // vector, so its entries can be matched with dispatches.
            if (state.currentEvent->type != GUIInputEvent::kLayout)
                return;
            GUIWindowDeclaration declaration;
            declaration.id = id;
            declaration.rect = rect;
            declaration.function = function;
            declaration.modal = modal;
            const Rectf got = GUIWindowSet::DoWindow(state, declaration);
            if (returned != nullptr)
                returned->push_back(got);
        };
    }

    int64_t lastType = 0;
};

// ---- Registration and helpers ----

TEST_F(IMGUIManagerTest, BehavioursWithAGUIMethodRegisterWhileEnabled)
{
    GameObject* go = MakeNode("Hud");
    ScriptBehaviour* panel = AddScript(go, "HudPanel");
    AddScript(go, "Speedometer");
    // Two behaviours sit on the object, but Speedometer has no GUI method, so the count is 1 and
    // not 2.
    EXPECT_EQ(GUI().BehaviourCount(), 1u);
    panel->SetEnabled(false);
    EXPECT_EQ(GUI().BehaviourCount(), 0u);
    panel->SetEnabled(true);
    EXPECT_EQ(GUI().BehaviourCount(), 1u);
    DestroyObjectChecked(go, false);
    EXPECT_EQ(GUI().BehaviourCount(), 0u);
}

TEST_F(IMGUIManagerTest, TheAuthorizationDialogExistsOnlyWhileARequestIsPending)
{
    RegisterDialogScript();
    UserAuthorizationState& state = GetUserAuthorizationState();
    GameObject* leftover = MakeNode("Leftover");
    // A dialog object still recorded while no request is pending: the next call has to destroy it
    // and return null.
    state.dialog = PPtr<GameObject>(leftover);
    // Taken before the call because the object is gone afterwards; looking the ID up is then the
    // way to prove the destruction without touching a dead pointer.
    const InstanceID leftoverID = leftover->GetInstanceID();
    EXPECT_EQ(GetUserAuthorizationDialog(), nullptr);
    EXPECT_EQ(Object::FindInstanceID(leftoverID), nullptr);

    state.pendingMode = 1;
    ScriptBehaviour* dialog = GetUserAuthorizationDialog();
    ASSERT_NE(dialog, nullptr);
    // A second call while the request is still pending must hand back the existing dialog instead
    // of building another.
    EXPECT_EQ(GetUserAuthorizationDialog(), dialog);
    GameObject& go = dialog->GetGameObject();
    EXPECT_EQ(state.dialog.GetInstanceID(), go.GetInstanceID());
    EXPECT_STREQ(go.GetName(), "");
    EXPECT_EQ(go.GetHideFlags(), 1u);
    ASSERT_EQ(go.GetComponentCount(), 2);
    EXPECT_EQ(ComponentDisplayName(go.GetComponentAtIndex(0)), "Transform");
    EXPECT_EQ(dialog->ScriptClassName(), "UserAuthorizationDialog");

    const InstanceID dialogID = go.GetInstanceID();
    state.pendingMode = 0;
    EXPECT_EQ(GetUserAuthorizationDialog(), nullptr);
    EXPECT_EQ(Object::FindInstanceID(dialogID), nullptr);
}

// ---- Dispatch ----

TEST_F(IMGUIManagerTest, UsedEventsLeaveTheQueueAndTheOthersStayInOrder)
{
    AddPanel("Hud");
    // Runs in the layout pass too, but there the type is not kKeyDown, so only the real key event
    // for b is consumed.
    BehaviourActions()["Hud"] = [](GUIState& state) {
        if (state.currentEvent->type == GUIInputEvent::kKeyDown && state.currentEvent->keyCode == 'b')
            state.currentEvent->Use();
    };
    GUIInputEventQueue& queue = GetGUIInputEventQueue();
    for (uint16_t key : {'a', 'b', 'c'})
        queue.QueueEvent(MakeEvent(GUIInputEvent::kKeyDown, Vector2f(0.0f, 0.0f), key));
    // Three events go in and b is used, so two remain: a at index 0 and c moved up to index 1.
    GUI().DoGUIEvents();
    ASSERT_EQ(queue.GetCount(), 2);
    EXPECT_EQ(queue.GetEvent(0).keyCode, 'a');
    EXPECT_EQ(queue.GetEvent(1).keyCode, 'c');
}

// Without a GUI behaviour there is nobody to consume the event, so even a mouse down stays in the
// queue for whoever reads it next.
TEST_F(IMGUIManagerTest, WithoutGUIBehavioursEventsPassUntouchedAndTheMouseIsUnused)
{
    GUIInputEventQueue& queue = GetGUIInputEventQueue();
    queue.QueueEvent(MakeEvent(GUIInputEvent::kMouseDown));
    GUI().DoGUIEvents();
    EXPECT_EQ(queue.GetCount(), 1);
    EXPECT_FALSE(GUI().IsMouseUsed());
}

TEST_F(IMGUIManagerTest, InputGoesFrontToBackWithTheWindowsBetweenTheDepthsAndRepaintTheReverse)
{
    ScriptBehaviour* back = AddPanel("Back");
    AddPanel("Front");
    // The depth is set while Front's code runs, the layout pass included, and it already orders
    // the input pass of the same dispatch: Back is laid out first, yet Front gets the mouse down
    // first.
    BehaviourActions()["Front"] = [](GUIState& state) { state.depth = 0; };
    DeclareWindowIn("Back", 1, Rectf(0, 0, 50, 50), false, back->GetScriptObject());
    const std::string down = TypeText(GUIInputEvent::kMouseDown);
    const std::string layout = TypeText(GUIInputEvent::kLayout);
    const std::string repaint = TypeText(GUIInputEvent::kRepaint);
    // The click at (10, 10) lies inside the window's 50 by 50 rect, so the window takes its turn
    // between Front at depth 0 and Back at the default depth.
    EXPECT_EQ(Input(MakeEvent(GUIInputEvent::kMouseDown, Vector2f(10, 10))),
              (Log{"Back:" + layout, "Front:" + layout, "window1:" + layout, "Front:" + down, "window1:" + down,
                   "Back:" + down}));
    // The layout pass keeps its order; only the second half turns round, so what receives input
    // first is painted last and ends up on top.
    EXPECT_EQ(Repaint(), (Log{"Back:" + layout, "Front:" + layout, "window1:" + layout, "Back:" + repaint,
                              "window1:" + repaint, "Front:" + repaint}));
}

TEST_F(IMGUIManagerTest, AtTheDefaultDepthTheWindowsComeBeforeTheFirstBehaviourAndAreDrawnLast)
{
    ScriptBehaviour* hud = AddPanel("Hud");
    AddPanel("Menu");
    DeclareWindowIn("Hud", 3, Rectf(0, 0, 50, 50), false, hud->GetScriptObject());
    const std::string down = TypeText(GUIInputEvent::kMouseDown);
    const std::string repaint = TypeText(GUIInputEvent::kRepaint);
    Log input = Input(MakeEvent(GUIInputEvent::kMouseDown, Vector2f(10, 10)));
    // The last three entries are the input pass; cutting there leaves out the layout lines, which
    // this test does not check. Neither behaviour sets a depth, so both windowless turns follow
    // window 3.
    EXPECT_EQ(Log(input.end() - 3, input.end()), (Log{"window3:" + down, "Hud:" + down, "Menu:" + down}));
    Log drawn = Repaint();
    EXPECT_EQ(Log(drawn.end() - 3, drawn.end()), (Log{"Menu:" + repaint, "Hud:" + repaint, "window3:" + repaint}));
}

TEST_F(IMGUIManagerTest, AnEventUsedByANonLayoutBehaviourStillRunsTheLayoutPassButReachesNoOther)
{
    ScriptBehaviour* plain = AddPanel("Plain");
    // With GUI layout off, Plain gets no layout event: its single log line is the key down itself,
    // which it receives before Laid's layout pass.
    plain->SetUseGUILayout(false);
    AddPanel("Laid");
    BehaviourActions()["Plain"] = [](GUIState& state) { state.currentEvent->Use(); };
    EXPECT_EQ(Input(MakeEvent(GUIInputEvent::kKeyDown, Vector2f(0, 0), 'x')),
              (Log{"Plain:" + TypeText(GUIInputEvent::kKeyDown), "Laid:" + TypeText(GUIInputEvent::kLayout)}));
    // Laid never logs the key down, because Plain had already turned the event into kUsed.
    EXPECT_EQ(lastType, GUIInputEvent::kUsed);
}

TEST_F(IMGUIManagerTest, AMouseDownNobodyUsesClearsKeyboardFocus)
{
    AddPanel("Hud");
    // Whether the mouse was used reads true from a used mouse event until the next repaint.
    for (bool used : {false, true}) {
        // The unused round has to come first. No repaint happens between the rounds, so a mouse
        // marked as used in one would still read as used in the next.
        SCOPED_TRACE(used);
        BehaviourActions()["Hud"] = [used](GUIState& state) {
            // Focus set by GUI code during a pass is what the manager keeps afterwards, so the key
            // down plants 42 as a recognisable value for the mouse down to clear or leave.
            if (state.currentEvent->type == GUIInputEvent::kKeyDown)
                state.keyboardControl = 42;
            if (state.currentEvent->type == GUIInputEvent::kMouseDown && used)
                state.currentEvent->Use();
        };
        Input(MakeEvent(GUIInputEvent::kKeyDown, Vector2f(0, 0), 'k'));
        ASSERT_EQ(GUI().GetKeyboardControl(), 42u);
        Input(MakeEvent(GUIInputEvent::kMouseDown));
        EXPECT_EQ(GUI().GetKeyboardControl(), used ? 42u : 0u);
        EXPECT_EQ(GUI().IsMouseUsed(), used);
    }
}

TEST_F(IMGUIManagerTest, TabMovesKeyboardFocusShiftTabBackAndAUsedTabNothing)
{
    AddPanel("Form");
    std::vector<int> ids;
    bool useTab = false;
    BehaviourActions()["Form"] = [&](GUIState& state) {
        // The action runs in more than one pass per dispatch. Clearing first leaves the three ids
        // of the latest pass instead of a growing list.
        ids.clear();
        for (int i = 0; i < 3; ++i)
            ids.push_back(state.GetControlID(7, 1));
        if (useTab && state.currentEvent->type == GUIInputEvent::kKeyDown)
            state.currentEvent->Use();
    };
    // A harmless first event, sent only to learn which ids the three controls get. The same hint
    // asked for three times yields separate ids by order of the calls.
    Input(MakeEvent(GUIInputEvent::kMouseMove));
    ASSERT_EQ(ids.size(), 3u);
    const std::vector<int> fields = ids;
    struct Case {
        uint16_t key;
        int32_t modifiers;
        bool used;
        int expected;  // index into fields
    };
    // Each case starts with focus on index 1, the middle field. Tab goes to 2, either form of back
    // tab goes to 0, and a Tab that the form uses itself leaves focus at 1.
    const Case cases[] = {
        {GUIInputEvent::kKeyTab, 0, false, 2},
        {GUIInputEvent::kKeyTab, GUIInputEvent::kModifierShift, false, 0},
        {GUIInputEvent::kKeyBackTab, GUIInputEvent::kModifierShift, false, 0},
        {GUIInputEvent::kKeyTab, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.modifiers << " " << c.used);
        // Focus is what the manager keeps between dispatches: set it in a pass.
        GUIAction tabAction = BehaviourActions()["Form"];
        // The wrapper sets focus on key up only, so the Tab dispatch that follows is not
        // disturbed. The middle id is copied because ids is cleared and refilled while the action
        // runs.
        BehaviourActions()["Form"] = [&, tabAction, middle = fields[1]](GUIState& state) {
            if (state.currentEvent->type == GUIInputEvent::kKeyUp)
                state.keyboardControl = uint32_t(middle);
            tabAction(state);
        };
        Input(MakeEvent(GUIInputEvent::kKeyUp));
        // The plain action is put back before the Tab is sent, and so the next round does not wrap
        // a wrapper.
        BehaviourActions()["Form"] = tabAction;
        useTab = c.used;
        Input(MakeEvent(GUIInputEvent::kKeyDown, Vector2f(0, 0), c.key, c.modifiers));
        useTab = false;
        // The ids must be the same as in the first dispatch; otherwise the index into fields would
        // say nothing about which control has focus.
        EXPECT_EQ(ids, fields);
        EXPECT_EQ(GUI().GetKeyboardControl(), uint32_t(fields[size_t(c.expected)]));
    }
}

TEST_F(IMGUIManagerTest, APendingAuthorizationRequestRunsOnlyTheDialog)
{
    RegisterDialogScript();
    AddPanel("Hud");
    GetUserAuthorizationState().pendingMode = 1;
    // One event calls the dialog twice, and Hud appears in neither pass although it is registered.
    EXPECT_EQ(Input(MakeEvent(GUIInputEvent::kMouseDown)), (Log{"UserAuthorizationDialog", "UserAuthorizationDialog"}));
}

TEST_F(IMGUIManagerTest, AThrowingGUIMethodGoesToTheScriptGUIAndTheNextBehaviourStillRuns)
{
    AddPanel("Broken");
    AddPanel("Next");
    BehaviourActions()["Broken"] = [](GUIState& state) {
        // Raised for the key down and not for layout, so the layout pass completes and the failure
        // falls in the middle of the event pass, with Next still to come.
        if (state.currentEvent->type == GUIInputEvent::kKeyDown)
            ScriptApi::RaiseArgumentException("GUI code failed");
    };
    const std::string key = TypeText(GUIInputEvent::kKeyDown);
    for (bool claimed : {true, false}) {
        SCOPED_TRACE(claimed);
        ClaimExceptions() = claimed;
        ConsoleCapture console;
        Log log = Input(MakeEvent(GUIInputEvent::kKeyDown, Vector2f(0, 0), 'z'));
        EXPECT_EQ(Log(log.end() - 3, log.end()), (Log{"Broken:" + key, "EndGUIFromException", "Next:" + key}));
        EXPECT_EQ(ConsoleCapture::Count("(Filename: "), claimed ? 0u : 1u) << ConsoleCapture::Text();
        // The exception skips the rest of the GUI method, so clips pushed for it must be taken off
        // by the manager; a leftover would shift every later GUI call.
        EXPECT_EQ(GetGUIState().clipState.GetCount(), 0);
    }
}

// A behaviour that destroys its own game object at once from its GUI code
// goes on asking for control ids: its GUI state outlives it until the call
// ends, and the next behaviour runs.
TEST_F(IMGUIManagerTest, ABehaviourDestroyedFromItsOwnGUICodeFinishesTheCall)
{
    ScriptBehaviour* doomed = AddPanel("Doomed");
    AddPanel("Next");
    std::vector<int> ids;
    BehaviourActions()["Doomed"] = [doomed, &ids](GUIState& state) {
        // Acts on the mouse down alone, so the layout pass before it still finds the object alive.
        if (state.currentEvent->type != GUIInputEvent::kMouseDown)
            return;
        DestroyObjectImmediateFromScript(doomed->GetGameObjectPtr(), false);
        // The engine's heaps keep freed blocks from the address checker:
        // the state must be held, not merely readable.
        EXPECT_TRUE(!state.endedOwners.empty() && state.endedOwners.back().get() == state.currentObjectState);
        ids.push_back(state.GetControlID(7, 1));
        // A different hint from the line above; the two ids have to differ even though the owner
        // of the control state is already destroyed.
        ids.push_back(state.GetControlID(8, 1));
    };
    const Log log = Input(MakeEvent(GUIInputEvent::kMouseDown));
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(log.back(), "Next:" + TypeText(GUIInputEvent::kMouseDown));
    // The held state is released once the call has ended, so nothing piles up over later
    // dispatches.
    EXPECT_TRUE(GetGUIState().endedOwners.empty());
    EXPECT_EQ(Repaint(), (Log{"Next:" + TypeText(GUIInputEvent::kLayout), "Next:" + TypeText(GUIInputEvent::kRepaint)}));
}

// ---- Windows ----

TEST_F(IMGUIManagerTest, ASecondModalWindowIsRefusedWithAnErrorAndGetsItsRectBack)
{
    ScriptBehaviour* hud = AddPanel("Hud");
    std::vector<Rectf> rects;
    // Declared first, since actions are chained in call order, so window 1 becomes the modal one
    // and window 2 is the one refused.
    DeclareWindowIn("Hud", 1, Rectf(0, 0, 40, 40), true, hud->GetScriptObject());
    DeclareWindowIn("Hud", 2, Rectf(5, 6, 7, 8), true, hud->GetScriptObject(), &rects);
    ConsoleCapture console;
    Input(MakeEvent(GUIInputEvent::kKeyDown, Vector2f(0, 0), 'q'));
    EXPECT_EQ(ConsoleCapture::Count("You cannot show two modal windows at once"), 1u);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], Rectf(5, 6, 7, 8));
    ASSERT_NE(GUI().GetWindows(), nullptr);
    EXPECT_EQ(GUI().GetWindows()->GetModalWindow()->id, 1);
    // Refusal means window 2 is not stored at all; its caller still gets the passed rect back and
    // can carry on.
    EXPECT_EQ(GUI().GetWindows()->FindWindow(2), nullptr);
}

TEST_F(IMGUIManagerTest, AMovedWindowKeepsItsNewRectForOneDeclaration)
{
    ScriptBehaviour* hud = AddPanel("Hud");
    std::vector<Rectf> rects;
    const Rectf passed(10, 10, 100, 60);
    DeclareWindowIn("Hud", 4, passed, false, hud->GetScriptObject(), &rects);
    Input(MakeEvent(GUIInputEvent::kKeyDown));
    // The move happens between dispatches, while the script keeps declaring the old rect. The
    // second declaration returns (30, 40, 100, 60) and the third returns the declared rect again.
    GUI().GetWindows()->MoveWindow(4, Rectf(30, 40, 100, 60));
    Input(MakeEvent(GUIInputEvent::kKeyDown));
    Input(MakeEvent(GUIInputEvent::kKeyDown));
    EXPECT_EQ(rects, (std::vector<Rectf>{passed, Rectf(30, 40, 100, 60), passed}));
    EXPECT_EQ(GUI().GetWindows()->GetWindowRect(4), passed);
    // An id with no window gives a default rect, not an error.
    EXPECT_EQ(GUI().GetWindows()->GetWindowRect(99), Rectf());
}

TEST_F(IMGUIManagerTest, AWindowNotDeclaredInALayoutPassDiesThereWithItsFocus)
{
    ScriptBehaviour* hud = AddPanel("Hud");
    DeclareWindowIn("Hud", 5, Rectf(0, 0, 50, 50), false, hud->GetScriptObject());
    // The click at (10, 10) falls inside window 5, which both creates it in the layout pass and
    // gives it focus.
    Input(MakeEvent(GUIInputEvent::kMouseDown, Vector2f(10, 10)));
    ASSERT_NE(GUI().GetWindows()->FindWindow(5), nullptr);
    EXPECT_EQ(GUI().GetWindows()->GetFocusedWindowID(), 5);
    BehaviourActions()["Hud"] = nullptr;
    Input(MakeEvent(GUIInputEvent::kKeyDown));
    EXPECT_EQ(GUI().GetWindows()->FindWindow(5), nullptr);
    // -1 is what the set reports when no window has focus.
    EXPECT_EQ(GUI().GetWindows()->GetFocusedWindowID(), -1);
}

TEST_F(IMGUIManagerTest, UnderAModalWindowAMouseDownReadsAsIgnoredEverywhere)
{
    ScriptBehaviour* hud = AddPanel("Hud");
    // The modal window covers 100 to 120 on both axes, well away from the click at (5, 5). It
    // still receives the mouse down, while Hud sees the same event as kIgnore.
    DeclareWindowIn("Hud", 6, Rectf(100, 100, 20, 20), true, hud->GetScriptObject());
    const Log log = Input(MakeEvent(GUIInputEvent::kMouseDown, Vector2f(5, 5)));
    EXPECT_EQ(Log(log.end() - 2, log.end()),
              (Log{"window6:" + TypeText(GUIInputEvent::kMouseDown), "Hud:" + TypeText(GUIInputEvent::kIgnore)}));
}

TEST_F(IMGUIManagerTest, BringingAWindowToTheFrontPutsItFirstAfterTheNextSort)
{
    ScriptBehaviour* hud = AddPanel("Hud");
    // The rects start at x = 100, 200 and 300 and are 50 wide, so the windows do not overlap and
    // only the set's own order is under test.
    for (int32_t id : {1, 2, 3})
        DeclareWindowIn("Hud", id, Rectf(float(id) * 100, 0, 50, 50), false, hud->GetScriptObject());
    Input(MakeEvent(GUIInputEvent::kKeyDown));
    const auto order = [this] {
        std::vector<int32_t> ids;
        for (const GUIWindow* window : GUI().GetWindows()->GetWindows())
            ids.push_back(window->id);
        return ids;
    };
    const std::vector<int32_t> before = order();
    // Bringing the front window forward is the control step: the order must come out unchanged
    // before the last window is tried.
    GUI().GetWindows()->BringWindowToFront(before.front());
    Input(MakeEvent(GUIInputEvent::kKeyDown));
    EXPECT_EQ(order(), before);
    GUI().GetWindows()->BringWindowToFront(before.back());
    Input(MakeEvent(GUIInputEvent::kKeyDown));
    EXPECT_EQ(order().front(), before.back());
}

}  // namespace
