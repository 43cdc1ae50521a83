#include "Runtime/animation/legacy/AnimationState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LogRecorder.h"
#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "scripthost/ScriptComponentTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace animation_state_tests {

// The state the probe's handlers act on.
AnimationState*& ProbeState()
{
    static AnimationState* state = nullptr;
    return state;
}

}  // namespace animation_state_tests

namespace Racing {

// Event handlers: each logs what fired it; some turn the state they fire from.
struct LegacyStateProbe : OrvaneEngine::ScriptBehaviour {
    void Hit(float at) { ScriptLog().push_back("hit " + std::to_string(at).substr(0, 4)); }
    void Pause()
    {
        ScriptLog().push_back("pause");
        animation_state_tests::ProbeState()->SetSpeed(0.0f);
    }
    void Reverse()
    {
        ScriptLog().push_back("reverse");
        animation_state_tests::ProbeState()->SetSpeed(-1.0f);
    }
    void Jump()
    {
        ScriptLog().push_back("jump");
        animation_state_tests::ProbeState()->SetTime(0.5);
    }
};

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::LegacyStateProbe, OrvaneEngine::ScriptBehaviour, METHOD(Hit), METHOD(Pause), METHOD(Reverse),
                    METHOD(Jump));

namespace animation_state_tests {

using Log = std::vector<std::string>;

struct EventAt {
    float time;
    const char* function;
};

class AnimationStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        ScriptLog().clear();
        owner = MakeNode("flag");
        AddScript(owner, "LegacyStateProbe");
        ProbeState() = &state;
    }
    void TearDown() override
    {
        state.Release();
        ProbeState() = nullptr;
        for (AnimationClip* clip : clips)
            DestroyObjectAndFree(clip);
    }

    // A clip keyed from start to end (one key when they are equal) with the
    // events given, in ascending time.
    AnimationClip* MakeClip(float start, float end, std::vector<EventAt> events = {})
    {
        auto* clip = CreateSceneObject<AnimationClip>(ClassIDs::AnimationClip);
        clips.push_back(clip);
        FloatCurve curve;
        curve.attribute = "m_Value";
        curve.curve.AddKey(Keyframe(start, 0.0f));
        if (end != start)
            curve.curve.AddKey(Keyframe(end, 1.0f));
        clip->GetFloatCurves().push_back(curve);
        for (const EventAt& at : events) {
            ::AnimationEvent event;
            event.time = at.time;
            event.functionName = at.function;
            event.floatParameter = at.time;
            clip->GetEvents().push_back(event);
        }
        clip->OnAwake(0);
        return clip;
    }

    // The state over a fresh clip, enabled at global time 0.
    void Play(int32_t wrapMode, float start, float end, std::vector<EventAt> events = {})
    {
        state.Init(CoreString("run"), MakeClip(start, end, std::move(events)), wrapMode, false, 0.0);
        state.SetEnabled(true, 0.0);
        now = 0.0;
    }

    bool Advance(double seconds)
    {
        now += seconds;
        return state.UpdateAnimationState(now, Target());
    }

    Component& Target() { return *owner->GetComponentAtIndex(0); }

    AnimationState state;
    GameObject* owner = nullptr;
    std::vector<AnimationClip*> clips;
    double now = 0.0;
};

TEST_F(AnimationStateTest, TimesWrapByMode)
{
    struct Case {
        int32_t mode;
        float start, end;
        double time;
        float wrapped;
    };
    const Case cases[] = {
        {AnimationState::kPingPong, 0, 1, 1.25, 0.75f},
        {AnimationState::kPingPong, 0, 1, 2.25, 0.25f},
        {AnimationState::kPingPong, 0, 1, -0.25, 0.25f},
        {AnimationState::kRepeat, 0, 2, 2.5, 0.5f},
        {AnimationState::kRepeat, 0, 2, -0.5, 1.5f},
        {AnimationState::kPlayOnce, 0, 1, 1.5, 1.0f},
        {AnimationState::kPlayOnce, 0, 1, -1.0, 0.0f},
        {AnimationState::kHoldEnd, 0, 1, 3.0, 1.0f},
        {AnimationState::kDefault, 0, 1, 3.0, 3.0f},
        {3, 0, 1, 3.0, 3.0f},
        // A range of no length samples at its start, never NaN.
        {AnimationState::kRepeat, 0.5f, 0.5f, 2.0, 0.5f},
        {AnimationState::kPingPong, 0.5f, 0.5f, -2.0, 0.5f},
    };
    for (const Case& c : cases) {
        Play(c.mode, c.start, c.end);
        state.SetTime(c.time);
        EXPECT_FLOAT_EQ(state.GetWrappedTime(), c.wrapped) << c.mode << " at " << c.time;
        EXPECT_EQ(state.GetTime(), static_cast<float>(c.time));
    }
}

