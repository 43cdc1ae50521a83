// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/devices/GraphicsCaps.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "geometry/mesh/MeshSceneTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

// Finding each sprite of a 500-sprite atlas by name once (its name
// dictionary in step with the list) beside finding the same 500 names in a
// std::unordered_map<std::string, int>.

namespace {

namespace OE = OrvaneEngine;

// Compares looking up every sprite name in a script-side atlas with the same look-ups in a
// standard hash map. AtlasOnce starts the script runtime and fills the atlas once, then hands back
// the same data on later calls. Both loops use the names made by SpriteName and add up a value
// from each entry found; the atlas benchmark checks that sum after timing.
constexpr int kSprites = 500;

// The number makes each name unique, and the ending alternates: 2 gives "Sprite 2 Button", 3 gives
// "Sprite 3 Panel".
std::string SpriteName(int i) { return "Sprite " + std::to_string(i) + (i % 2 == 0 ? " Button" : " Panel"); }

struct AtlasData {
    Pelk::PelkAtlas* atlas = nullptr;
    std::vector<ScriptString*> names;
};

const AtlasData& AtlasOnce()
{
    static AtlasData data;
    // A set atlas pointer marks the data as built; running on would start the bindings again and
    // add every sprite twice.
    if (data.atlas != nullptr)
        return data;
    GetGraphicsCaps() = GraphicsCaps();
    StartScriptBindings(true, true);
    OE::GameObject* go = OE::GameObject::New(ScriptString::NewUtf8("Atlas"));
    data.atlas = static_cast<Pelk::PelkAtlas*>(go->AddComponent(TypeOf<Pelk::PelkAtlas>()));
    for (int i = 0; i < kSprites; ++i)
    {
        Pelk::PelkSpriteData* record = Pelk::PelkSpriteData::New();
        record->name = ScriptString::NewUtf8(SpriteName(i).c_str());
        // x is the sprite's index, which lets the benchmark check the records by summing it.
        record->SetArea(i, i, 16, 16);
        data.atlas->sprites->Add(record);
        // The look-up keys are strings of their own, as callers hold them.
        data.names.push_back(ScriptString::NewUtf8(SpriteName(i).c_str()));
    }
    return data;
}

void BM_AtlasFindRecord500(benchmark::State& state)
{
    const AtlasData& data = AtlasOnce();
    int64_t sum = 0;
    for (auto _ : state)
        for (ScriptString* name : data.names)
        {
            Pelk::PelkSpriteData* record = data.atlas->FindRecord(name);
            sum += record->x;
            benchmark::DoNotOptimize(record);
        }
    // Each pass adds 0 + 1 + ... + 499 = 124,750. The cast comes first so that the product is
    // worked out in 64 bits.
    if (sum != static_cast<int64_t>(state.iterations()) * kSprites * (kSprites - 1) / 2)
        state.SkipWithError("a record was not found");
}
BENCHMARK(BM_AtlasFindRecord500)->Unit(benchmark::kMicrosecond);

void BM_BaselineUnorderedMapFind500(benchmark::State& state)
{
    std::unordered_map<std::string, int> index;
    std::vector<std::string> names;
    for (int i = 0; i < kSprites; ++i)
    {
        index.emplace(SpriteName(i), i);
        names.push_back(SpriteName(i));
    }
    int64_t sum = 0;
    for (auto _ : state)
        for (const std::string& name : names)
        {
            auto found = index.find(name);
            // Every name looked up was inserted above, so found is never end().
            sum += found->second;
            benchmark::DoNotOptimize(found);
        }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_BaselineUnorderedMapFind500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
