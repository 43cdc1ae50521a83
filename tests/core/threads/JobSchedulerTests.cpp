/*
 * Tests a scheduler whose producers open a group for a fixed number of jobs, enqueue function and
 * data pairs into it, then await it, which also frees the group for reuse. Awaiting is what makes
 * plain, non-atomic job results readable by the producer. Because the awaiting thread may run jobs
 * itself, tests that need a job on a worker wait for it to start before they call AwaitGroup. The
 * global instance is covered as well as schedulers built directly on the stack.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/System/SystemInfo.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/core/threads/Semaphore.h"
#include "Runtime/core/threads/Thread.h"
#include "platform/CapturedOutput.h"

namespace {
constexpr int kGroups = 16;

// Counts its runs in a plain integer: only the scheduler's ordering makes the
// count visible to the producer.
void* CountRun(void* data)
{
    ++*static_cast<int*>(data);
    return data;
}

void* RecordThread(void* data)
{
    *static_cast<ThreadId*>(data) = Thread::CurrentThreadId();
    return nullptr;
}
}  // namespace

TEST(JobScheduler, WorkerCountIsOneLessThanTheProcessorsUpTo128)
{
    struct Case {
        int processors;
        int workers;
    };
    // One processor leaves no workers, five leave 5 - 1 = 4, and 200 would give 199 but is capped
    // at 128.
    for (const Case c : {Case{1, 0}, Case{2, 1}, Case{5, 4}, Case{200, 128}})
    {
        // The override has to be in place before CreateJobScheduler, since the worker count is
        // checked against it straight afterwards.
        SetCPUCountOverride(c.processors);
        EXPECT_EQ(JobSchedulerInstance(), nullptr);
        CreateJobScheduler();
        ASSERT_NE(JobSchedulerInstance(), nullptr);
        EXPECT_EQ(JobSchedulerInstance()->GetWorkerCount(), c.workers) << c.processors << " processors";
        EXPECT_EQ(JobSchedulerInstance()->GetGroupCount(), kGroups);
        DestroyJobScheduler();
    }
    EXPECT_EQ(JobSchedulerInstance(), nullptr);
}

TEST(JobScheduler, WithoutWorkersJobsRunInsideEnqueue)
{
    JobScheduler scheduler(0, kGroups, -1);
    const int group = scheduler.OpenGroup(2);
    ASSERT_GE(group, 0);
    ThreadId ranOn{};
    int runs = 0;
    void* result = nullptr;
    EXPECT_TRUE(scheduler.EnqueueJob(group, &CountRun, &runs, &result));
    EXPECT_TRUE(scheduler.EnqueueJob(group, &RecordThread, &ranOn, nullptr));
    EXPECT_EQ(runs, 1);
    // CountRun returns its own argument, so the stored result is the address of runs.
    EXPECT_EQ(result, &runs);
    // pthread_equal returns nonzero for the same thread, so this expects the job to have run on
    // the caller.
    EXPECT_NE(pthread_equal(ranOn, Thread::CurrentThreadId()), 0);
    scheduler.AwaitGroup(group);
}

TEST(JobScheduler, SeventeenthGroupIsRefusedUntilOneIsAwaited)
{
    JobScheduler scheduler(2, kGroups, -1);
    std::vector<int> groups;
    for (int i = 0; i < kGroups; ++i)
        groups.push_back(scheduler.OpenGroup(4));
    for (int i = 0; i < kGroups; ++i)
        EXPECT_EQ(groups[i], i);

    int runs = 0;
    {
        CapturedOutput output;
        EXPECT_EQ(scheduler.OpenGroup(4), -1);
        EXPECT_FALSE(scheduler.EnqueueJob(-1, &CountRun, &runs, nullptr));
        scheduler.AwaitGroup(-1);
        // Valid ids run from 0 to kGroups - 1, so kGroups is the first one past the end.
        EXPECT_FALSE(scheduler.EnqueueJob(kGroups, &CountRun, &runs, nullptr));
        const std::string& text = output.Text();
        EXPECT_NE(text.find("JobScheduler: too many job groups"), std::string::npos);
        EXPECT_NE(text.find("Invalid job group ID"), std::string::npos);
    }
    EXPECT_EQ(runs, 0);

    scheduler.AwaitGroup(groups[5]);
    // All the other groups are still open, so the id just freed is the only one available.
    EXPECT_EQ(scheduler.OpenGroup(4), 5);
    // groups[5] still holds 5, which now names the reopened group, so the loop awaits each open
    // group once.
    for (int group : groups)
        scheduler.AwaitGroup(group);
}

TEST(JobScheduler, AwaitingAnEmptyGroupReturnsAndFreesIt)
{
    JobScheduler scheduler(2, kGroups, -1);
    // 48 rounds over 16 groups: if awaiting an empty group did not free it, OpenGroup would return
    // -1 in round 16.
    for (int round = 0; round < 3 * kGroups; ++round)
    {
        const int group = scheduler.OpenGroup(0);
        ASSERT_GE(group, 0) << "round " << round;
        scheduler.AwaitGroup(group);
    }
}

TEST(JobScheduler, GroupTakesNoMoreJobsThanItWasOpenedFor)
{
    JobScheduler scheduler(2, kGroups, -1);
    const int group = scheduler.OpenGroup(2);
    // One counter per job, because two workers may run the accepted jobs at the same time and the
    // increments are not atomic.
    int runs[3] = {};
    CapturedOutput output;
    EXPECT_TRUE(scheduler.EnqueueJob(group, &CountRun, &runs[0], nullptr));
    EXPECT_TRUE(scheduler.EnqueueJob(group, &CountRun, &runs[1], nullptr));
    EXPECT_FALSE(scheduler.EnqueueJob(group, &CountRun, &runs[2], nullptr));
    scheduler.AwaitGroup(group);
    EXPECT_NE(output.Text().find("JobScheduler: more jobs enqueued than the group was opened for"), std::string::npos);
    EXPECT_EQ(runs[0], 1);
    EXPECT_EQ(runs[1], 1);
    EXPECT_EQ(runs[2], 0);
}

TEST(JobScheduler, AwaitingAGroupTwiceIsRefusedInsteadOfWaitingForever)
{
    JobScheduler scheduler(2, kGroups, -1);
    const int group = scheduler.OpenGroup(1);
    int runs = 0;
    scheduler.EnqueueJob(group, &CountRun, &runs, nullptr);
    scheduler.AwaitGroup(group);
    CapturedOutput output;
    scheduler.AwaitGroup(group);
    // An awaited id stays refused until OpenGroup hands it out again, so this job must not run and
    // runs stays at 1.
    EXPECT_FALSE(scheduler.EnqueueJob(group, &CountRun, &runs, nullptr));
    EXPECT_NE(output.Text().find("Invalid job group ID"), std::string::npos);
    EXPECT_EQ(runs, 1);
}

namespace {
// A two-way handshake: the job signals started once a thread has taken it, then occupies that
// thread until release is signalled.
struct BlockingJob {
    Semaphore started;
    Semaphore release;
};

void* BlockUntilReleased(void* data)
{
    BlockingJob& job = *static_cast<BlockingJob*>(data);
    job.started.Signal();
    job.release.WaitForSignal();
    return nullptr;
}

struct HelperJob {
    ThreadId ranOn{};
    BlockingJob* releaseWhenDone = nullptr;
};

void* RecordAndMaybeRelease(void* data)
{
    HelperJob& job = *static_cast<HelperJob*>(data);
    job.ranOn = Thread::CurrentThreadId();
    if (job.releaseWhenDone != nullptr)
        job.releaseWhenDone->release.Signal();
    return nullptr;
}
}  // namespace

// The only worker is stuck in the first job, so the awaiting producer must run
// the others itself; the last of them frees the worker.
TEST(JobScheduler, AwaitingProducerRunsTheRemainingJobsItself)
{
    JobScheduler scheduler(1, kGroups, -1);
    const int group = scheduler.OpenGroup(5);
    BlockingJob blocker;
    ASSERT_TRUE(scheduler.EnqueueJob(group, &BlockUntilReleased, &blocker, nullptr));
    // Makes sure the worker has taken the blocking job. Otherwise the producer could pick it up
    // inside AwaitGroup and wait for a release that only a later job sends.
    blocker.started.WaitForSignal();

    HelperJob helpers[4];
    // The check below depends on this helper running last: its signal frees the worker, which
    // could then take any job still queued.
    helpers[3].releaseWhenDone = &blocker;
    for (HelperJob& helper : helpers)
        ASSERT_TRUE(scheduler.EnqueueJob(group, &RecordAndMaybeRelease, &helper, nullptr));
    scheduler.AwaitGroup(group);
    for (const HelperJob& helper : helpers)
        EXPECT_NE(pthread_equal(helper.ranOn, Thread::CurrentThreadId()), 0);
}

namespace {
// Records where it runs, then holds its worker until every job of the round
// has started: the round's jobs run on as many different workers.
struct SlotRecord {
    const JobScheduler* scheduler = nullptr;
    const JobScheduler* other = nullptr;
    std::atomic<int>* started = nullptr;
    int jobs = 0;
    ThreadId ranOn{};
    // -1 is no slot at all, so a record whose job did not run fails the range check instead of
    // passing as slot 0.
    int slot = -1;
    int otherSlot = -1;
};

void* RecordSlotAndHold(void* data)
{
    SlotRecord& record = *static_cast<SlotRecord*>(data);
    record.ranOn = Thread::CurrentThreadId();
    record.slot = record.scheduler->CurrentThreadSlot();
    record.otherSlot = record.other->CurrentThreadSlot();
    record.started->fetch_add(1);
    // Ends only when all jobs of the round run at once, so there must be at least as many free
    // workers as jobs.
    while (record.started->load() < record.jobs)
        std::this_thread::yield();
    return nullptr;
}
}  // namespace

// Each worker has its own slot from 1 to the worker count and keeps it from
// one group to the next; the producer, and another scheduler's workers, are 0.
TEST(JobScheduler, EachWorkerKeepsItsOwnSlot)
{
    constexpr int kWorkers = 3;
    JobScheduler scheduler(kWorkers, kGroups, -1);
    JobScheduler other(1, kGroups, -1);
    EXPECT_EQ(scheduler.CurrentThreadSlot(), 0);
    std::vector<std::pair<ThreadId, int>> seen;
    for (int round = 0; round < 3; ++round)
    {
        std::atomic<int> started{0};
        SlotRecord records[kWorkers];
        const int group = scheduler.OpenGroup(kWorkers);
        for (SlotRecord& record : records)
        {
            // Only the first four members are given; ranOn, slot and otherSlot go back to their
            // defaults.
            record = SlotRecord{&scheduler, &other, &started, kWorkers};
            ASSERT_TRUE(scheduler.EnqueueJob(group, &RecordSlotAndHold, &record, nullptr));
        }
        // The producer stays out of AwaitGroup until the workers hold all the jobs. If it ran one
        // itself, that record would show slot 0.
        while (started.load() < kWorkers)
            std::this_thread::yield();
        scheduler.AwaitGroup(group);
        // Indexed by slot number, hence one element more than there are workers; element 0 stays
        // unused.
        bool slotsTaken[kWorkers + 1] = {};
        for (const SlotRecord& record : records)
        {
            ASSERT_GE(record.slot, 1);
            ASSERT_LE(record.slot, kWorkers);
            EXPECT_FALSE(slotsTaken[record.slot]) << "slot " << record.slot << " twice";
            slotsTaken[record.slot] = true;
            EXPECT_EQ(record.otherSlot, 0);
            // Checks both directions against all earlier records: the same thread must have the
            // same slot, and a different thread a different one.
            for (const auto& [thread, slot] : seen)
                EXPECT_EQ(pthread_equal(thread, record.ranOn) != 0, slot == record.slot);
            seen.emplace_back(record.ranOn, record.slot);
        }
    }

    // A worker of the other scheduler is no worker of the first.
    std::atomic<int> started{0};
    // With a job count of 1 the job satisfies its own wait and returns at once.
    SlotRecord onOther{&other, &scheduler, &started, 1};
    const int group = other.OpenGroup(1);
    ASSERT_TRUE(other.EnqueueJob(group, &RecordSlotAndHold, &onOther, nullptr));
    while (started.load() < 1)
        std::this_thread::yield();
    other.AwaitGroup(group);
    EXPECT_EQ(onOther.slot, 1);
    EXPECT_EQ(onOther.otherSlot, 0);
}

// A job enqueued while the only worker is on its way to sleep still wakes it:
// each round the worker goes idle, and the producer waits for the worker (not
// itself) to start the job.
TEST(JobScheduler, AJobEnqueuedAsTheWorkerFallsAsleepWakesIt)
{
    JobScheduler scheduler(1, kGroups, -1);
    for (int round = 0; round < 2000; ++round)
    {
        const int group = scheduler.OpenGroup(1);
        // Lives on the stack for one round only, so AwaitGroup must not return while the job still
        // uses it.
        BlockingJob blocker;
        ASSERT_TRUE(scheduler.EnqueueJob(group, &BlockUntilReleased, &blocker, nullptr));
        // Waiting here, before AwaitGroup, leaves the worker as the only thread that can start the
        // job; a missed wake-up would hang the test.
        blocker.started.WaitForSignal();
        blocker.release.Signal();
        scheduler.AwaitGroup(group);
    }
}

namespace {
struct Counter {
    int value = 0;
};

void* Increment(void* data)
{
    Counter* counter = static_cast<Counter*>(data);
    ++counter->value;
    return counter;
}

// One producer: rounds of two groups open at once, many small jobs each.
void ProduceRounds(JobScheduler& scheduler, int rounds, int jobsPerGroup, std::atomic<int>& failures)
{
    // Sized once and not resized afterwards, because the jobs keep pointers to the elements.
    std::vector<Counter> counters(2 * jobsPerGroup);
    std::vector<void*> results(2 * jobsPerGroup);
    for (int round = 0; round < rounds; ++round)
    {
        const int groups[2] = {scheduler.OpenGroup(jobsPerGroup), scheduler.OpenGroup(jobsPerGroup)};
        if (groups[0] < 0 || groups[1] < 0)
        {
            ++failures;
            return;
        }
        for (int i = 0; i < 2 * jobsPerGroup; ++i)
        {
            // Cleared each round, since a job writes the same pointer every time and last round's
            // value would hide a missing result.
            results[i] = nullptr;
            // Even indices go to the first group and odd ones to the second, which fills each with
            // exactly jobsPerGroup jobs. Each counter gets one job per round, so no two jobs touch
            // it at the same time.
            scheduler.EnqueueJob(groups[i % 2], &Increment, &counters[i], &results[i]);
        }
        scheduler.AwaitGroup(groups[0]);
        scheduler.AwaitGroup(groups[1]);
        for (int i = 0; i < 2 * jobsPerGroup; ++i)
        {
            // One increment per round: each counter reads 1 after round 0 and 150 after round 149.
            if (counters[i].value != round + 1 || results[i] != &counters[i])
                ++failures;
        }
    }
}
}  // namespace

// Eight producers holding two groups each keep all sixteen groups busy, so
// groups are reused while workers may still be leaving them.
TEST(JobScheduler, EveryResultIsVisibleAfterAwaitUnderLoad)
{
    // Five processors give four workers, fewer than the eight producers.
    SetCPUCountOverride(5);
    CreateJobScheduler();
    JobScheduler& scheduler = *JobSchedulerInstance();
    std::atomic<int> failures{0};
    std::vector<std::thread> producers;
    // 8 producers * 2 groups = 16, exactly the group limit, so OpenGroup has no reason to refuse.
    // Together they enqueue 8 * 150 * 600 = 720,000 jobs.
    for (int p = 0; p < 8; ++p)
        producers.emplace_back([&] { ProduceRounds(scheduler, 150, 300, failures); });
    for (std::thread& producer : producers)
        producer.join();
    // The producers hold a reference to the scheduler, so it is destroyed only after they have
    // been joined.
    DestroyJobScheduler();
    EXPECT_EQ(failures.load(), 0);
}
