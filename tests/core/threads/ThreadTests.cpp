/*
 * Exercises the Thread wrapper against real operating system threads: start, quit signalling,
 * join, stack size, self-join and priority changes. Entry functions receive a struct or variable
 * of the test through their void pointer and report back through it. Atomics and semaphores order
 * what both threads touch while the entry runs; plain fields are read only after a join. That data
 * has to outlive the thread, so the tests join before it goes out of scope or make it static.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

#include "Runtime/core/threads/Semaphore.h"
#include "Runtime/core/threads/Thread.h"
#include "platform/CapturedOutput.h"

namespace {
// The creator sets thread before Start, because the entry dereferences it at once. polls can be a
// plain int since the creator reads it only after Join.
struct PollingWork {
    Thread* thread = nullptr;
    std::atomic<bool> started{false};
    int polls = 0;
};

// Runs until the quit flag is raised, which Join(true) does from the creator's side. An entry that
// never looked at the flag would keep that join waiting for good.
void* PollUntilQuit(void* data)
{
    PollingWork& work = *static_cast<PollingWork*>(data);
    work.started = true;
    while (!work.thread->IsQuitSignaled())
    {
        ++work.polls;
        Thread::SleepSeconds(0.001);
    }
    return nullptr;
}
}  // namespace

TEST(Thread, RunsTheEntryUntilJoinSignalsQuit)
{
    Thread thread;
    PollingWork work;
    work.thread = &thread;
    EXPECT_FALSE(thread.IsRunning());
    thread.Start(&PollUntilQuit, &work);
    EXPECT_TRUE(thread.IsRunning());
    while (!work.started)
        Thread::SleepSeconds(0.001);
    thread.Join(true);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_GT(work.polls, 0);

    // A joined thread may be started again; the quit flag starts cleared.
    work.started = false;
    thread.Start(&PollUntilQuit, &work);
    // started was reset before the second Start, so this wait cannot be satisfied by the first
    // run.
    while (!work.started)
        Thread::SleepSeconds(0.001);
    EXPECT_FALSE(thread.IsQuitSignaled());
    thread.Join(true);
}

TEST(Thread, RunningFlagClearsWhenTheEntryReturns)
{
    Thread thread;
    std::atomic<ThreadId> ranOn{};
    thread.Start([](void* data) -> void* {
        static_cast<std::atomic<ThreadId>*>(data)->store(Thread::CurrentThreadId());
        return nullptr;
    }, &ranOn);
    // No join has happened yet, so the flag can only be cleared by the thread's own ending.
    while (thread.IsRunning())
        Thread::SleepSeconds(0.001);
    EXPECT_EQ(pthread_equal(ranOn.load(), Thread::CurrentThreadId()), 0);
    thread.Join(false);
}

TEST(Thread, TakesTheRequestedStackSize)
{
    constexpr size_t kStackSize = 0x80000;
    Thread thread;
    size_t stackSize = 0;
    thread.Start([](void* data) -> void* {
        // pthread_getattr_np reports what the running thread really got, not what was asked for,
        // and the attribute object it fills has to be destroyed.
        pthread_attr_t attr;
        pthread_getattr_np(pthread_self(), &attr);
        pthread_attr_getstacksize(&attr, static_cast<size_t*>(data));
        pthread_attr_destroy(&attr);
        return nullptr;
    }, &stackSize, kStackSize);
    thread.Join();
    EXPECT_GE(stackSize, kStackSize);
    // The upper bound catches a request that is ignored: a default stack of 8 MiB would pass the
    // check above but not this one.
    EXPECT_LT(stackSize, 2 * kStackSize);
}

TEST(Thread, JoiningANeverStartedThreadDoesNothing)
{
    Thread thread;
    CapturedOutput output;
    thread.Join(true);
    thread.Join(false);
    EXPECT_EQ(output.Text(), "");
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.IsQuitSignaled());
}

namespace {
struct SelfJoin {
    Thread thread;
    Semaphore go;
    std::atomic<bool> done{false};
};

void* JoinMyself(void* data)
{
    SelfJoin& self = *static_cast<SelfJoin*>(data);
    // Holds the join back until the creator has returned from Start and signalled.
    self.go.WaitForSignal();
    self.thread.Join(false);
    self.done = true;
    return nullptr;
}
}  // namespace

TEST(Thread, JoiningItselfIsReportedAndDoesNotWait)
{
    // Outlives the test body: the thread finishes on its own after the join.
    static SelfJoin self;
    self.thread.SetName("Selfish");
    CapturedOutput output;
    self.thread.Start(&JoinMyself, &self);
    self.go.Signal();
    // done is set after the self-join returns, so leaving this loop proves that the join did not
    // block.
    while (!self.done)
        Thread::SleepSeconds(0.001);
    const std::string& text = output.Text();
    EXPECT_NE(text.find("***Thread 'Selfish' tried to join itself!***"), std::string::npos);
    EXPECT_NE(text.find("Error joining threads: " + std::to_string(EDEADLK)), std::string::npos);
    // JoinMyself may not have returned yet when this runs, so the check relies on the refused join
    // itself to clear the flag.
    EXPECT_FALSE(self.thread.IsRunning());
}

namespace {
struct PriorityProbe {
    // The kernel's thread id, which sched_getparam takes, unlike a pthread_t. Zero means that the
    // thread has not published it yet.
    std::atomic<pid_t> tid{0};
    Semaphore release;
};

int CurrentPriorityOf(pid_t tid)
{
    sched_param param{};
    sched_getparam(tid, &param);
    return param.sched_priority;
}
}  // namespace

// Threads inherit the creator's policy: under a real-time policy the mapping
// of requested priorities becomes visible.
TEST(Thread, ChangePriorityMapsOntoTheInheritedPolicy)
{
    sched_param realTime{};
    realTime.sched_priority = 10;
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &realTime) != 0)
        GTEST_SKIP() << "real-time scheduling is not permitted here";

    PriorityProbe probe;
    Thread thread;
    thread.Start([](void* data) -> void* {
        PriorityProbe& probe = *static_cast<PriorityProbe*>(data);
        probe.tid = static_cast<pid_t>(syscall(SYS_gettid));
        probe.release.WaitForSignal();
        return nullptr;
    }, &probe);
    sched_param normal{};
    // Only after Start, since the policy is inherited at creation; the test's own thread then goes
    // back to ordinary scheduling, where the priority must be 0.
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &normal);
    while (probe.tid == 0)
        Thread::SleepSeconds(0.001);

    const int minimum = sched_get_priority_min(SCHED_FIFO);
    const int maximum = sched_get_priority_max(SCHED_FIFO);
    struct Step {
        int requested;
        int expected;
    };
    // Neighbouring steps differ, so each request is really applied. Request 2 gives 10 again after
    // the maximum and minimum were set, so the inherited value is remembered rather than read
    // back. With a range of 1 to 99, request 1 gives 1 + (10 - 1) / 2 = 5.
    const Step steps[] = {{4, maximum}, {3, minimum}, {2, 10}, {1, minimum + (10 - minimum) / 2}, {0, minimum}};
    for (const Step& step : steps)
    {
        thread.ChangePriority(step.requested);
        EXPECT_EQ(thread.GetPriority(), step.requested);
        EXPECT_EQ(CurrentPriorityOf(probe.tid), step.expected) << "requested " << step.requested;
    }

    // Asking again for the stored priority applies nothing.
    sched_param moved{};
    // Moves the priority behind the wrapper's back: 0 is still the stored request, so a repeated 0
    // must leave the 20 alone.
    moved.sched_priority = 20;
    ASSERT_EQ(sched_setparam(probe.tid, &moved), 0);
    thread.ChangePriority(0);
    EXPECT_EQ(CurrentPriorityOf(probe.tid), 20);

    // The entry is blocked on this semaphore; joining before the signal would never end.
    probe.release.Signal();
    thread.Join();
}

TEST(Thread, ChangePriorityNeedsARunningThread)
{
    Thread thread;
    thread.ChangePriority(Thread::kHighPriority);
    EXPECT_EQ(thread.GetPriority(), Thread::kNormalPriority);
}
