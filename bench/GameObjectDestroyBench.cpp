#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "scene/GameObjectTestSupport.h"

namespace {

constexpr int kObjects = 1000;
constexpr int kFanOut = 10;

void StartOnce()
{
    static bool started = false;
    if (!started)
    {
        StartSceneRuntime();
        // The row times the object system's destruction: without the physics
        // module the bodies own no kit actors (the engine's no-physics path).
        PhysicsManager::CleanupModule();
        started = true;
    }
}

// 1000 game objects, each with a Transform and a Rigidbody, parented as a tree
// in which every node has up to ten children.
GameObject* BuildHierarchy()
{
    std::vector<GameObject*> objects;
    objects.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i)
    {
        GameObject* go = CreateGameObject("Node", {"Transform", "Rigidbody"});
        if (i > 0)
            go->GetTransform()->SetParent(objects[(i - 1) / kFanOut]->GetTransform(), SetParentMode::KeepLocal);
        objects.push_back(go);
    }
    return objects.front();
}

void BM_DestroyHierarchyOf1000(benchmark::State& state)
{
    StartOnce();
    for (auto _ : state)
    {
        state.PauseTiming();
        GameObject* root = BuildHierarchy();
        state.ResumeTiming();
        DestroyObjectChecked(root, false);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_DestroyHierarchyOf1000)->Unit(benchmark::kMicrosecond);

// Baseline: allocating and freeing as many blocks as the hierarchy has objects
// (a game object and two components each), with the allocation outside the timing.
void BM_BaselineMallocFree3000Blocks(benchmark::State& state)
{
    std::vector<void*> blocks(kObjects * 3);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (size_t i = 0; i < blocks.size(); ++i)
            blocks[i] = std::malloc(i % 3 == 0 ? 160 : 96);
        state.ResumeTiming();
        for (void* block : blocks)
            std::free(block);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_BaselineMallocFree3000Blocks)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
