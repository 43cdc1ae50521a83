// Transform walks beside plain scalar baselines on the same data in the same run:
// world position at depth 10, the local-to-world cache (hit and miss), and a
// change propagated through 1000 silent descendants.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/scene/Transform.h"
#include "scene/GameObjectTestSupport.h"

namespace {

void StartOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartSceneRuntime();
}

Transform* NewTransform()
{
    auto* go = CreateSceneObject<GameObject>(ClassIDs::GameObject);
    go->Reset();
    go->AddComponentInternal(CreateSceneObject<Transform>(ClassIDs::Transform));
    go->OnAwake(4);
    return go->GetTransform();
}

// A chain of `depth` posed transforms; returns them root first.
std::vector<Transform*> MakeChain(int depth)
{
    std::vector<Transform*> chain;
    for (int i = 0; i < depth; ++i) {
        Transform* t = NewTransform();
        if (!chain.empty())
            t->SetParent(chain.back(), SetParentMode::KeepLocal);
        t->SetLocalTRS({0.1f * i, 1.0f, -0.2f}, QuaternionFromEulerRadians({0.1f, 0.02f * i, 0.3f}),
                       {1.0f, 1.0f + 0.1f * (i % 2), 1.0f});
        chain.push_back(t);
    }
    return chain;
}

// Baseline: the same ten local matrices multiplied directly.
std::vector<Matrix4x4f> LocalMatrices(const std::vector<Transform*>& chain)
{
    std::vector<Matrix4x4f> matrices(chain.size());
    for (size_t i = 0; i < chain.size(); ++i)
        matrices[i].ComposeTRS(chain[i]->GetLocalPosition(), chain[i]->GetLocalRotation(), chain[i]->GetLocalScale());
    return matrices;
}

void BM_WorldPositionDepth10(benchmark::State& state)
{
    StartOnce();
    Transform* leaf = MakeChain(10).back();
    for (auto _ : state)
        benchmark::DoNotOptimize(leaf->GetPosition());
}
BENCHMARK(BM_WorldPositionDepth10);

void BM_Baseline_MultiplyTenLocalMatrices(benchmark::State& state)
{
    StartOnce();
    const std::vector<Matrix4x4f> matrices = LocalMatrices(MakeChain(10));
    for (auto _ : state) {
        Matrix4x4f product = matrices[0];
        for (size_t i = 1; i < matrices.size(); ++i)
            product *= matrices[i];
        benchmark::DoNotOptimize(product);
    }
}
BENCHMARK(BM_Baseline_MultiplyTenLocalMatrices);

void BM_LocalToWorldCacheHit(benchmark::State& state)
{
    StartOnce();
    Transform* leaf = MakeChain(10).back();
    Matrix4x4f m;
    leaf->CalculateLocalToWorldMatrix(m);
    for (auto _ : state) {
        benchmark::DoNotOptimize(leaf->CalculateLocalToWorldMatrix(m));
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_LocalToWorldCacheHit);

void BM_Baseline_CopyMatrix(benchmark::State& state)
{
    Matrix4x4f source;
    source.MakeIdentity();
    Matrix4x4f destination;
    for (auto _ : state) {
        benchmark::DoNotOptimize(source);
        destination = source;
        benchmark::DoNotOptimize(destination);
    }
}
BENCHMARK(BM_Baseline_CopyMatrix);

// The root's change invalidates all ten caches; the leaf's matrix then refills them.
void BM_LocalToWorldCacheMissDepth10(benchmark::State& state)
{
    StartOnce();
    std::vector<Transform*> chain = MakeChain(10);
    Matrix4x4f m;
    for (auto _ : state) {
        chain[0]->SetLocalPosition({0.0f, 1.0f, 2.0f});
        benchmark::DoNotOptimize(chain.back()->CalculateLocalToWorldMatrix(m));
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_LocalToWorldCacheMissDepth10);

// A root with 1000 descendants (ten children with 99 children each), none of
// which listens for transform changes.
void BM_PropagateRootChangeThrough1000(benchmark::State& state)
{
    StartOnce();
    Transform* root = NewTransform();
    for (int i = 0; i < 10; ++i) {
        Transform* child = NewTransform();
        child->SetParent(root, SetParentMode::KeepLocal);
        for (int j = 0; j < 99; ++j)
            NewTransform()->SetParent(child, SetParentMode::KeepLocal);
    }
    float x = 0.0f;
    for (auto _ : state) {
        x += 1.0f;
        root->SetLocalPosition({x, 0.0f, 0.0f});
    }
}
BENCHMARK(BM_PropagateRootChangeThrough1000);

// Baseline: clearing a flag and setting another on 1001 plain records.
void BM_Baseline_ClearFlagsOf1001Records(benchmark::State& state)
{
    struct Record {
        uint8_t cacheValid = 1;
        uint8_t changed = 0;
        uint8_t pending = 0;
    };
    std::vector<Record> records(1001);
    for (auto _ : state) {
        for (Record& r : records) {
            r.pending = 0;
            r.cacheValid = 0;
            r.changed = 1;
        }
        benchmark::DoNotOptimize(records.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Baseline_ClearFlagsOf1001Records);

}  // namespace

BENCHMARK_MAIN();
