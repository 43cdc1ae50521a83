// orvane-test: game-scripts
// The play animation over real legacy animations and an animator: the
// triggers and their edges, the pointers that may play, directions, the
// start's search for what to play, inactive targets, the finish callbacks
// and the legacy finish message, and calls without anything to play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Racing/RaceTestSupport.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/AnimationState.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/UIToolkit/Controls/PelkButton.h"
#include "Scripts/UIToolkit/Controls/PelkPlayAnimation.h"
#include "Scripts/UIToolkit/Controls/PelkToggle.h"
#include "Scripts/UIToolkit/UI/PelkActiveAnimation.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "UIToolkit/PelkAnimationScene.h"
#include "tests/animation/animator/BoundAnimatorSupport.h"

namespace PelkPlayAnimationTests {

using namespace RaceTests;
namespace OE = OrvaneEngine;
using Pelk::DisableCondition;
using Pelk::EnableCondition;
using Pelk::EventDelegate;
using Pelk::PelkActiveAnimation;
using Pelk::PelkPlayAnimation;
using Pelk::Trigger;
using Pelk::UICamera;
using PelkAnimationScene::kClipLength;
using Direction = PelkActiveAnimation::Direction;

// A file-wide list, because RecordFinish is a plain function with no object to write to. SetUp
// empties it for each test.
std::vector<std::string> s_Calls;
void RecordFinish()
{
    // The text tells whether current was set while the callback ran, which cannot be seen once the
    // finish has returned.
    s_Calls.push_back(PelkPlayAnimation::current != nullptr ? "finished" : "finished outside");
}

// Adds to the animation scene what these tests share: a known pointer, a clean call log, and
// helpers that create a player and detect whether it played.
class PlayAnimationScene : public PelkAnimationScene::AnimationScene {
protected:
    void SetUp() override
    {
        AnimationScene::SetUp();
        s_Calls.clear();
        // Tests that call OnClick without choosing a pointer rely on this value, because clicks
        // and presses from some pointers are ignored.
        UICamera::currentPointerId = -1;
    }
    void TearDown() override
    {
        // These are static and outlive the test, so a value left here would point the next test at
        // objects of this one.
        PelkPlayAnimation::current = nullptr;
        Pelk::PelkToggle::current = nullptr;
        UICamera::currentPointer = nullptr;
        UICamera::currentPointerId = UICamera::kControllerPointerId;
        UICamera::rayHitObject = nullptr;
        UICamera::selectedObject = nullptr;
        AnimationScene::TearDown();
    }
    // A play animation on the animated object, started.
    PelkPlayAnimation* NewPlayer(OE::Animation* animation, Trigger trigger)
    {
        auto* player = Add<PelkPlayAnimation>(animation->get_gameObject());
        player->trigger = trigger;
        // Start is called by hand after the trigger is set. It also finds the animation on the
        // same object, since target is not assigned here.
        player->Start();
        return player;
    }
    static PelkActiveAnimation* ActiveOf(OE::Animation* animation)
    {
        // Null until a play has put the component on the object, which some tests use as proof
        // that nothing was played.
        return animation->get_gameObject()->GetComponent<PelkActiveAnimation>();
    }
    // Whether a play started since the last call (the active animation's
    // pending finish, cleared here).
    static bool TakePlay(OE::Animation* animation)
    {
        PelkActiveAnimation* active = ActiveOf(animation);
        if (active == nullptr || !active->finishPending)
            return false;
        // Clearing the flag makes each call report only plays since the one before. Two checks in
        // a row without a new play give true, then false.
        active->finishPending = false;
        return true;
    }
    static void OnFinished(PelkPlayAnimation* player)
    {
        EventDelegate::Add(player->onFinished, EventDelegate::Handler::New(&RecordFinish));
    }
};

TEST_F(PlayAnimationScene, ADualStateHoverSentTwicePlaysOnceAndTheFalseEdgePlaysBack)
{
    OE::Animation* animation = NewAnimation("Button");
    PelkPlayAnimation* player = NewPlayer(animation, Trigger::OnHover);
    OE::GameObject* go = player->get_gameObject();
    // Sent by name with a boxed argument, so the message route to the handler is covered as well
    // as the direct call further down.
    go->SendMessage(Text("OnHover"), ScriptRuntime::Get().BoxedBoolean(true));
    EXPECT_TRUE(TakePlay(animation));
    EXPECT_EQ(State(animation)->get_speed(), 1.0f);
    go->SendMessage(Text("OnHover"), ScriptRuntime::Get().BoxedBoolean(true));
    EXPECT_FALSE(TakePlay(animation)) << "the second hover repeats the edge";
    // The opposite edge is a change of state, so it plays again, this time backwards at speed -1.
    player->OnHover(false);
    EXPECT_TRUE(TakePlay(animation));
    EXPECT_EQ(State(animation)->get_speed(), -1.0f);
}

TEST_F(PlayAnimationScene, TheOneEdgeTriggersPlayOnlyOnTheirEdge)
{
    struct Case {
        Trigger trigger;
        // A pointer to the handler lets one loop drive hover, press and select alike.
        void (PelkPlayAnimation::*event)(bool);
        bool playsOnTrue;
        bool playsOnFalse;
    };
    // OnSelect answers both edges, while its True and False forms answer one each. The last row
    // sends a hover to a click trigger, which must ignore it.
    const Case cases[] = {
        {Trigger::OnHoverTrue, &PelkPlayAnimation::OnHover, true, false},
        {Trigger::OnHoverFalse, &PelkPlayAnimation::OnHover, false, true},
        {Trigger::OnPressTrue, &PelkPlayAnimation::OnPress, true, false},
        {Trigger::OnPressFalse, &PelkPlayAnimation::OnPress, false, true},
        {Trigger::OnSelect, &PelkPlayAnimation::OnSelect, true, true},
        {Trigger::OnSelectTrue, &PelkPlayAnimation::OnSelect, true, false},
        {Trigger::OnSelectFalse, &PelkPlayAnimation::OnSelect, false, true},
        {Trigger::OnClick, &PelkPlayAnimation::OnHover, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.trigger));
        OE::Animation* animation = NewAnimation("Button");
        PelkPlayAnimation* player = NewPlayer(animation, c.trigger);
        (player->*c.event)(true);
        EXPECT_EQ(TakePlay(animation), c.playsOnTrue);
        (player->*c.event)(false);
        // The check above has cleared the pending flag, so a play seen here can only come from the
        // false event.
        EXPECT_EQ(TakePlay(animation), c.playsOnFalse);
    }
}

