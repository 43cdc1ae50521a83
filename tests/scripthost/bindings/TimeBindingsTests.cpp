// orvane-test: engine-api
#include <gtest/gtest.h>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Scripts/EngineApi/Time.h"
#include "scene/GameObjectTestSupport.h"

namespace {

using OrvaneEngine::Time;

// Each test gets a freshly reset TimeManager in the manager slot, then compares what the
// script-side Time functions return with what that manager reports directly.
class TimeBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        RegisterScriptCallablesWithModules();
        time = CreateSceneObject<TimeManager>(ClassIDs::TimeManager);
        // The Time calls take no manager argument, so the one under test has to be in its slot
        // before a test body uses them.
        SetManagerSlot(kTimeManagerSlot, time);
        time->ResetTime();
    }

    TimeManager* time = nullptr;
};

}  // namespace

TEST_F(TimeBindings, ScriptsSeeTheManagersClocksRoundedToFloat)
{
    // A time a float cannot hold exactly.
    const double clock = 1234.567891234;
    time->AdvanceFrame();
    time->SetTime(clock);
    time->AdvanceFrame();
    time->SetTime(clock + 0.25);

    // Exact equality is intended: both sides round the same double to float once, so even a
    // last-digit difference is an error.
    EXPECT_EQ(Time::get_time(), static_cast<float>(time->GetCurTime()));
    EXPECT_EQ(Time::get_time(), static_cast<float>(clock + 0.25));
    EXPECT_EQ(Time::get_deltaTime(), time->GetDeltaTime());
    EXPECT_EQ(Time::get_fixedTime(), static_cast<float>(time->GetFixedTime()));
    EXPECT_EQ(Time::get_unscaledTime(), static_cast<float>(time->GetUnscaledTime()));
    EXPECT_EQ(Time::get_unscaledDeltaTime(), static_cast<float>(time->GetUnscaledDeltaTime()));
    EXPECT_EQ(Time::get_maximumDeltaTime(), time->GetMaximumDeltaTime());
    EXPECT_EQ(Time::get_smoothDeltaTime(), time->GetSmoothDeltaTime());
    EXPECT_EQ(Time::get_frameCount(), time->GetFrameCount());
    EXPECT_EQ(Time::get_timeSinceLevelLoad(), static_cast<float>(time->GetTimeSinceLevelLoad()));
    EXPECT_GE(Time::get_realtimeSinceStartup(), 0.0f);

    // The first frame after a level load starts the level clock over.
    time->OnLevelLoaded();
    time->AdvanceFrame();
    EXPECT_NEAR(Time::get_timeSinceLevelLoad(), 0.0f, 1e-3f);
    // Only the level clock restarts; the main clock carries on from about 1234.8.
    EXPECT_GT(Time::get_time(), 1000.0f);
}

TEST_F(TimeBindings, AnOutOfRangeTimeScaleIsRefusedWithoutRaising)
{
    ConsoleCapture console;
    Time::set_timeScale(2.5f);
    EXPECT_EQ(Time::get_timeScale(), 2.5f);
    for (float refused : {-0.5f, 100.5f})
    {
        Time::set_timeScale(refused);
        EXPECT_EQ(Time::get_timeScale(), 2.5f) << refused;
    }
    // One message for each refused value, and none for the accepted 2.5. Zero, set next, is the
    // lowest scale still accepted.
    EXPECT_EQ(ConsoleCapture::Count("Time.timeScale is out of range. Needs to be between 0 and 100."), 2u);
    Time::set_timeScale(0.0f);
    EXPECT_EQ(Time::get_timeScale(), 0.0f);
}
