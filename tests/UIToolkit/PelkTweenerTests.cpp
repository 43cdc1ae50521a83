// orvane-test: game-scripts
// The tweener base: the factor's step on scaled or unscaled frame time
// after a start delay, the three play styles, the easing methods, play,
// rewind and toggle, and the finish notifications (one-shot and kept
// callbacks, removal during a run, no notifications while another tween's
// run). Frames are stepped by hand with exact frame times.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Scripts/EngineApi/AnimationCurve.h"
#include "Scripts/EngineApi/Keyframe.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "UIToolkit/PelkTweenScene.h"
#include "tests/LogRecorder.h"

namespace PelkTweenerTests {

namespace OE = OrvaneEngine;
using Pelk::EventDelegate;
using Pelk::PelkTweener;

// One applied value of one tween. The tween pointer serves as an identity to compare, so samples
// of several tweens can share one list.
struct Sampled {
    const void* tween;
    float value;
    bool finished;
};

// A function-local static, so the list outlives a single test; SetUp has to empty it or counts
// from an earlier test would carry over.
std::vector<Sampled>& Samples()
{
    static std::vector<Sampled> samples;
    return samples;
}

// The order of entries matters: tests compare the whole list to check which call came first.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Records what it is told to apply, and the capture calls.
class RecordingTween : public PelkTweener {
public:
    // A step appends its value here, so the number of samples is also the number of steps that got
    // as far as applying a value. A step spent waiting for the delay leaves no entry.
    void OnUpdate(float value, bool isFinished) { Samples().push_back({this, value, isFinished}); }
    void SetStartToCurrentValue() { Calls().push_back("start"); }
    void SetEndToCurrentValue() { Calls().push_back("end"); }
};

// Receives the finish message.
class FinishReceiver : public OE::ScriptBehaviour {
public:
    // Records "message" when the tween passed in is also the current one, which shows that current
    // is still set while the message is delivered. Otherwise the entry is "?" and the comparison
    // in the test fails.
    void TweenDone(PelkTweener* tween) { Calls().push_back(tween == PelkTweener::current ? "message" : "?"); }
};

class Tweener : public PelkTweenScene::TweenScene {
protected:
    // Empties the two shared lists. The s_ counters and pointers are not reset here, so a test
    // that uses one sets it first.
    void SetUp() override
    {
        TweenScene::SetUp();
        Samples().clear();
        Calls().clear();
    }
    // The tween comes back disabled, so ticks pass it by until the test plays or enables it.
    RecordingTween* NewTween(float duration) { return AddTween<RecordingTween>(Root("Tween"), duration); }
    // Counts by tween because Tick steps each enabled tween of the active roots, including one
    // left running by an earlier case of the same test.
    static int SamplesOf(const void* tween)
    {
        int count = 0;
        for (const Sampled& s : Samples())
            count += s.tween == tween ? 1 : 0;
        return count;
    }
    // Searches from the newest sample back. A tween without samples gives -1, a value no test here
    // expects.
    static Sampled LastOf(const void* tween)
    {
        for (auto it = Samples().rbegin(); it != Samples().rend(); ++it)
            if (it->tween == tween)
                return *it;
        return {nullptr, -1.0f, false};
    }
};

int s_Finished = 0;
// A plain function has no captured state, so the count lives in a static that each user sets to 0
// before playing.
void CountFinish() { ++s_Finished; }

TEST_F(Tweener, WithoutDurationTheFirstStepEndsAtTheEndOfItsDirectionAndNotifiesOnce)
{
    struct Case {
        bool forward;
        float rate, sampled;
    };
    // The rate is 1000 per second for a zero duration. Play steps at once with the 0.25 s frame
    // left by SetUp, so the factor moves by 250 and passes either end: forward is clamped to 1,
    // reverse to 0.
    for (const Case c : {Case{true, 1000.0f, 1.0f}, Case{false, -1000.0f, 0.0f}}) {
        SCOPED_TRACE(c.forward ? "forward" : "reverse");
        RecordingTween* tween = NewTween(0.0f);
        s_Finished = 0;
        // Added before Play, since with no duration the tween ends inside that call.
        tween->AddOnFinished(EventDelegate::Handler::New(&CountFinish));
        tween->Play(c.forward);
        EXPECT_FLOAT_EQ(tween->get_amountPerDelta(), c.rate);
        ASSERT_EQ(SamplesOf(tween), 1);
        EXPECT_FLOAT_EQ(LastOf(tween).value, c.sampled);
        EXPECT_TRUE(LastOf(tween).finished);
        EXPECT_FALSE(tween->get_enabled());
        EXPECT_EQ(s_Finished, 1);
        Tick(0.25);
        EXPECT_EQ(s_Finished, 1) << "a disabled tween does not step";
    }
}

// The end is reached by passing 1, not by touching it. Playing gives 0.25 and three ticks bring
// exactly 1.0, still running; the fourth tick goes to 1.25, which is clamped to 1 and finishes.
TEST_F(Tweener, AFactorLandingOnOneSamplesUnfinishedAndEndsOnTheNextStep)
{
    RecordingTween* tween = NewTween(1.0f);
    tween->PlayForward();  // the last frame's 0.25 s
    Tick(0.25);
    Tick(0.25);
    Tick(0.25);
    EXPECT_FLOAT_EQ(tween->get_tweenFactor(), 1.0f);
    EXPECT_FLOAT_EQ(LastOf(tween).value, 1.0f);
    EXPECT_FALSE(LastOf(tween).finished);
    EXPECT_TRUE(tween->get_enabled());
    Tick(0.25);
    EXPECT_TRUE(LastOf(tween).finished);
    EXPECT_FLOAT_EQ(LastOf(tween).value, 1.0f);
    EXPECT_FALSE(tween->get_enabled());
}

TEST_F(Tweener, PingPongReflectsAtBothEndsAndFlipsTheDirection)
{
    struct Case {
        float start;
        bool forward;
        double frame;
        float reflected;
        int direction;
    };
    // Forward from 0 by 1.3 overshoots 1 by 0.3 and comes back to 0.7, now running in reverse.
    // Reverse from 0.25 by 0.5 gives -0.25, which is mirrored to 0.25, now running forward.
    for (const Case c : {Case{0.0f, true, 1.3, 0.7f, -1}, Case{0.25f, false, 0.5, 0.25f, 1}}) {
        SCOPED_TRACE(c.start);
        RecordingTween* tween = NewTween(1.0f);
        tween->style = PelkTweener::Style::PingPong;
        // The frame has to be ticked before Play, which takes its first step from the latest
        // frame's time. The tween is still disabled here, so this tick does not move it.
        Tick(c.frame);
        tween->set_tweenFactor(c.start);
        tween->Play(c.forward);
        EXPECT_NEAR(tween->get_tweenFactor(), c.reflected, 1e-6f);
        EXPECT_EQ(tween->get_direction(), c.direction);
        EXPECT_NEAR(LastOf(tween).value, c.reflected, 1e-6f);
        EXPECT_TRUE(tween->get_enabled());
    }
}

TEST_F(Tweener, LoopWrapsAboveOneButInReverseStaysBelowZeroSamplingZero)
{
    RecordingTween* tween = NewTween(1.0f);
    tween->style = PelkTweener::Style::Loop;
    Tick(0.75);
    tween->set_tweenFactor(0.5f);
    // 0.5 + 0.75 = 1.25, and the wrap keeps the fraction 0.25.
    tween->PlayForward();
    EXPECT_FLOAT_EQ(tween->get_tweenFactor(), 0.25f);
    tween->PlayReverse();  // 0.25 - 0.75
    EXPECT_FLOAT_EQ(tween->get_tweenFactor(), -0.5f);
    EXPECT_FLOAT_EQ(LastOf(tween).value, 0.0f);
    // The factor falls further, to -1.25, while the sampled value stays clamped at 0; a loop does
    // not finish on its own.
    Tick(0.75);
    EXPECT_FLOAT_EQ(LastOf(tween).value, 0.0f);
    EXPECT_FALSE(LastOf(tween).finished);
    EXPECT_TRUE(tween->get_enabled());
}

TEST_F(Tweener, EasingMethodsAtOneHalf)
{
    using M = PelkTweener::Method;
    struct Case {
        M method;
        bool steep;
        float expected;
    };
    const float r = 1.0f - std::sin(0.7853982f);  // 1 - sin(pi/4)
    // At one half, r is about 0.2929 and r * r about 0.0858. Steep easing squares the eased-in
    // part, so EaseOut becomes 1 - r * r, about 0.9142. BounceOut mirrors BounceIn: 1 - 0.765625 =
    // 0.234375. A method value outside the known ones leaves the factor linear.
    const Case cases[] = {
        {M::Linear, false, 0.5f},           {M::Linear, true, 0.5f},
        {M::EaseIn, false, r},              {M::EaseIn, true, r * r},
        {M::EaseOut, false, 1.0f - r},      {M::EaseOut, true, 1.0f - r * r},
        {M::EaseInOut, false, 0.5f},        {M::EaseInOut, true, 0.5f},
        {M::BounceIn, false, 0.765625f},    {M::BounceOut, true, 0.234375f},
        {static_cast<M>(9), false, 0.5f},
    };
    EXPECT_NEAR(r * r, 0.0858f, 1e-4f);
    RecordingTween* tween = NewTween(1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.method));
        tween->method = c.method;
        tween->steepEasing = c.steep;
        // Sample applies a value directly, without a clock step, and works on a disabled tween.
        tween->Sample(0.5f, false);
        EXPECT_NEAR(LastOf(tween).value, c.expected, 2e-4f);
    }
    // The curve comes after the method: an assigned one is evaluated, the
    // straight one that BeginOn gives keeps value = time.
    Array<OE::Keyframe>* keys = Array<OE::Keyframe>::New(2);
    (*keys)[0] = OE::Keyframe(0.0f, 0.0f, 0.0f, 0.0f);
    (*keys)[1] = OE::Keyframe(1.0f, 2.0f, 0.0f, 0.0f);
    tween->method = M::Linear;
    tween->animationCurve = OE::AnimationCurve::New(keys);
    tween->Sample(0.5f, false);
    EXPECT_NEAR(LastOf(tween).value, 1.0f, 1e-5f) << "flat ends: halfway between 0 and 2";
    tween->animationCurve = PelkTweener::NewStraightCurve();
    tween->Sample(0.25f, false);
    EXPECT_NEAR(LastOf(tween).value, 0.25f, 1e-6f);
    PelkTweener::BeginOn<RecordingTween>(tween->get_gameObject(), 1.0f);
    tween->set_enabled(false);
    tween->Sample(0.25f, false);
    EXPECT_NEAR(LastOf(tween).value, 0.25f, 1e-6f);
    // Without a curve the eased value stays.
    tween->method = M::EaseIn;
    tween->steepEasing = true;
    tween->animationCurve = nullptr;
    tween->Sample(0.5f, false);
    // The method set above is steep EaseIn, so with the curve gone the result is r * r again, not
    // 0.5.
    EXPECT_NEAR(LastOf(tween).value, r * r, 1e-6f);
    tween->Sample(7.0f, false);
    EXPECT_FLOAT_EQ(LastOf(tween).value, 1.0f) << "clamped first";
}

