// The application controller's frame step (the player's input poll, then its
// loop) beside the player loop alone, on the demo data's first level (the
// data builder's, as the player's tests play it) in the same run: the
// controller adds next to nothing to a frame.
// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdint>
#include <string>

#include "Classes/OrvaneAppController.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/player/PlayerApi.h"
#include "Runtime/player/TimeManager.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "fuzz/LevelLoadFuzzInput.h"

namespace {

int SwallowConsole(int, const char*, va_list) { return 0; }

// Both benchmarks play on one player, started once.
void StartPlayer()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    SetConsoleLogHook(&SwallowConsole);
    StartLevelLoadHarnessOn([](const std::string& dataFolder) {
        StartDataBuilderRuntime();
        std::string error;
        return BuildDemoData(dataFolder, error);
    });
    // Past the first frames, which start the level's scripts.
    for (int frame = 0; frame < 10; ++frame)
        PlayerApi::RunLoop();
}

void CheckEveryIterationRanAFrame(benchmark::State& state, int32_t before)
{
    if (TimeManagerInstance().GetFrameCount() - before != static_cast<int32_t>(state.iterations()))
        state.SkipWithError("a frame did not run each iteration");
}

void BM_PlayerRunLoop(benchmark::State& state)
{
    StartPlayer();
    const int32_t before = TimeManagerInstance().GetFrameCount();
    for (auto _ : state)
        PlayerApi::RunLoop();
    CheckEveryIterationRanAFrame(state, before);
}
BENCHMARK(BM_PlayerRunLoop)->Unit(benchmark::kMicrosecond);

void BM_RunFrameStep(benchmark::State& state)
{
    StartPlayer();
    OrvaneAppController controller;
    const int32_t before = TimeManagerInstance().GetFrameCount();
    for (auto _ : state)
        controller.RunFrameStep(false);
    CheckEveryIterationRanAFrame(state, before);
}
BENCHMARK(BM_RunFrameStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
