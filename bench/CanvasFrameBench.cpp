#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/canvas/Canvas.h"
#include "Runtime/canvas/CanvasRegistry.h"
#include "Runtime/canvas/CanvasRenderer.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "canvas/CanvasComponentTestSupport.h"

// A canvas of 1,000 quads from frame to frame: a frame without changes and
// a frame in which the whole canvas moved, each beside a frame that rebuilds
// the element list and the batches. The rebuild counts of the first two are
// reported and must stay 0 (a frame that rebuilt is an error).

namespace {

constexpr int kQuads = 1000;

struct QuadScene {
    Canvas* canvas = nullptr;

    QuadScene()
    {
        StartCanvasRuntime();
        GameObject* root = MakeUIObject("canvas");
        canvas = static_cast<Canvas*>(AddComponentByName(*root, "Canvas"));
        for (int i = 0; i < kQuads; ++i) {
            GameObject* go = MakeUIObject("quad", root);
            go->GetTransform()->SetLocalPosition(Vector3f(float(20 * (i % 40)), float(20 * (i / 40)), 0));
            auto* renderer = static_cast<CanvasRenderer*>(AddComponentByName(*go, "CanvasRenderer"));
            UIVertex vertices[4];
            for (int c = 0; c < 4; ++c)
                vertices[c].position = Vector3f(float(10 * (c & 1)), float(10 * (c >> 1)), 0);
            renderer->SetVertices(vertices, 4);
            renderer->SetMaterial(Canvas::GetDefaultCanvasMaterial(), nullptr);
        }
        canvas->Prepare();
    }
};

UI::CanvasRegistry::RebuildCounts& Counts()
{
    return UI::GetCanvasRegistry()->GetRebuildCounts();
}

// Reports the rebuilds per frame; any element list or batch rebuild is an error.
void ReportRebuilds(benchmark::State& state, const UI::CanvasRegistry::RebuildCounts& counts)
{
    const double frames = double(state.iterations());
    state.counters["element lists"] = counts.elementLists / frames;
    state.counters["batch builds"] = counts.batchBuilds / frames;
    state.counters["renderer syncs"] = counts.rendererSyncs / frames;
    if (counts.elementLists != 0 || counts.batchBuilds != 0)
        state.SkipWithError("the frame rebuilt the element list or the batches");
}

void BM_CanvasUnchangedFrame1000(benchmark::State& state)
{
    QuadScene scene;
    Counts() = {};
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.canvas->Prepare());
    ReportRebuilds(state, Counts());
}
BENCHMARK(BM_CanvasUnchangedFrame1000);

void BM_CanvasMovedWhole1000(benchmark::State& state)
{
    QuadScene scene;
    Transform* transform = scene.canvas->GetGameObjectPtr()->GetTransform();
    Counts() = {};
    float x = 0.0f;
    for (auto _ : state) {
        x = x == 0.0f ? 1.0f : 0.0f;
        transform->SetPosition(Vector3f(x, 0, 0));
        benchmark::DoNotOptimize(scene.canvas->Prepare());
    }
    ReportRebuilds(state, Counts());
}
BENCHMARK(BM_CanvasMovedWhole1000);

// The baseline: the element list rebuilt, every renderer synced, the batches rebuilt.
void BM_CanvasRebuiltFrame1000(benchmark::State& state)
{
    QuadScene scene;
    for (auto _ : state) {
        scene.canvas->GetCanvasData().hierarchyChanged = true;
        benchmark::DoNotOptimize(scene.canvas->Prepare());
    }
}
BENCHMARK(BM_CanvasRebuiltFrame1000);

}  // namespace

BENCHMARK_MAIN();
