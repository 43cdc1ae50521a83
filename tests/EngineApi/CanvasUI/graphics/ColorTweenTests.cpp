// orvane-test: engine-api
// The value-typed events, the colour tween and the tween runner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptException.h"
#include "Scripts/EngineApi/CanvasUI/events/CanvasBehaviour.h"
#include "Scripts/EngineApi/CanvasUI/graphics/ColorTween.h"
#include "Scripts/EngineApi/CanvasUI/graphics/TweenCoroutineRunner.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Vector2.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace ColorTweenTests {

using namespace OrvaneEngine::CanvasUI;
using OrvaneEngine::Color;
using OrvaneEngine::EventAction;
using OrvaneEngine::Vector2;

std::vector<Color>& Seen()
{
    // Static because the handler below is a plain function and has no object to keep its results
    // in.
    static std::vector<Color> seen;
    return seen;
}
void SeeColor(Color colour) { Seen().push_back(colour); }

std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}
void OnMove(Vector2 value) { Calls().push_back("move:" + std::to_string(value.x)); }
void OnToggle(bool value) { Calls().push_back(value ? "on" : "off"); }

// The type name of what the call raised, "" when nothing.
template <class Call>
std::string RaisedBy(Call&& call)
{
    try
    {
        // Only script exceptions are turned into a name; any other C++ exception passes through
        // and fails the test.
        call();
    }
    catch (const ScriptException& raised)
    {
        return ScriptApi::ClassName(raised.Object()->GetClass());
    }
    return "";
}

void ExpectColor(Color actual, Color expected, const char* what)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-6f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-6f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-6f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-6f) << what;
}

ColorTweenParams Tween(float duration, ColorTweenChannels channels = ColorTweenChannels::All)
{
    ColorTweenParams tween;
    // From half-transparent red to opaque blue: red, blue and alpha all move while green stays 0.
    // Blue runs from 0 to 1 and so equals the tween's fraction.
    tween.set_startColor(Color(1.0f, 0.0f, 0.0f, 0.5f));
    tween.set_endColor(Color(0.0f, 0.0f, 1.0f, 1.0f));
    tween.set_channels(channels);
    tween.set_duration(duration);
    tween.AddChangeHandler(EventAction<Color>::New(&SeeColor));
    return tween;
}

class ColorTweenRunner : public testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        Seen().clear();
        Calls().clear();
        // The time scale is global, so it is set here in case an earlier test left another value.
        OrvaneEngine::Time::set_timeScale(1.0f);
        GameObject* go = MakeGameObject("Fader", false);
        host = static_cast<CanvasBehaviour*>(Script<OrvaneEngine::GameObject>(go)->AddComponent(TypeOf<CanvasBehaviour>()));
        runner.Init(host);
    }

    // Frames of 0.1 s scaled by the time scale, as far as coroutines go.
    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // At time scale 0 the game time stands still, yet coroutines are still stepped once
            // per round.
            gameTime += 0.1 * OrvaneEngine::Time::get_timeScale();
            auto& time = static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot));
            // The frame is advanced before its time is set, and the delayed calls come last so
            // that coroutines see the new frame's time.
            time.AdvanceFrame();
            time.SetTime(gameTime);
            DelayedCallManagerInstance().Update(kDelayedCallUpdate);
        }
    }

    CanvasBehaviour* host = nullptr;
    TweenCoroutineRunner<ColorTweenParams> runner;
    double gameTime = 0.0;
};

TEST_F(ColorTweenRunner, ChannelsDecideWhichPartsOfTheColourMove)
{
    struct Case {
        ColorTweenChannels channels;
        float fraction;
        Color expected;
    };
    // ColorOnly keeps the starting alpha of 0.5, and AlphaOnly keeps red while alpha goes to 0.5 +
    // 0.5 * 0.5 = 0.75. Fractions outside 0 to 1 are clamped, so 2 gives the end colour and -1 the
    // start colour.
    const Case cases[] = {
        {ColorTweenChannels::ColorOnly, 0.5f, Color(0.5f, 0.0f, 0.5f, 0.5f)},
        {ColorTweenChannels::AlphaOnly, 0.5f, Color(1.0f, 0.0f, 0.0f, 0.75f)},
        {ColorTweenChannels::All, 0.5f, Color(0.5f, 0.0f, 0.5f, 0.75f)},
        {ColorTweenChannels::All, 2.0f, Color(0.0f, 0.0f, 1.0f, 1.0f)},
        {ColorTweenChannels::All, -1.0f, Color(1.0f, 0.0f, 0.0f, 0.5f)},
    };
    for (const Case& c : cases)
    {
        Seen().clear();
        Tween(1.0f, c.channels).SetValue(c.fraction);
        ASSERT_EQ(Seen().size(), 1u);
        ExpectColor(Seen()[0], c.expected, "channels");
    }
    ColorTweenParams silent;
    EXPECT_FALSE(silent.HasTarget());
    // Without a handler there is nobody to tell, and the call must simply return.
    silent.SetValue(0.5f);
}

