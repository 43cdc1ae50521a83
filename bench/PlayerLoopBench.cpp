// An empty frame of the player: the player started as the other player
// benchmarks start it (its OpenGL ES 3.0 device on Mesa's software
// rasteriser, headless), on a level that holds only the level managers (no
// camera, no behaviours), so a frame is the loop's own work: time, input,
// delayed calls, the empty behaviour and physics passes, the render pass with
// nothing to draw, the device's frame. Beside it a plain scalar loop of
// comparable size. Goal: the empty frame stays at or below about 50
// microseconds (it takes a few here).
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdint>
#include <string>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/player/PlayerApi.h"
#include "Runtime/player/TimeManager.h"
#include "fuzz/LevelLoadFuzzInput.h"

namespace {

int SwallowConsole(int, const char*, va_list) { return 0; }

void AddEmptyLevel(DataBuilder& builder, const std::string& level)
{
    AddLevelManagers(builder, level);
}

void BM_EmptyPlayerFrame(benchmark::State& state)
{
    StartLevelLoadHarness(&AddEmptyLevel);
    SetConsoleLogHook(&SwallowConsole);
    LoadSceneAndPlay(1, 3);
    const int32_t before = TimeManagerInstance().GetFrameCount();
    for (auto _ : state)
        PlayerApi::RunLoopNoQuitCheck();
    // A loop that returned before its frame (no device, say) counts none.
    const int32_t frames = TimeManagerInstance().GetFrameCount() - before;
    if (frames != static_cast<int32_t>(state.iterations()))
        state.SkipWithError("the player loop did not run a frame each iteration");
}
BENCHMARK(BM_EmptyPlayerFrame)->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_ScalarLoopBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
