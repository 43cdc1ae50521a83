/*
 * Checks in which pass and frame a DelayedCallManager runs its callbacks, in what order, and how
 * often it cleans up their user data. The fixture puts a TimeManager and a fresh manager in their
 * slots; tests pass the address of a TestCall as user data and then call Frame, which moves the
 * clock and runs the passes. RecordRun appends each run to a log held in a function static, and
 * the expectations compare that log as a whole. The log outlives a test, so Restart has to clear
 * it.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/player/TimeManager.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace {

using Runs = std::vector<std::string>;

// What ran, as "<call> <pass> <frame>".
Runs& RunLog()
{
    static Runs log;
    return log;
}

// The pass in progress, as the frame driver names it.
std::string& CurrentPass()
{
    static std::string pass;
    return pass;
}

// The user data of a test call: its name, what it does when it runs, and how
// often it was cleaned up.
struct TestCall {
    std::string name;
    // May be empty, in which case RecordRun only records.
    std::function<void()> action;
    int runs = 0;
    int cleanups = 0;
};

// Logs before it runs the action, so whatever the action schedules or cancels shows up after this
// entry. CurrentPass already holds pass and frame, which gives entries like "resumed update 2".
void RecordRun(Object* /*object*/, void* userData)
{
    auto* call = static_cast<TestCall*>(userData);
    ++call->runs;
    RunLog().push_back(call->name + " " + CurrentPass());
    if (call->action)
        call->action();
}

// Same effect as RecordRun under a different function address, so the cancelling tests can tell
// callbacks apart.
void OtherCallback(Object* object, void* userData) { RecordRun(object, userData); }
void ThirdCallback(Object* object, void* userData) { RecordRun(object, userData); }

// Dereferences its argument, so the manager must not call it for a call scheduled with null user
// data.
void CountCleanup(void* userData) { ++static_cast<TestCall*>(userData)->cleanups; }

class DelayedCallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        time = CreateSceneObject<TimeManager>(ClassIDs::TimeManager);
        SetManagerSlot(kTimeManagerSlot, time);
        target = CreateSceneObject<Component>(ClassIDs::Component);
        // Comes last because Restart resets and sets the clock through time.
        Restart();
    }

    // A new delayed call manager and the clock back at 10 s, frame 0.
    void Restart()
    {
        // Null on the first call, from SetUp. Later calls may clean up pending user data here,
        // which works because the records in calls are kept across a restart.
        DestroyObjectAndFree(manager);
        manager = CreateSceneObject<DelayedCallManager>(ClassIDs::DelayedCallManager);
        SetManagerSlot(kDelayedCallManagerSlot, manager);
        time->ResetTime();
        clock = 10.0;
        time->SetTime(clock);
        frame = 0;
        RunLog().clear();
    }

    TestCall& NewCall(const char* name, std::function<void()> action = {})
    {
        calls.push_back(TestCall{name, std::move(action)});
        return calls.back();
    }

    // A rate of 0 makes a single call. The manager keeps the address of call, so the record must
    // outlive its entry.
    void Schedule(TestCall& call, int32_t mode, float delay, float rate = 0.0f,
                  DelayedCallManager::Callback callback = &RecordRun)
    {
        manager->ScheduleCall(callback, target->GetInstanceID(), &call, &CountCleanup, mode, delay, rate);
    }

    void RunPass(const char* name, int32_t mask)
    {
        // Set before Update, because callbacks read the label while the pass is running.
        CurrentPass() = std::string(name) + " " + std::to_string(frame);
        manager->Update(mask);
    }

    // One frame of the player loop: the clock moves by step, then the passes
    // run in the player's order.
    void Frame(double step = 0.1, int fixedSteps = 1)
    {
        ++frame;
        time->AdvanceFrame();
        clock += step;
        time->SetTime(clock);
        RunPass("start", kDelayedCallFrameStart);
        for (int i = 0; i < fixedSteps; ++i)
            RunPass("fixed", kDelayedCallFixedStep);
        RunPass("update", kDelayedCallUpdate);
        // Uses the same mask as the update pass, so a call that accepts updates gets two chances
        // per frame unless its mode limits it to one.
        RunPass("late", kDelayedCallUpdate);
        RunPass("end", kDelayedCallEndOfFrame);
    }

    TimeManager* time = nullptr;
    DelayedCallManager* manager = nullptr;
    Object* target = nullptr;
    // A deque, because push_back leaves references to its elements valid. The manager and the test
    // lambdas hold such references while further calls are added.
    std::deque<TestCall> calls;
    double clock = 10.0;
    int frame = 0;
};

