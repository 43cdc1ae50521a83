// orvane-test: engine-api
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/ResourceManager.h"
#include "Runtime/textures/Texture2D.h"
#include "Scripts/EngineApi/Resources.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "scripthost/bindings/BindingTestSupport.h"

// Loading an asset that is already in memory by its resources path, through
// the script API, beside the resource manager's own path lookup that the load
// starts with. The map holds 1000 paths; the asked one has a texture.

namespace {

constexpr const char* kQueriedPath = "Cars/Liveries/Livery_500";

void PutInt(LabeledArray<uint8_t>& bytes, int32_t value)
{
    const auto* raw = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + 4);
}

ResourceManager& Resources()
{
    static ResourceManager* manager = [] {
        StartScriptBindings();
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        PutInt(bytes, 1000);
        for (int i = 0; i < 1000; ++i)
        {
            auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
            const std::string path = "cars/liveries/livery_" + std::to_string(i);
            PutInt(bytes, static_cast<int32_t>(path.size()));
            bytes.insert(bytes.end(), path.begin(), path.end());
            while (bytes.size() % 4 != 0)
                bytes.push_back(0);
            PutInt(bytes, texture->GetInstanceID());
            PutInt(bytes, 0);
        }
        PutInt(bytes, 0);
        auto* resources = CreateSceneObject<ResourceManager>(ClassIDs::ResourceManager);
        ReadObjectFromBytes(*resources, bytes, 0);
        SetManagerSlot(kResourceManagerSlot, resources);
        return resources;
    }();
    return *manager;
}

void BM_ResourcesLoadOfALoadedAsset(benchmark::State& state)
{
    Resources();
    ScriptString* path = ScriptApi::NewStringUtf8(kQueriedPath);
    const uint32_t keep = ScriptApi::NewStrongHandle(path);
    System::Type* type = TypeOf<OrvaneEngine::Texture2D>();
    for (auto _ : state)
    {
        OrvaneEngine::Object* found = OrvaneEngine::Resources::Load(path, type);
        benchmark::DoNotOptimize(found);
    }
    if (OrvaneEngine::Resources::Load(path, type) == nullptr)
        state.SkipWithError("the asset was not found");
    ScriptApi::FreeHandle(keep);
}
BENCHMARK(BM_ResourcesLoadOfALoadedAsset);

// Baseline: the path lookup alone, from a path already in engine form.
void BM_ResourceManagerFindPath(benchmark::State& state)
{
    const ResourceManager& resources = Resources();
    const CoreString path(kQueriedPath);
    for (auto _ : state)
    {
        ResourceManager::Range range = resources.FindPath(path);
        benchmark::DoNotOptimize(range);
    }
}
BENCHMARK(BM_ResourceManagerFindPath);

}  // namespace
BENCHMARK_MAIN();