TEST_F(Tweener, ADelayOnTheRealClockRunsWhileTheGameIsPaused)
{
    time->SetTimeScale(0.0f);
    // Play steps on the latest frame, so one frame is ticked under the new time scale before the
    // tween starts.
    Tick(0.25);
    RecordingTween* tween = NewTween(1.0f);
    tween->delay = 0.5f;
    // The first step fixes the start time at now plus 0.5 s and applies nothing. The wait is over
    // when that time is reached, not passed: the second 0.25 s tick already steps, by its own 0.25
    // s.
    tween->PlayForward();
    EXPECT_EQ(SamplesOf(tween), 0);
    Tick(0.25);
    EXPECT_EQ(SamplesOf(tween), 0) << "0.25 s of real time";
    Tick(0.25);
    ASSERT_EQ(SamplesOf(tween), 1) << "0.5 s of real time";
    EXPECT_FLOAT_EQ(tween->get_tweenFactor(), 0.25f);

    // On scaled time it stays put.
    RecordingTween* scaled = NewTween(1.0f);
    scaled->ignoreTimeScale = false;
    scaled->delay = 0.5f;
    scaled->PlayForward();
    // One second of real time passes, but at time scale 0 the scaled clock stands still and the
    // start time is never reached.
    for (int i = 0; i < 4; ++i)
        Tick(0.25);
    EXPECT_EQ(SamplesOf(scaled), 0);
}

