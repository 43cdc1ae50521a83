#include <gtest/gtest.h>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/TimeManager.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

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

}  // namespace
