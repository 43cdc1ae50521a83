// orvane-test: game-scripts
// The toggle over real widgets and legacy animations: the start state
// applied once in full, groups (exclusive, no switching off, the old peer
// notified first), nested changes that do not notify, inactive toggles that
// jump instead of fading, the validator, old data; the toggled components
// and objects that follow a toggle, and the toggled objects without one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Racing/RaceTestSupport.h"
#include "Scripts/EngineApi/AnimationState.h"
#include "Scripts/UIToolkit/Controls/PelkToggle.h"
#include "Scripts/UIToolkit/Controls/PelkToggledComponents.h"
#include "Scripts/UIToolkit/Controls/PelkToggledObjects.h"
#include "Scripts/UIToolkit/Controls/PelkTweenAlpha.h"
#include "Scripts/UIToolkit/Internal/PelkEventListener.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "UIToolkit/PelkAnimationScene.h"

namespace PelkToggleTests {

using namespace RaceTests;
namespace OE = OrvaneEngine;
using Pelk::EventDelegate;
using Pelk::PelkEventListener;
using Pelk::PelkSprite;
using Pelk::PelkToggle;
using Pelk::PelkToggledComponents;
using Pelk::PelkToggledObjects;
using Pelk::PelkTweenAlpha;
using PelkAnimationScene::kClipLength;

// What the callbacks saw: the changing toggle's object name and value.
std::vector<std::string> s_Calls;
// PelkToggle::current is what tells this shared callback which toggle is notifying, so one log can
// hold the entries of several toggles in the order they changed. An entry reads like "First:off";
// "no current" would mean the list ran without a current toggle.
void RecordChange()
{
    PelkToggle* toggle = PelkToggle::current;
    s_Calls.push_back(toggle == nullptr ? "no current"
                                        : ScriptString::ToUtf8(toggle->get_gameObject()->get_name()) +
                                              (toggle->get_value() ? ":on" : ":off"));
}
// Switches s_Other on from inside a change callback.
PelkToggle* s_Other = nullptr;
// Has no null check, so a test must set s_Other before the toggle it listens to changes.
void SwitchOtherOn() { s_Other->set_value(true); }
// Ignores the proposed value, so switching on and switching off are both refused.
bool RefuseAll(bool) { return false; }
// Disables s_Other from inside a change callback (it leaves the list of
// enabled toggles).
void DisableOther() { s_Other->set_enabled(false); }
// Has the shape of the listener's bool handler. It writes to the same log as RecordChange, which
// lets a test see which of the two routes a notification took.
void RecordPress(OE::GameObject*, bool pressed) { s_Calls.push_back(pressed ? "pressed" : "released"); }

// Callbacks here are plain functions without captured state, so they talk to the tests through the
// statics above. The fixture resets those statics around each test.
class ToggleScene : public PelkAnimationScene::AnimationScene {
protected:
    void SetUp() override
    {
        AnimationScene::SetUp();
        // The statics outlive a test, so entries and pointers left by an earlier one are dropped
        // before any toggle is made.
        s_Calls.clear();
        s_Other = nullptr;
    }
    void TearDown() override
    {
        // Cleared before the scene goes, so the next test cannot find a pointer to a toggle of
        // this one.
        PelkToggle::current = nullptr;
        AnimationScene::TearDown();
    }
    // A toggle on a new root, its check mark widget below it, listened to;
    // not started.
    PelkToggle* NewToggle(const char* name, int32_t group = 0, bool startsActive = false)
    {
        // The fields are filled in after the component is added, and starting is left to the
        // caller. A test can therefore still change them before StartAndFrame applies the start
        // state.
        auto* toggle = Add<PelkToggle>(Root(name));
        toggle->group = group;
        toggle->startsActive = startsActive;
        toggle->activeWidget = Add<PelkSprite>(NewObject("Check", toggle->get_gameObject()));
        Listen(toggle);
        return toggle;
    }
    static void Listen(PelkToggle* toggle) { EventDelegate::Add(toggle->onChange, EventDelegate::Handler::New(&RecordChange)); }
    // A null result means no fade was put on the check mark, which is how the tests tell a jump
    // from a fade. The toggle's activeWidget must still be alive here.
    static PelkTweenAlpha* FadeOf(PelkToggle* toggle)
    {
        return toggle->activeWidget->get_gameObject()->GetComponent<PelkTweenAlpha>();
    }
};

// The start state is announced even when it is off. In the first case the toggle goes from nothing
// to off and still logs "Off:off", with alpha 0 and the clip at time 0; the second logs "On:on",
// with alpha 1 and the clip at its end.
TEST_F(ToggleScene, StartAppliesTheStartStateOnceAndJumpsItsLooks)
{
    struct Case {
        bool startsActive;
        float alpha;
        const char* call;
    };
    const Case cases[] = {{false, 0.0f, "Off:off"}, {true, 1.0f, "On:on"}};
    for (const Case& c : cases) {
        // The toggle of the previous case is still in the scene, but it has started already and
        // adds nothing, so one entry per case is expected.
        s_Calls.clear();
        PelkToggle* toggle = NewToggle(c.startsActive ? "On" : "Off", 0, c.startsActive);
        OE::Animation* animation = NewAnimation("Panel");
        toggle->activeAnimation = animation;
        StartAndFrame();
        EXPECT_TRUE(toggle->get_started());
        EXPECT_EQ(toggle->get_value(), c.startsActive);
        EXPECT_EQ(s_Calls, std::vector<std::string>{c.call});
        EXPECT_EQ(toggle->activeWidget->get_alpha(), c.alpha);
        EXPECT_EQ(FadeOf(toggle), nullptr) << "no fade at the start";
        EXPECT_FLOAT_EQ(State(animation)->get_time(), c.startsActive ? kClipLength : 0.0f);
        EXPECT_FALSE(toggle->instantTween) << "restored after the start";
        // A second round of starts and a frame must leave the log at one entry.
        StartAndFrame();
        EXPECT_EQ(s_Calls.size(), 1u) << "Start runs once";
    }
}

// Until a toggle has started, its value and its start state are the same thing: set_value(true)
// shows up in startsActive and get_value reads it back.
TEST_F(ToggleScene, BeforeStartValueWritesOnlyTheStartState)
{
    PelkToggle* toggle = NewToggle("Early");
    toggle->set_value(true);
    EXPECT_TRUE(toggle->startsActive);
    EXPECT_TRUE(toggle->get_value());
    EXPECT_TRUE(s_Calls.empty());
    // Applying a state directly before the start also sets the look at once, here alpha 0, besides
    // rewriting the start state.
    toggle->ApplyState(false);
    EXPECT_FALSE(toggle->startsActive);
    EXPECT_EQ(toggle->activeWidget->get_alpha(), 0.0f);
    EXPECT_TRUE(s_Calls.empty()) << "not started: no notification";
}

// A click proposes the opposite value. For the one toggle that is on in its group this would leave
// the group empty, so it is refused while allowNoneInGroup is false.
TEST_F(ToggleScene, AGroupedToggleWithoutAllowNoneCannotBeClickedOff)
{
    PelkToggle* first = NewToggle("First", 1, true);
    PelkToggle* second = NewToggle("Second", 1);
    StartAndFrame();
    first->OnClick();
    EXPECT_TRUE(first->get_value());
    EXPECT_EQ(PelkToggle::ActiveInGroup(1), first);

    // The flag is read at the time of the click, so setting it after the start is enough.
    // ActiveInGroup then returns null, since neither toggle of group 1 is on.
    first->allowNoneInGroup = true;
    first->OnClick();
    EXPECT_FALSE(first->get_value());
    EXPECT_EQ(PelkToggle::ActiveInGroup(1), nullptr);
    EXPECT_FALSE(second->get_value());
}

// When Second's listeners run, First is already off and has said so, so they see a group with a
// single toggle on.
TEST_F(ToggleScene, SwitchingOneOnRunsTheOldPeersChangeFirst)
{
    PelkToggle* first = NewToggle("First", 2, true);
    PelkToggle* second = NewToggle("Second", 2);
    PelkToggle* loner = NewToggle("Loner", 3, true);
    StartAndFrame();
    ASSERT_TRUE(first->get_value());
    // Drops the entries that the three toggles logged when they started.
    s_Calls.clear();
    second->OnClick();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"First:off", "Second:on"}));
    EXPECT_EQ(PelkToggle::ActiveInGroup(2), second);
    EXPECT_TRUE(loner->get_value()) << "another group";
}