TEST_F(AnimationStateTest, ZeroLengthLoopsAdvanceWithoutNaN)
{
    for (int32_t mode : {AnimationState::kRepeat, AnimationState::kPingPong}) {
        Play(mode, 0.0f, 0.0f, {{0.0f, "Hit"}});
        ScriptLog().clear();
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_FALSE(Advance(0.1));
        EXPECT_EQ(state.GetWrappedTime(), 0.0f) << mode;
        EXPECT_FALSE(std::isnan(state.GetWrappedTime()));
        EXPECT_LE(ScriptLog().size(), 1u) << "an event on a range of no length fires at most once";
    }
}

TEST_F(AnimationStateTest, RepeatFiresTheEventsBeforeAndAfterTheLoopPoint)
{
    struct Case {
        double from;
        float speed;
        double step;
        double time;
        float wrapped;
        Log fired;
    };
    const Case cases[] = {
        {1.9, 1.0f, 0.3, 2.2, 0.2f, {"hit 1.95", "hit 0.10"}},
        {0.2, -1.0f, 0.3, -0.1, 1.9f, {"hit 0.10", "hit 1.95"}},
    };
    for (const Case& c : cases) {
        Play(AnimationState::kRepeat, 0.0f, 2.0f, {{0.1f, "Hit"}, {1.95f, "Hit"}});
        ScriptLog().clear();
        state.SetSpeed(c.speed);
        state.SetTime(c.from);
        ASSERT_FALSE(Advance(c.step));
        EXPECT_NEAR(state.GetTimeDouble(), c.time, 1e-6) << c.speed;
        EXPECT_NEAR(state.GetWrappedTime(), c.wrapped, 1e-6f) << c.speed;
        EXPECT_EQ(ScriptLog(), c.fired) << c.speed;
    }
}

TEST_F(AnimationStateTest, AHandlerReversingTheStateTurnsItOnItsEvent)
{
    Play(AnimationState::kRepeat, 0.0f, 2.0f, {{0.3f, "Reverse"}, {0.4f, "Hit"}});
    Advance(0.5);
    EXPECT_EQ(ScriptLog(), (Log{"reverse"}));
    EXPECT_FLOAT_EQ(state.GetTime(), 0.3f);
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.3f);
    Advance(0.1);
    EXPECT_FLOAT_EQ(state.GetTime(), 0.2f);
    EXPECT_EQ(ScriptLog(), (Log{"reverse"})) << "going back does not fire the turning event again";
}

TEST_F(AnimationStateTest, PlayOnceStopsOnlyOnceItsTimePassesTheEnd)
{
    struct Case {
        double step;
        bool stops;
    };
    for (const Case& c : {Case{1.0, false}, Case{1.2, true}}) {
        Play(AnimationState::kPlayOnce, 0.0f, 1.0f);
        state.SetWeightImmediate(1.0f, false);
        EXPECT_EQ(Advance(c.step), c.stops) << c.step;
        if (c.stops) {
            EXPECT_FALSE(state.IsEnabled());
            EXPECT_EQ(state.GetTime(), 0.0f);
            EXPECT_EQ(state.GetWrappedTime(), 0.0f);
            EXPECT_EQ(state.GetSavedStopTime(), 1.0f);
            EXPECT_EQ(state.GetWeight(), 0.0f);
        } else {
            EXPECT_TRUE(state.IsEnabled());
            EXPECT_EQ(state.GetWrappedTime(), 1.0f);
            EXPECT_EQ(state.GetWeight(), 1.0f);
        }
    }
}

TEST_F(AnimationStateTest, DefaultBackwardsStopsBelowTheStart)
{
    Play(AnimationState::kDefault, 0.0f, 1.0f);
    state.SetWeightImmediate(1.0f, false);
    state.SetTime(0.5);
    state.SetSpeed(-1.0f);
    EXPECT_EQ(state.GetStopTime(), 0.0f);
    EXPECT_FALSE(Advance(0.4));
    EXPECT_TRUE(Advance(0.2));
    EXPECT_FALSE(state.IsEnabled());
}

TEST_F(AnimationStateTest, HoldEndNeverStopsAndSamplesTheEnd)
{
    Play(AnimationState::kHoldEnd, 0.0f, 1.0f);
    state.SetWeightImmediate(1.0f, false);
    for (int frame = 0; frame < 4; ++frame)
        EXPECT_FALSE(Advance(0.5));
    EXPECT_TRUE(state.IsEnabled());
    EXPECT_EQ(state.GetWrappedTime(), 1.0f);
    EXPECT_EQ(state.GetTime(), 2.0f);
}

