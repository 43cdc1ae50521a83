// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/ScreenManager.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/UIToolkit/Controls/PelkKeyNavigation.h"
#include "geometry/mesh/MeshSceneTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

// One nearest-control search to the right from the middle of 200 enabled
// navigation controls on a 20 × 10 grid (no event camera: the search
// compares world points). Beside it, a plain loop over the same 200
// positions doing the search's arithmetic: the 45° test, the doubled cross
// distance and the best pick.
namespace {

namespace OE = OrvaneEngine;
using OE::Vector3;
using Pelk::PelkKeyNavigation;

constexpr int kControls = 200;

// Built once and never freed. The positions stand in creation order, so an index into them names
// the same control that the setup loop made.
struct Scene {
    PelkKeyNavigation* from = nullptr;
    std::vector<Vector3> positions;
};

Scene* NewScene()
{
    auto* scene = new Scene;
    StartScriptBindings(true, true);
    CreateScreenManager();
    for (int i = 0; i < kControls; ++i)
    {
        OE::GameObject* go = OE::GameObject::New(ScriptString::NewUtf8("Control"));
        // Row by row: i = 102 gives column 2 and row 5, so the starting control sits at (80, 150)
        // with 17 columns to its right.
        const Vector3 at(static_cast<float>(i % 20) * 40.0f, static_cast<float>(i / 20) * 30.0f, 0.0f);
        go->get_transform()->set_position(at);
        auto* nav = static_cast<PelkKeyNavigation*>(go->AddComponent(TypeOf<PelkKeyNavigation>()));
        scene->positions.push_back(at);
        if (i == 5 * 20 + 2)
            scene->from = nav;
    }
    return scene;
}

Scene* TheScene()
{
    // The library may call a benchmark function several times while it settles the iteration
    // count, and both benchmarks use this scene. The static holds it to one build; a second would
    // add another 200 controls.
    static Scene* const scene = NewScene();
    return scene;
}

void BM_FindInDirection200(benchmark::State& state)
{
    Scene* scene = TheScene();
    for (auto _ : state)
        benchmark::DoNotOptimize(scene->from->FindInDirection(Vector3(1.0f, 0.0f, 0.0f), true));
    state.SetItemsProcessed(state.iterations() * kControls);
}
BENCHMARK(BM_FindInDirection200)->Unit(benchmark::kMicrosecond);

void BM_BaselineLoopOver200Positions(benchmark::State& state)
{
    Scene* scene = TheScene();
    const std::vector<Vector3>& positions = scene->positions;
    const Vector3 mine = positions[5 * 20 + 2];
    const Vector3 dir(1.0f, 0.0f, 0.0f);
    for (auto _ : state)
    {
        int best = -1;
        float bestDistance = std::numeric_limits<float>::max();
        for (int i = 0; i < kControls; ++i)
        {
            if (i == 5 * 20 + 2)
                continue;
            Vector3 delta = positions[static_cast<size_t>(i)] - mine;
            // Tested on the true offset, before y is doubled: the diagonal neighbour at (40, 30)
            // has cosine 0.8 and passes, while (40, 60) would give about 0.55 and be dropped.
            if (Vector3::DotProduct(dir, Vector3::UnitOf(delta)) < 0.707f)
                continue;
            delta.y *= 2.0f;
            const float distance = delta.get_lengthSquared();
            // On equal distances the later index wins: offsets (40, 30) and (40, -30) both score
            // 1600 + 3600 = 5200. The final pick is index 103, straight to the right at 1600.
            if (distance <= bestDistance)
            {
                best = i;
                bestDistance = distance;
            }
        }
        benchmark::DoNotOptimize(best);
    }
    state.SetItemsProcessed(state.iterations() * kControls);
}
BENCHMARK(BM_BaselineLoopOver200Positions)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