TEST_F(ColorTweenRunner, ATweenRunsOneValuePerFrameAndEndsOnTheEndColour)
{
    // Gives the clock a 0.1 s frame before the tween starts. The first value depends on it: 0.1 /
    // 0.15 is two thirds, and the next step, 0.2 / 0.15, is clamped to 1.
    RunFrames(1);
    runner.PlayTween(Tween(0.15f));
    RunFrames(5);
    // Started within a 0.1 s frame: two thirds at once, then the end twice
    // (the clamped fraction, then the closing exact end value).
    ASSERT_EQ(Seen().size(), 3u);
    EXPECT_NEAR(Seen()[0].b, 2.0f / 3.0f, 1e-4f);
    ExpectColor(Seen()[1], Color(0.0f, 0.0f, 1.0f, 1.0f), "fraction 1");
    ExpectColor(Seen()[2], Color(0.0f, 0.0f, 1.0f, 1.0f), "end");
}

TEST_F(ColorTweenRunner, DurationZeroEndsOnTheFirstStep)
{
    // Zero and negative durations skip the in-between values altogether, so the end colour arrives
    // once and not twice as in a timed tween.
    for (float duration : {0.0f, -1.0f})
    {
        Seen().clear();
        runner.PlayTween(Tween(duration));
        RunFrames(3);
        ASSERT_EQ(Seen().size(), 1u) << duration;
        ExpectColor(Seen()[0], Color(0.0f, 0.0f, 1.0f, 1.0f), "end");
    }
}

TEST_F(ColorTweenRunner, AnInactiveHostGetsTheEndValueAtOnce)
{
    host->get_gameObject()->SetActive(false);
    runner.PlayTween(Tween(5.0f));
    // No frame has been run, and five seconds could not have passed, so the value must come from
    // PlayTween itself.
    ASSERT_EQ(Seen().size(), 1u);
    ExpectColor(Seen()[0], Color(0.0f, 0.0f, 1.0f, 1.0f), "end");
}

TEST_F(ColorTweenRunner, ASecondTweenStopsTheFirstShort)
{
    runner.PlayTween(Tween(1.0f));
    RunFrames(2);
    ColorTweenParams second = Tween(0.1f);
    // Start and end are the same green, so any fraction of the second tween gives this colour. The
    // first tween's values all have green 0, which tells the two apart.
    second.set_startColor(Color(0.0f, 1.0f, 0.0f, 1.0f));
    second.set_endColor(Color(0.0f, 1.0f, 0.0f, 1.0f));
    runner.PlayTween(second);
    RunFrames(5);
    for (const Color& colour : Seen())
        EXPECT_NE(colour.b, 1.0f) << "the first tween reached its end";
    ExpectColor(Seen().back(), Color(0.0f, 1.0f, 0.0f, 1.0f), "second end");
}

TEST_F(ColorTweenRunner, ScaledTimeAtTimeScaleZeroNeverAdvances)
{
    OrvaneEngine::Time::set_timeScale(0.0f);
    // Run at scale 0 before the tween starts, so that its first step already sees a frame that
    // took no time.
    RunFrames(1);
    runner.PlayTween(Tween(0.5f));
    RunFrames(10);
    // Without this the loop below would pass on an empty list; the tween has to keep reporting its
    // start colour.
    ASSERT_FALSE(Seen().empty());
    for (const Color& colour : Seen())
        ExpectColor(colour, Color(1.0f, 0.0f, 0.0f, 0.5f), "start");
    OrvaneEngine::Time::set_timeScale(1.0f);
}

TEST_F(ColorTweenRunner, ARunnerWithoutAHostWarnsAndDoesNothing)
{
    ConsoleCapture console;
    TweenCoroutineRunner<ColorTweenParams> orphan;
    // With a host, a duration of 0 would deliver the end colour, so an empty list shows that the
    // tween was dropped.
    orphan.PlayTween(Tween(0.0f));
    EXPECT_TRUE(Seen().empty());
    EXPECT_EQ(ConsoleCapture::Count("without a host"), 1u);
}

TEST_F(ColorTweenRunner, ValueEventsCheckTheirArgumentCountAndRunEachListenerAdded)
{
    auto* moved = NewScriptObject<OrvaneEngine::ScriptEvent<Vector2>>();
    ScriptRuntime::Get().RunDefaultConstructor(moved);
    auto* move = EventAction<Vector2>::New(&OnMove);
    moved->AddListener(move);
    // The same listener is added twice and runs twice for one Invoke.
    moved->AddListener(move);
    moved->Invoke(Vector2(2.0f, 0.0f));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"move:2.000000", "move:2.000000"}));
    // A single removal takes out both entries, which is why the next Invoke leaves the count at 2.
    moved->RemoveListener(move);
    moved->Invoke(Vector2(3.0f, 0.0f));
    EXPECT_EQ(Calls().size(), 2u);

    auto* call = OrvaneEngine::DelegateCall<bool>::New(EventAction<bool>::New(&OnToggle));
    const bool on = true;
    ScriptRuntime& runtime = ScriptRuntime::Get();
    for (int count : {0, 2})
    {
        Array<ScriptObject*>* arguments = Array<ScriptObject*>::New(count);
        // Every argument has the right type, so the count alone, 0 or 2 instead of 1, causes the
        // exception.
        for (int i = 0; i < count; ++i)
            (*arguments)[i] = runtime.Box(ScriptClassOf<bool>(), &on);
        EXPECT_EQ(RaisedBy([&] { call->Invoke(arguments); }), "ArgumentException") << count;
    }
    // Still the two moves from before: the count is checked before the listener is called.
    EXPECT_EQ(Calls().size(), 2u);
    Array<ScriptObject*>* one = Array<ScriptObject*>::New(1);
    (*one)[0] = runtime.Box(ScriptClassOf<bool>(), &on);
    call->Invoke(one);
    EXPECT_EQ(Calls().back(), "on");
}

}  // namespace ColorTweenTests