TEST_F(AnimationStateTest, FadesKeepTheirSpeedTowardsTheSameTarget)
{
    Play(AnimationState::kRepeat, 0.0f, 1.0f);
    state.StartFade(1.0f, 0.5f, false);
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 2.0f);
    state.StartFade(1.0f, 2.0f, false);
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 2.0f) << "a repeated fade never slows down";
    state.StartFade(0.0f, 2.0f, false);
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 100000.0f) << "a fade that changes nothing completes at the next step";

    state.SetWeightImmediate(0.25f, false);
    state.StartFade(0.75f, 0.0005f, false);
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 50000.0f);
    Advance(1.0 / 60.0);
    EXPECT_FALSE(state.IsFading());
    EXPECT_EQ(state.GetWeight(), 0.75f);
}

TEST_F(AnimationStateTest, APausedStateStillCompletesItsFade)
{
    Play(AnimationState::kRepeat, 0.0f, 1.0f);
    state.SetSpeed(0.0f);
    state.StartFade(1.0f, 0.5f, true);
    EXPECT_FALSE(Advance(0.3));
    EXPECT_FLOAT_EQ(state.GetWeight(), 0.6f);
    EXPECT_TRUE(Advance(0.3)) << "the fade asked to stop the state when done";
    EXPECT_EQ(state.GetWeight(), 1.0f);
    EXPECT_FALSE(state.IsEnabled());
}

TEST_F(AnimationStateTest, AHandlerStoppingTheStatePausesItOnItsEvent)
{
    Play(AnimationState::kRepeat, 0.0f, 2.0f, {{0.2f, "Pause"}, {0.3f, "Hit"}});
    Advance(0.25);
    EXPECT_EQ(ScriptLog(), (Log{"pause"}));
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.2f);
    EXPECT_FLOAT_EQ(state.GetTime(), 0.2f);
    EXPECT_EQ(state.GetEventCursor(), AnimationState::kCursorPausedOnEvent);
    Advance(0.5);
    EXPECT_FLOAT_EQ(state.GetTime(), 0.2f) << "speed 0 holds it";
    state.SetSpeed(1.0f);
    Advance(0.15);
    EXPECT_EQ(ScriptLog(), (Log{"pause", "hit 0.30"})) << "resuming does not fire the paused event again";
}

TEST_F(AnimationStateTest, AHandlerSettingTheTimeEndsTheWalk)
{
    Play(AnimationState::kRepeat, 0.0f, 2.0f, {{0.1f, "Jump"}, {0.2f, "Hit"}, {0.6f, "Hit"}});
    Advance(0.3);
    EXPECT_EQ(ScriptLog(), (Log{"jump"}));
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.5f) << "the handler's time stands";
    Advance(0.2);
    EXPECT_EQ(ScriptLog(), (Log{"jump", "hit 0.60"})) << "the next update re-seeks from the new time";
}

TEST_F(AnimationStateTest, AnUnknownWrapModeIsReportedOnEveryAdvancingUpdate)
{
    Play(3, 0.0f, 1.0f, {{0.1f, "Hit"}});
    LogRecorder log;
    Advance(0.5);
    Advance(0.0);
    Advance(0.5);
    ASSERT_EQ(LogRecorder::Entries().size(), 2u);
    EXPECT_EQ(LogRecorder::Entries()[0].message, "Unknown wrapMode");
    EXPECT_EQ(LogRecorder::Entries()[0].context, 0);
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 1.0f);
    EXPECT_TRUE(ScriptLog().empty());
}

TEST_F(AnimationStateTest, EnablingRestartsTheGlobalTimeReference)
{
    Play(AnimationState::kRepeat, 0.0f, 4.0f);
    Advance(1.0);
    state.Stop();
    now = 10.0;
    state.SetEnabled(true, now);
    state.SetEnabled(true, now + 5.0);
    EXPECT_EQ(state.GetLastGlobalTime(), 10.0) << "only a disabled state restarts its reference";
    Advance(0.5);
    EXPECT_FLOAT_EQ(state.GetTime(), 0.5f);
}

