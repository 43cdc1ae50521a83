// orvane-test: engine-api
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/RaycastHit.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Scripts/EngineApi/Physics.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

// A script's Physics::Raycast beside the same closest-hit query asked of the
// physics manager directly, on one scene: 1,000 static 1 m boxes in a
// 10 x 10 x 10 grid 2 m apart, and 1,000 rays of length 40 aimed down
// through it from fixed random points above (about one in four hits a box).

namespace {

constexpr int kGrid = 10;
constexpr float kSpacing = 2.0f;
constexpr int kRays = 1000;
constexpr float kRayLength = 40.0f;
// As a bit mask this is 0xFFFFFFFB: every bit set except bit 2. Only the direct manager call
// passes it; the script call names no mask and runs on its own default.
constexpr int32_t kDefaultLayers = -5;

// Kept as plain vectors, so each benchmark builds the argument types of its own API inside the
// timed loop.
struct Cast {
    Vector3f origin;
    Vector3f direction;
};

// The scene, made once for both benchmarks.
void StartSceneOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartScriptBindings();
    auto* physics = static_cast<PhysicsManager*>(
        Object::CreateByClassID(ClassIDs::PhysicsManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    // The slot is filled before any box is made, and the manager benchmark later fetches the
    // manager with PhysicsManagerIfLoaded.
    SetManagerSlot(kPhysicsManagerSlot, physics);
    physics->OnAwake(0);
    for (int x = 0; x < kGrid; ++x)
        for (int y = 0; y < kGrid; ++y)
            for (int z = 0; z < kGrid; ++z)
            {
                GameObject* go = CreateGameObject("Box", {"Transform", "BoxCollider"});
                // Centres run from 0 to 18 on each axis, so 1 m boxes leave 1 m gaps and the
                // topmost faces lie at y = 18.5.
                go->GetTransform()->SetPosition(Vector3f(x * kSpacing, y * kSpacing, z * kSpacing));
            }
}

std::vector<Cast> Casts()
{
    std::vector<Cast> casts;
    uint32_t seed = 12345;
    auto next = [&] {
        // Wraps at 32 bits on purpose; the fixed seed gives both benchmarks the same casts.
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    const float span = kGrid * kSpacing;
    // With a span of 20, x and z run from -0.5 to 19.5, ten whole periods of box and gap. Half of
    // each axis is covered, so a quarter of the rays hit. They start at y = 21 and reach y = -19,
    // below the lowest boxes.
    for (int i = 0; i < kRays; ++i)
        casts.push_back({Vector3f(next() * span - 0.5f, span + 1.0f, next() * span - 0.5f), Vector3f(0, -1, 0)});
    return casts;
}

void BM_ScriptPhysicsRaycast1000Colliders(benchmark::State& state)
{
    StartSceneOnce();
    const std::vector<Cast> casts = Casts();
    int hits = 0;
    for (auto _ : state)
    {
        // Counts one batch only, so the figure does not grow with the iterations and can be
        // compared with the manager's.
        hits = 0;
        for (const Cast& cast : casts)
        {
            OrvaneEngine::RaycastHit hit;
            hits += OrvaneEngine::Physics::Raycast({cast.origin.x, cast.origin.y, cast.origin.z},
                                                   {cast.direction.x, cast.direction.y, cast.direction.z}, hit,
                                                   kRayLength);
            benchmark::DoNotOptimize(hit);
        }
    }
    state.counters["hits"] = double(hits);
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_ScriptPhysicsRaycast1000Colliders)->Unit(benchmark::kMicrosecond);

void BM_ManagerRaycast1000Colliders(benchmark::State& state)
{
    StartSceneOnce();
    // Dereferenced without a check, so StartSceneOnce has to come first.
    PhysicsManager& manager = *PhysicsManagerIfLoaded();
    const std::vector<Cast> casts = Casts();
    int hits = 0;
    for (auto _ : state)
    {
        hits = 0;
        for (const Cast& cast : casts)
        {
            RaycastHit hit;
            // The Ray is built within the timed loop, as the script call builds its vectors there.
            // The cast keeps the bits of the mask, turning -5 into 4294967291.
            hits += manager.Raycast(Ray(cast.origin, cast.direction), hit, kRayLength,
                                    static_cast<uint32_t>(kDefaultLayers));
            benchmark::DoNotOptimize(hit);
        }
    }
    state.counters["hits"] = double(hits);
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_ManagerRaycast1000Colliders)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