// Both ask to start on, but the group keeps one. Switching a toggle that has not started rewrites
// its start state, so once First starts on, Second has nothing left to start with but off, and its
// check mark ends at alpha 0.
TEST_F(ToggleScene, AGroupedToggleStartingOnSwitchesItsPeersOff)
{
    PelkToggle* first = NewToggle("First", 5, true);
    PelkToggle* second = NewToggle("Second", 5, true);
    StartAndFrame();
    EXPECT_TRUE(first->get_value());
    EXPECT_FALSE(second->get_value());
    EXPECT_EQ(second->activeWidget->get_alpha(), 0.0f);
}

// Third switches on and walks its peers. First goes off, and its callback disables Second, which
// shortens the list in the middle of the walk.
TEST_F(ToggleScene, APeerLeavingTheListDuringTheSwitchRestartsTheWalk)
{
    PelkToggle* first = NewToggle("First", 6, true);
    s_Other = NewToggle("Second", 6);
    PelkToggle* third = NewToggle("Third", 6);
    StartAndFrame();
    // Added after the start, because First also notifies when it starts and would disable Second
    // too early. It runs after RecordChange, which was added first.
    EventDelegate::Add(first->onChange, EventDelegate::Handler::New(&DisableOther));
    s_Calls.clear();
    // Sent by name, so this also checks that a click message reaches OnClick.
    third->get_gameObject()->SendMessage(Text("OnClick"));
    EXPECT_FALSE(first->get_value());
    EXPECT_TRUE(third->get_value());
    EXPECT_EQ(PelkToggle::GetActiveToggles()->IndexOf(s_Other), -1);
    // First appears once although the walk begins again, because it is already off by then. Second
    // was off all along and logs nothing.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"First:off", "Third:on"}));
}