TEST_F(AnimationStateTest, TheFinalSampleShowsThePoseAtTheStop)
{
    Play(AnimationState::kPlayOnce, 0.0f, 1.0f);
    state.SetWeightImmediate(1.0f, false);
    ASSERT_TRUE(Advance(1.5));
    state.BeginFinalSample();
    EXPECT_TRUE(state.IsEnabled());
    EXPECT_EQ(state.GetWrappedTime(), 1.0f);
    EXPECT_EQ(state.GetWeight(), 1.00100005e-4f);
    state.EndFinalSample();
    EXPECT_FALSE(state.IsEnabled());
    EXPECT_EQ(state.GetWrappedTime(), 0.0f);
    EXPECT_EQ(state.GetWeight(), 0.0f);
}

TEST_F(AnimationStateTest, ClipChangesReachTheStatesOfTheClip)
{
    Play(AnimationState::kRepeat, 0.0f, 1.0f);
    AnimationClip* clip = state.GetClip();
    state.ClearDirty(AnimationState::kDirtyRebind | AnimationState::kDirtySort);
    clip->GetFloatCurves()[0].curve.AddKey(Keyframe(3.0f, 2.0f));
    AnimationClip::SetClipChangedCallback(&AnimationState::OnClipChangedForStates);
    clip->OnAwake(0);
    EXPECT_EQ(state.GetRange(), std::make_pair(0.0f, 3.0f));
    EXPECT_EQ(state.GetDirty(), AnimationState::kDirtyRebind);

    clips.clear();
    DestroyObjectAndFree(clip);
    AnimationClip::SetClipChangedCallback(nullptr);
    EXPECT_EQ(state.GetClip(), nullptr);
    EXPECT_FALSE(state.HasFlag(AnimationState::kClipHasEvents));
    Advance(0.5);
    EXPECT_FLOAT_EQ(state.GetTime(), 0.5f) << "a state without clip keeps playing";
}

TEST_F(AnimationStateTest, QueuedClonesShareTheCurvesOfTheirSource)
{
    Play(AnimationState::kRepeat, 0.0f, 1.0f);
    state.AllocateCurves(3);
    ASSERT_NE(state.GetCurves(), nullptr);
    EXPECT_EQ(state.GetCurves()[2], nullptr);
    AnimationState clone;
    clone.Init(CoreString("run - Queued Clone"), state.GetClip(), AnimationState::kRepeat, true, 0.0);
    clone.ShareCurves(state);
    EXPECT_EQ(clone.GetCurves(), state.GetCurves());
    EXPECT_FALSE(clone.HasFlag(AnimationState::kOwnsCurves));
    clone.Release();
    EXPECT_NE(state.GetCurves(), nullptr) << "the clone does not free what it shares";
}

TEST_F(AnimationStateTest, StoppingAnEnabledQueuedCloneMarksItForRemoval)
{
    Play(AnimationState::kRepeat, 0.0f, 1.0f);
    state.SetFlag(AnimationState::kAutoDestroy, true);
    state.Stop();
    EXPECT_TRUE(state.IsPendingDestroy());
}

TEST_F(AnimationStateTest, MixingTransformsLimitWhatTheStateAnimates)
{
    GameObject* a = MakeNode("A", owner);
    GameObject* b = MakeNode("B", a);
    Transform& ta = *a->GetTransform();
    Transform& tb = *b->GetTransform();
    Play(AnimationState::kRepeat, 0.0f, 1.0f);
    EXPECT_TRUE(state.ShouldMixTransform(tb)) << "no mixing transforms: everything";
    state.AddMixingTransform(ta, false);
    EXPECT_TRUE(state.ShouldMixTransform(ta));
    EXPECT_FALSE(state.ShouldMixTransform(tb));
    state.AddMixingTransform(ta, true);
    EXPECT_TRUE(state.ShouldMixTransform(tb));
    EXPECT_FALSE(state.ShouldMixTransform(*owner->GetTransform()));
}

}  // namespace animation_state_tests

namespace animation_state_tests {

TEST_F(AnimationStateTest, PingPongFiresAnEventOnTheTurningPointOnce)
{
    Play(AnimationState::kPingPong, 0.0f, 1.0f, {{0.5f, "Hit"}, {1.0f, "Hit"}});
    struct Step {
        double seconds;
        float wrapped;
    };
    for (const Step& step : {Step{0.75, 0.75f}, Step{0.5, 0.75f}, Step{0.5, 0.25f}, Step{0.5, 0.25f},
                             Step{0.5, 0.75f}}) {
        Advance(step.seconds);
        EXPECT_FLOAT_EQ(state.GetWrappedTime(), step.wrapped) << state.GetTime();
    }
    EXPECT_EQ(ScriptLog(), (Log{"hit 0.50", "hit 1.00", "hit 0.50", "hit 0.50"}));
}

}  // namespace animation_state_tests