TEST_F(DelayedCallTest, NextFrameCallScheduledDuringUpdateRunsInTheNextFramesFirstUpdatePass)
{
    struct Case {
        const char* schedulingPass;
        int32_t schedulerMode;
        const char* expected;
    };
    for (const Case& c : {Case{"update", kDelayedCallUpdate, "resumed update 2"},
                          Case{"start", kDelayedCallFrameStart, "resumed update 2"},
                          Case{"end", kDelayedCallEndOfFrame, "resumed update 2"}})
    {
        // Brings the frame counter back to 0, so each case can expect frames 1 and 2.
        Restart();
        TestCall& resumed = NewCall("resumed");
        TestCall& scheduler = NewCall("scheduler", [&] { Schedule(resumed, 0x0A, 0.0f); });
        Schedule(scheduler, c.schedulerMode, 0.0f);
        Frame();
        Frame();
        // A third frame shows that the resumed call does not run again.
        Frame();
        EXPECT_EQ(RunLog(), (Runs{std::string("scheduler ") + c.schedulingPass + " 1", c.expected}))
            << c.schedulingPass;
        EXPECT_EQ(resumed.cleanups, 1);
    }
}

TEST_F(DelayedCallTest, CallScheduledInsideAPassWaitsForTheNextAcceptingPass)
{
    struct Case {
        int32_t schedulerMode;
        const char* schedulerRun;
        const char* startRun;
    };
    // The Start-style call (mode 7, delay -10) runs in the next pass of fixed,
    // update or frame start after the one that scheduled it.
    for (const Case& c : {Case{kDelayedCallFrameStart, "scheduler start 1", "start fixed 1"},
                          Case{kDelayedCallFixedStep, "scheduler fixed 1", "start update 1"},
                          Case{kDelayedCallUpdate, "scheduler update 1", "start late 1"},
                          Case{kDelayedCallEndOfFrame, "scheduler end 1", "start start 2"}})
    {
        Restart();
        TestCall& start = NewCall("start");
        // The delay of -10 puts the due time well before the clock, so the call is already due and
        // only the pass rule holds it back. Scheduled in update it runs in late of the same frame;
        // scheduled in end it has to wait for frame 2.
        TestCall& scheduler = NewCall("scheduler", [&] { Schedule(start, 7, -10.0f); });
        Schedule(scheduler, c.schedulerMode, 0.0f);
        Frame();
        Frame();
        EXPECT_EQ(RunLog(), (Runs{c.schedulerRun, c.startRun})) << c.schedulerRun;
    }
}

TEST_F(DelayedCallTest, EveryFrameRepeatingCallRunsOncePerFrameUntilCancelled)
{
    TestCall& waiter = NewCall("wait");
    // With this mode and a rate of -1 the call runs in update but not again in late, although both
    // passes use the same mask.
    Schedule(waiter, 0x0A, 0.0f, -1.0f);
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(RunLog(), (Runs{"wait update 1", "wait update 2", "wait update 3"}));
    EXPECT_EQ(waiter.cleanups, 0);

    // Cancels the call from inside its own run: the fourth run still counts, no fifth follows, and
    // the cleanup happens once.
    waiter.action = [&] { manager->CancelCalls(target->GetInstanceID(), &RecordRun); };
    Frame();
    Frame();
    EXPECT_EQ(waiter.runs, 4);
    EXPECT_EQ(waiter.cleanups, 1);
}

TEST_F(DelayedCallTest, CallOfADestroyedObjectIsDroppedAndCleanedUpOnce)
{
    TestCall& single = NewCall("single");
    TestCall& repeating = NewCall("repeating");
    Schedule(repeating, 3, 0.0f, 0.01f);
    Frame();
    ASSERT_GE(repeating.runs, 1);
    // The rate of 0.01 lets the call run many times within one frame, so the count is taken as
    // found instead of predicted.
    const int repeatingRuns = repeating.runs;
    Schedule(single, 3, 0.5f);
    // target dangles from here on, so nothing below may schedule or cancel through it.
    DestroyObjectAndFree(target);
    // The single call is due at 10.6 and six frames take the clock from 10.1 to 10.7, so it would
    // have run if its object still existed.
    for (int i = 0; i < 6; ++i)
        Frame();
    EXPECT_EQ(single.runs, 0);
    EXPECT_EQ(single.cleanups, 1);
    EXPECT_EQ(repeating.runs, repeatingRuns);
    EXPECT_EQ(repeating.cleanups, 1);
}

TEST_F(DelayedCallTest, CallsDueAtTheSameTimeRunInSchedulingOrder)
{
    for (const char* name : {"a", "b", "c"})
        Schedule(NewCall(name), 3, 0.05f);
    // Scheduled later but due at 10.0, so they run before the calls due at 10.05. Within each
    // group the scheduling order decides.
    for (const char* name : {"x", "y"})
        Schedule(NewCall(name), 3, 0.0f);
    Frame();
    EXPECT_EQ(RunLog(), (Runs{"x fixed 1", "y fixed 1", "a fixed 1", "b fixed 1", "c fixed 1"}));
}