TEST_F(Tweener, ScaledAndUnscaledTweensTakeTheirOwnFrameTimes)
{
    time->SetTimeScale(0.5f);
    // Without this tick the first step would use SetUp's frame, taken at full speed. With it,
    // scaled steps are 0.125 each and two of them make 0.25, against 0.5 unscaled.
    Tick(0.25);
    RecordingTween* scaled = NewTween(1.0f);
    scaled->ignoreTimeScale = false;
    RecordingTween* unscaled = NewTween(1.0f);
    scaled->PlayForward();
    unscaled->PlayForward();
    Tick(0.25);
    EXPECT_FLOAT_EQ(scaled->get_tweenFactor(), 0.25f);
    EXPECT_FLOAT_EQ(unscaled->get_tweenFactor(), 0.5f);
}

// Disabling clears the started state but keeps the factor. At a duration of 4 s a step adds
// 0.0625: one before the pause and one after the second delay give 0.125.
TEST_F(Tweener, DisablingMakesTheNextEnableWaitTheDelayAgain)
{
    RecordingTween* tween = NewTween(4.0f);
    tween->delay = 0.5f;
    tween->PlayForward();
    Tick(0.25);
    Tick(0.25);
    ASSERT_EQ(SamplesOf(tween), 1);
    tween->set_enabled(false);
    EXPECT_FALSE(tween->get_started());
    // Enabling takes no step, unlike Play, so the delay is counted from the next tick and it takes
    // three ticks to get a sample.
    tween->set_enabled(true);
    Tick(0.25);  // fixes the start time
    Tick(0.25);
    EXPECT_EQ(SamplesOf(tween), 1);
    Tick(0.25);
    EXPECT_EQ(SamplesOf(tween), 2);
    EXPECT_FLOAT_EQ(tween->get_tweenFactor(), 0.125f);
}

