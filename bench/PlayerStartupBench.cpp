#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Headless start-up and shutdown of the player on the demo data folder, as a
// whole process: launch, the engine's start-up halves, the first level, no
// frames, shutdown, exit. Baseline: launching a process that does nothing.
// The player and the data builder are the programs next to this one.
namespace {

extern "C" char** environ;

std::filesystem::path ProgramFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

// Runs the program with its arguments, output discarded; its exit status.
int RunQuietly(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
