/*
 * Measures what the job scheduler costs and what it gains. Trivial jobs set beside direct calls
 * show the overhead per job; 64 calibrated pieces of work, run serially and then as one group,
 * show the speed-up. Work sizes itself through StepsForWork, which main calls first. main also
 * creates the process-wide scheduler before the benchmarks run and destroys it after them.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "Runtime/core/threads/JobScheduler.h"

namespace {
constexpr int kTrivialJobs = 1024;
constexpr int kWorkJobs = 64;
constexpr double kWorkSeconds = 50e-6;

void* Trivial(void* data)
{
    benchmark::DoNotOptimize(data);
    return data;
}

// A dependent chain of integer steps the compiler cannot shorten.
uint64_t Spin(uint64_t steps, uint64_t seed)
{
    // Zero would stay zero under these shifts and xors. Setting the low bit prevents that, and the
    // slots below do start at 0.
    uint64_t x = seed | 1;
    for (uint64_t i = 0; i < steps; ++i)
    {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
    }
    return x;
}

uint64_t StepsForWork()
{
    static const uint64_t steps = [] {
        constexpr uint64_t kProbe = 10'000'000;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Spin(kProbe, 7));
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // Scales the probe to the wanted duration: if 10,000,000 steps took 0.01 s, the result is
        // 10,000,000 * 0.00005 / 0.01 = 50,000 steps.
        return static_cast<uint64_t>(kProbe * kWorkSeconds / elapsed.count());
    }();
    return steps;
}

void* Work(void* data)
{
    // The slot is both seed and result. Each job gets a slot of its own, so jobs of a group share
    // no written data and need no lock.
    uint64_t* slot = static_cast<uint64_t*>(data);
    *slot = Spin(StepsForWork(), *slot);
    return nullptr;
}

// Baseline: the trivial function called directly, through a pointer.
void BM_TrivialDirectCall(benchmark::State& state)
{
    // The pointer is volatile, so it is reloaded for every call and the compiler cannot inline
    // Trivial.
    void* (*volatile function)(void*) = &Trivial;
    int value = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kTrivialJobs; ++i)
            benchmark::DoNotOptimize(function(&value));
    }
    state.SetItemsProcessed(state.iterations() * kTrivialJobs);
}
BENCHMARK(BM_TrivialDirectCall);

// One group of trivial jobs per iteration: open, enqueue, await. The argument
// is the worker count; -1 takes the process-wide scheduler (processors - 1).
void BM_TrivialScheduledJobs(benchmark::State& state)
{
    std::unique_ptr<JobScheduler> own;
    if (state.range(0) >= 0)
        own = std::make_unique<JobScheduler>(static_cast<int>(state.range(0)), 16, -1);
    // own stays null for a negative argument, which selects the process-wide scheduler; otherwise
    // the private one lives until the function returns.
    JobScheduler& scheduler = own ? *own : *JobSchedulerInstance();
    int value = 0;
    for (auto _ : state)
    {
        // The count given here matches the number of jobs enqueued below.
        const int group = scheduler.OpenGroup(kTrivialJobs);
        for (int i = 0; i < kTrivialJobs; ++i)
            scheduler.EnqueueJob(group, &Trivial, &value, nullptr);
        scheduler.AwaitGroup(group);
    }
    state.SetItemsProcessed(state.iterations() * kTrivialJobs);
    state.counters["workers"] = scheduler.GetWorkerCount();
}
// Wall-clock time is used because the jobs may run on other threads, whose work the calling
// thread's CPU time would miss.
BENCHMARK(BM_TrivialScheduledJobs)->Arg(0)->Arg(1)->Arg(3)->Arg(-1)->UseRealTime();

// Baseline: 64 pieces of ~50 us work one after another.
void BM_WorkSerial(benchmark::State& state)
{
    uint64_t slots[kWorkJobs] = {};
    for (auto _ : state)
    {
        for (uint64_t& slot : slots)
            Work(&slot);
        benchmark::DoNotOptimize(slots);
    }
    state.SetItemsProcessed(state.iterations() * kWorkJobs);
}
BENCHMARK(BM_WorkSerial)->UseRealTime();

// The same 64 pieces as jobs of one group, on every worker plus the producer.
void BM_WorkScheduled(benchmark::State& state)
{
    JobScheduler& scheduler = *JobSchedulerInstance();
    uint64_t slots[kWorkJobs] = {};
    for (auto _ : state)
    {
        const int group = scheduler.OpenGroup(kWorkJobs);
        for (uint64_t& slot : slots)
            scheduler.EnqueueJob(group, &Work, &slot, nullptr);
        // The jobs write into slots on this stack frame, so the group must finish before the
        // results are read or the function returns.
        scheduler.AwaitGroup(group);
        benchmark::DoNotOptimize(slots);
    }
    state.SetItemsProcessed(state.iterations() * kWorkJobs);
    state.counters["workers"] = scheduler.GetWorkerCount();
}
BENCHMARK(BM_WorkScheduled)->UseRealTime();
}  // namespace

int main(int argc, char** argv)
{
    // Calibrates before the scheduler is created, so its workers cannot disturb the probe and no
    // job pays for it.
    StepsForWork();
    CreateJobScheduler();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyJobScheduler();
    return 0;
}
