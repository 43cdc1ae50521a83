// orvane-test: game-scripts
// The active animation over the engine's legacy animation and animator:
// toggled directions, restarts from the ends, the finish (callbacks once,
// never nested, deactivation after the chosen direction), playing on the
// real-time clock while the game is paused, and the static play on inactive
// objects.
#include <gtest/gtest.h>

#include "Racing/RaceTestSupport.h"
#include "Scripts/EngineApi/AnimationState.h"
#include "Scripts/UIToolkit/UI/PelkActiveAnimation.h"
#include "UIToolkit/PelkAnimationScene.h"
#include "tests/animation/animator/BoundAnimatorSupport.h"

namespace PelkActiveAnimationTests {

using namespace RaceTests;
namespace OE = OrvaneEngine;
using Pelk::DisableCondition;
using Pelk::EnableCondition;
using Pelk::PelkActiveAnimation;
using PelkAnimationScene::kClipLength;
using Direction = PelkActiveAnimation::Direction;

// The callback is a plain function without context, so it counts in a global that the set-up
// zeroes before each test.
int s_Done = 0;
void CountDone() { ++s_Done; }

class ActiveAnimationScene : public PelkAnimationScene::AnimationScene {
protected:
    void SetUp() override
    {
        AnimationScene::SetUp();
        s_Done = 0;
    }
    // Called after a play, to append the counter to the component's done list. In the finish test
    // it is called once per play and the count goes from 1 to 2, so one finish must not run the
    // counter twice.
    static void OnDone(PelkActiveAnimation* active)
    {
        Pelk::EventDelegate::Add(active->onDone, Pelk::EventDelegate::Handler::New(&CountDone));
    }
};

TEST_F(ActiveAnimationScene, ToggleAlternatesTheDirectionOfSuccessivePlays)
{
    OE::Animation* animation = NewAnimation();
    // A component that has not played yet has Toggle as its direction, and the first toggled play
    // resolves to Forward. The resolved direction is stored, never Toggle itself, so the next play
    // can take the opposite.
    const Direction expected[] = {Direction::Forward, Direction::Reverse, Direction::Forward, Direction::Reverse};
    for (Direction direction : expected) {
        PelkActiveAnimation* active = PelkActiveAnimation::Play(animation, Direction::Toggle);
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(active->playDirection, direction);
        // The number behind the direction doubles as the playing speed, which is -1 for Reverse.
        EXPECT_EQ(State(animation)->get_speed(), static_cast<float>(static_cast<int>(direction)));
    }
    // Four plays leave one component on the object: a play reuses the one it finds. The
    // alternation depends on this, as the last direction is kept there.
    EXPECT_EQ(animation->get_gameObject()->GetComponents<PelkActiveAnimation>()->Count(), 1);
}

TEST_F(ActiveAnimationScene, PlaysStartFromTheOtherEndWhenStandingAtTheirEnd)
{
    OE::Animation* animation = NewAnimation();
    PelkActiveAnimation* active = PelkActiveAnimation::Play(animation, Text("open"), Direction::Forward);
    EXPECT_TRUE(active->get_enabled());
    EXPECT_FALSE(animation->get_enabled()) << "the active animation drives it";
    EXPECT_TRUE(active->finishPending);
    // A forward play standing at the clip's end would be over at once, so it starts again from 0.
    // That leaves the time at 0, where the reverse play has the same problem and therefore jumps
    // to the clip's end.
    State(animation)->set_time(kClipLength);
    PelkActiveAnimation::Play(animation, Text("open"), Direction::Forward);
    EXPECT_EQ(State(animation)->get_time(), 0.0f);
    PelkActiveAnimation::Play(animation, Text("open"), Direction::Reverse);
    EXPECT_FLOAT_EQ(State(animation)->get_time(), kClipLength);
    EXPECT_EQ(State(animation)->get_speed(), -1.0f);
}

TEST_F(ActiveAnimationScene, AFinishRunsTheCallbacksOnceAndDeactivatesOnlyAfterAReverse)
{
    OE::Animation* animation = NewAnimation();
    OE::GameObject* go = animation->get_gameObject();
    // Both plays in this test ask for the same disable condition and differ in direction alone, so
    // the direction decides whether the object is switched off. The null clip name leaves the
    // choice of clip to the component.
    PelkActiveAnimation* active = PelkActiveAnimation::Play(animation, nullptr, Direction::Forward,
                                                            EnableCondition::DoNothing,
                                                            DisableCondition::DisableAfterReverse);
    OnDone(active);
    RunToTheEnd(active);
    EXPECT_EQ(s_Done, 1);
    EXPECT_FALSE(active->finishPending);
    EXPECT_FLOAT_EQ(State(animation)->get_time(), kClipLength);
    EXPECT_TRUE(go->get_activeSelf()) << "a forward play leaves the object on";
    // The finish has cleared finishPending, and a further frame without a new play must not run
    // the callbacks again.
    Frame();
    EXPECT_EQ(s_Done, 1) << "a finish fires once per play";

    active = PelkActiveAnimation::Play(animation, nullptr, Direction::Reverse, EnableCondition::DoNothing,
                                       DisableCondition::DisableAfterReverse);
    OnDone(active);
    RunToTheEnd(active);
    EXPECT_EQ(s_Done, 2);
    // Compared exactly: the time must stop on the start of the clip and not overshoot into
    // negative values.
    EXPECT_EQ(State(animation)->get_time(), 0.0f);
    EXPECT_FALSE(go->get_activeSelf());
}

TEST_F(ActiveAnimationScene, APausedGameStillAnimates)
{
    OE::Animation* animation = NewAnimation();
    // With a time scale of 0 the game's time stands still, so the play can reach its end only if
    // the component advances the clip by the real-time clock.
    time->SetTimeScale(0.0f);
    PelkActiveAnimation* active = PelkActiveAnimation::Play(animation, Direction::Forward);
    OnDone(active);
    RunToTheEnd(active);
    time->SetTimeScale(1.0f);
    EXPECT_EQ(s_Done, 1);
}

TEST_F(ActiveAnimationScene, AFinishDuringAnotherOnesCallbacksRunsNoCallbacks)
{
    OE::Animation* animation = NewAnimation();
    PelkActiveAnimation* active = PelkActiveAnimation::Play(animation, Direction::Forward);
    OnDone(active);
    auto* other = Add<PelkActiveAnimation>(Root("Other"));
    // Setting the static field by hand imitates being inside the callbacks of another component,
    // without having to nest two real finishes.
    PelkActiveAnimation::finishing = other;
    RunToTheEnd(active);
    EXPECT_EQ(s_Done, 0);
    // The finish counts as done although its callbacks were skipped: it is dropped, not kept for a
    // later frame. The mark of the other component stays, since it is that component's to clear.
    EXPECT_FALSE(active->finishPending);
    EXPECT_EQ(PelkActiveAnimation::finishing, other);
}

TEST_F(ActiveAnimationScene, AnInactiveObjectPlaysOnlyWhenEnabledFirst)
{
    OE::Animation* animation = NewAnimation();
    OE::GameObject* go = animation->get_gameObject();
    go->SetActive(false);
    // The legacy animation refuses IgnoreDisabledState as well, although an animator accepts it on
    // an inactive object. A refused play returns null and leaves the object inactive.
    const EnableCondition refused[] = {EnableCondition::DoNothing, EnableCondition::IgnoreDisabledState};
    for (EnableCondition condition : refused)
        EXPECT_EQ(PelkActiveAnimation::Play(animation, nullptr, Direction::Forward, condition,
                                            DisableCondition::DoNotDisable),
                  nullptr);
    EXPECT_FALSE(go->get_activeSelf());
    PelkActiveAnimation* active = PelkActiveAnimation::Play(animation, nullptr, Direction::Forward,
                                                            EnableCondition::EnableThenPlay,
                                                            DisableCondition::DisableAfterForward);
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(go->get_activeSelf());
    // The disable condition is kept as a direction and compared with the direction played when the
    // animation finishes. Here both are Forward, so the object that the play switched on goes off
    // again at the end.
    EXPECT_EQ(active->deactivateOn, Direction::Forward);
    RunToTheEnd(active);
    EXPECT_FALSE(go->get_activeSelf());
}

TEST_F(ActiveAnimationScene, WithNothingToPlayItSwitchesItselfOff)
{
    // The component has neither an animation nor an animator, so its play has nothing to wait for
    // and must still come to an end.
    auto* active = Add<PelkActiveAnimation>(Root("Empty"));
    active->Play(Text("open"), Direction::Forward);
    RunToTheEnd(active);
    // The cast picks the overload for the legacy animation; a null target gives a null result.
    EXPECT_EQ(PelkActiveAnimation::Play(static_cast<OE::Animation*>(nullptr), Direction::Forward), nullptr);
}

TEST_F(ActiveAnimationScene, TheDoneListWinsOverALegacyReceiver)
{
    auto* active = Add<PelkActiveAnimation>(Root("Legacy"));
    active->legacyReceiver = Root("Receiver");
    active->legacyMessage = Text("OnOpened");
    // Awake is called by hand to repeat the choice between the two ways of reporting a finish.
    // With an empty done list the legacy receiver has to stay, or nobody would hear of it. Once
    // the list holds a valid callback, receiver and message are both cleared.
    active->Awake();
    EXPECT_NE(active->legacyReceiver, nullptr) << "no valid callback yet";
    OnDone(active);
    active->Awake();
    EXPECT_EQ(active->legacyReceiver, nullptr);
    EXPECT_EQ(active->legacyMessage, nullptr);
}

TEST_F(ActiveAnimationScene, ResetAndFinishJumpToTheEndsOfTheLastDirection)
{
    struct Case {
        Direction played;
        float afterReset;
        float afterFinish;
    };
    // Reset goes to where the direction starts and Finish to where it ends, so the two expected
    // times swap for Reverse.
    const Case cases[] = {
        {Direction::Forward, 0.0f, kClipLength},
        {Direction::Reverse, kClipLength, 0.0f},
    };
    OE::Animation* animation = NewAnimation();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.played));
        PelkActiveAnimation* active = PelkActiveAnimation::Play(animation, c.played);
        ASSERT_NE(active, nullptr);
        // A play already leaves the time at its start, where Reset would have nothing to do.
        // Moving the time away before each call makes sure that the call itself produces the
        // checked value.
        State(animation)->set_time(0.02f);
        active->Reset();
        EXPECT_FLOAT_EQ(State(animation)->get_time(), c.afterReset);
        State(animation)->set_time(0.02f);
        active->Finish();
        EXPECT_FLOAT_EQ(State(animation)->get_time(), c.afterFinish);
    }
}

