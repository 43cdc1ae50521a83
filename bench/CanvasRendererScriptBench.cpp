// orvane-test: engine-api
#include <benchmark/benchmark.h>

#include "Runtime/canvas/Canvas.h"
#include "Runtime/canvas/CanvasRenderer.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/CanvasRenderer.h"
#include "Scripts/EngineApi/UIVertex.h"
#include "canvas/RectTransformTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

// A script's CanvasRenderer.SetVertices of a 4,000-vertex list (the vertex
// limit check, then the engine row) beside the engine row called directly
// with the same list. Both copy the vertices into the renderer.

namespace {

using VertexList = System::Collections::Generic::List<OrvaneEngine::UIVertex>;
constexpr int kVertices = 4000;

struct Scene {
    CanvasRenderer* renderer = nullptr;
    VertexList* vertices = nullptr;
};

// The renderer under a canvas and the list, made once for both benchmarks
// (the list is kept alive by a strong handle).
const Scene& SceneOnce()
{
    static Scene scene;
    if (scene.renderer != nullptr)
        return scene;
    StartScriptBindings();
    RectTransform* root = MakeRectTransformObject("root");
    AddComponentByName(*root->GetGameObjectPtr(), "Canvas");
    RectTransform* image = MakeRectTransformObject("image", root);
    scene.renderer = static_cast<CanvasRenderer*>(AddComponentByName(*image->GetGameObjectPtr(), "CanvasRenderer"));
    scene.vertices = NewScriptObject<VertexList>();
    ScriptApi::NewStrongHandle(scene.vertices);
    for (int i = 0; i < kVertices; ++i) {
        OrvaneEngine::UIVertex v = OrvaneEngine::UIVertex::defaultVertex;
        v.position = OrvaneEngine::Vector3(float(i % 64), float(i / 64), 0.0f);
        scene.vertices->Add(v);
    }
    return scene;
}

void BM_ScriptSetVertices4000(benchmark::State& state)
{
    const Scene& scene = SceneOnce();
    auto* face = static_cast<OrvaneEngine::CanvasRenderer*>(ObjectToScriptWrapper(scene.renderer));
    for (auto _ : state) {
        face->SetVertices(scene.vertices);
        benchmark::DoNotOptimize(scene.renderer->GetVertices());
    }
    if (scene.renderer->GetVertexCount() != kVertices)
        state.SkipWithError("the vertices did not arrive");
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_ScriptSetVertices4000)->Unit(benchmark::kMicrosecond);

void BM_EngineRowSetVertices4000(benchmark::State& state)
{
    const Scene& scene = SceneOnce();
    ScriptObject* self = ObjectToScriptWrapper(scene.renderer);
    auto* row = reinterpret_cast<void (*)(ScriptObject*, ScriptObject*)>(
        ResolveScriptCallable("OrvaneEngine.CanvasRenderer::SetVerticesInternal"));
    for (auto _ : state) {
        row(self, scene.vertices);
        benchmark::DoNotOptimize(scene.renderer->GetVertices());
    }
    if (scene.renderer->GetVertexCount() != kVertices)
        state.SkipWithError("the vertices did not arrive");
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_EngineRowSetVertices4000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
