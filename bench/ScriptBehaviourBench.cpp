#include <benchmark/benchmark.h>

#include <coroutine>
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
#include "ScriptRuntime/ScriptCoroutine.h"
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
// A game script running a coroutine that yields null forever.
struct Spinner : OrvaneEngine::ScriptBehaviour {
    int32_t spins;
    OrvaneEngine::IEnumerator Spin()
    {
        for (;;) {
            ++spins;
            co_yield nullptr;
        }
    }
};
}  // namespace Racing

ORVANE_SCRIPT_CLASS(OrvaneEngine::Component, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Behaviour, OrvaneEngine::Component);
ORVANE_SCRIPT_CLASS(OrvaneEngine::ScriptBehaviour, OrvaneEngine::Behaviour);
ORVANE_SCRIPT_CLASS(Racing::Ticker, OrvaneEngine::ScriptBehaviour, FIELD(ticks), METHOD(Update));
ORVANE_SCRIPT_CLASS(Racing::Spinner, OrvaneEngine::ScriptBehaviour, FIELD(spins), METHOD(Spin));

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

constexpr int kCoroutineCount = 1000;

// The script object of the first coroutine's component (its component keeps it).
Racing::Spinner* s_FirstSpinner = nullptr;

// 1,000 script components, one on each of 1,000 active game objects, each
// running one coroutine that yields null (so it resumes once per frame).
void StartCoroutinesOnce()
{
    static bool started = false;
    if (started)
        return;
    StartOnce();
    ScriptClass* spinner = ScriptApi::ClassFromName(ScriptRuntime::Get().FindImage("GameScripts.dll"), "Racing", "Spinner");
    for (int i = 0; i < kCoroutineCount; ++i) {
        GameObject* go = MakeGameObject("Spinner", false);
        auto* component = CreateSceneObject<ScriptBehaviour>(ClassIDs::ScriptBehaviour);
        go->AddComponentInternal(component);
        component->SetClass(spinner, nullptr);
        component->OnAwake(4);
        component->StartCoroutineByName("Spin", nullptr);
        if (i == 0)
            s_FirstSpinner = static_cast<Racing::Spinner*>(component->GetScriptObject());
    }
    started = true;
}

// One frame of 1,000 coroutines that yield null: the frame advances and the
// delayed-call pass of the update resumes each of them once.
void BM_ScriptCoroutinesYieldNull1000(benchmark::State& state)
{
    StartCoroutinesOnce();
    auto& time = static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot));
    DelayedCallManager& calls = DelayedCallManagerInstance();
    // Time only moves on, also from one run of the benchmark to the next.
    static double now = 0.0;
    const int32_t spinsBefore = s_FirstSpinner->spins;
    for (auto _ : state) {
        time.AdvanceFrame();
        now += 1.0 / 60.0;
        time.SetTime(now);
        calls.Update(kDelayedCallUpdate);
    }
    if (s_FirstSpinner->spins - spinsBefore != state.iterations())
        state.SkipWithError("the coroutines did not run once a frame");
    state.SetItemsProcessed(state.iterations() * kCoroutineCount);
}
BENCHMARK(BM_ScriptCoroutinesYieldNull1000)->Unit(benchmark::kMicrosecond);

// Baseline: 1,000 bare C++20 coroutines, each resumed once a frame.
struct BareCoroutine {
    struct promise_type {
        BareCoroutine get_return_object() { return BareCoroutine{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(std::nullptr_t) noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {}
    };
    using Handle = std::coroutine_handle<promise_type>;
    Handle handle;
};

BareCoroutine BareSpin(int32_t& spins)
{
    for (;;) {
        ++spins;
        co_yield nullptr;
    }
}

void BM_BaselineBareCoroutines1000(benchmark::State& state)
{
    std::vector<int32_t> spins(kCoroutineCount);
    std::vector<BareCoroutine::Handle> coroutines;
    for (int32_t& count : spins)
        coroutines.push_back(BareSpin(count).handle);
    for (auto _ : state) {
        for (BareCoroutine::Handle coroutine : coroutines)
            coroutine.resume();
        benchmark::ClobberMemory();
    }
    for (BareCoroutine::Handle coroutine : coroutines)
        coroutine.destroy();
    state.SetItemsProcessed(state.iterations() * kCoroutineCount);
}
BENCHMARK(BM_BaselineBareCoroutines1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