TEST_F(ActiveAnimationScene, BeforeAnyPlayResetLeavesTheTimesAndFinishRewinds)
{
    OE::Animation* animation = NewAnimation();
    auto* active = Add<PelkActiveAnimation>(animation->get_gameObject());
    // Assigned directly instead of through a play, so the direction remains Toggle. Reset then has
    // no start to go to and leaves 0.02 alone, while Finish goes to 0, as it does for Reverse.
    active->animation = animation;
    ASSERT_EQ(active->playDirection, Direction::Toggle);
    State(animation)->set_time(0.02f);
    active->Reset();
    EXPECT_FLOAT_EQ(State(animation)->get_time(), 0.02f);
    active->Finish();
    EXPECT_EQ(State(animation)->get_time(), 0.0f);
}

TEST_F(ActiveAnimationScene, AFinishedPlayRunsItsCallbacksOnTheNextFrame)
{
    OE::Animation* animation = NewAnimation();
    PelkActiveAnimation* active = PelkActiveAnimation::Play(animation, Direction::Forward);
    OnDone(active);
    active->Finish();
    // Finish moves the time and nothing more. The callbacks wait for the component's own update,
    // which finds the clip at its end.
    EXPECT_EQ(s_Done, 0);
    RunToTheEnd(active);
    EXPECT_EQ(s_Done, 1);
}

