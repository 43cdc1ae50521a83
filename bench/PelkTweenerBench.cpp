// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/BehaviourManager.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "scripthost/bindings/BindingTestSupport.h"

// One frame's update pass over 1,000 running tweens (looping, otherwise the
// defaults, each applying its factor to a field) beside the same
// pass over 1,000 components whose Update is empty. Each benchmark enables
// its own set and disables the other before it is timed.
namespace PelkTweenerBench {

namespace OE = OrvaneEngine;

class BenchTween : public Pelk::PelkTweener {
public:
    float applied = 0.0f;
    void OnUpdate(float value, bool) { applied = value; }
};

class EmptyUpdate : public OE::ScriptBehaviour {
public:
    void Update() {}
};

}  // namespace PelkTweenerBench

ORVANE_SCRIPT_CLASS(PelkTweenerBench::BenchTween, Pelk::PelkTweener, FIELD(applied), VIRTUAL_METHOD(OnUpdate));
PELK_NATIVE_BODY(PelkTweenerBench::BenchTween, OnUpdate);
ORVANE_SCRIPT_CLASS(PelkTweenerBench::EmptyUpdate, OrvaneEngine::ScriptBehaviour, METHOD(Update));

namespace PelkTweenerBench {

namespace {

constexpr int kCount = 1000;

struct Scene {
    std::vector<BenchTween*> tweens;
    std::vector<EmptyUpdate*> empties;
};

Scene* NewScene()
{
    auto* scene = new Scene;
    StartScriptBindings(true);
    for (int i = 0; i < kCount; ++i) {
        OE::GameObject* go = OE::GameObject::New(ScriptString::NewUtf8("Tween"));
        BenchTween* tween = go->AddComponent<BenchTween>();
        tween->style = Pelk::PelkTweener::Style::Loop;
        tween->duration = 2.0f;
        scene->tweens.push_back(tween);
        OE::GameObject* other = OE::GameObject::New(ScriptString::NewUtf8("Empty"));
        scene->empties.push_back(other->AddComponent<EmptyUpdate>());
    }
    return scene;
}

// Enables one set, disables the other, runs a pass so Start is behind,
// then times passes.
void UpdatePasses(benchmark::State& state, bool tweens)
{
    static Scene* const scene = NewScene();
    for (BenchTween* t : scene->tweens)
        t->set_enabled(tweens);
    for (EmptyUpdate* e : scene->empties)
        e->set_enabled(!tweens);
    static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot)).AdvanceFrame();
    BehaviourManagerInstance().Update();
    for (auto _ : state) {
        BehaviourManagerInstance().Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_UpdatePass1000RunningTweens(benchmark::State& state) { UpdatePasses(state, true); }
BENCHMARK(BM_UpdatePass1000RunningTweens)->Unit(benchmark::kMicrosecond);

void BM_BaselineUpdatePass1000EmptyComponents(benchmark::State& state) { UpdatePasses(state, false); }
BENCHMARK(BM_BaselineUpdatePass1000EmptyComponents)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace PelkTweenerBench

BENCHMARK_MAIN();
