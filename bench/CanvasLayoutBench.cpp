// orvane-test: engine-api
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <vector>

#include "MallocCounter.h"
#include "Runtime/canvas/RectTransform.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/CanvasUI/ContentSizeFitter.h"
#include "Scripts/EngineApi/CanvasUI/LayoutElement.h"
#include "Scripts/EngineApi/CanvasUI/LayoutInterfaces.h"
#include "Scripts/EngineApi/CanvasUI/LayoutRebuildRequest.h"
#include "Scripts/EngineApi/CanvasUI/LayoutSizeQuery.h"
#include "Scripts/EngineApi/CanvasUI/VerticalLayoutGroup.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasRebuildRegistry.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Text.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "canvas/RectTransformTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

// The canvas layout system. A layout rebuild of a vertical group of 100
// children (each a text with a layout element) under a content size fitter
// on a canvas: the root marked, the registry's stages run, both passes over
// the subtree; beside it the same 100 rects set directly to the places the
// layout gives them. And the preferred width resolved on a rect with three
// size sources, beside reading their values directly. Both layout rows
// report their malloc calls and fail when they make script objects.

namespace {

namespace OE = OrvaneEngine;
using namespace OrvaneEngine::CanvasUI;
using ScriptRect = OE::RectTransform;

constexpr int kChildren = 100;

template <class T>
T* Add(ScriptRect* rect)
{
    return static_cast<T*>(rect->get_gameObject()->AddComponent(ScriptCasts::TypeOf<T>()));
}

ScriptRect* MakeRect(const char* name, ScriptRect* parent)
{
    ::RectTransform* rect = MakeRectTransformObject(
        name, parent != nullptr ? static_cast<::RectTransform*>(ScriptApi::WrapperCachedPointer(parent)) : nullptr);
    rect->SetAnchorMin(Vector2f(0, 1));
    rect->SetAnchorMax(Vector2f(0, 1));
    rect->SetPivot(Vector2f(0, 1));
    rect->SetSizeDelta(Vector2f(200, 10));
    return Script<ScriptRect>(rect);
}

struct ListScene {
    ScriptRect* root = nullptr;
    std::vector<ScriptRect*> rows;
};

void RunUpdate() { CanvasRebuildRegistry::Instance().RunRebuildPasses(); }

const ListScene& ListOnce()
{
    static ListScene scene;
    if (scene.root != nullptr)
        return scene;
    StartScriptBindings(true);
    scene.root = MakeRect("list", nullptr);
    AddComponentByName(*static_cast<::RectTransform*>(ScriptApi::WrapperCachedPointer(scene.root))->GetGameObjectPtr(),
                       "Canvas");
    auto* group = Add<VerticalLayoutGroup>(scene.root);
    group->set_gap(2);
    Add<ContentSizeFitter>(scene.root)->set_heightRule(ContentSizeFitter::kPreferredSize);
    for (int i = 0; i < kChildren; ++i)
    {
        ScriptRect* row = MakeRect("row", scene.root);
        Add<Text>(row);
        auto* element = Add<LayoutElement>(row);
        element->set_smallestHeight(10);
        element->set_desiredHeight(static_cast<float>(20 + i % 5));
        scene.rows.push_back(row);
    }
    RunUpdate();
    return scene;
}

void Relayout(const ListScene& scene)
{
    LayoutRebuildRequest::RequestLayout(scene.root);
    RunUpdate();
}

void BM_LayoutRebuildVerticalGroup100(benchmark::State& state)
{
    const ListScene& scene = ListOnce();
    // Warm-up: the request, pooled lists and resolved tables are made.
    Relayout(scene);
    Relayout(scene);
    const size_t objectsBefore = ScriptRuntime::Get().Heap().ObjectCount();
    const uint64_t mallocsBefore = t_MallocCalls;
    for (auto _ : state)
    {
        Relayout(scene);
        benchmark::ClobberMemory();
    }
    state.counters["mallocs"] =
        benchmark::Counter(static_cast<double>(t_MallocCalls - mallocsBefore), benchmark::Counter::kAvgIterations);
    if (ScriptRuntime::Get().Heap().ObjectCount() != objectsBefore)
        state.SkipWithError("the rebuild made script objects");
    if (t_MallocCalls != mallocsBefore)
        state.SkipWithError("the rebuild allocated");
    if (scene.root->get_rect().height != 100 * 22 + 99 * 2)
        state.SkipWithError("the list was not fitted to its rows");
}
BENCHMARK(BM_LayoutRebuildVerticalGroup100)->Unit(benchmark::kMicrosecond);

void BM_BaselineSetThe100RectsDirectly(benchmark::State& state)
{
    const ListScene& scene = ListOnce();
    Relayout(scene);
    struct Place {
        float top;
        float height;
    };
    std::array<Place, kChildren> places{};
    float top = 0;
    for (int i = 0; i < kChildren; ++i)
    {
        places[i] = {top, static_cast<float>(20 + i % 5)};
        top += places[i].height + 2;
    }
    const float width = scene.root->get_rect().width;
    for (auto _ : state)
    {
        for (int i = 0; i < kChildren; ++i)
        {
            scene.rows[i]->PlaceAgainstParentEdge(ScriptRect::ParentEdge::Left, 0, width);
            scene.rows[i]->PlaceAgainstParentEdge(ScriptRect::ParentEdge::Top, places[i].top, places[i].height);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BaselineSetThe100RectsDirectly)->Unit(benchmark::kMicrosecond);

struct SourcesScene {
    ScriptRect* rect = nullptr;
    std::array<ILayoutSizeSource*, 3> sources{};
};

// A rect with a layout element, a vertical group and a second element: the
// first element sets the minimum, the second the preferred width.
const SourcesScene& SourcesOnce()
{
    static SourcesScene scene;
    if (scene.rect != nullptr)
        return scene;
    ListOnce();
    scene.rect = MakeRect("sources", nullptr);
    auto* first = Add<LayoutElement>(scene.rect);
    first->set_smallestWidth(40);
    auto* group = Add<VerticalLayoutGroup>(scene.rect);
    auto* second = Add<LayoutElement>(scene.rect);
    second->set_desiredWidth(70);
    scene.sources = {reinterpret_cast<ILayoutSizeSource*>(first), reinterpret_cast<ILayoutSizeSource*>(group),
                     reinterpret_cast<ILayoutSizeSource*>(second)};
    RunUpdate();
    return scene;
}

void BM_DesiredWidthOfThreeSources(benchmark::State& state)
{
    const SourcesScene& scene = SourcesOnce();
    benchmark::DoNotOptimize(LayoutSizeQuery::DesiredWidth(scene.rect));
    const size_t objectsBefore = ScriptRuntime::Get().Heap().ObjectCount();
    const uint64_t mallocsBefore = t_MallocCalls;
    float width = 0;
    for (auto _ : state)
    {
        width = LayoutSizeQuery::DesiredWidth(scene.rect);
        benchmark::DoNotOptimize(width);
    }
    state.counters["mallocs"] =
        benchmark::Counter(static_cast<double>(t_MallocCalls - mallocsBefore), benchmark::Counter::kAvgIterations);
    if (ScriptRuntime::Get().Heap().ObjectCount() != objectsBefore || t_MallocCalls != mallocsBefore)
        state.SkipWithError("the query allocated");
    if (width != 70)
        state.SkipWithError("the query did not resolve the preferred width");
}
BENCHMARK(BM_DesiredWidthOfThreeSources);

// The three sources' minimum and preferred widths read through the layout
// interface and combined, without finding the sources.
void BM_BaselineReadTheThreeValues(benchmark::State& state)
{
    const SourcesScene& scene = SourcesOnce();
    float width = 0;
    for (auto _ : state)
    {
        width = 0;
        for (ILayoutSizeSource* source : scene.sources)
            width = std::max({width, source->get_smallestWidth(), source->get_desiredWidth()});
        benchmark::DoNotOptimize(width);
    }
    if (width != 70)
        state.SkipWithError("the values were not read");
}
BENCHMARK(BM_BaselineReadTheThreeValues);

}  // namespace

BENCHMARK_MAIN();