// Disabling takes First out of the list that the group rules look at, so it is neither found by
// ActiveInGroup nor switched off when Second goes on.
TEST_F(ToggleScene, GroupsHoldOnlyAmongEnabledToggles)
{
    PelkToggle* first = NewToggle("First", 4, true);
    PelkToggle* second = NewToggle("Second", 4);
    StartAndFrame();
    first->set_enabled(false);
    EXPECT_EQ(PelkToggle::ActiveInGroup(4), nullptr);
    second->set_value(true);
    EXPECT_TRUE(first->get_value()) << "a disabled toggle keeps its state";
    // Enabling puts First back behind Second in the list and switches nothing off, so two toggles
    // of group 4 are on at this point and the search returns the earlier one.
    first->set_enabled(true);
    EXPECT_EQ(PelkToggle::ActiveInGroup(4), second) << "the first on toggle in the order of enabling";
}

// While Toggle runs its change list, a change to Other takes full effect on value and look, but
// Other's own list is not run. This keeps two toggles that set each other from notifying without
// end.
TEST_F(ToggleScene, AListenerSettingAnotherToggleChangesItWithoutItsNotification)
{
    PelkToggle* toggle = NewToggle("Toggle");
    s_Other = NewToggle("Other");
    StartAndFrame();
    s_Calls.clear();
    // Added after the start, since the start notification of Toggle would otherwise switch Other
    // on already.
    EventDelegate::Add(toggle->onChange, EventDelegate::Handler::New(&SwitchOtherOn));
    toggle->set_value(true);
    EXPECT_EQ(s_Calls, std::vector<std::string>{"Toggle:on"});
    EXPECT_TRUE(s_Other->get_value());
    PelkTweenAlpha* fade = FadeOf(s_Other);
    ASSERT_NE(fade, nullptr) << "its check mark fades in";
    EXPECT_EQ(fade->to, 1.0f);
    EXPECT_FLOAT_EQ(fade->duration, PelkToggle::kFadeSeconds);
    // The current toggle is set back once the notification is over.
    EXPECT_EQ(PelkToggle::current, nullptr);
}

