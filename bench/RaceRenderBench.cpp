#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRuns.h"

// The race drawn: the player plays the race's first frames in batch mode (a
// simulated clock) at 480 x 320 through the OpenGL ES 3.0 device on Mesa's
// software rasteriser, as a whole process. Beside it, the same race whose
// camera draws nothing: the difference is the rendering's share of a frame.
// Each process runs kFrames frames after its start-up; "frames_per_second"
// counts them over the process's wall time. The player and the data builder
// are the programs next to this one.
namespace {

constexpr int kFrames = 300;

// The race's data folder (four cars, one lap, a 1 s countdown), drawn or not.
std::filesystem::path AppFolder(bool draw)
{
    const std::filesystem::path app =
        std::filesystem::temp_directory_path() / (draw ? "orvane-race-render-bench" : "orvane-race-nodraw-bench");
    std::filesystem::remove_all(app);
    std::vector<std::string> command{(ProgramFolder() / "orvane-databuilder").string(), "-race",
                                     (app / "Data").string(), "4", "1", "1"};
    if (!draw)
        command.emplace_back("-nodraw");
    RunQuietly(command);
    return app;
}

void RunRace(benchmark::State& state, bool draw)
{
    const std::filesystem::path app = AppFolder(draw);
    const std::vector<std::string> command{(ProgramFolder() / "orvane-player").string(),
                                           "-appfolder", app.string(), "-batchmode", "-frames",
                                           std::to_string(kFrames), "-width", "480", "-height", "320"};
    for (auto _ : state)
        if (RunQuietly(command) != 0) {
            state.SkipWithError("the player did not play the race cleanly");
            break;
        }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(kFrames) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_RaceFramesDrawn(benchmark::State& state) { RunRace(state, true); }
BENCHMARK(BM_RaceFramesDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RaceFramesNotDrawn(benchmark::State& state) { RunRace(state, false); }
BENCHMARK(BM_RaceFramesNotDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
