/*
 * Checks delayed script calls frame by frame against a log of method names and times. The fixture
 * owns the clock: a test queues calls with InvokeMethodDelayed while it stands at 10.0, RunFrames
 * advances it and updates the delayed call manager, and Ticker's methods write their name and the
 * current time to ScriptLog. The logged times are therefore frame times, not exact due times.
 */
#include "Runtime/scripthost/ScriptInvoke.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ScriptComponentTestSupport.h"
#include "ScriptRuntime/ScriptException.h"

namespace Racing {

// Logs "<method> <time>" for each call.
struct Ticker : OrvaneEngine::ScriptBehaviour {
    static void Record(const char* what)
    {
        char line[64];
        // One decimal is enough for frames of 0.1 s and hides the rounding error that builds up
        // when 0.1 is added again and again.
        std::snprintf(line, sizeof(line), "%s %.1f", what, TimeManagerInstance().GetCurTime());
        ScriptLog().push_back(line);
    }
    void Tick() { Record("Tick"); }
    void Ticks() { Record("Ticks"); }
    void Steer(int /*angle*/) { Record("Steer"); }
};

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::Ticker, OrvaneEngine::ScriptBehaviour, METHOD(Tick), METHOD(Ticks), METHOD(Steer));

namespace {

using Log = std::vector<std::string>;

ScriptString* Name(const char* text) { return ScriptApi::NewStringUtf8(text); }

class ScriptInvokeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        StartScriptHost();
        TimeManagerInstance().ResetTime();
        TimeManagerInstance().SetTime(clock);
        ticker = AddScript(MakeNode("car"), "Ticker");
    }

    // Frames of 0.1 s: a fixed step and the two update passes each.
    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            TimeManagerInstance().AdvanceFrame();
            clock += 0.1;
            TimeManagerInstance().SetTime(clock);
            DelayedCallManagerInstance().Update(kDelayedCallFixedStep);
            DelayedCallManagerInstance().Update(kDelayedCallUpdate);
            DelayedCallManagerInstance().Update(kDelayedCallUpdate);
        }
    }

    double clock = 10.0;
    ScriptBehaviour* ticker = nullptr;
};

TEST_F(ScriptInvokeTest, InvokeRunsOnceAfterTheDelayAndInvokeRepeatingKeepsItsRate)
{
    // Both first calls fall between frames, so rounding cannot move them to a neighbouring frame.
    // Tick is due at 10.25 and runs in the frame at 10.3. Ticks is due at 10.15, 10.35 and 10.55
    // and runs at 10.2, 10.4 and 10.6; its next time, 10.75, lies past the seventh frame at 10.7.
    InvokeMethodDelayed(*ticker, Name("Tick"), 0.25F, 0.0F);
    InvokeMethodDelayed(*ticker, Name("Ticks"), 0.15F, 0.2F);
    RunFrames(7);
    EXPECT_EQ(ScriptLog(), (Log{"Ticks 10.2", "Tick 10.3", "Ticks 10.4", "Ticks 10.6"}));
}

TEST_F(ScriptInvokeTest, RepeatRateMustBeZeroOrAboveTheMinimum)
{
    struct Case {
        float rate;
        bool raises;
    };
    // The limit itself is refused: 0.00001 raises, 0.00002 passes. Zero lies below the limit but
    // is accepted, as it means no repeat.
    const Case cases[] = {{0.000001F, true}, {0.00001F, true}, {-1.0F, true}, {0.0F, false}, {0.00002F, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rate);
        try
        {
            InvokeMethodDelayed(*ticker, Name("Tick"), 0.0F, c.rate);
            EXPECT_FALSE(c.raises) << "nothing raised";
        }
        catch (const ScriptException& error)
        {
            EXPECT_TRUE(c.raises);
            EXPECT_STREQ(ScriptApi::ClassName(ScriptApi::ObjectClass(error.Object())), "OrvaneException");
            EXPECT_EQ(ScriptStringToUtf8(static_cast<System::Exception*>(error.Object())->_message),
                      "Invoke repeat rate has to be larger than 0.00001F)");
        }
        // An accepted case leaves Tick queued; without this cancel it would also appear in the log
        // checked after the loop.
        CancelInvokeByName(*ticker, Name("Tick"));
    }
    // Rate 0 runs once.
    InvokeMethodDelayed(*ticker, Name("Tick"), 0.0F, 0.0F);
    RunFrames(3);
    EXPECT_EQ(ScriptLog(), (Log{"Tick 10.1"}));
}

TEST_F(ScriptInvokeTest, CancelInvokeRemovesOnlyCallsOfThatExactNameOnThatComponent)
{
    ScriptBehaviour* other = AddScript(MakeNode("other"), "Ticker");
    InvokeMethodDelayed(*ticker, Name("Tick"), 0.1F, 0.0F);
    InvokeMethodDelayed(*ticker, Name("Tick"), 0.2F, 0.0F);
    InvokeMethodDelayed(*ticker, Name("Ticks"), 0.1F, 0.0F);
    InvokeMethodDelayed(*other, Name("Tick"), 0.1F, 0.0F);
    // "Tic" is the start of both method names and cancels neither. "Tick" then removes both queued
    // Tick calls at once, but not Ticks, nor the Tick of the other component.
    CancelInvokeByName(*ticker, Name("Tic"));
    CancelInvokeByName(*ticker, Name("Tick"));
    RunFrames(3);
    EXPECT_EQ(ScriptLog(), (Log{"Ticks 10.1", "Tick 10.1"}));
}

TEST_F(ScriptInvokeTest, DueCallsWithoutAMatchingMethodOrComponentDoNothing)
{
    ScriptBehaviour* doomed = AddScript(MakeNode("doomed"), "Ticker");
    InvokeMethodDelayed(*ticker, Name("Missing"), 0.0F, 0.0F);
    InvokeMethodDelayed(*ticker, Name("Steer"), 0.0F, 0.0F);  // needs a parameter
    InvokeMethodDelayed(*doomed, Name("Tick"), 0.0F, 0.0F);
    DestroyGameObject(&doomed->GetGameObject());
    ConsoleCapture capture;
    RunFrames(2);
    // The streamed front() is evaluated only if the check fails, so it is not called on an empty
    // log.
    EXPECT_TRUE(ScriptLog().empty()) << ScriptLog().front();
    EXPECT_TRUE(ConsoleCapture::Text().empty()) << ConsoleCapture::Text();
}

}  // namespace
