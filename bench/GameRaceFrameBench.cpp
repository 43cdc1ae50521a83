// orvane-test: game-scripts
// A frame of the game's race, rendered headless at 480 x 320 through the
// OpenGL ES 3.0 device on Mesa's software rasteriser (the player's loop:
// time, input, physics, the cars and their drivers, the race, the render),
// with the race's front end (the race screen and its HUD over the race, the
// race scene controller and the driving input with its on-screen buttons),
// beside the same frame with those objects inactive: the track, the cars,
// the chase camera and the device's frame stay. Each frame waits for the
// rasteriser to finish it. The game's data is written by the data builder's
// game writer in a child process; the player runs in this one on a clock
// stepped 1/60 s a frame, from the menu scene into the race scene of the
// last level (four laps: the race runs through every timed frame). Nobody is
// at the controls, so the player's car drives on its autopilot.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ManualHostClock.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/player/PlayerApi.h"
#include "Runtime/player/PlayerBridges.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/SaveData.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/GameData.h"
#include "Tools/DataBuilder/RaceData.h"

namespace {

namespace OE = OrvaneEngine;

// Frames each benchmark times: the five repetitions of both stay within the
// last level's four laps (some 80 s of race).
constexpr int kTimedFrames = 300;

int SwallowConsole(int, const char*, va_list) { return 0; }

bool WriteGame(const std::string& folder)
{
    StartDataBuilderRuntime();
    RaceData::StartDataBuilderScripts();
    std::string error;
    if (GameData::Build(folder, error))
        return true;
    std::fprintf(stderr, "game race frame: %s\n", error.c_str());
    return false;
}

struct Race {
    // The race screen (its HUD and the driving input under it) and the race
    // scene controller.
    OE::GameObject* screen = nullptr;
    OE::GameObject* controller = nullptr;
    ManualHostClock clock;

    void Frame()
    {
        clock.Advance(1.0 / 60.0);
        PlayerApi::RunLoopNoQuitCheck();
        // The rasteriser's work of the frame is part of it.
        PlayerApi::FinishRendering();
    }
};

// The race, started once and under way; null when the data could not be
// written or the scene lacks its front end.
Race* TheRace()
{
    static Race* race = []() -> Race* {
        const std::filesystem::path app = std::filesystem::temp_directory_path() / "orvane-game-race-frame-bench";
        std::filesystem::remove_all(app);
        const pid_t child = fork();
        if (child == 0)
            _exit(WriteGame((app / "Data").string()) ? 0 : 1);
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return nullptr;
        SetConsoleLogHook(&SwallowConsole);
        // The rasteriser draws on this thread (see MenuFrameBench).
        setenv("LP_NUM_THREADS", "0", 0);
        // The preferences stay in the benchmark's folder.
        setenv("XDG_DATA_HOME", (app / "documents").c_str(), 1);
        GetHeadlessScreen().SetSurfaceSize(GameData::kWalkWidth, GameData::kWalkHeight);
        char name[] = "orvane-game-race-frame-bench";
        char* argv[] = {name, nullptr};
        PlayerApi::ParseCommandLine(1, argv);
        PlayerApi::InitWithoutGraphics(app.c_str());
        PlayerApi::InitGraphics();
        PlayerApi::LoadFirstLevel();
        auto* started = new Race;
        for (int i = 0; i < 10; ++i)
            started->Frame();
        // The last level: a race of four laps.
        FrontEnd::SaveData* save = FrontEnd::ProgressStore::GetSaveData();
        save->group = FrontEnd::SaveData::kRacesPerGroup - 1;
        save->race = FrontEnd::SaveData::kRacesPerGroup - 1;
        OE::Application::LoadLevelImmediate(ScriptString::NewUtf8("Race"));
        // The countdown (3 s), then the race under way.
        for (int i = 0; i < 300; ++i)
            started->Frame();
        started->screen = OE::GameObject::Find(ScriptString::NewUtf8("Race screen"));
        started->controller = OE::GameObject::Find(ScriptString::NewUtf8("Race scene controller"));
        if (started->screen == nullptr || started->controller == nullptr)
            return nullptr;
        return started;
    }();
    return race;
}

void RunRaceFrames(benchmark::State& state, bool frontEnd)
{
    Race* race = TheRace();
    if (race == nullptr) {
        state.SkipWithError("the game's race could not be started");
        return;
    }
    race->screen->SetActive(frontEnd);
    race->controller->SetActive(frontEnd);
    for (int i = 0; i < 10; ++i)
        race->Frame();
    for (auto _ : state)
        race->Frame();
}

void BM_GameRaceFrameWithFrontEnd(benchmark::State& state) { RunRaceFrames(state, true); }
BENCHMARK(BM_GameRaceFrameWithFrontEnd)->Unit(benchmark::kMicrosecond)->Iterations(kTimedFrames);

// Baseline: the same frame with the race's front end inactive.
void BM_GameRaceFrameWithoutFrontEnd(benchmark::State& state) { RunRaceFrames(state, false); }
BENCHMARK(BM_GameRaceFrameWithoutFrontEnd)->Unit(benchmark::kMicrosecond)->Iterations(kTimedFrames);

}  // namespace

BENCHMARK_MAIN();
