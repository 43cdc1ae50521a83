// orvane-test: engine-api
#include <benchmark/benchmark.h>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Terrain.h"
#include "scripthost/bindings/BindingTestSupport.h"

// 10,000 reads of a terrain component's tree distance (its instance handle,
// the engine's value and a compare with the field) beside 10,000 reads of a
// plain script field through a property getter, on a real scene.

namespace {

constexpr int kReads = 10000;

// A script class with a plain property over its field.
struct PlainSetting : ScriptObject {
    float m_Value = 5000.0f;
    __attribute__((noinline)) float get_value() const { return m_Value; }
};

// A terrain on an active game object, its instance made as it was enabled.
OrvaneEngine::Terrain* TerrainOnce()
{
    static OrvaneEngine::Terrain* terrain = [] {
        StartScriptBindings();
        auto* go = Script<OrvaneEngine::GameObject>(MakeGameObject("Terrain", false, true));
        auto* made = go->AddComponent<OrvaneEngine::Terrain>();
        ScriptApi::NewStrongHandle(made);
        return made;
    }();
    return terrain;
}

void BM_TerrainSettingRead10000(benchmark::State& state)
{
    OrvaneEngine::Terrain* terrain = TerrainOnce();
    if (terrain == nullptr || terrain->m_TerrainInstance == nullptr) {
        state.SkipWithError("no terrain instance");
        return;
    }
    for (auto _ : state)
        for (int i = 0; i < kReads; ++i)
            benchmark::DoNotOptimize(terrain->get_treeDistance());
    state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_TerrainSettingRead10000);

void BM_PlainFieldRead10000(benchmark::State& state)
{
    TerrainOnce();
    PlainSetting setting;
    for (auto _ : state)
        for (int i = 0; i < kReads; ++i) {
            benchmark::DoNotOptimize(&setting);
            benchmark::DoNotOptimize(setting.get_value());
        }
    state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_PlainFieldRead10000);

}  // namespace

BENCHMARK_MAIN();