TEST_F(PlayAnimationScene, OnlyTouchesAndTheLeftButtonPressOrClick)
{
    struct Case {
        int32_t pointerId;
        bool plays;
    };
    // The left button is -1 and touches count from 0, so -1, 0 and 3 play, while -2, -3 and -100
    // do not.
    const Case cases[] = {{-1, true}, {0, true}, {3, true}, {-2, false}, {-3, false}, {-100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointerId);
        UICamera::currentPointerId = c.pointerId;
        // Each event gets its own animation and player, so a play from one cannot be taken for a
        // play from another.
        OE::Animation* clicked = NewAnimation("Clicked");
        NewPlayer(clicked, Trigger::OnClick)->OnClick();
        EXPECT_EQ(TakePlay(clicked), c.plays);
        OE::Animation* doubled = NewAnimation("Doubled");
        NewPlayer(doubled, Trigger::OnDoubleClick)->OnDoubleClick();
        EXPECT_EQ(TakePlay(doubled), c.plays);
        OE::Animation* pressed = NewAnimation("Pressed");
        NewPlayer(pressed, Trigger::OnPress)->OnPress(true);
        EXPECT_EQ(TakePlay(pressed), c.plays);
    }
}

TEST_F(PlayAnimationScene, AFalsePlayRunsTheOppositeDirectionAndToggleAlternates)
{
    struct Case {
        Direction playDirection;
        bool forward;
        float speed;
    };
    // The two inputs combine like signs: Reverse with forward gives -1, and Reverse with false
    // turns round again to 1.
    const Case cases[] = {
        {Direction::Forward, true, 1.0f},
        {Direction::Forward, false, -1.0f},
        {Direction::Reverse, true, -1.0f},
        {Direction::Reverse, false, 1.0f},
    };
    for (const Case& c : cases) {
        OE::Animation* animation = NewAnimation("Button");
        PelkPlayAnimation* player = NewPlayer(animation, Trigger::OnClick);
        player->playDirection = c.playDirection;
        player->Play(c.forward, false);
        EXPECT_EQ(State(animation)->get_speed(), c.speed);
    }
    OE::Animation* animation = NewAnimation("Toggled");
    PelkPlayAnimation* player = NewPlayer(animation, Trigger::OnClick);
    player->playDirection = Direction::Toggle;
    // The false argument does not turn the first toggle backwards; the speeds run 1, -1, 1
    // whatever is passed.
    for (float speed : {1.0f, -1.0f, 1.0f}) {
        player->Play(false, false);
        EXPECT_EQ(State(animation)->get_speed(), speed);
    }
}

