/*
 * Times two scene operations, a message sent to a game object that has no handler for it and the
 * re-activation of a 1000-object hierarchy, with a plain loop of similar size beside each as a
 * yardstick. The scene rows go through StartOnce before they build anything, so whichever runs
 * first starts the runtime and the others share it. Objects are built ahead of the timing loop.
 */
#include <benchmark/benchmark.h>

#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "scene/GameObjectTestSupport.h"

namespace {

void StartOnce()
{
    static bool started = false;
    // The library may call a benchmark function several times while it settles on an iteration
    // count, so the runtime must not be started again on a later call.
    if (!started)
    {
        StartSceneRuntime();
        started = true;
    }
}

// A game object with a transform and nine components, none handling the message.
void BM_SendInternalMessageToTenNonHandlers(benchmark::State& state)
{
    StartOnce();
    GameObject* go = MakeGameObject("G", false);
    for (int i = 0; i < 9; ++i)
        go->AddComponentInternal(CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID));
    MessagePayload payload;
    for (auto _ : state)
    {
        go->SendInternalMessage(kForceRecreateCollider, payload);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SendInternalMessageToTenNonHandlers);

// Baseline: a scalar loop over ten words.
void BM_BaselineTenWordLoop(benchmark::State& state)
{
    int32_t words[10] = {4, 33, 33, 33, 33, 33, 33, 33, 33, 33};
    for (auto _ : state)
    {
        int32_t sum = 0;
        for (int32_t& w : words)
        {
            // Hiding each word from the optimiser stops the sum from being folded into a constant,
            // so ten separate loads and additions are timed.
            benchmark::DoNotOptimize(w);
            sum += w;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BaselineTenWordLoop);

// Deactivate and re-activate a root with 999 descendants (a chain of ten-child fans).
void BM_ActivateHierarchyOf1000(benchmark::State& state)
{
    StartOnce();
    std::vector<GameObject*> objects;
    objects.push_back(MakeGameObject("Root", false));
    for (int i = 1; i < 1000; ++i)
    {
        GameObject* go = MakeGameObject("Node", false);
        // Objects 1 to 10 go under the root, 11 to 20 under object 1, and object 999 under object
        // 99. The parent's index is below i, so it is already in the vector.
        SetParentOf(go, objects[(i - 1) / 10]);
        objects.push_back(go);
    }
    for (auto _ : state)
    {
        // Deactivating undoes the previous pass, so that the timed call has a hierarchy to
        // activate. It happens with the clock stopped.
        state.PauseTiming();
        objects[0]->SetActive(false);
        state.ResumeTiming();
        objects[0]->SetActive(true);
    }
}
BENCHMARK(BM_ActivateHierarchyOf1000)->Unit(benchmark::kMicrosecond);

// Baseline: touching 1000 heap objects through pointers.
void BM_BaselineWalk1000Pointers(benchmark::State& state)
{
    std::vector<int*> nodes;
    for (int i = 0; i < 1000; ++i)
        nodes.push_back(new int(i));
    for (auto _ : state)
    {
        for (int* n : nodes)
            ++*n;
        // Makes the increments count as visible writes, so they can't be merged across iterations.
        benchmark::ClobberMemory();
    }
    for (int* n : nodes)
        delete n;
}
BENCHMARK(BM_BaselineWalk1000Pointers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