// A jump happens when instantTween is set or the toggle's object is inactive. Of the three cases,
// just {active, not instant} gets a fade and a clip that starts from 0; the other two show alpha 1
// and the clip at its end straight away.
TEST_F(ToggleScene, AnActiveToggleFadesAndPlaysAnInactiveOneJumps)
{
    struct Case {
        bool active;
        bool instantTween;
    };
    const Case cases[] = {{true, false}, {true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.active << c.instantTween);
        PelkToggle* toggle = NewToggle("Toggle");
        OE::Animation* animation = NewAnimation("Panel");
        toggle->activeAnimation = animation;
        StartAndFrame();
        toggle->instantTween = c.instantTween;
        // Deactivated after the start, so the start state was applied while the object was still
        // active.
        toggle->get_gameObject()->SetActive(c.active);
        toggle->ApplyState(true);
        const bool jumps = c.instantTween || !c.active;
        EXPECT_EQ(FadeOf(toggle) != nullptr, !jumps);
        // The alpha is checked for jumps alone, as a fade has not reached its end yet.
        if (jumps)
            EXPECT_EQ(toggle->activeWidget->get_alpha(), 1.0f);
        // No frame runs after ApplyState, so a clip that was just started is still at time 0.
        EXPECT_FLOAT_EQ(State(animation)->get_time(), jumps ? kClipLength : 0.0f);
        EXPECT_EQ(State(animation)->get_speed(), 1.0f);
    }
}

// The toggle neither activates the animated object to play it nor moves its clip to the end. Its
// own value may still change.
TEST_F(ToggleScene, AnInactiveAnimatedObjectIsNotPlayed)
{
    PelkToggle* toggle = NewToggle("Toggle");
    OE::Animation* animation = NewAnimation("Panel");
    toggle->activeAnimation = animation;
    StartAndFrame();
    animation->get_gameObject()->SetActive(false);
    toggle->set_value(true);
    EXPECT_FALSE(animation->get_gameObject()->get_activeSelf());
    EXPECT_EQ(State(animation)->get_time(), 0.0f);
}

TEST_F(ToggleScene, AValidatorRefusalChangesNothingAndStaysSilent)
{
    PelkToggle* toggle = NewToggle("Toggle");
    StartAndFrame();
    s_Calls.clear();
    // Set after the start, so the start state itself does not pass through the refusal.
    toggle->validator = &RefuseAll;
    toggle->OnClick();
    EXPECT_FALSE(toggle->get_value());
    EXPECT_TRUE(s_Calls.empty());
    EXPECT_EQ(FadeOf(toggle), nullptr);
}

TEST_F(ToggleScene, ADisabledToggleIgnoresClicks)
{
    PelkToggle* toggle = NewToggle("Toggle");
    StartAndFrame();
    toggle->set_enabled(false);
    // OnClick is called directly, so it is the toggle itself that must check whether it is
    // enabled.
    toggle->OnClick();
    EXPECT_FALSE(toggle->get_value());
}

// The old start flag is moved into the start state and cleared. The receiver gets OnPress with the
// value, so the start logs "pressed" and switching off logs "released".
TEST_F(ToggleScene, OldDataStartsCheckedAndNotifiesItsReceiver)
{
    // Built without NewToggle, which would add a listener and so keep the receiver from being
    // called.
    auto* toggle = Add<PelkToggle>(Root("Old"));
    toggle->legacyStartsChecked = true;
    auto* receiver = Add<PelkEventListener>(Root("Receiver"));
    receiver->onPress = PelkEventListener::BoolHandler::New(&RecordPress);
    toggle->legacyReceiver = receiver->get_gameObject();
    toggle->legacyFunctionName = Text("OnPress");
    StartAndFrame();
    EXPECT_FALSE(toggle->legacyStartsChecked);
    EXPECT_TRUE(toggle->get_value());
    toggle->set_value(false);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"pressed", "released"}));

    // From here the change list has an entry. The third change logs "Old:on" and no second
    // "pressed", which makes three entries in all.
    Listen(toggle);
    toggle->set_value(true);
    EXPECT_EQ(s_Calls.back(), "Old:on") << "a valid change list wins over the receiver";
    EXPECT_EQ(s_Calls.size(), 3u);
}