TEST_F(PlayAnimationScene, AnInactiveTargetUnderDoNothingIsNotPlayedAndRegistersNothing)
{
    OE::GameObject* button = Root("Button");
    OE::Animation* animation = NewAnimation("Panel", button);
    auto* player = Add<PelkPlayAnimation>(button);
    // Set by hand, because Start is not called on this player and so no search takes place.
    player->target = animation;
    OnFinished(player);
    animation->get_gameObject()->SetActive(false);
    player->OnClick();
    // No component means that the click stopped before playing, and so before any finish callback
    // could be registered.
    EXPECT_EQ(ActiveOf(animation), nullptr);
    EXPECT_FALSE(animation->get_gameObject()->get_activeSelf());

    // The same click now switches the object on, plays, and registers the player's finish once.
    player->ifDisabledOnPlay = EnableCondition::EnableThenPlay;
    player->OnClick();
    PelkActiveAnimation* active = ActiveOf(animation);
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(animation->get_gameObject()->get_activeSelf());
    EXPECT_EQ(active->onDone->get_Count(), 1);
}

TEST_F(PlayAnimationScene, TheFinishRunsTheCallbacksOnceWithCurrentSetThenTheLegacyMessage)
{
    OE::Animation* animation = NewAnimation("Button");
    PelkPlayAnimation* player = NewPlayer(animation, Trigger::OnClick);
    OnFinished(player);
    // A second entry, bound to a method of the player by name. It does not write to s_Calls, so
    // the log still holds a single line after the finish.
    EventDelegate::Add(player->onFinished, EventDelegate::New(player, Text("OnDisable")));
    player->finishMessageTarget = Root("Receiver");
    player->finishMessageName = Text("OnOpened");
    player->OnClick();
    PelkActiveAnimation* active = ActiveOf(animation);
    EXPECT_EQ(active->onDone->get_Count(), 1) << "one finish callback for two entries";
    RunToTheEnd(active);
    // The word "finished" rather than "finished outside" shows that current was set during the
    // callback; the next check shows it cleared afterwards.
    EXPECT_EQ(s_Calls, std::vector<std::string>{"finished"});
    EXPECT_EQ(PelkPlayAnimation::current, nullptr);
    EXPECT_EQ(player->finishMessageTarget, nullptr) << "cleared after the message";

    // Played again: the finish callback is registered anew.
    player->OnClick();
    // The count is 1 and not 2, so the first registration did not survive its finish.
    EXPECT_EQ(active->onDone->get_Count(), 1);
}

TEST_F(PlayAnimationScene, AnEmptyFinishListRegistersNothingAndSendsNoMessage)
{
    OE::Animation* animation = NewAnimation("Button");
    PelkPlayAnimation* player = NewPlayer(animation, Trigger::OnClick);
    OE::GameObject* receiver = Root("Receiver");
    player->finishMessageTarget = receiver;
    player->finishMessageName = Text("OnOpened");
    player->OnClick();
    PelkActiveAnimation* active = ActiveOf(animation);
    // The legacy message alone is not enough to register a finish; it travels only with a list
    // that has entries.
    EXPECT_EQ(active->onDone->get_Count(), 0);
    RunToTheEnd(active);
    // A finish that runs clears this field, so its unchanged value shows that none did.
    EXPECT_EQ(player->finishMessageTarget, receiver) << "OnFinished never ran";
}

