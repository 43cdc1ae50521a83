// orvane-test: engine-api
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/player/PlayerApi.h"
#include "Runtime/scene/GameObject.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "fuzz/LevelLoadFuzzInput.h"

// Whole frames of the player on a level of 10,000 game objects, each with a
// script component whose Update counts: the frame the peer scenes measure
// with the same number of scripted nodes.

namespace Bench {

class Counter : public OrvaneEngine::ScriptBehaviour {
public:
    void Update()
    {
        ++count;
        ++s_Updates;
    }
    int32_t count;
    // Every update of every counter, for the benchmark's report.
    static inline int64_t s_Updates = 0;
};

}  // namespace Bench

ORVANE_SCRIPT_CLASS(Bench::Counter, OrvaneEngine::ScriptBehaviour, PRIVATE_FIELD(count), METHOD(Update));

namespace {

constexpr int kScriptedObjects = 10000;

int SwallowConsole(int, const char*, va_list) { return 0; }

void AddCounters(DataBuilder& builder, const std::string& level)
{
    AddLevelManagers(builder, level);
    for (int i = 0; i < kScriptedObjects; ++i) {
        GameObject* go = AddGameObject(builder, level, ("Counter " + std::to_string(i)).c_str());
        AddScriptComponent(builder, level, *go, "Bench", "Counter", "GameScripts.dll");
    }
}

void StartWithScene(LevelContents contents)
{
    StartLevelLoadHarness(contents);
    SetConsoleLogHook(&SwallowConsole);
}

void BM_PlayerFrame10kScripts(benchmark::State& state)
{
    StartWithScene(&AddCounters);
    LoadSceneAndPlay(1, 3);
    const int64_t before = Bench::Counter::s_Updates;
    for (auto _ : state)
        PlayerApi::RunLoopNoQuitCheck();
    state.counters["updates_per_frame"] =
        static_cast<double>(Bench::Counter::s_Updates - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlayerFrame10kScripts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
