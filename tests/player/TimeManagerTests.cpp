/*
 * Pins down how the time manager turns clock readings into frame time, fixed steps and delta
 * values, and how its three stored settings load and save. The first tests run without a clock
 * source of their own; the fixture's tests install a fake clock that moves only when a test
 * changes it, so expected times are exact sums. Each simulated frame moves that clock and then
 * advances the manager, and a separate loop drains the fixed steps that have come due. After a
 * reset the first frame holds the time and the second adds a 0.02 s step, so many tests run those
 * two frames before they measure anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Platform/System/MonotonicClock.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/player/TimeManager.h"
#include "tests/ConsoleCapture.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

// Builds a new manager on each call and puts it in the manager slot, where TimeManagerInstance()
// finds it, so no test inherits another's frame count or settings.
TimeManager* MakeTimeManager()
{
    StartObjectRuntime();
    auto* time = static_cast<TimeManager*>(
        Object::CreateByClassID(ClassIDs::TimeManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    SetManagerSlot(kTimeManagerSlot, time);
    return time;
}

TEST(TimeManager, FirstFrameKeepsTheClockAndTheSecondAdvancesByTheResyncStep)
{
    TimeManager* time = MakeTimeManager();
    EXPECT_EQ(time->GetCurTime(), 0.0);
    EXPECT_EQ(time->GetFrameCount(), 0);
    time->AdvanceFrame();
    EXPECT_EQ(time->GetFrameCount(), 1);
    EXPECT_EQ(time->GetCurTime(), 0.0);
    time->AdvanceFrame();
    EXPECT_EQ(time->GetFrameCount(), 2);
    EXPECT_NEAR(time->GetCurTime(), 0.02, 1e-9);
    // Later frames follow the clock, never backwards.
    time->AdvanceFrame();
    // How long this frame took is unknown here, so only growth past 0.02 can be checked, not an
    // exact time.
    EXPECT_EQ(time->GetFrameCount(), 3);
    EXPECT_GT(time->GetCurTime(), 0.02);

    time->ResetTime();
    EXPECT_EQ(time->GetFrameCount(), 0);
    EXPECT_EQ(time->GetCurTime(), 0.0);
}

TEST(TimeManager, SetTimeMovesTheClockReadersSee)
{
    TimeManager* time = MakeTimeManager();
    time->SetTime(12.5);
    EXPECT_EQ(time->GetCurTime(), 12.5);
    // The frame after a set time continues from it.
    time->AdvanceFrame();
    time->AdvanceFrame();
    // The first of the two frames holds at 12.5 and the second adds the resync step of 0.02.
    EXPECT_NEAR(time->GetCurTime(), 12.52, 1e-9);
}

TEST(TimeManager, RegisteredAsTheGlobalManagerOfSlotSeven)
{
    TimeManager* time = MakeTimeManager();
    EXPECT_STREQ(Object::GetClassNameByID(ClassIDs::TimeManager), "TimeManager");
    EXPECT_EQ(Object::GetSuperClassID(ClassIDs::TimeManager), ClassIDs::GlobalGameManager);
    EXPECT_EQ(&TimeManagerInstance(), time);
    EXPECT_STREQ(time->GetName(), "TimeManager");
}

// ---- With a monotonic clock the test moves by hand ----

double s_Now = 0.0;
double FakeNow() { return s_Now; }

// Settings and deltas are floats, so a step of 0.02f differs slightly from the double 0.02; sums
// of them are compared within this margin.
constexpr double kTolerance = 1e-6;

class ClockedTimeManager : public ::testing::Test {
protected:
    // The fake source goes in before the manager is made, so the manager's real time counts from
    // 1000.0; the other way round, its start would come from a different clock.
    void SetUp() override
    {
        s_Now = 1000.0;
        SetMonotonicClockSource(&FakeNow);
        time = MakeTimeManager();
    }
    // Takes FakeNow out again so that it does not stay installed for tests that run later in the
    // same process.
    void TearDown() override { SetMonotonicClockSource(nullptr); }

    // One frame that took `seconds` of real time.
    void Frame(double seconds)
    {
        // The clock has to move first: the frame measures up to the reading it finds when it
        // advances.
        s_Now += seconds;
        time->AdvanceFrame();
    }
    // The first frame and the resync frame after a reset or level load.
    void StartFrames()
    {
        // These two half seconds count in full as unscaled time (1.0 s), while the frame clock
        // moves by only one resync step: 0.02 at scale 1, 0.04 at scale 2.
        Frame(0.5);
        Frame(0.5);
    }
    // Runs the fixed steps the player loop would run; returns how many.
    int RunFixedSteps()
    {
        // The count includes the forced step that follows a reset. The limit turns a fixed clock
        // that never catches up into a failed expectation instead of a hang. Once NextFixedStep()
        // has returned false, the getters show the frame clock again.
        int steps = 0;
        while (time->NextFixedStep() && steps < 100000)
            ++steps;
        return steps;
    }
    // Reads the three settings as the main data file would store them, then awakens.
    void LoadSettings(float fixedStep, float maximumDeltaTime, float timeScale)
    {
        // The order is the stored one: fixed step, maximum delta, time scale, packed as 12 bytes
        // without names or padding.
        const float values[3] = {fixedStep, maximumDeltaTime, timeScale};
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        bytes.resize(sizeof(values));
        std::memcpy(bytes.data(), values, sizeof(values));
        ReadObjectFromBytes(*time, bytes, kSerializedFileData);
        time->OnAwake(0);
    }

    TimeManager* time = nullptr;
};

TEST_F(ClockedTimeManager, FirstFrameHoldsSecondAdvancesTheResyncStepThirdFollowsTheClock)
{
    struct Case {
        float scale;
        double resyncTime;
        double thirdTime;
    };
    // The third frame takes 0.05 s of real time.
    const Case cases[] = {{1.0f, 0.02, 0.07}, {2.0f, 0.04, 0.14}, {0.5f, 0.01, 0.035}};
    // The scale applies to the resync step as well as to measured time: at scale 2 the second
    // frame gives 0.02 * 2 = 0.04, and the third adds 0.05 * 2 to reach 0.14.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        time->SetTimeScale(c.scale);
        time->ResetTime();
        Frame(0.7);
        EXPECT_EQ(time->GetCurTime(), 0.0);
        EXPECT_EQ(time->GetFrameCount(), 1);
        Frame(3.0);  // however long it took
        EXPECT_NEAR(time->GetCurTime(), c.resyncTime, kTolerance);
        EXPECT_NEAR(time->GetDeltaTime(), c.resyncTime, kTolerance);
        Frame(0.05);
        EXPECT_NEAR(time->GetCurTime(), c.thirdTime, kTolerance);
        EXPECT_NEAR(time->GetDeltaTime(), c.thirdTime - c.resyncTime, kTolerance);
        // A small error in the delta grows by 1 / delta² in its inverse. At scale 0.5 the delta is
        // 0.025, so an error of 1e-6 becomes about 0.0016, hence the wider margin.
        EXPECT_NEAR(time->GetInvDeltaTime(), 1.0 / (c.thirdTime - c.resyncTime), 1e-2);
        EXPECT_EQ(time->GetFrameCount(), 3);
        EXPECT_EQ(time->GetRenderedFrameCount(), 3);
    }
}

// The cap of 1/3 s limits real time before scaling, so a 2 s frame advances 1/3 at scale 1 and 2/3
// at scale 2. The rest is lost rather than carried into the next frame.
TEST_F(ClockedTimeManager, LongFrameIsCappedAndTheDroppedTimeIsNotMadeUp)
{
    for (float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE(scale);
        time->SetTimeScale(scale);
        time->ResetTime();
        StartFrames();
        const double before = time->GetCurTime();
        Frame(2.0);
        EXPECT_NEAR(time->GetCurTime() - before, scale / 3.0, kTolerance);
        // The next short frame advances by its own length only.
        Frame(0.01);
        EXPECT_NEAR(time->GetCurTime() - before, scale / 3.0 + scale * 0.01, kTolerance);
    }
}

TEST_F(ClockedTimeManager, AtTimeScaleTwoAFrameOfOneSixtiethAdvancesOneThirtiethAndTheFixedClockKeepsUp)
{
    time->SetTimeScale(2.0f);
    StartFrames();
    // Drains the forced step and those due from the start frames, which would otherwise be counted
    // in the first measured frame.
    RunFixedSteps();
    int mostStepsInAFrame = 0;
    for (int frame = 0; frame < 30; ++frame)
    {
        const double before = time->GetCurTime();
        Frame(1.0 / 60.0);
        ASSERT_NEAR(time->GetCurTime() - before, 1.0 / 30.0, kTolerance);
        const int steps = RunFixedSteps();
        mostStepsInAFrame = std::max(mostStepsInAFrame, steps);
        // The fixed clock stays within one step behind the frame clock, never ahead.
        EXPECT_LE(time->GetFixedTime(), time->GetCurTime());
        EXPECT_GT(time->GetFixedTime() + time->GetFixedDeltaTime(), time->GetCurTime());
    }
    // Each frame brings 0.0333 s against a fixed step of 0.02, or 1.67 steps, so frames alternate
    // between one and two steps and never need three.
    EXPECT_EQ(mostStepsInAFrame, 2);
}

TEST_F(ClockedTimeManager, FixedStepsShowTheFixedClockAndRestoreTheFrameClock)
{
    // Right after a reset one forced step runs without moving the fixed clock.
    ASSERT_TRUE(time->NextFixedStep());
    // The forced step leaves the fixed clock at 0; the next call finds nothing due, returns false
    // and leaves the fixed step.
    EXPECT_EQ(time->GetFixedTime(), 0.0);
    EXPECT_TRUE(time->IsInsideFixedStep());
    EXPECT_FALSE(time->NextFixedStep());
    EXPECT_FALSE(time->IsInsideFixedStep());

    StartFrames();  // frame time 0.02
    Frame(0.035);   // frame time 0.055: two steps are due
    // No steps ran after the start frames, so those at 0.02 and 0.04 are both due, while 0.06 lies
    // past 0.055. Inside a step GetCurTime() and GetDeltaTime() report the fixed clock; the call
    // that returns false brings back the frame's 0.055 and 0.035.
    ASSERT_TRUE(time->NextFixedStep());
    EXPECT_NEAR(time->GetCurTime(), 0.02, kTolerance);
    EXPECT_NEAR(time->GetDeltaTime(), 0.02, kTolerance);
    ASSERT_TRUE(time->NextFixedStep());
    EXPECT_NEAR(time->GetCurTime(), 0.04, kTolerance);
    EXPECT_FALSE(time->NextFixedStep());
    EXPECT_NEAR(time->GetCurTime(), 0.055, kTolerance);
    EXPECT_NEAR(time->GetDeltaTime(), 0.035, kTolerance);
    EXPECT_NEAR(time->GetFixedTime(), 0.04, kTolerance);
}

TEST_F(ClockedTimeManager, TimeScaleZeroStopsTheClocksButNotTheRealTime)
{
    StartFrames();
    RunFixedSteps();
    time->SetTimeScale(0.0f);
    const double frozen = time->GetCurTime();
    // Covers an ordinary frame, one above the delta cap and one of no length. The 2.0 s frame
    // still counts in full as unscaled time, which the cap does not touch. With a delta of 0 the
    // inverse is 1, not a division by zero.
    for (double seconds : {0.016, 0.5, 2.0, 0.0})
    {
        Frame(seconds);
        EXPECT_EQ(time->GetCurTime(), frozen);
        EXPECT_EQ(time->GetDeltaTime(), 0.0f);
        EXPECT_EQ(time->GetInvDeltaTime(), 1.0f);
        EXPECT_EQ(RunFixedSteps(), 0);
    }
    // One second of start frames, then the frozen ones.
    EXPECT_NEAR(time->GetUnscaledTime(), 1.0 + 2.516, kTolerance);
}

TEST_F(ClockedTimeManager, UnscaledTimeAndRealtimeFollowTheMonotonicClock)
{
    time->SetTimeScale(2.0f);
    StartFrames();
    Frame(0.25);
    Frame(0.1);
    // Unscaled time counts from the reset and is read only on clocked frames.
    EXPECT_NEAR(time->GetUnscaledTime(), 1.35, kTolerance);
    EXPECT_NEAR(time->GetUnscaledDeltaTime(), 0.1, kTolerance);
    // The clock moves without a frame: real time is read on demand and reaches 1.35 + 0.4 = 1.75,
    // while unscaled time keeps the last frame's value. Neither is doubled by the time scale.
    s_Now += 0.4;
    EXPECT_NEAR(time->RealtimeSinceStartup(), 1.75, kTolerance);
    EXPECT_NEAR(time->GetUnscaledTime(), 1.35, kTolerance);
}

TEST_F(ClockedTimeManager, SmoothedDeltaStartsOverWithTheFirstClockedFrame)
{
    StartFrames();
    Frame(0.05);
    EXPECT_NEAR(time->GetSmoothDeltaTime(), 0.05, kTolerance);
    Frame(0.01);
    // Weight 0.36: the new delta counts 0.2 / 0.36.
    const double k = 0.2 / 0.36;
    // With k about 0.556 this is 0.0222 + 0.0056, roughly 0.0278, so the newer delta outweighs the
    // older one.
    EXPECT_NEAR(time->GetSmoothDeltaTime(), (1.0 - k) * 0.05 + k * 0.01, kTolerance);
}

TEST_F(ClockedTimeManager, LevelLoadAndResyncRequestsRestartTheFrameSequence)
{
    StartFrames();
    Frame(0.1);
    const double atLoad = time->GetCurTime();
    // A level load keeps the frame clock's value but restarts the sequence: one held frame, one
    // resync step, then measured time. Time since the load therefore reads 0, 0.02 and 0.05.
    time->OnLevelLoaded();
    EXPECT_NEAR(time->GetTimeSinceLevelLoad(), 0.0, kTolerance);
    Frame(5.0);
    EXPECT_EQ(time->GetCurTime(), atLoad);
    Frame(5.0);
    EXPECT_NEAR(time->GetTimeSinceLevelLoad(), 0.02, kTolerance);
    Frame(0.03);
    EXPECT_NEAR(time->GetTimeSinceLevelLoad(), 0.05, kTolerance);

    // A pause of any length costs exactly one resync step.
    time->RequestResync();
    const double beforePause = time->GetCurTime();
    // Unlike after a level load, no frame is held first: this very frame takes the 0.02 step, and
    // the next is measured again.
    Frame(300.0);
    EXPECT_NEAR(time->GetCurTime() - beforePause, 0.02, kTolerance);
    Frame(0.03);
    EXPECT_NEAR(time->GetCurTime() - beforePause, 0.05, kTolerance);
}

TEST_F(ClockedTimeManager, ResetKeepsTheSettings)
{
    // All three values differ from the defaults (0.02, 1/3 and 1), so a reset that also restored
    // the settings would show.
    LoadSettings(0.05f, 0.5f, 3.0f);
    StartFrames();
    Frame(0.1);
    RunFixedSteps();
    time->ResetTime();
    EXPECT_EQ(time->GetCurTime(), 0.0);
    EXPECT_EQ(time->GetFixedTime(), 0.0);
    EXPECT_EQ(time->GetTimeSinceLevelLoad(), 0.0);
    EXPECT_EQ(time->GetUnscaledTime(), 0.0);
    EXPECT_FALSE(time->IsInsideFixedStep());
    EXPECT_EQ(time->GetTimeScale(), 3.0f);
    EXPECT_EQ(time->GetMaximumDeltaTime(), 0.5f);
    EXPECT_EQ(time->GetFixedDeltaTime(), 0.05f);
    // Reset moves the start of real time to the current reading, and the fake clock has not moved
    // since, so exact zero is expected.
    EXPECT_EQ(time->RealtimeSinceStartup(), 0.0);
}

TEST_F(ClockedTimeManager, TimeScaleOutsideZeroToHundredIsRefused)
{
    struct Case {
        float value;
        bool accepted;
    };
    // Both bounds are accepted. NaN fails every ordered comparison, so a check written only as
    // "below 0 or above 100" would let it through.
    const Case cases[] = {{100.0f, true},   {0.0f, true},
                          {100.5f, false},  {-0.1f, false},
                          {std::numeric_limits<float>::quiet_NaN(), false},
                          {std::numeric_limits<float>::infinity(), false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        // Seven is valid and matches none of the cases, so finding it afterwards proves that a
        // refused value left the old one in place instead of being clamped.
        time->SetTimeScale(7.0f);
        ConsoleCapture log;
        time->SetTimeScale(c.value);
        if (c.accepted)
        {
            EXPECT_EQ(time->GetTimeScale(), c.value);
            EXPECT_EQ(ConsoleCapture::Text(), "");
        }
        else
        {
            EXPECT_EQ(time->GetTimeScale(), 7.0f);
            EXPECT_EQ(ConsoleCapture::Count("Time.timeScale is out of range. Needs to be between 0 and 100."), 1u);
        }
    }
}

TEST_F(ClockedTimeManager, StoredSettingsAreBroughtIntoRangeWhenLoaded)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float fixedStep, maximumDeltaTime, timeScale;
        float expectedFixedStep, expectedMaximum, expectedScale;
    };
    // Unlike the setter, loading clamps: the fixed step to 0.0001..10, the scale to 0..100, and
    // the maximum delta to at least the resulting fixed step. So 20 and 1 load as 10 and 10, and
    // 0.5 with 0.1 raises the maximum to 0.5. NaN is replaced by the default of its setting.
    const Case cases[] = {
        {0.0f, 1.0f / 3.0f, 1.0f, 0.0001f, 1.0f / 3.0f, 1.0f},
        {-1.0f, 0.1f, 1.0f, 0.0001f, 0.1f, 1.0f},
        {0.5f, 0.1f, 1.0f, 0.5f, 0.5f, 1.0f},
        {20.0f, 1.0f, 1.0f, 10.0f, 10.0f, 1.0f},
        {nan, nan, nan, 0.02f, 1.0f / 3.0f, 1.0f},
        {inf, 0.2f, 500.0f, 10.0f, 10.0f, 100.0f},
        {0.02f, 0.25f, -2.0f, 0.02f, 0.25f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.fixedStep << " " << c.maximumDeltaTime << " " << c.timeScale);
        LoadSettings(c.fixedStep, c.maximumDeltaTime, c.timeScale);
        EXPECT_EQ(time->GetFixedDeltaTime(), c.expectedFixedStep);
        EXPECT_EQ(time->GetMaximumDeltaTime(), c.expectedMaximum);
        EXPECT_EQ(time->GetTimeScale(), c.expectedScale);
    }
}

TEST_F(ClockedTimeManager, AZeroFixedStepFromTheDataStillEndsTheFixedStepLoop)
{
    // The stored zero loads as 0.0001. A step of zero would never move the fixed clock forward,
    // and the loop would stop only at its limit of 100000.
    LoadSettings(0.0f, 1.0f / 3.0f, 1.0f);
    time->ResetTime();
    StartFrames();
    // 0.02 s of frame time hold 200 steps of 0.0001 (plus the forced one).
    EXPECT_NEAR(RunFixedSteps(), 201, 1);
    EXPECT_FALSE(time->NextFixedStep());
}

TEST_F(ClockedTimeManager, AwakeDerivesTheFixedClockFromTheFixedStep)
{
    LoadSettings(0.04f, 0.5f, 1.0f);
    // No frame has run since the settings were loaded, so the delta of 0.04, its inverse 1 / 0.04
    // = 25 and the smoothed delta can come only from the loaded fixed step.
    ASSERT_TRUE(time->NextFixedStep());  // the forced step shows the fixed clock
    EXPECT_EQ(time->GetDeltaTime(), 0.04f);
    EXPECT_FLOAT_EQ(time->GetInvDeltaTime(), 25.0f);
    EXPECT_EQ(time->GetSmoothDeltaTime(), 0.04f);
}

TEST_F(ClockedTimeManager, SettingsAreSerializedAsThreeFlaggedFloats)
{
    // The values lie within the accepted ranges, so loading leaves them unchanged and the bytes
    // written must match exactly.
    LoadSettings(0.04f, 0.5f, 1.5f);
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*time, bytes, kSerializedFileData);
    // Stops the test on any other size, since the copy below reads 12 bytes.
    ASSERT_EQ(bytes.size(), 12u);
    float values[3];
    std::memcpy(values, bytes.data(), sizeof(values));
    EXPECT_EQ(values[0], 0.04f);
    EXPECT_EQ(values[1], 0.5f);
    EXPECT_EQ(values[2], 1.5f);

    TypeTree tree;
    BuildTypeTree(*time, tree, 0);
    // The names stand in the same order as the floats in the bytes. The count is asserted first so
    // that the iterator cannot run past the last child.
    const char* names[] = {"Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale"};
    ASSERT_EQ(tree.m_Children.size(), 3u);
    auto child = tree.m_Children.begin();
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(child->m_Name, name);
        EXPECT_EQ(child->m_Type, "float");
        EXPECT_EQ(child->m_ByteSize, 4);
        EXPECT_EQ(child->m_MetaFlag, 0x800);
        ++child;
    }
}

// Tiny, zero and negative deltas give 1 instead of a huge, infinite or negative inverse: 1e-5
// would otherwise yield 100000. The exact threshold is not fixed here, only that 1e-5 falls below
// it and 0.02 above.
TEST(CalcInvDeltaTime, InvertsDeltasAboveTheMinimum)
{
    EXPECT_FLOAT_EQ(CalcInvDeltaTime(0.02f), 50.0f);
    EXPECT_EQ(CalcInvDeltaTime(1e-5f), 1.0f);
    EXPECT_EQ(CalcInvDeltaTime(0.0f), 1.0f);
    EXPECT_EQ(CalcInvDeltaTime(-0.5f), 1.0f);
}

}  // namespace