TEST_F(PlayAnimationScene, AFinishInsideAnotherPlayersCallbacksRunsNothing)
{
    OE::Animation* animation = NewAnimation("Button");
    PelkPlayAnimation* player = NewPlayer(animation, Trigger::OnClick);
    OnFinished(player);
    auto* other = Add<PelkPlayAnimation>(Root("Other"));
    // Stands for a finish that arrives while another player's callbacks are still running.
    PelkPlayAnimation::current = other;
    player->OnFinished();
    EXPECT_TRUE(s_Calls.empty());
    // The inner call must leave current alone, or the outer player's remaining callbacks would see
    // the wrong one.
    EXPECT_EQ(PelkPlayAnimation::current, other);
}

TEST_F(PlayAnimationScene, AValidFinishListDropsTheLegacyMessageAtAwake)
{
    OE::GameObject* go = Root("Button");
    // While the object is inactive Awake waits, which leaves time to fill the fields. Switching it
    // on below runs Awake with the message and the list both in place.
    go->SetActive(false);
    auto* player = Add<PelkPlayAnimation>(go);
    player->finishMessageTarget = Root("Receiver");
    player->finishMessageName = Text("OnOpened");
    OnFinished(player);
    go->SetActive(true);
    EXPECT_EQ(player->finishMessageTarget, nullptr);
    EXPECT_EQ(player->finishMessageName, nullptr);
}

TEST_F(PlayAnimationScene, StartFindsWhatToPlayBelowAndSwitchesItOff)
{
    OE::GameObject* button = Root("Button");
    OE::Animation* animation = NewAnimation("Child", button);
    auto* player = Add<PelkPlayAnimation>(button);
    // Start runs through the scene here and not by hand, and finds the animation on the child
    // object.
    StartAndFrame();
    EXPECT_EQ(player->target, animation);
    // Switched off so that the animation does not run by itself before a trigger plays it.
    EXPECT_FALSE(animation->get_enabled());

    ControllerDescription description;
    // The smallest controller that can be played: one state machine with a single state, whose
    // name is used as the clip name below.
    description.stateMachines = {{"Base", {ControllerStateDescription{"Open"}}}};
    description.layers = {ControllerLayerDescription{}};
    bound_animator_support::BoundAnimator made = bound_animator_support::MakeBoundAnimator(description);
    auto* animator = Script<OE::Animator>(made.animator);
    auto* rigged = Add<PelkPlayAnimation>(animator->get_gameObject());
    rigged->Start();
    EXPECT_EQ(rigged->animator, animator);
    // The animator fills its own field and target stays null, so a player drives one or the other.
    EXPECT_EQ(rigged->target, nullptr);
    EXPECT_FALSE(animator->get_enabled());
    rigged->clipName = Text("Open");
    rigged->OnClick();
    PelkActiveAnimation* active = animator->get_gameObject()->GetComponent<PelkActiveAnimation>();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->animator, animator);
    // The components added by this test go first, while the animator's object still exists; the
    // bound animator is released after them.
    OE::Object::DestroyImmediate(active);
    OE::Object::DestroyImmediate(rigged);
    made.Destroy();
}

TEST_F(PlayAnimationScene, ResetOnPlayRestartsFromTheBeginning)
{
    OE::Animation* animation = NewAnimation("Button");
    PelkPlayAnimation* player = NewPlayer(animation, Trigger::OnClick);
    player->resetOnPlay = true;
    player->OnClick();
    // Moves the state off the beginning. Without this the time would be 0 in any case and the last
    // check would prove nothing.
    State(animation)->set_time(kClipLength / 2.0f);
    player->OnClick();
    EXPECT_EQ(State(animation)->get_time(), 0.0f);
}