TEST_F(ToggleScene, MissingOrDestroyedLooksAreSkipped)
{
    PelkToggle* toggle = NewToggle("Toggle");
    OE::Animation* animation = NewAnimation("Panel");
    toggle->activeAnimation = animation;
    StartAndFrame();
    // DestroyImmediate leaves the toggle's two fields pointing at destroyed objects, a different
    // case from the null fields set further down. Both must be passed over.
    OE::Object::DestroyImmediate(toggle->activeWidget->get_gameObject());
    OE::Object::DestroyImmediate(animation->get_gameObject());
    toggle->set_value(true);
    toggle->activeWidget = nullptr;
    toggle->activeAnimation = nullptr;
    toggle->set_value(false);
    EXPECT_FALSE(toggle->get_value());
}

// ---- Toggled components and objects ----

TEST_F(ToggleScene, ToggledComponentsFollowTheToggleWhileEnabled)
{
    OE::GameObject* go = Root("Options");
    // Kept inactive while it is put together, so the followers wake with their lists already
    // filled.
    go->SetActive(false);
    auto* toggle = Add<PelkToggle>(go);
    auto* followers = Add<PelkToggledComponents>(go);
    auto* whenOn = Add<PelkEventListener>(Root("WhenOn"));
    auto* whenOff = Add<PelkEventListener>(Root("WhenOff"));
    followers->enableWhenOn->Add(whenOn);
    // An empty slot in the list must be skipped without stopping the walk.
    followers->enableWhenOn->Add(nullptr);
    followers->enableWhenOff->Add(whenOff);
    go->SetActive(true);
    StartAndFrame();
    // The toggle starts off and notifies, so the followers are brought in line at the start
    // without any change by the user.
    EXPECT_FALSE(whenOn->get_enabled());
    EXPECT_TRUE(whenOff->get_enabled());
    toggle->set_value(true);
    EXPECT_TRUE(whenOn->get_enabled());
    EXPECT_FALSE(whenOff->get_enabled());

    followers->set_enabled(false);
    toggle->set_value(false);
    EXPECT_TRUE(whenOn->get_enabled()) << "a disabled follower changes nothing";
}

TEST_F(ToggleScene, ToggledObjectsFollowTheToggle)
{
    OE::GameObject* go = Root("Options");
    go->SetActive(false);
    Add<PelkToggle>(go);
    auto* followers = Add<PelkToggledObjects>(go);
    OE::GameObject* whenOn = Root("WhenOn");
    OE::GameObject* whenOff = Root("WhenOff");
    OE::GameObject* gone = Root("Gone");
    followers->activateWhenOn->Add(whenOn);
    // This entry is destroyed before the object is activated, so the list holds a dead reference,
    // while the other list holds a null. Both are passed over.
    followers->activateWhenOn->Add(gone);
    followers->activateWhenOff->Add(whenOff);
    followers->activateWhenOff->Add(nullptr);
    OE::Object::DestroyImmediate(gone);
    go->SetActive(true);
    StartAndFrame();
    EXPECT_FALSE(whenOn->get_activeSelf());
    EXPECT_TRUE(whenOff->get_activeSelf());
    go->GetComponent<PelkToggle>()->set_value(true);
    EXPECT_TRUE(whenOn->get_activeSelf());
    EXPECT_FALSE(whenOff->get_activeSelf());
}

