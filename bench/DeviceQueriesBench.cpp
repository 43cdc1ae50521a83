// The device queries that keep their answer for the process (generation,
// screen density) beside a plain read of a static value through a call, and
// the monotonic clock beside a plain clock_gettime(CLOCK_MONOTONIC), in the
// same run.
#include <benchmark/benchmark.h>

#include <time.h>

#include "Platform/System/MonotonicClock.h"
#include "Platform/System/SystemInfo.h"
#include "Platform/UIKit/DeviceProfile.h"

namespace {

int g_PlainValue = 21;

// The baseline: a call that reads a static value.
[[gnu::noinline]] int PlainStaticRead()
{
    return g_PlainValue;
}

// A phone, so that both queries have an answer to keep.
void AnswerAsAPhone()
{
    DeviceProfile profile = GetDeviceProfile();
    profile.model = "iPhone7,2";
    SetDeviceProfile(profile);
}

void BM_PlainStaticRead(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainStaticRead());
}
BENCHMARK(BM_PlainStaticRead);

void BM_CachedDeviceGeneration(benchmark::State& state)
{
    AnswerAsAPhone();
    if (GetDeviceGeneration() != 21)
        state.SkipWithError("the generation is not the phone's");
    for (auto _ : state)
        benchmark::DoNotOptimize(GetDeviceGeneration());
}
BENCHMARK(BM_CachedDeviceGeneration);

void BM_CachedScreenDPI(benchmark::State& state)
{
    AnswerAsAPhone();
    if (ScreenDPI() != 326)
        state.SkipWithError("the density is not the phone's");
    for (auto _ : state)
        benchmark::DoNotOptimize(ScreenDPI());
}
BENCHMARK(BM_CachedScreenDPI);

void BM_ClockGettimeMonotonic(benchmark::State& state)
{
    for (auto _ : state) {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        benchmark::DoNotOptimize(now);
    }
}
BENCHMARK(BM_ClockGettimeMonotonic);

void BM_MonotonicSecondsSinceStart(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(MonotonicSecondsSinceStart());
}
BENCHMARK(BM_MonotonicSecondsSinceStart);

}  // namespace

BENCHMARK_MAIN();
