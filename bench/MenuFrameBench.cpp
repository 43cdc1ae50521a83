// orvane-test: game-scripts
// A frame of the game's menu with the level selection open, rendered
// headless at 480 x 320 through the OpenGL ES 3.0 device on Mesa's software
// rasteriser (the player's loop: time, input, the behaviours, the interface
// toolkit's panels and the render), beside the same frame with the
// interface's root inactive: the scene, the cameras and the device's frame
// stay, the menu's widgets and their drawing go. Each frame waits for the
// rasteriser to finish it. The game's data is written
// by the data builder's game writer in a child process; the player runs in
// this one on a clock stepped 1/60 s a frame.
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
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/FrontEnd/PanelOpener.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/GameData.h"
#include "Tools/DataBuilder/RaceData.h"

namespace {

namespace OE = OrvaneEngine;

int SwallowConsole(int, const char*, va_list) { return 0; }

bool WriteGame(const std::string& folder)
{
    StartDataBuilderRuntime();
    RaceData::StartDataBuilderScripts();
    std::string error;
    if (GameData::Build(folder, error))
        return true;
    std::fprintf(stderr, "menu frame: %s\n", error.c_str());
    return false;
}

struct Menu {
    OE::GameObject* root = nullptr;
    ManualHostClock clock;

    void Frame()
    {
        clock.Advance(1.0 / 60.0);
        PlayerApi::RunLoopNoQuitCheck();
        // The rasteriser's work of the frame is part of it.
        PlayerApi::FinishRendering();
    }
};

// The menu, started once, with the level selection open and settled; null
// when the data could not be written or the scene lacks its root.
Menu* TheMenu()
{
    static Menu* menu = [] () -> Menu* {
        const std::filesystem::path app = std::filesystem::temp_directory_path() / "orvane-menu-frame-bench";
        std::filesystem::remove_all(app);
        const pid_t child = fork();
        if (child == 0)
            _exit(WriteGame((app / "Data").string()) ? 0 : 1);
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return nullptr;
        SetConsoleLogHook(&SwallowConsole);
        // The rasteriser draws on this thread, as in the player's tests: on
        // the one core a benchmark runs on, handing each draw to its worker
        // threads costs more than drawing it.
        setenv("LP_NUM_THREADS", "0", 0);
        GetHeadlessScreen().SetSurfaceSize(GameData::kWalkWidth, GameData::kWalkHeight);
        char name[] = "orvane-menu-frame-bench";
        char* argv[] = {name, nullptr};
        PlayerApi::ParseCommandLine(1, argv);
        PlayerApi::InitWithoutGraphics(app.c_str());
        PlayerApi::InitGraphics();
        PlayerApi::LoadFirstLevel();
        auto* started = new Menu;
        for (int i = 0; i < 60; ++i)
            started->Frame();
        started->root = OE::GameObject::Find(ScriptString::NewUtf8("Pelk Root"));
        OE::GameObject* opener = OE::GameObject::Find(ScriptString::NewUtf8("Opener"));
        if (started->root == nullptr || opener == nullptr)
            return nullptr;
        auto* panelOpener = static_cast<FrontEnd::PanelOpener*>(opener->GetComponent(ScriptCasts::TypeOf<FrontEnd::PanelOpener>()));
        if (panelOpener == nullptr)
            return nullptr;
        panelOpener->OnClick();
        for (int i = 0; i < 60; ++i)
            started->Frame();
        return started;
    }();
    return menu;
}

void RunMenuFrames(benchmark::State& state, bool interfaceShown)
{
    Menu* menu = TheMenu();
    if (menu == nullptr) {
        state.SkipWithError("the game's menu could not be started");
        return;
    }
    menu->root->SetActive(interfaceShown);
    for (int i = 0; i < 10; ++i)
        menu->Frame();
    for (auto _ : state)
        menu->Frame();
}

void BM_MenuFrameWithLevelSelection(benchmark::State& state) { RunMenuFrames(state, true); }
BENCHMARK(BM_MenuFrameWithLevelSelection)->Unit(benchmark::kMicrosecond);

// Baseline: the same frame with the interface's root inactive.
void BM_MenuFrameWithoutInterface(benchmark::State& state) { RunMenuFrames(state, false); }
BENCHMARK(BM_MenuFrameWithoutInterface)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
