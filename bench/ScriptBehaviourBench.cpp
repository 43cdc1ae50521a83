#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/BehaviourManager.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "scene/GameObjectTestSupport.h"

namespace OrvaneEngine {
class Component : public Object {};
class Behaviour : public Component {};
class ScriptBehaviour : public Behaviour {};
}  // namespace OrvaneEngine

namespace Racing {
// A game script whose Update counts.
struct Ticker : OrvaneEngine::ScriptBehaviour {
    int32_t ticks;
    void Update() { ++ticks; }
};
}  // namespace Racing

ORVANE_SCRIPT_CLASS(OrvaneEngine::Component, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Behaviour, OrvaneEngine::Component);
ORVANE_SCRIPT_CLASS(OrvaneEngine::ScriptBehaviour, OrvaneEngine::Behaviour);
ORVANE_SCRIPT_CLASS(Racing::Ticker, OrvaneEngine::ScriptBehaviour, FIELD(ticks), METHOD(Update));

namespace {

constexpr int kComponentCount = 10000;

void StartOnce()
{
    static bool started = false;
    if (started)
        return;
    StartSceneRuntime();
    ScriptApi::CurrentDomain();
    SetManagerSlot(kTimeManagerSlot, CreateSceneObject<TimeManager>(ClassIDs::TimeManager));
    SetManagerSlot(kDelayedCallManagerSlot, CreateSceneObject<DelayedCallManager>(ClassIDs::DelayedCallManager));
    auto* manager = CreateSceneObject<ScriptingManager>(ClassIDs::ScriptingManager);
    ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
    names.emplace_back("OrvaneEngine.dll");
    names.emplace_back("GameScripts.dll");
    manager->SetAssemblyNames(names);
    manager->OnAwake(1);
    started = true;
}

ScriptClass* TickerClass()
{
    return ScriptApi::ClassFromName(ScriptRuntime::Get().FindImage("GameScripts.dll"), "Racing", "Ticker");
}

// 10,000 enabled script components, one on each of 10,000 active game
// objects. Google Benchmark calls a benchmark function more than once, so the
// population is made on the first call only.
void PopulateOnce()
{
    static bool populated = false;
    if (populated)
        return;
    StartOnce();
    for (int i = 0; i < kComponentCount; ++i) {
        GameObject* go = MakeGameObject("Ticker", false);
        auto* component = CreateSceneObject<ScriptBehaviour>(ClassIDs::ScriptBehaviour);
        go->AddComponentInternal(component);
        component->SetClass(TickerClass(), nullptr);
        component->OnAwake(4);
    }
    BehaviourManagerInstance().Update();  // the first pass runs Start where there is one
    populated = true;
}

// One Update pass over 10,000 enabled script components, one on each of
// 10,000 active game objects.
void BM_ScriptUpdatePass10k(benchmark::State& state)
{
    PopulateOnce();
    for (auto _ : state)
        BehaviourManagerInstance().Update();
    state.SetItemsProcessed(state.iterations() * kComponentCount);
}
BENCHMARK(BM_ScriptUpdatePass10k)->Unit(benchmark::kMicrosecond);

// Baseline: the same 10,000 increments through a plain function pointer.
void BM_BaselineFunctionPointerLoop10k(benchmark::State& state)
{
    std::vector<Racing::Ticker> tickers(kComponentCount);
    void (*update)(Racing::Ticker&) = [](Racing::Ticker& ticker) { ++ticker.ticks; };
    benchmark::DoNotOptimize(update);
    for (auto _ : state) {
        for (Racing::Ticker& ticker : tickers)
            update(ticker);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponentCount);
}
BENCHMARK(BM_BaselineFunctionPointerLoop10k)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