TEST_F(Tweener, RewindTogglePlayAndTheRateKeepItsDirection)
{
    RecordingTween* tween = NewTween(2.0f);
    tween->PlayReverse();
    EXPECT_FLOAT_EQ(tween->get_amountPerDelta(), -0.5f);
    tween->duration = 4.0f;
    EXPECT_FLOAT_EQ(tween->get_amountPerDelta(), -0.25f) << "a new duration keeps the direction";
    // Rewind goes to the start of the current direction, which is 1 in reverse. It also samples
    // there, unfinished, and clears the started state so a delay would run again.
    tween->Rewind();
    EXPECT_FLOAT_EQ(tween->get_tweenFactor(), 1.0f);
    EXPECT_FALSE(tween->get_started());
    EXPECT_FALSE(LastOf(tween).finished);
    tween->set_tweenFactor(0.0f);
    tween->set_enabled(false);
    const int before = SamplesOf(tween);
    tween->Toggle();
    EXPECT_EQ(tween->get_direction(), 1) << "from 0 always forward";
    EXPECT_TRUE(tween->get_enabled());
    EXPECT_EQ(SamplesOf(tween), before) << "no step";
    // Above 0, Toggle flips the direction, here from forward to reverse.
    tween->set_tweenFactor(0.5f);
    tween->Toggle();
    EXPECT_EQ(tween->get_direction(), -1);
    // The setter clamps to 0..1, whereas stepping a reversed loop can take the factor below 0.
    tween->set_tweenFactor(-3.0f);
    EXPECT_FLOAT_EQ(tween->get_tweenFactor(), 0.0f);
}

