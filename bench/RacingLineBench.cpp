// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/MeshFilter.h"
#include "Scripts/EngineApi/Physics.h"
#include "Scripts/EngineApi/Ray.h"
#include "Scripts/EngineApi/RaycastHit.h"
#include "Scripts/Racing/Paths/SplineInterpolator.h"
#include "Scripts/Racing/UI/RacingLineManager.h"
#include "geometry/mesh/MeshSceneTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

// Building the racing line with its defaults (1023 samples of a closed loop,
// each dropped onto the ground with a sphere cast) beside the same 1023
// sphere casts made alone: the difference is what sampling the spline and
// building the ribbon's mesh cost.

namespace {

namespace OE = OrvaneEngine;

constexpr int kPoints = 24;
constexpr float kLoopRadius = 60.0f;
constexpr float kTile = 40.0f;

struct Scene {
    Racing::RacingLineManager* line = nullptr;
    std::vector<OE::Vector3> samples;
};

OE::GameObject* NewObject(const char* name, OE::GameObject* parent, OE::Vector3 position)
{
    OE::GameObject* go = OE::GameObject::New(ScriptString::NewUtf8(name));
    if (parent != nullptr)
        go->get_transform()->SetParent(parent->get_transform(), false);
    go->get_transform()->set_position(position);
    return go;
}

Scene& SceneOnce()
{
    static Scene scene;
    if (scene.line != nullptr)
        return scene;
    // The engine's own mesh filter, which the line fills.
    StartScriptBindings(true, true);
    auto* physics = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
    SetManagerSlot(kPhysicsManagerSlot, physics);
    physics->OnAwake(0);
    // Ground tiles whose tops are at height 0 under the whole loop.
    for (int x = -2; x < 2; ++x)
        for (int z = -2; z < 2; ++z)
        {
            GameObject* tile = CreateGameObjectWithTransform("Tile");
            tile->GetTransform()->SetLocalPosition({(x + 0.5f) * kTile, -0.5f, (z + 0.5f) * kTile});
            dynamic_cast<BoxCollider*>(AddComponentByName(*tile, "BoxCollider"))->SetSize({kTile, 1, kTile});
        }
    OE::GameObject* host = NewObject("Racing line", nullptr, {});
    auto* spline = static_cast<Racing::SplineInterpolator*>(host->AddComponent(TypeOf<Racing::SplineInterpolator>()));
    host->AddComponent(TypeOf<OE::MeshFilter>());
    scene.line = static_cast<Racing::RacingLineManager*>(host->AddComponent(TypeOf<Racing::RacingLineManager>()));
    scene.line->closedLoop = true;
    scene.line->projectToGround = true;
    // Half a metre above the ground, as the track's markers stand.
    for (int i = 0; i < kPoints; ++i)
    {
        const float angle = 6.2831853f * static_cast<float>(i) / kPoints;
        NewObject(std::to_string(i).c_str(), host,
                  {kLoopRadius * std::sin(angle), 0.5f, kLoopRadius * std::cos(angle)});
    }
    scene.line->Build();
    // The samples the build drops, for the casts alone.
    const int32_t samples = scene.line->sampleCount;
    for (int32_t i = 0; i <= samples; ++i)
        scene.samples.push_back(spline->PositionAtTime(static_cast<float>(i) * scene.line->splineDuration / samples));
    return scene;
}

void BM_BuildRacingLine(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    for (auto _ : state)
        scene.line->Build();
    state.counters["samples"] = static_cast<double>(scene.samples.size());
}
BENCHMARK(BM_BuildRacingLine)->Unit(benchmark::kMicrosecond);

void BM_BareSphereCasts(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    const OE::Vector3 down(0.0f, -1.0f, 0.0f);
    for (auto _ : state)
    {
        int hits = 0;
        for (const OE::Vector3& sample : scene.samples)
        {
            OE::RaycastHit hit;
            hits += OE::Physics::SweepSphere(OE::Ray(sample, down), scene.line->castRadius, hit, 1.0f,
                                             OE::Physics::kDefaultRaycastLayers)
                        ? 1
                        : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_BareSphereCasts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