TEST_F(DelayedCallTest, HalfSecondDelayRunsInTheFirstFixedOrUpdatePassThatReachesIt)
{
    Schedule(NewCall("invoke"), 3, 0.5f);
    for (int i = 0; i < 4; ++i)
        Frame(0.2, 0);
    // Due at 10.5: the third frame (10.6) has no fixed step, so its update pass runs it.
    EXPECT_EQ(RunLog(), (Runs{"invoke update 3"}));
}

TEST_F(DelayedCallTest, CancellingFromACallbackPreventsTheNextCall)
{
    TestCall& victim = NewCall("victim");
    TestCall& bystander = NewCall("bystander");
    TestCall& canceller = NewCall("canceller", [&] {
        // All three calls share object and callback, so only the user data singles out the victim.
        // It is the next call due in the pass that is running, which makes this a removal during
        // the manager's own walk.
        manager->CancelCalls(
            target->GetInstanceID(), &RecordRun,
            [](void* userData, void* argument) { return userData == argument; }, &victim);
    });
    Schedule(canceller, 3, 0.0f);
    Schedule(victim, 3, 0.0f);
    Schedule(bystander, 3, 0.0f);
    Frame();
    EXPECT_EQ(RunLog(), (Runs{"canceller fixed 1", "bystander fixed 1"}));
    EXPECT_EQ(victim.cleanups, 1);
    EXPECT_EQ(victim.runs, 0);
}

TEST_F(DelayedCallTest, CancelCallsWithEitherRemovesOnlyTheObjectsCallsOfThoseCallbacks)
{
    Object* other = CreateSceneObject<Component>(ClassIDs::Component);
    TestCall& first = NewCall("first");
    TestCall& second = NewCall("second");
    TestCall& third = NewCall("third");
    TestCall& foreign = NewCall("foreign");
    Schedule(first, 3, 0.0f, 0.0f, &RecordRun);
    Schedule(second, 3, 0.0f, 0.0f, &OtherCallback);
    Schedule(third, 3, 0.0f, 0.0f, &ThirdCallback);
    manager->ScheduleCall(&RecordRun, other->GetInstanceID(), &foreign, &CountCleanup, 3, 0.0f, 0.0f);
    manager->CancelCallsWithEither(target->GetInstanceID(), &RecordRun, &OtherCallback);
    // Cleanup happens during the cancel, before any pass runs.
    EXPECT_EQ(first.cleanups + second.cleanups, 2);
    Frame();
    EXPECT_EQ(RunLog(), (Runs{"third fixed 1", "foreign fixed 1"}));
}

TEST_F(DelayedCallTest, CancelCallsDueAtRemovesOnlyTheObjectsCallsOfThatCallbackAtThatTime)
{
    Object* other = CreateSceneObject<Component>(ClassIDs::Component);
    TestCall& victim = NewCall("victim");
    TestCall& twin = NewCall("twin");
    TestCall& otherCallback = NewCall("other callback");
    TestCall& later = NewCall("later");
    TestCall& foreign = NewCall("foreign");
    // The returned value is the absolute due time, 10 + 0.5, and serves as the key for
    // CancelCallsDueAt below.
    const float due = manager->ScheduleCall(&RecordRun, target->GetInstanceID(), &victim, &CountCleanup, 3, 0.5f, 0.0f);
    EXPECT_FLOAT_EQ(due, 10.5f);
    Schedule(twin, 3, 0.5f);
    Schedule(otherCallback, 3, 0.5f, 0.0f, &OtherCallback);
    Schedule(later, 3, 0.75f);
    manager->ScheduleCall(&RecordRun, other->GetInstanceID(), &foreign, &CountCleanup, 3, 0.5f, 0.0f);
    // The twin was scheduled at the same clock reading with the same delay, so its time matches
    // exactly and it goes too. The other three each differ in callback, time or object.
    manager->CancelCallsDueAt(due, target->GetInstanceID(), &RecordRun);
    EXPECT_EQ(victim.cleanups + twin.cleanups, 2);
    // A call already run (or a time nothing is due at) cancels nothing.
    manager->CancelCallsDueAt(due, target->GetInstanceID(), &RecordRun);
    manager->CancelCallsDueAt(1.0f, target->GetInstanceID(), &OtherCallback);
    Frame(1.0);
    EXPECT_EQ(RunLog(), (Runs{"other callback fixed 1", "foreign fixed 1", "later fixed 1"}));
    EXPECT_EQ(victim.runs + twin.runs, 0);
}

