// One 2D ray cast through 1,000 colliders: the engine's RaycastAll (trigger,
// layer and depth filter, one hit per collider, hits sorted by fraction)
// beside Box2D's own world ray cast with a callback that only collects what it
// is told, on the same world in the same run. 1,000 static unit boxes lie in a
// row 1.5 apart, at depths 0 to 9, created in a shuffled order (as a scene's
// objects are not made in the order a ray meets them); the ray runs along the
// row through all of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/physics/2d/BoxCollider2D.h"
#include "Runtime/physics/2d/Physics2DManager.h"
#include "Runtime/physics/2d/Physics2DModule.h"
#include "Runtime/physics/2d/Physics2DSettings.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "scene/GameObjectTestSupport.h"

namespace {

constexpr int kColliders = 1000;
constexpr float kSpacing = 1.5f;
constexpr float kRayLength = kColliders * kSpacing + 10.0f;
constexpr float kInf = std::numeric_limits<float>::infinity();

// The scene, built once for both benchmarks.
void StartOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartSceneRuntime();
    auto* settings = CreateSceneObject<Physics2DSettings>(ClassIDs::Physics2DSettings);
    SetManagerSlot(kPhysics2DSettingsSlot, settings);
    settings->OnAwake(0);
    std::vector<int> slots(kColliders);
    std::iota(slots.begin(), slots.end(), 0);
    std::shuffle(slots.begin(), slots.end(), std::minstd_rand(12345));
    for (const int i : slots) {
        GameObject* go = MakeGameObject("box", false, true);
        go->GetTransform()->Reset();
        go->GetTransform()->SetPosition(Vector3f(2.0f + i * kSpacing, 0.0f, static_cast<float>(i % 10)));
        static_cast<BoxCollider2D*>(AddComponentUnchecked(*go, ClassIDs::BoxCollider2D, nullptr))
            ->SetSize(Vector2f(1.0f, 1.0f));
    }
}

// What Box2D reports, kept as it comes.
struct CollectingCallback final : b2RayCastCallback {
    struct Hit {
        b2Fixture* fixture;
        b2Vec2 point;
        b2Vec2 normal;
        float fraction;
    };
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        hits.push_back(Hit{fixture, point, normal, fraction});
        return 1.0f;
    }
    std::vector<Hit> hits;
};

void BM_Physics2DRaycastAll1000(benchmark::State& state)
{
    StartOnce();
    const Physics2DManager& manager = *GetPhysics2DManager();
    LabeledArray<RaycastHit2D> hits{LabelAllocator<RaycastHit2D>(MemoryLabel::Physics)};
    for (auto _ : state) {
        hits.clear();
        manager.RaycastAll(Vector2f(0, 0), Vector2f(1, 0), -1, hits, kRayLength, -kInf, kInf);
        benchmark::DoNotOptimize(hits.data());
    }
    if (hits.size() != kColliders)
        state.SkipWithError("the ray should hit every collider");
}

void BM_BaselineBox2DRayCastCollect1000(benchmark::State& state)
{
    StartOnce();
    b2World& world = *GetPhysics2DWorld();
    CollectingCallback callback;
    for (auto _ : state) {
        callback.hits.clear();
        world.RayCast(&callback, b2Vec2(0, 0), b2Vec2(kRayLength, 0));
        benchmark::DoNotOptimize(callback.hits.data());
    }
    if (callback.hits.size() != kColliders)
        state.SkipWithError("the ray should hit every collider");
}

}  // namespace

BENCHMARK(BM_Physics2DRaycastAll1000);
BENCHMARK(BM_BaselineBox2DRayCastCollect1000);
BENCHMARK_MAIN();