TEST_F(PlayAnimationScene, ClearSelectionDeselectsTheControlItPlaysFor)
{
    OE::Animation* animation = NewAnimation("Button");
    PelkPlayAnimation* player = NewPlayer(animation, Trigger::OnClick);
    player->clearSelection = true;
    // The selection must be the player's own object for the click to clear it.
    UICamera::selectedObject = player->get_gameObject();
    player->OnClick();
    EXPECT_EQ(UICamera::GetSelectedObject(), nullptr);
}

TEST_F(PlayAnimationScene, DragsOverOutAndDropsPlayADualStatePress)
{
    OE::Animation* animation = NewAnimation("Button");
    PelkPlayAnimation* player = NewPlayer(animation, Trigger::OnPress);
    OE::GameObject* go = player->get_gameObject();
    UICamera::PointerState* pointer = UICamera::PointerState::New();
    UICamera::currentPointer = pointer;

    player->OnDragOver();
    EXPECT_FALSE(TakePlay(animation)) << "dragging something else, no drag-over highlight";
    // From here the pointer drags the player's own object, which makes coming back over it count
    // as a press.
    pointer->draggedObject = go;
    player->OnDragOver();
    EXPECT_TRUE(TakePlay(animation));
    // The ray still hits the object, so leaving it does not yet count as a release.
    UICamera::rayHitObject = go;
    player->OnDragOut();
    EXPECT_FALSE(TakePlay(animation)) << "still over the object";
    UICamera::rayHitObject = nullptr;
    // With nothing under the ray the same call is the false edge, and it plays backwards.
    player->OnDragOut();
    EXPECT_TRUE(TakePlay(animation));
    EXPECT_EQ(State(animation)->get_speed(), -1.0f);

    // Returns the player to the pressed state, so that a drop has a false edge to play. The play
    // this causes is discarded at once.
    player->Play(true);
    TakePlay(animation);
    player->OnDrop(go);
    EXPECT_FALSE(TakePlay(animation)) << "the object dropped itself";
    // With nothing dragged, the drop is no longer the object landing on itself, so it releases the
    // press.
    pointer->draggedObject = nullptr;
    player->OnDrop(nullptr);
    EXPECT_TRUE(TakePlay(animation));
}

TEST_F(PlayAnimationScene, ATogglesChangePlaysByItsValue)
{
    OE::Animation* animation = NewAnimation("Check");
    OE::GameObject* go = animation->get_gameObject();
    // The toggle is added before the player, whose Start and enabling need it there to subscribe
    // to its changes.
    auto* toggle = Add<Pelk::PelkToggle>(go);
    PelkPlayAnimation* player = NewPlayer(animation, Trigger::OnActivate);
    StartAndFrame();  // the toggle starts off and notifies
    EXPECT_TRUE(TakePlay(animation));
    // An off toggle plays backwards and an on toggle forwards, so the first notification already
    // gives -1.
    EXPECT_EQ(State(animation)->get_speed(), -1.0f);
    toggle->set_value(true);
    EXPECT_TRUE(TakePlay(animation));
    EXPECT_EQ(State(animation)->get_speed(), 1.0f);

    player->set_enabled(false);
    EXPECT_EQ(toggle->onChange->get_Count(), 0) << "disabling unsubscribes";
    toggle->set_value(false);
    EXPECT_FALSE(TakePlay(animation));
}

TEST_F(PlayAnimationScene, EnablingReplaysTheHoverAndTakesThePointersEdge)
{
    OE::Animation* animation = NewAnimation("Button");
    PelkPlayAnimation* player = NewPlayer(animation, Trigger::OnHover);
    OE::GameObject* go = player->get_gameObject();
    player->set_enabled(false);
    UICamera::activeScheme = UICamera::InputScheme::MouseInput;
    // The enabled player takes its hover from the object under the ray, since no hover event is
    // sent in this part.
    UICamera::rayHitObject = go;
    player->set_enabled(true);
    EXPECT_TRUE(TakePlay(animation)) << "hovered when enabled";

    // A pointer over the object when enabled: the hover edge counts as played.
    player->set_enabled(false);
    // Puts the player back in the state before a hover. Otherwise the hover at the end would be a
    // repeat anyway and the check would prove nothing.
    player->Play(false);
    TakePlay(animation);
    UICamera::PointerState* pointer = UICamera::PointerState::New();
    pointer->overObject = go;
    UICamera::currentPointer = pointer;
    // Clearing the ray hit leaves the pointer's overObject as the only sign that the object is
    // hovered.
    UICamera::rayHitObject = nullptr;
    player->set_enabled(true);
    // Discards whatever enabling may have played, so the last check sees only the hover event.
    TakePlay(animation);
    player->OnHover(true);
    EXPECT_FALSE(TakePlay(animation));
}