TEST_F(DelayedCallTest, RepeatingCallsWhoseTimeCannotAdvanceRunOncePerPass)
{
    // At 2^24 s a float cannot take a step of 0.5 s: both calls stay due at
    // the same time after every run.
    clock = 16777216.0;
    // Floats from here up are 2 apart, so 16777216.5 rounds back to 16777216. Both calls are
    // therefore due at once, and a frame with step 0 is enough.
    time->SetTime(clock);
    int runs = 0;
    // Stops a pass that would never end: after 100 runs everything is cleared, and the test fails
    // on the log instead of hanging.
    auto guard = [&] {
        if (++runs > 100)
            manager->ClearAll();
    };
    Schedule(NewCall("a", guard), kDelayedCallUpdate, 0.5f, 0.5f);
    Schedule(NewCall("b", guard), kDelayedCallUpdate, 0.5f, 0.5f);
    Frame(0.0);
    EXPECT_EQ(RunLog(), (Runs{"a update 1", "b update 1", "a late 1", "b late 1"}));
}

TEST_F(DelayedCallTest, RepeatingCallsCatchUpWithinOnePassWhileTheyStayDue)
{
    // Each one lands behind the other after it runs, so both are visited again
    // while their time is still due: 10.1, 10.2 and 10.3 with the clock at 10.35.
    TestCall& a = NewCall("a");
    TestCall& b = NewCall("b");
    Schedule(a, kDelayedCallFixedStep, 0.1f, 0.1f);
    Schedule(b, kDelayedCallFixedStep, 0.1f, 0.1f);
    // After the third run the next due time is 10.4, past the clock, so the catching up ends
    // there.
    Frame(0.35);
    EXPECT_EQ(RunLog(), (Runs{"a fixed 1", "b fixed 1", "a fixed 1", "b fixed 1", "a fixed 1", "b fixed 1"}));
}

TEST_F(DelayedCallTest, CallWithATimeThatIsNotANumberNeverRunsAndBlocksNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TestCall& broken = NewCall("broken");
    TestCall& brokenRate = NewCall("broken rate");
    // Comparisons with NaN are false, so such a time neither becomes due nor has a natural place
    // among sorted times.
    Schedule(broken, 3, nan);
    // First due at 10.0, so it runs once; adding the NaN rate then turns its next time into NaN.
    Schedule(brokenRate, 3, 0.0f, nan);
    for (const char* name : {"a", "b"})
        Schedule(NewCall(name), 3, 0.05f);
    Frame();
    // Scheduled while the NaN entries already exist. It is due at 10.15 and runs in frame 2, at
    // 10.2.
    Schedule(NewCall("c"), 3, 0.05f);
    Frame();
    Frame();
    EXPECT_EQ(RunLog(), (Runs{"broken rate fixed 1", "a fixed 1", "b fixed 1", "c fixed 2"}));
    manager->ClearAll();
    EXPECT_EQ(broken.cleanups, 1);
    EXPECT_EQ(brokenRate.cleanups, 1);
}

TEST_F(DelayedCallTest, ClearingAndDestroyingRunEveryCleanupOnce)
{
    TestCall& a = NewCall("a");
    TestCall& b = NewCall("b");
    Schedule(a, 3, 1.0f);
    Schedule(b, 0x20, 0.0f, 1.0f);
    // A call without user data has nothing to release.
    manager->ScheduleCall(&RecordRun, target->GetInstanceID(), nullptr, &CountCleanup, 3, 1.0f, 0.0f);
    manager->ClearAll();
    EXPECT_EQ(a.cleanups, 1);
    EXPECT_EQ(b.cleanups, 1);
    // Moves the clock to 15, past every due time above, so an empty log means the calls are gone.
    Frame(5.0);
    EXPECT_TRUE(RunLog().empty());

    TestCall& c = NewCall("c");
    Schedule(c, 3, 1.0f);
    // The fixture's manager pointer dangles after this. Calling Restart afterwards would destroy
    // the object a second time.
    DestroyObjectAndFree(manager);
    EXPECT_EQ(c.cleanups, 1);
    EXPECT_EQ(ManagerFromSlot(kDelayedCallManagerSlot), nullptr);
}

TEST_F(DelayedCallTest, RegisteredAsAGlobalManager)
{
    EXPECT_STREQ(Object::GetClassNameByID(ClassIDs::DelayedCallManager), "DelayedCallManager");
    EXPECT_EQ(Object::GetSuperClassID(ClassIDs::DelayedCallManager), ClassIDs::GlobalGameManager);
    // The accessor has to return the very object that Restart put in the slot.
    EXPECT_EQ(&DelayedCallManagerInstance(), manager);
    EXPECT_STREQ(manager->GetName(), "DelayedCallManager");
}

}  // namespace
