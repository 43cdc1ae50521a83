#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/scene/CloneObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"
#include "core/objects/ObjectTestSupport.h"

namespace {

constexpr int kObjects = 100;
constexpr int kComponentsPerObject = 3;
constexpr int kFanOut = 10;
constexpr size_t kBaselineBlockSize = 256;

void StartOnce()
{
    static bool started = false;
    if (!started)
    {
        // The engine's own classes only: no recording stand-ins.
        StartObjectRuntime(true);
        CreateMessageRegistry();
        CallClassInitCallbacks();
        BuildMessageRegistry();
        started = true;
    }
}

// 100 game objects, each with a Transform, a MeshFilter and a MeshRenderer,
// parented as a tree in which every node has up to ten children.
GameObject* BuildHierarchy()
{
    std::vector<GameObject*> objects;
    objects.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i)
    {
        GameObject* go = CreateGameObject("Node", {"Transform", "MeshFilter", "MeshRenderer"});
        if (i > 0)
            go->GetTransform()->SetParent(objects[(i - 1) / kFanOut]->GetTransform(), SetParentMode::KeepLocal);
        objects.push_back(go);
    }
    return objects.front();
}

// Clone (create, copy through the block writer, relink, rename, awaken) of the
// whole hierarchy; the clone is destroyed outside the timing.
void BM_CloneHierarchy100x3(benchmark::State& state)
{
    StartOnce();
    GameObject* root = BuildHierarchy();
    for (auto _ : state)
    {
        Object* clone = CloneObject(*root);
        benchmark::DoNotOptimize(clone);
        state.PauseTiming();
        DestroyGameObject(static_cast<GameObject*>(clone));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects * (kComponentsPerObject + 1));
}
BENCHMARK(BM_CloneHierarchy100x3)->Unit(benchmark::kMicrosecond);

// Baseline: as many 256-byte blocks as the clone makes objects, each malloc'd,
// filled by memcpy from a source block and freed.
void BM_BaselineMallocCopyFree400Blocks(benchmark::State& state)
{
    constexpr int kBlocks = kObjects * (kComponentsPerObject + 1);
    std::vector<unsigned char> source(kBaselineBlockSize, 0x5A);
    std::vector<void*> blocks(kBlocks);
    for (auto _ : state)
    {
        for (void*& block : blocks)
        {
            block = std::malloc(kBaselineBlockSize);
            std::memcpy(block, source.data(), kBaselineBlockSize);
        }
        benchmark::ClobberMemory();
        for (void* block : blocks)
            std::free(block);
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_BaselineMallocCopyFree400Blocks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