TEST_F(ToggleScene, ToggledObjectsWithoutAToggleLogOneErrorAndFollowNothing)
{
    // Must exist before the component is added, because the error is logged as soon as the
    // component wakes on its active object.
    ConsoleCapture console;
    auto* followers = Add<PelkToggledObjects>(Root("Lonely"));
    EXPECT_EQ(ConsoleCapture::Count("no Pelk toggle on \"Lonely\""), 1u) << ConsoleCapture::Text();
    OE::GameObject* whenOn = Root("WhenOn");
    whenOn->SetActive(false);
    followers->activateWhenOn->Add(whenOn);
    // Called by hand outside any notification, so PelkToggle::current is null and the lists are
    // left alone.
    followers->ApplyToggle();
    EXPECT_FALSE(whenOn->get_activeSelf()) << "no changing toggle: nothing to follow";
    PelkToggledObjects::SetObjectActive(nullptr, true);

    // The components variant expects its toggle too, and says so alike.
    Add<PelkToggledComponents>(Root("Bare"));
    EXPECT_EQ(ConsoleCapture::Count("no Pelk toggle on \"Bare\""), 1u) << ConsoleCapture::Text();
}

// The old single target goes to the "on" list, or to the "off" list when inverse is set: the cases
// give 1/0 and 0/1. In the third case a list already has an entry, so 0/1 counts that entry alone
// and the old target is cleared.
TEST_F(ToggleScene, AnOldTargetMovesIntoEmptyListsOnly)
{
    struct Case {
        bool inverse;
        bool listed;
        int32_t onCount;
        int32_t offCount;
        bool kept;
    };
    const Case cases[] = {
        {false, false, 1, 0, true},
        {true, false, 0, 1, true},
        {false, true, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inverse << c.listed);
        OE::GameObject* objectsGo = Root("Objects");
        objectsGo->SetActive(false);
        Add<PelkToggle>(objectsGo);
        auto* objects = Add<PelkToggledObjects>(objectsGo);
        objects->legacyTarget = Root("Target");
        objects->legacyInverse = c.inverse;
        if (c.listed)
            objects->activateWhenOff->Add(Root("Listed"));
        // Activation alone moves the target; no start or frame is needed before the counts are
        // checked.
        objectsGo->SetActive(true);
        EXPECT_EQ(objects->activateWhenOn->get_Count(), c.onCount);
        EXPECT_EQ(objects->activateWhenOff->get_Count(), c.offCount);
        EXPECT_EQ(objects->legacyTarget != nullptr, c.kept);

        OE::GameObject* componentsGo = Root("Components");
        componentsGo->SetActive(false);
        Add<PelkToggle>(componentsGo);
        auto* components = Add<PelkToggledComponents>(componentsGo);
        components->legacyTarget = Add<PelkEventListener>(Root("Target"));
        components->legacyInverse = c.inverse;
        if (c.listed)
            components->enableWhenOff->Add(Add<PelkEventListener>(Root("Listed")));
        componentsGo->SetActive(true);
        EXPECT_EQ(components->enableWhenOn->get_Count(), c.onCount);
        EXPECT_EQ(components->enableWhenOff->get_Count(), c.offCount);
        EXPECT_EQ(components->legacyTarget != nullptr, c.kept);
    }
}

// Lists that are null on waking are replaced by new ones, so later code can walk them without a
// null check.
TEST_F(ToggleScene, FollowersWithoutListsFollowSafely)
{
    OE::GameObject* go = Root("Bare lists");
    go->SetActive(false);
    auto* toggle = Add<PelkToggle>(go);
    auto* objects = Add<PelkToggledObjects>(go);
    auto* components = Add<PelkToggledComponents>(go);
    objects->activateWhenOn = nullptr;
    objects->activateWhenOff = nullptr;
    components->enableWhenOn = nullptr;
    components->enableWhenOff = nullptr;
    go->SetActive(true);
    StartAndFrame();
    toggle->set_value(true);
    EXPECT_TRUE(toggle->get_value());
    EXPECT_NE(objects->activateWhenOn, nullptr);
    EXPECT_NE(components->enableWhenOff, nullptr);
}

}  // namespace PelkToggleTests
