// An empty frame of the player loop (managers loaded, no behaviours, no hooks,
// the null graphics device) beside a plain scalar loop of comparable size.
// Goal: the empty frame stays at or below about 50 microseconds.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/PlayerLoop.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "scene/GameObjectTestSupport.h"

namespace {

void StartOnce()
{
    static bool started = false;
    if (started)
        return;
    StartSceneRuntime();
    InitializeManagerClassIDs();
    CreateScreenManager();
    SetManagerSlot(kTimeManagerSlot, CreateSceneObject<TimeManager>(ClassIDs::TimeManager));
    SetManagerSlot(kDelayedCallManagerSlot, CreateSceneObject<DelayedCallManager>(ClassIDs::DelayedCallManager));
    started = true;
}

void BM_EmptyPlayerFrame(benchmark::State& state)
{
    StartOnce();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlayerLoop());
}
BENCHMARK(BM_EmptyPlayerFrame);

// Baseline: a dependent scalar loop of 1000 multiply-adds.
void BM_ScalarLoopBaseline(benchmark::State& state)
{
    uint64_t value = 1;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            value = value * 6364136223846793005ull + 1442695040888963407ull;
            benchmark::DoNotOptimize(value);
        }
    }
}
BENCHMARK(BM_ScalarLoopBaseline);

}  // namespace

BENCHMARK_MAIN();
