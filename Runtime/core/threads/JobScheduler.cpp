#include "Runtime/core/threads/JobScheduler.h"

#include <algorithm>
#include <sched.h>

#include "Platform/System/SystemInfo.h"
#include "Runtime/core/threads/CpuRelax.h"
#include "Runtime/core/logging/LogAssert.h"

namespace {
constexpr int kMaxWorkers = 128;
constexpr int kProcessWideGroupCount = 16;
constexpr size_t kJobArrayStep = 256;
// Under the sanitizers every round's atomic loads are instrumented calls and
// the test programs run many schedulers at once on few cores: watching that
// long only burns the processor the other workers need.
#if defined(ORVANE_SANITIZER_BUILD)
constexpr int kIdleWatchRounds = 20;
#else
constexpr int kIdleWatchRounds = 4000;
#endif
// The owner's last jobs are in flight on the workers when it runs out of
// jobs to take; they end within a job's length, sooner than a sleep and a
// wake-up would take.
constexpr int kCompletionWatchRounds = 4000;

JobScheduler* s_Instance = nullptr;

// The scheduler whose worker the calling thread is, and its place there.
struct WorkerPlace {
    const JobScheduler* scheduler = nullptr;
    int slot = 0;
};
constinit thread_local WorkerPlace t_Place;
}  // namespace

JobScheduler::JobScheduler(int workerCount, int groupCount, int firstProcessor)
    : m_Groups(new JobGroup[std::max(groupCount, 0)]),
      m_GroupCount(std::max(groupCount, 0)),
      m_WorkerCount(workerCount)
{
    if (m_WorkerCount <= 0)
        return;
    m_Workers.reset(new Thread[m_WorkerCount]);
    for (int i = 0; i < m_WorkerCount; ++i)
    {
        m_Workers[i].SetName("OrvaneWorker");
        m_Workers[i].Start(&JobScheduler::WorkerEntry, this, 0, firstProcessor < 0 ? -1 : firstProcessor + i);
    }
}

JobScheduler::~JobScheduler()
{
    if (m_WorkerCount > 0)
    {
        m_Quit = true;  // sequentially consistent: a full barrier
        for (int i = 0; i < m_WorkerCount; ++i)
            m_WorkSemaphore.Signal();
        for (int i = 0; i < m_WorkerCount; ++i)
            m_Workers[i].Join(true);
        m_Workers.reset();
    }
    m_Groups.reset();
}

int JobScheduler::OpenGroup(int jobCount)
{
    for (const bool firstPass : {true, false})
    {
        const int group = ReserveGroup(jobCount, firstPass);
        if (group != kNoGroup)
            return group;
    }
    ErrorString("JobScheduler: too many job groups");
    return kNoGroup;
}

// The first pass takes only a free group no worker still looks at; the second
// also takes one that workers are about to leave, and waits until they have.
int JobScheduler::ReserveGroup(int jobCount, bool firstPass)
{
    m_Lock.Lock();
    int found = kNoGroup;
    for (int i = 0; i < m_GroupCount && found == kNoGroup; ++i)
    {
        if (m_Groups[i].state.load() == -1 && (!firstPass || m_Groups[i].users == 0))
            found = i;
    }
    if (found == kNoGroup)
    {
        m_Lock.Unlock();
        return kNoGroup;
    }

    JobGroup& group = m_Groups[found];
    group.state = 1;
    while (group.users != 0)
    {
        m_Lock.Unlock();
        sched_yield();
        m_Lock.Lock();
    }
    group.nextJobIndex = 0;
    group.jobCount = 0;
    group.reservedJobs = std::max(jobCount, 0);
    if (group.jobs.size() < static_cast<size_t>(group.reservedJobs))
        group.jobs.resize((static_cast<size_t>(group.reservedJobs) + kJobArrayStep - 1) / kJobArrayStep * kJobArrayStep);
    m_Lock.Unlock();
    return found;
}

bool JobScheduler::IsOpenGroup(int group) const
{
    return group >= 0 && group < m_GroupCount && m_Groups[group].state.load() >= 1;
}

bool JobScheduler::EnqueueJob(int groupIndex, JobFunction function, void* userData, void** result)
{
    if (m_WorkerCount <= 0)
    {
        void* value = function(userData);
        if (result != nullptr)
            *result = value;
        return true;
    }
    if (!IsOpenGroup(groupIndex))
    {
        ErrorString("Invalid job group ID");
        return false;
    }

    JobGroup& group = m_Groups[groupIndex];
    const int32_t index = group.jobCount.load(std::memory_order_relaxed);
    if (index >= group.reservedJobs)
    {
        ErrorString("JobScheduler: more jobs enqueued than the group was opened for");
        return false;
    }
    group.state.fetch_add(1);
    group.jobs[index] = JobInfo{function, userData, result};
    group.jobCount.fetch_add(1);  // publishes the job to the workers
    WakeWorkers(index + 1 - group.nextJobIndex.load());
    return true;
}

void JobScheduler::AwaitGroup(int groupIndex)
{
    if (!IsOpenGroup(groupIndex))
    {
        ErrorString("Invalid job group ID");
        return;
    }

    JobGroup& group = m_Groups[groupIndex];
    if (group.state.fetch_sub(1) - 1 != 0)
    {
        m_HintGroup = groupIndex;
        JobInfo job;
        while (TakeJob(group, job))
            RunJob(group, job);
        WatchForCompletion(group);
        group.completion.WaitForSignal();
    }
    group.state.fetch_sub(1);
}