TEST_F(ActiveAnimationScene, ResetAndFinishWithNothingToDriveDoNothing)
{
    auto* active = Add<PelkActiveAnimation>(Root("Empty"));
    active->Reset();
    active->Finish();
    OE::Animation* animation = NewAnimation();
    active = PelkActiveAnimation::Play(animation, Direction::Forward);
    // The animation is destroyed while the component still refers to it. Reset and Finish must
    // notice that, just as they must cope with a component that never had a target; the test
    // passes if the calls return.
    OE::Object::DestroyImmediate(animation);
    active->Reset();
    active->Finish();
}

// ---- Animator ----

TEST_F(ActiveAnimationScene, ASecondPlayOfTheRunningAnimatorStateOnlyChangesTheDirection)
{
    ControllerDescription description;
    description.stateMachines = {{"Base", {ControllerStateDescription{"Idle"}, ControllerStateDescription{"Open"}}}};
    description.layers = {ControllerLayerDescription{}};
    bound_animator_support::BoundAnimator made = bound_animator_support::MakeBoundAnimator(description);
    auto* animator = Script<OE::Animator>(made.animator);

    PelkActiveAnimation* active = PelkActiveAnimation::Play(animator, Text("Open"), Direction::Forward,
                                                            EnableCondition::DoNothing,
                                                            DisableCondition::DoNotDisable);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->animator, animator);
    EXPECT_EQ(ScriptString::ToUtf8(active->clipName), "Open");
    // Asserted because the rest depends on it: a state that is no longer playing would be played
    // anew instead of just changing direction.
    ASSERT_TRUE(active->get_isPlaying()) << "normalised time " << active->get_normalizedTime();
    // Cleared by hand as a marker. A real play sets it, so finding it still false after the second
    // call shows that only the direction was changed, and finding it true after the call for
    // "Idle" shows a new play.
    active->finishPending = false;
    PelkActiveAnimation::Play(animator, Text("Open"), Direction::Reverse, EnableCondition::DoNothing,
                              DisableCondition::DoNotDisable);
    EXPECT_EQ(active->playDirection, Direction::Reverse);
    EXPECT_FALSE(active->finishPending) << "not played again";

    // Another state plays anew.
    PelkActiveAnimation::Play(animator, Text("Idle"), Direction::Forward, EnableCondition::DoNothing,
                              DisableCondition::DoNotDisable);
    EXPECT_TRUE(active->finishPending);
    EXPECT_EQ(ScriptString::ToUtf8(active->clipName), "Idle");
    // Goes before the animator it refers to.
    OE::Object::DestroyImmediate(active);
    made.Destroy();
}