TEST_F(Tweener, PlayingAnEndedOnceTweenAgainEndsAndNotifiesAgain)
{
    RecordingTween* tween = NewTween(0.5f);
    s_Finished = 0;
    tween->AddOnFinished(EventDelegate::Handler::New(&CountFinish));
    // The rate is 2 per second, so a step adds 0.5: playing gives 0.5, the first tick lands on 1.0
    // unfinished, and the second passes it and ends.
    tween->PlayForward();
    Tick(0.25);
    Tick(0.25);
    ASSERT_EQ(s_Finished, 1);
    // The factor still stands at the end, so the immediate step passes 1 again and finishes within
    // this call.
    tween->PlayForward();
    EXPECT_EQ(s_Finished, 2) << "the kept callback runs on every end";
    EXPECT_FALSE(tween->get_enabled());
}

int s_OneShot = 0;
int s_Kept = 0;
int s_Removed = 0;
RecordingTween* s_Tween = nullptr;
EventDelegate* s_Victim = nullptr;

// Named callbacks (raw ones without a target all compare equal).
class FinishCallbacks : public OE::ScriptBehaviour {
public:
    // Runs first in the list and removes the victim while the notifications are still going
    // through it. This is the case where a later callback must be skipped although the run has
    // already begun.
    void Kept()
    {
        ++s_Kept;
        if (s_Victim != nullptr)
            s_Tween->RemoveOnFinished(s_Victim);
    }
    void OneShot() { ++s_OneShot; }
    void Removed() { ++s_Removed; }
};

TEST_F(Tweener, OneShotCallbacksRunOnceKeptOnesStayAndARemovedOneIsGone)
{
    RecordingTween* tween = NewTween(0.0f);
    auto* callbacks = Root("Callbacks")->AddComponent<FinishCallbacks>();
    // Each call builds a new delegate, so removing "Removed" through s_Victim works by equal
    // target and method name, not by the same object.
    auto named = [&](const char* method) { return EventDelegate::New(callbacks, ScriptString::NewUtf8(method)); };
    s_Tween = tween;
    s_OneShot = s_Kept = s_Removed = 0;
    tween->AddOnFinished(named("Kept"));
    EventDelegate* once = named("OneShot");
    once->oneShot = true;
    tween->AddOnFinished(once);
    tween->AddOnFinished(named("Removed"));
    s_Victim = named("Removed");
    tween->PlayForward();
    EXPECT_EQ(s_Kept, 1);
    EXPECT_EQ(s_OneShot, 1);
    EXPECT_EQ(s_Removed, 0) << "removed by an earlier callback of the same run";
    // Of the three added, the one-shot is dropped after its run and the victim was removed, which
    // leaves Kept.
    EXPECT_EQ(tween->onFinished->get_Count(), 1);
    // s_Victim is still set, so Kept asks again to remove a delegate that is no longer in the
    // list, which changes nothing.
    tween->PlayForward();
    EXPECT_EQ(s_Kept, 2);
    EXPECT_EQ(s_OneShot, 1);
    EXPECT_EQ(s_Removed, 0);
    EXPECT_EQ(PelkTweener::current, nullptr);
    s_Victim = nullptr;
}

RecordingTween* s_Second = nullptr;
int s_SecondFinished = 0;

