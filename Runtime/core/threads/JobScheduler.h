#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/threads/Semaphore.h"
#include "Runtime/core/threads/SemaphoreLock.h"
#include "Runtime/core/threads/Thread.h"

// Runs short jobs on a pool of worker threads. A producer opens a group for a
// known number of jobs, enqueues at most that many, then awaits the group,
// running the group's remaining jobs itself while it waits. Only the thread
// that opened a group enqueues to it and awaits it; several producers may use
// different groups at once. Result slots may be read once AwaitGroup returns.
class JobScheduler {
public:
    using JobFunction = void* (*)(void* userData);

    // No workers when workerCount is 0 or less: jobs then run inside EnqueueJob.
    // A negative firstProcessor asks for no processor binding.
    JobScheduler(int workerCount, int groupCount, int firstProcessor);
    ~JobScheduler();
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    // Reserves a free group for at most jobCount jobs: its index, or -1 with
    // an error when every group is in use.
    int OpenGroup(int jobCount);
    // True when the job was accepted (or run, without workers); false for a
    // group that is not open, or one already holding the jobs it was opened for.
    bool EnqueueJob(int group, JobFunction function, void* userData, void** result);
    // Returns once every job of the group has finished, and frees the group.
    void AwaitGroup(int group);

    int GetWorkerCount() const { return m_WorkerCount; }
    // The calling thread's place among the threads that run this
    // scheduler's jobs: 1 to the worker count on its workers, 0 on any other
    // thread (a producer runs jobs of its group while it awaits it). Each
    // worker keeps its place for its life: work split by place lands on the
    // same processors pass after pass.
    int CurrentThreadSlot() const;
    int GetGroupCount() const { return m_GroupCount; }

private:
    struct JobInfo {
        JobFunction function = nullptr;
        void* userData = nullptr;
        void** result = nullptr;
    };

    struct JobGroup {
        // -1 free; once reserved 1 for the owner plus 1 per unfinished job.
        std::atomic<int32_t> state{-1};
        int32_t users = 0;  // workers whose current group this is; under the lock
        std::atomic<int32_t> nextJobIndex{0};
        std::atomic<int32_t> jobCount{0};
        int32_t reservedJobs = 0;  // the count the group was opened for
        LabeledArray<JobInfo> jobs{LabelAllocator<JobInfo>(MemoryLabel::DynamicArray)};
        Semaphore completion;  // signalled when the state drops to 0
    };

    static constexpr int kNoGroup = -1;

    bool IsOpenGroup(int group) const;
    int ReserveGroup(int jobCount, bool firstPass);
    static bool TakeJob(JobGroup& group, JobInfo& job);
    static void RunJob(JobGroup& group, const JobInfo& job);
    // Spins a little while the owner's group still has jobs running.
    static void WatchForCompletion(const JobGroup& group);
    void WakeWorkers(int count);
    bool FindWork(int& currentGroup, JobInfo& job);
    bool WatchForWork() const;
    // Whether any group holds a job no one has taken yet.
    bool HasQueuedWork(std::memory_order order) const;
    // Registers the worker as a sleeper; false when it must stay awake
    // instead (work arrived, or the scheduler quits).
    bool RegisterAsSleeper();
    void RunWorker();
    static void* WorkerEntry(void* scheduler);

    std::unique_ptr<JobGroup[]> m_Groups;
    int m_GroupCount = 0;
    int m_WorkerCount = 0;
    std::unique_ptr<Thread[]> m_Workers;
    std::atomic<bool> m_Quit{false};
    SemaphoreLock m_Lock;  // guards group reservation and the workers' choice of group
    Semaphore m_WorkSemaphore;
    std::atomic<int32_t> m_SleepingWorkers{0};
    std::atomic<int32_t> m_HintGroup{0};
    std::atomic<int32_t> m_StartedWorkers{0};
};

// The process-wide scheduler: min(processor count - 1, 128) workers, 16 groups.
void CreateJobScheduler();
void DestroyJobScheduler();
// Null before CreateJobScheduler and after DestroyJobScheduler.
JobScheduler* JobSchedulerInstance();
