// orvane-test: game-scripts
// The active animation over the engine's legacy animation and animator:
// toggled directions, restarts from the ends, the finish (callbacks once,
// never nested, deactivation after the chosen direction), playing on the
// real-time clock while the game is paused, and the static play on inactive
// objects.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Racing/RaceTestSupport.h"
#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/legacy/Animation.h"
#include "Runtime/scene/GameObject.h"
#include "Scripts/EngineApi/AnimationState.h"
#include "Scripts/UIToolkit/UI/PelkActiveAnimation.h"
#include "UIToolkit/PelkTestScene.h"
#include "tests/animation/animator/BoundAnimatorSupport.h"

namespace PelkActiveAnimationTests {

using namespace RaceTests;
namespace OE = OrvaneEngine;
using Pelk::DisableCondition;
using Pelk::EnableCondition;
using Pelk::PelkActiveAnimation;
using Direction = PelkActiveAnimation::Direction;

// Seconds of the test clip: short, since the active animation runs on the
// real clock.
constexpr float kClipLength = 0.05f;

int s_Done = 0;
void CountDone() { ++s_Done; }

class ActiveAnimationScene : public PelkTestScene::Scene {
protected:
    void SetUp() override
    {
        Scene::SetUp();
        s_Done = 0;
    }
    void TearDown() override
    {
        PelkActiveAnimation::finishing = nullptr;
        Scene::TearDown();
    }
    // A legacy animation with one clip "open" of kClipLength seconds on a new object.
    OE::Animation* NewAnimation()
    {
        OE::GameObject* go = Root("Menu");
        auto* clip = CreateSceneObject<AnimationClip>(ClassIDs::AnimationClip);
        FloatCurve curve;
        curve.curve.AddKey(::Keyframe(0.0f, 0.0f));
        curve.curve.AddKey(::Keyframe(kClipLength, 1.0f));
        clip->GetFloatCurves().push_back(curve);
        clip->SetName("open");
        clip->OnAwake(0);
        auto* animation = CreateSceneObject<::Animation>(ClassIDs::Animation);
        animation->GetClips().emplace_back(clip);
        animation->SetClip(clip);
        static_cast<::GameObject*>(go->nativeObject)->AddComponentInternal(animation);
        animation->OnAwake(0);
        return Script<OE::Animation>(animation);
    }
    static OE::AnimationState* State(OE::Animation* animation) { return animation->GetStateAtIndex(0); }
    // Frames until the component switches itself off (at most two seconds).
    void RunToTheEnd(PelkActiveAnimation* active)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (active->get_enabled() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Frame();
        }
        ASSERT_FALSE(active->get_enabled()) << "still playing after two seconds";
    }
    static void OnDone(PelkActiveAnimation* active)
    {
        Pelk::EventDelegate::Add(active->onDone, Pelk::EventDelegate::Handler::New(&CountDone));
    }
};

TEST_F(ActiveAnimationScene, ToggleAlternatesTheDirectionOfSuccessivePlays)
{
    OE::Animation* animation = NewAnimation();
    const Direction expected[] = {Direction::Forward, Direction::Reverse, Direction::Forward, Direction::Reverse};
    for (Direction direction : expected) {
        PelkActiveAnimation* active = PelkActiveAnimation::Play(animation, Direction::Toggle);
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(active->playDirection, direction);
        EXPECT_EQ(State(animation)->get_speed(), static_cast<float>(static_cast<int>(direction)));
    }
    EXPECT_EQ(animation->get_gameObject()->GetComponents<PelkActiveAnimation>()->Count(), 1);
}

TEST_F(ActiveAnimationScene, PlaysStartFromTheOtherEndWhenStandingAtTheirEnd)
{
    OE::Animation* animation = NewAnimation();
    PelkActiveAnimation* active = PelkActiveAnimation::Play(animation, Text("open"), Direction::Forward);
    EXPECT_TRUE(active->get_enabled());
    EXPECT_FALSE(animation->get_enabled()) << "the active animation drives it";
    EXPECT_TRUE(active->finishPending);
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
    PelkActiveAnimation* active = PelkActiveAnimation::Play(animation, nullptr, Direction::Forward,
                                                            EnableCondition::DoNothing,
                                                            DisableCondition::DisableAfterReverse);
    OnDone(active);
    RunToTheEnd(active);
    EXPECT_EQ(s_Done, 1);
    EXPECT_FALSE(active->finishPending);
    EXPECT_FLOAT_EQ(State(animation)->get_time(), kClipLength);
    EXPECT_TRUE(go->get_activeSelf()) << "a forward play leaves the object on";
    Frame();
    EXPECT_EQ(s_Done, 1) << "a finish fires once per play";

    active = PelkActiveAnimation::Play(animation, nullptr, Direction::Reverse, EnableCondition::DoNothing,
                                       DisableCondition::DisableAfterReverse);
    OnDone(active);
    RunToTheEnd(active);
    EXPECT_EQ(s_Done, 2);
    EXPECT_EQ(State(animation)->get_time(), 0.0f);
    EXPECT_FALSE(go->get_activeSelf());
}

TEST_F(ActiveAnimationScene, APausedGameStillAnimates)
{
    OE::Animation* animation = NewAnimation();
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
    PelkActiveAnimation::finishing = other;
    RunToTheEnd(active);
    EXPECT_EQ(s_Done, 0);
    EXPECT_FALSE(active->finishPending);
    EXPECT_EQ(PelkActiveAnimation::finishing, other);
}

TEST_F(ActiveAnimationScene, AnInactiveObjectPlaysOnlyWhenEnabledFirst)
{
    OE::Animation* animation = NewAnimation();
    OE::GameObject* go = animation->get_gameObject();
    go->SetActive(false);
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
    EXPECT_EQ(active->deactivateOn, Direction::Forward);
    RunToTheEnd(active);
    EXPECT_FALSE(go->get_activeSelf());
}

TEST_F(ActiveAnimationScene, WithNothingToPlayItSwitchesItselfOff)
{
    auto* active = Add<PelkActiveAnimation>(Root("Empty"));
    active->Play(Text("open"), Direction::Forward);
    RunToTheEnd(active);
    EXPECT_EQ(PelkActiveAnimation::Play(static_cast<OE::Animation*>(nullptr), Direction::Forward), nullptr);
}

TEST_F(ActiveAnimationScene, TheDoneListWinsOverALegacyReceiver)
{
    auto* active = Add<PelkActiveAnimation>(Root("Legacy"));
    active->legacyReceiver = Root("Receiver");
    active->legacyMessage = Text("OnOpened");
    active->Awake();
    EXPECT_NE(active->legacyReceiver, nullptr) << "no valid callback yet";
    OnDone(active);
    active->Awake();
    EXPECT_EQ(active->legacyReceiver, nullptr);
    EXPECT_EQ(active->legacyMessage, nullptr);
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
    ASSERT_TRUE(active->get_isPlaying()) << "normalised time " << active->get_normalizedTime();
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
    OE::Object::DestroyImmediate(active);
    made.Destroy();
}

}  // namespace PelkActiveAnimationTests