// While the first tween's callbacks run, current is set, and a tween that ends then still applies
// its last value and disables itself but skips its own callbacks.
TEST_F(Tweener, ATweenEndingInAnothersCallbacksEndsSilently)
{
    RecordingTween* first = NewTween(0.0f);
    s_Second = NewTween(0.0f);
    s_SecondFinished = 0;
    // The lambdas capture nothing and reach the second tween and its count through statics.
    s_Second->AddOnFinished(EventDelegate::Handler::New([] { ++s_SecondFinished; }));
    first->AddOnFinished(EventDelegate::Handler::New([] {
        Calls().push_back(PelkTweener::current == nullptr ? "none" : "current");
        s_Second->PlayForward();
    }));
    first->PlayForward();
    ASSERT_EQ(Calls(), std::vector<std::string>{"current"});
    EXPECT_TRUE(LastOf(s_Second).finished);
    EXPECT_FLOAT_EQ(LastOf(s_Second).value, 1.0f);
    EXPECT_FALSE(s_Second->get_enabled());
    EXPECT_EQ(s_SecondFinished, 0);
    EXPECT_EQ(PelkTweener::current, nullptr);
    s_Second->PlayForward();
    EXPECT_EQ(s_SecondFinished, 1) << "its callbacks were kept for its next end";
}

// The raised exception costs one log entry and stops neither the next callback nor the clearing of
// current. If current stayed set, later tweens would end silently.
TEST_F(Tweener, AThrowingCallbackIsLoggedAndTheOthersStillRun)
{
    RecordingTween* tween = NewTween(0.0f);
    s_Kept = 0;
    tween->AddOnFinished(EventDelegate::Handler::New([] { RaiseScriptException(nullptr); }));
    tween->AddOnFinished(EventDelegate::Handler::New([] { ++s_Kept; }));
    LogRecorder log;
    tween->PlayForward();
    EXPECT_EQ(s_Kept, 1);
    EXPECT_EQ(LogRecorder::Entries().size(), 1u);
    EXPECT_EQ(PelkTweener::current, nullptr);
}

TEST_F(Tweener, TheFinishMessageGoesToItsTargetWithTheTween)
{
    RecordingTween* tween = NewTween(0.0f);
    OE::GameObject* target = Root("Target");
    target->AddComponent<FinishReceiver>();
    tween->finishMessageTarget = target;
    tween->finishMessageName = ScriptString::NewUtf8("TweenDone");
    tween->PlayForward();
    EXPECT_EQ(Calls(), std::vector<std::string>{"message"});
    // A name that nothing receives is no error; an empty one sends nothing.
    LogRecorder log;
    tween->finishMessageName = ScriptString::NewUtf8("Nobody");
    tween->PlayForward();
    tween->finishMessageName = ScriptString::NewUtf8("");
    tween->PlayForward();
    EXPECT_EQ(LogRecorder::Entries().size(), 0u);
    EXPECT_EQ(Calls().size(), 1u);
}

// Start must be captured before end. Playing without a delay starts the tween at once, so the
// second Reset captures nothing and the count stays at 2.
TEST_F(Tweener, ResetCapturesStartThenEndWhileNotStarted)
{
    RecordingTween* tween = NewTween(1.0f);
    tween->Reset();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"start", "end"}));
    tween->PlayForward();
    tween->Reset();
    EXPECT_EQ(Calls().size(), 2u);
}

}  // namespace PelkTweenerTests

ORVANE_SCRIPT_CLASS(PelkTweenerTests::RecordingTween, Pelk::PelkTweener, VIRTUAL_METHOD(OnUpdate),
                    VIRTUAL_METHOD(SetStartToCurrentValue), VIRTUAL_METHOD(SetEndToCurrentValue));
PELK_NATIVE_BODY(PelkTweenerTests::RecordingTween, OnUpdate);
// The one-shot test builds its delegates from these method names, so renaming a method means
// changing the string there too.
ORVANE_SCRIPT_CLASS(PelkTweenerTests::FinishCallbacks, OrvaneEngine::ScriptBehaviour, METHOD(Kept), METHOD(OneShot),
                    METHOD(Removed));
// TweenDone is reached by the name set in finishMessageName, so the two must match.
ORVANE_SCRIPT_CLASS(PelkTweenerTests::FinishReceiver, OrvaneEngine::ScriptBehaviour, METHOD(TweenDone));