// The last job's signal is posted once the state reaches 0, so the wait that
// follows returns at once when the watch saw the group finish.
void JobScheduler::WatchForCompletion(const JobGroup& group)
{
    for (int round = 0; round < kCompletionWatchRounds && group.state.load(std::memory_order_acquire) != 0; ++round)
        CpuRelax();
}

bool JobScheduler::TakeJob(JobGroup& group, JobInfo& job)
{
    int32_t index = group.nextJobIndex.load();
    while (index < group.jobCount.load())
    {
        if (group.nextJobIndex.compare_exchange_weak(index, index + 1))
        {
            job = group.jobs[index];
            return true;
        }
    }
    return false;
}

// The result is stored before the state drops (a full barrier), so the owner
// sees it once AwaitGroup returns.
void JobScheduler::RunJob(JobGroup& group, const JobInfo& job)
{
    void* value = job.function(job.userData);
    if (job.result != nullptr)
        *job.result = value;
    if (group.state.fetch_sub(1) - 1 == 0)
        group.completion.Signal();
}

void JobScheduler::WakeWorkers(int count)
{
    for (int i = 0; i < count && m_SleepingWorkers.load() > 0; ++i)
    {
        if (m_SleepingWorkers.fetch_sub(1) - 1 < 0)
        {
            m_SleepingWorkers.fetch_add(1);
            return;
        }
        m_WorkSemaphore.Signal();
    }
}

// A worker staying on the hint group takes jobs without the lock; otherwise it
// leaves its group and looks at every group from the hint group on.
bool JobScheduler::FindWork(int& currentGroup, JobInfo& job)
{
    if (currentGroup != kNoGroup && currentGroup == m_HintGroup.load() && TakeJob(m_Groups[currentGroup], job))
        return true;

    m_Lock.Lock();
    if (currentGroup != kNoGroup)
        --m_Groups[currentGroup].users;
    currentGroup = kNoGroup;
    const int hint = m_HintGroup.load();
    for (int step = 0; step < m_GroupCount; ++step)
    {
        const int index = (hint + step) % m_GroupCount;
        if (TakeJob(m_Groups[index], job))
        {
            currentGroup = index;
            ++m_Groups[index].users;
            m_HintGroup = index;
            break;
        }
    }
    m_Lock.Unlock();
    return currentGroup != kNoGroup;
}

// An idle worker watches the groups a little before it sleeps: producers often
// enqueue the next job within microseconds, and a sleeper costs a wake-up.
bool JobScheduler::WatchForWork() const
{
    for (int round = 0; round < kIdleWatchRounds; ++round)
    {
        if (m_Quit.load(std::memory_order_relaxed) || HasQueuedWork(std::memory_order_relaxed))
            return true;
        CpuRelax();
    }
    return false;
}

bool JobScheduler::HasQueuedWork(std::memory_order order) const
{
    for (int i = 0; i < m_GroupCount; ++i)
    {
        const JobGroup& group = m_Groups[i];
        if (group.nextJobIndex.load(order) < group.jobCount.load(order))
            return true;
    }
    return false;
}

// A producer publishes its job, then looks for sleepers; a worker registers as
// a sleeper, then looks for jobs (all sequentially consistent). So at least
// one of them sees the other: the producer wakes the worker, or the worker
// takes its registration back and stays awake. When a producer has already
// taken the registration, its signal is on the way and the worker waits for
// it.
bool JobScheduler::RegisterAsSleeper()
{
    m_SleepingWorkers.fetch_add(1);
    if (!m_Quit.load() && !HasQueuedWork(std::memory_order_seq_cst))
        return true;
    int32_t sleeping = m_SleepingWorkers.load();
    while (sleeping > 0 && !m_SleepingWorkers.compare_exchange_weak(sleeping, sleeping - 1))
    {
    }
    return sleeping <= 0;
}

int JobScheduler::CurrentThreadSlot() const
{
    return t_Place.scheduler == this ? t_Place.slot : 0;
}

void JobScheduler::RunWorker()
{
    t_Place = WorkerPlace{this, m_StartedWorkers.fetch_add(1) + 1};
    int currentGroup = kNoGroup;
    JobInfo job;
    while (!m_Quit.load())
    {
        if (FindWork(currentGroup, job))
        {
            RunJob(m_Groups[currentGroup], job);
            continue;
        }
        if (WatchForWork())
            continue;
        if (RegisterAsSleeper())
            m_WorkSemaphore.WaitForSignal();
    }
}

void* JobScheduler::WorkerEntry(void* scheduler)
{
    static_cast<JobScheduler*>(scheduler)->RunWorker();
    return nullptr;
}

void CreateJobScheduler()
{
    if (s_Instance != nullptr)
        return;
    const int workers = std::min(GetCPUCount() - 1, kMaxWorkers);
    s_Instance = ORVANE_NEW(JobScheduler, MemoryLabel::Thread)(workers, kProcessWideGroupCount, -1);
}

void DestroyJobScheduler()
{
    ORVANE_DELETE(s_Instance, MemoryLabel::Thread);
    s_Instance = nullptr;
}

JobScheduler* JobSchedulerInstance() { return s_Instance; }