TEST_F(PlayAnimationScene, WithoutAnythingToPlayEveryEventDoesNothing)
{
    auto* player = Add<PelkPlayAnimation>(Root("Plain"));
    player->Start();
    player->OnClick();
    player->OnHover(true);
    player->OnToggle();
    player->OnDragOver();
    player->OnDrop(nullptr);
    player->OnFinished();
    // A play would have added this component, so its absence covers all the calls above at once.
    EXPECT_EQ(player->get_gameObject()->GetComponent<PelkActiveAnimation>(), nullptr);

    OE::Animation* animation = NewAnimation("Gone");
    PelkPlayAnimation* gone = NewPlayer(animation, Trigger::OnClick);
    // The player found this animation in Start and now refers to a destroyed object, which must
    // count the same as having none.
    OE::Object::DestroyImmediate(animation);
    gone->OnClick();
    EXPECT_EQ(gone->get_gameObject()->GetComponent<PelkActiveAnimation>(), nullptr);
}

TEST_F(PlayAnimationScene, SceneDataOutOfRangePlaysSafely)
{
    // An unknown trigger answers no event.
    OE::Animation* animation = NewAnimation("Unknown");
    PelkPlayAnimation* player = NewPlayer(animation, static_cast<Trigger>(99));
    player->OnClick();
    player->OnHover(true);
    player->OnPress(true);
    player->OnSelect(true);
    // One check is enough for the four events, because the pending flag would stay set after any
    // of them.
    EXPECT_FALSE(TakePlay(animation));

    // An unknown enable condition leaves an inactive object alone; an
    // unknown disable condition never deactivates; a missing finish list
    // registers nothing.
    OE::GameObject* button = Root("Button");
    OE::Animation* hidden = NewAnimation("Hidden", button);
    auto* odd = Add<PelkPlayAnimation>(button);
    odd->target = hidden;
    odd->ifDisabledOnPlay = static_cast<EnableCondition>(42);
    odd->disableWhenFinished = static_cast<DisableCondition>(5);
    // A missing list differs from an empty one: it must be tested for before its entries are
    // counted.
    odd->onFinished = nullptr;
    hidden->get_gameObject()->SetActive(false);
    odd->OnClick();
    EXPECT_EQ(ActiveOf(hidden), nullptr);
    // With the object active the enable condition no longer matters, and the same click plays.
    hidden->get_gameObject()->SetActive(true);
    odd->OnClick();
    PelkActiveAnimation* active = ActiveOf(hidden);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->onDone->get_Count(), 0);
    RunToTheEnd(active);
    // The run has reached its end, the point at which a known disable condition could have
    // switched the object off.
    EXPECT_TRUE(hidden->get_gameObject()->get_activeSelf());
    // Called directly because nothing was registered to call it. It passes by returning normally
    // with the list missing.
    odd->OnFinished();
}

TEST_F(PlayAnimationScene, AButtonsDragOverHighlightPlaysAPressWithoutADrag)
{
    OE::Animation* animation = NewAnimation("Button");
    OE::GameObject* go = animation->get_gameObject();
    // Kept inactive until the button's flag and the player's trigger are set, so both components
    // wake with their final values.
    go->SetActive(false);
    Add<Pelk::PelkButton>(go)->highlightOnDragOver = true;
    auto* player = Add<PelkPlayAnimation>(go);
    player->trigger = Trigger::OnPress;
    go->SetActive(true);
    player->Start();
    // No pointer or dragged object is set up, so the button's highlight flag is the only reason
    // for this to play.
    player->OnDragOver();
    EXPECT_TRUE(TakePlay(animation));
}

}  // namespace PelkPlayAnimationTests
