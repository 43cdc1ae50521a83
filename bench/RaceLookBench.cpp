#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRuns.h"

// One frame of the race at 960 x 540 through the OpenGL ES 3.0 device on
// Mesa's software rasteriser, with the race's whole look (the sun's shadows,
// 4x multisampling) and with the flat look the data builder writes without
// them (-noshadows -noantialiasing). A frame's time is the player's wall time
// for kFrames more frames than a one-frame run of the same race, over
// kFrames: the start-up and the data loading drop out. The player and the
// data builder are the programs next to this one.
namespace {

constexpr int kFrames = 240;

// The race's data folder (four cars, one lap, a 1 s countdown) with the flags.
std::filesystem::path AppFolder(const char* name, const std::vector<std::string>& flags)
{
    const std::filesystem::path app = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(app);
    std::vector<std::string> command{(ProgramFolder() / "orvane-databuilder").string(), "-race",
                                     (app / "Data").string(), "4", "1", "1"};
    command.insert(command.end(), flags.begin(), flags.end());
    RunQuietly(command);
    return app;
}

// The wall time of a batch run of that many frames; negative when the run failed.
double PlaySeconds(const std::filesystem::path& app, int frames)
{
    const std::vector<std::string> command{(ProgramFolder() / "orvane-player").string(),
                                           "-appfolder", app.string(), "-batchmode", "-frames",
                                           std::to_string(frames), "-width", "960", "-height", "540"};
    const auto start = std::chrono::steady_clock::now();
    if (RunQuietly(command) != 0)
        return -1.0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RunFrames(benchmark::State& state, const char* name, const std::vector<std::string>& flags)
{
    const std::filesystem::path app = AppFolder(name, flags);
    for (auto _ : state) {
        const double one = PlaySeconds(app, 1);
        const double many = PlaySeconds(app, kFrames + 1);
        if (one < 0.0 || many < 0.0) {
            state.SkipWithError("the player did not play the race cleanly");
            break;
        }
        state.SetIterationTime(std::max(many - one, 0.0) / kFrames);
    }
}

void BM_RaceFrameFullLook(benchmark::State& state) { RunFrames(state, "orvane-race-full-look-bench", {}); }
BENCHMARK(BM_RaceFrameFullLook)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RaceFrameFlat(benchmark::State& state)
{
    RunFrames(state, "orvane-race-flat-look-bench", {"-noshadows", "-noantialiasing"});
}
BENCHMARK(BM_RaceFrameFlat)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