TEST_F(ActiveAnimationScene, AnAnimatorResetsAndFinishesByNormalisedTime)
{
    ControllerDescription description;
    description.stateMachines = {{"Base", {ControllerStateDescription{"Idle"}, ControllerStateDescription{"Open"}}}};
    description.layers = {ControllerLayerDescription{}};
    bound_animator_support::BoundAnimator made = bound_animator_support::MakeBoundAnimator(description);
    auto* animator = Script<OE::Animator>(made.animator);
    struct Case {
        Direction played;
        float afterReset;
        float afterFinish;
    };
    // An animator counts in normalised time, so the end of the state is 1 whatever its length.
    const Case cases[] = {{Direction::Forward, 0.0f, 1.0f}, {Direction::Reverse, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.played));
        PelkActiveAnimation* active = PelkActiveAnimation::Play(animator, Text("Open"), c.played,
                                                                EnableCondition::DoNothing,
                                                                DisableCondition::DoNotDisable);
        ASSERT_NE(active, nullptr);
        // Finish comes before Reset here because the play already stands at its start; going to
        // the end first gives Reset a distance to cover.
        active->Finish();
        // A step of zero lets the animator take up the new time without moving on from it, so the
        // value read next is exactly the one that was set.
        animator->Update(0.0f);
        EXPECT_FLOAT_EQ(active->get_normalizedTime(), c.afterFinish);
        active->Reset();
        animator->Update(0.0f);
        EXPECT_FLOAT_EQ(active->get_normalizedTime(), c.afterReset);
        // Without this, the next round would find a component that already plays "Open" and might
        // only change its direction instead of starting a new play.
        OE::Object::DestroyImmediate(active);
    }
    made.Destroy();
}

TEST_F(ActiveAnimationScene, OnlyIgnoreDisabledStatePlaysAnAnimatorOnAnInactiveObject)
{
    ControllerDescription description;
    description.stateMachines = {{"Base", {ControllerStateDescription{"Open"}}}};
    description.layers = {ControllerLayerDescription{}};
    bound_animator_support::BoundAnimator made = bound_animator_support::MakeBoundAnimator(description);
    auto* animator = Script<OE::Animator>(made.animator);
    OE::GameObject* go = animator->get_gameObject();
    go->SetActive(false);
    EXPECT_EQ(PelkActiveAnimation::Play(animator, Text("Open"), Direction::Forward, EnableCondition::DoNothing,
                                        DisableCondition::DoNotDisable),
              nullptr);
    PelkActiveAnimation* active = PelkActiveAnimation::Play(animator, Text("Open"), Direction::Forward,
                                                            EnableCondition::IgnoreDisabledState,
                                                            DisableCondition::DoNotDisable);
    ASSERT_NE(active, nullptr);
    // The play is accepted, but the object is not switched on for it; that is the difference from
    // EnableThenPlay.
    EXPECT_FALSE(go->get_activeSelf());
    OE::Object::DestroyImmediate(active);
    made.Destroy();
}

}  // namespace PelkActiveAnimationTests
