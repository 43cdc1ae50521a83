#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRuns.h"

// Headless start-up and shutdown of the player on the demo data folder, as a
// whole process: launch, the engine's start-up halves, the first level, no
// frames, shutdown, exit. Baseline: launching a process that does nothing.
// The player and the data builder are the programs next to this one.
namespace {

const std::filesystem::path& AppFolder()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path app = std::filesystem::temp_directory_path() / "orvane-startup-bench";
        std::filesystem::remove_all(app);
        RunQuietly({(ProgramFolder() / "orvane-databuilder").string(), (app / "Data").string()});
        return app;
    }();
    return folder;
}

void BM_PlayerStartupAndShutdown(benchmark::State& state)
{
    const std::vector<std::string> command{(ProgramFolder() / "orvane-player").string(), "-appfolder",
                                           AppFolder().string(), "-batchmode", "-frames", "0"};
    for (auto _ : state)
    {
        if (RunQuietly(command) != 0)
        {
            state.SkipWithError("the player did not start and stop cleanly");
            break;
        }
    }
}
BENCHMARK(BM_PlayerStartupAndShutdown)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BaselineEmptyProcess(benchmark::State& state)
{
    const std::vector<std::string> command{"/bin/true"};
    for (auto _ : state)
        RunQuietly(command);
}
BENCHMARK(BM_BaselineEmptyProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
