// orvane-test: engine-api
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/canvas/RectTransform.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/textures/Sprite.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasRebuildRegistry.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Image.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Sprite.h"
#include "MallocCounter.h"
#include "canvas/RectTransformTestSupport.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

// The canvas rebuild pass over 1,000 nine-sliced images whose vertices are
// all dirty, beside copying the 36,000 vertices they hand their renderers.
// After the first pass (the warm-up, which fills the pooled vertex lists,
// each made with room for 300 vertices) a pass allocates nothing, neither
// memory nor script objects: either fails the benchmark.

namespace {

using namespace OrvaneEngine::CanvasUI;

constexpr int kImages = 1000;
// Nine cells of four vertices each. The baseline takes its size from this constant, not from the
// real lists, so a change to the sprite, border or draw mode below must be matched here.
constexpr int kVerticesPerImage = 36;

std::vector<Image*>& ImagesOnce()
{
    // The benchmark function may be entered several times with growing iteration counts; the
    // static keeps the scene from being rebuilt on each entry.
    static std::vector<Image*> images = [] {
        StartScriptBindings(true);
        RectTransform* root = MakeRectTransformObject("canvas", nullptr);
        root->SetSizeDelta(Vector2f(1000, 1000));
        AddComponentByName(*root->GetGameObjectPtr(), "Canvas");
        ::Sprite* native = CreateSceneObject<::Sprite>(ClassIDs::Sprite);
        native->SetRect(Rectf(0, 0, 30, 30));
        // Borders of 10 on a 30 x 30 sprite leave a 10 x 10 centre, so none of the nine cells of
        // the sprite is empty.
        native->SetBorder(Vector4f(10, 10, 10, 10));
        auto* sprite = Script<OrvaneEngine::Sprite>(native);
        std::vector<Image*> made;
        for (int i = 0; i < kImages; ++i) {
            RectTransform* rect = MakeRectTransformObject("image", root);
            rect->SetSizeDelta(Vector2f(40, 40));
            auto* go = Script<OrvaneEngine::GameObject>(rect->GetGameObjectPtr());
            auto* image = static_cast<Image*>(go->AddComponent(TypeOf<Image>()));
            image->set_sprite(sprite);
            image->set_drawMode(ImageDrawMode::NineSliced);
            made.push_back(image);
        }
        // Runs within the static's initialiser, so the warm-up is over before a caller can take
        // its first counter readings.
        CanvasRebuildRegistry::Instance().RunRebuildPasses();
        return made;
    }();
    return images;
}

void BM_RebuildThousandNineSlicedImages(benchmark::State& state)
{
    const std::vector<Image*>& images = ImagesOnce();
    // Both readings follow ImagesOnce, which keeps the scene's own allocations out of the
    // differences.
    const uint64_t mallocsBefore = t_MallocCalls;
    const size_t objectsBefore = ScriptRuntime::Get().Heap().ObjectCount();
    for (auto _ : state) {
        // Marking is timed together with the pass it feeds.
        for (Image* image : images) image->MarkVerticesDirty();
        CanvasRebuildRegistry::Instance().RunRebuildPasses();
    }
    // Taken before state.counters is touched, because inserting a counter name can itself
    // allocate.
    const uint64_t mallocs = t_MallocCalls - mallocsBefore;
    const size_t objects = ScriptRuntime::Get().Heap().ObjectCount() - objectsBefore;
    state.counters["mallocs/pass"] = static_cast<double>(mallocs) / static_cast<double>(state.iterations());
    // The object difference is unsigned: a count that fell would wrap to a large value and fail
    // the run just as a rise does.
    if (mallocs != 0 || objects != 0)
        state.SkipWithError("the rebuild passes allocated after the warm-up");
}
BENCHMARK(BM_RebuildThousandNineSlicedImages);

void BM_BaselineMemcpySameVertices(benchmark::State& state)
{
    // Value-initialised vertices are enough, as the copy depends on the byte count and not on the
    // contents. Both vectors hold 1000 * 36 = 36000 elements and are allocated before timing
    // starts.
    const std::vector<OrvaneEngine::UIVertex> source(size_t(kImages) * kVerticesPerImage);
    std::vector<OrvaneEngine::UIVertex> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size() * sizeof(OrvaneEngine::UIVertex));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BaselineMemcpySameVertices);

}  // namespace

BENCHMARK_MAIN();
