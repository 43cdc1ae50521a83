// Binding a 60-bone humanoid animator (its skeleton transforms and a
// generic binding cache of a position and a rotation per bone, with the
// constant optimisation) beside collecting its transform paths once.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Runtime/animation/binding/AnimationBindingRegistry.h"
#include "Runtime/animation/binding/AnimatorBindingCache.h"
#include "tests/animation/binding/AnimatorBindingTestSupport.h"

namespace {

using namespace animator_binding_support;

struct Fixture {
    Fixture()
    {
        StartSceneRuntime();
        std::vector<int32_t> human;
        const std::vector<TestNode> nodes = SixtyNodes(human);
        avatar = std::make_unique<TestAvatar>(nodes, human);
        objects = avatar->MakeHierarchy();
        std::vector<TestBindings::Transform> transforms;
        // The walk starts at node 1, so node 0 gets no bindings, and n nodes yield 2 * (n - 1)
        // entries. Both attributes of one node are pushed next to each other, in node order.
        for (int32_t node = 1; node < static_cast<int32_t>(nodes.size()); ++node)
            for (uint32_t attribute : {1u, 2u})
                transforms.push_back({avatar->PathId(node), attribute});
        bindings = std::make_unique<TestBindings>(std::vector<GenericBinding>{}, std::vector<GenericBinding>{},
                                                  transforms, transforms.size());
    }

    Transform& root() const { return *objects[0]->GetTransform(); }

    // The fixture owns the avatar and the bindings, while objects holds plain pointers that it
    // never deletes.
    std::unique_ptr<TestAvatar> avatar;
    std::vector<GameObject*> objects;
    std::unique_ptr<TestBindings> bindings;
    CountingAllocator allocator;
};

Fixture& SharedFixture()
{
    // Built on the first call and kept until exit. Both benchmarks call this before their loops,
    // so the setup stays out of the timings and they measure the same hierarchy.
    static Fixture fixture;
    return fixture;
}

void BM_BindHumanoidAnimator60(benchmark::State& state)
{
    Fixture& fixture = SharedFixture();
    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    for (auto _ : state) {
        // Creation and teardown are both inside the timed loop, so a row covers a full bind and
        // unbind.
        SkeletonTransformBinding* skeleton =
            CreateSkeletonTransformBinding(fixture.root(), fixture.avatar->constant(), fixture.allocator);
        GenericBindingCache* cache =
            CreateGenericBindingCache(registry, fixture.bindings->bindings(), fixture.root(),
                                      fixture.avatar->constant(), nullptr, true, fixture.allocator);
        benchmark::DoNotOptimize(cache);
        // Teardown runs in reverse order of creation, and each object goes back to the allocator
        // that made it.
        DestroyGenericBindingCache(cache, fixture.allocator);
        DestroySkeletonTransformBinding(skeleton, fixture.allocator);
    }
}
BENCHMARK(BM_BindHumanoidAnimator60);

void BM_CollectTransformPaths60(benchmark::State& state)
{
    Fixture& fixture = SharedFixture();
    for (auto _ : state) {
        // A fresh vector per iteration starts without capacity, so the time includes its growth
        // and release as well as the collecting.
        std::vector<TransformPathEntry> paths;
        CollectTransformPaths(fixture.root(), fixture.avatar->constant(), true, paths);
        benchmark::DoNotOptimize(paths.data());
    }
}
BENCHMARK(BM_CollectTransformPaths60);

}  // namespace

BENCHMARK_MAIN();
