// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "MallocCounter.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/UIToolkit/Controls/PelkTable.h"
#include "Scripts/UIToolkit/Controls/PelkWrapContent.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkScrollView.h"
#include "UIToolkit/PelkTestQuad.h"
#include "scripthost/bindings/BindingTestSupport.h"

// The layout components beside the transform writes they come down to:
// - a table's Reposition of 200 children, each holding a 100 × 50 widget
//   (4 columns, centred cells, the table centred on its pivot), beside
//   writing the same 200 local positions directly;
// - a wrap content's clip move over 20 children of a vertical list
//   (alternately 30 units down and back, so a child wraps and the culled
//   edge changes every move), beside moving 20 transforms by the same
//   amount. The clip move must not allocate.

namespace {

namespace OE = OrvaneEngine;

constexpr int kTableChildren = 200;
constexpr int kListChildren = 20;

OE::GameObject* NewObject(const char* name, OE::GameObject* parent)
{
    OE::GameObject* go = OE::GameObject::New(ScriptString::NewUtf8(name));
    if (parent != nullptr)
        go->get_transform()->SetParent(parent->get_transform(), false);
    return go;
}

template <class T>
T* Add(OE::GameObject* go)
{
    return static_cast<T*>(go->AddComponent(TypeOf<T>()));
}

// The script bindings, the screen and the clock, set up by the first caller.
void StartOnce()
{
    [[maybe_unused]] static const bool started = [] {
        GetGraphicsCaps() = GraphicsCaps();
        StartScriptBindings(true, true);
        Tintscript::InitShaderGlobals();
        CreateScreenManager();
        static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot)).ResetTime();
        return true;
    }();
}

Pelk::PelkTable* TableOnce()
{
    static Pelk::PelkTable* table = nullptr;
    if (table != nullptr)
        return table;
    StartOnce();
    OE::GameObject* root = NewObject("Table", nullptr);
    table = Add<Pelk::PelkTable>(root);
    table->set_enabled(false);
    table->columns = 4;
    table->cellAlignment = Pelk::PivotPoint::Center;
    table->pivot = Pelk::PivotPoint::Center;
    for (int i = 0; i < kTableChildren; ++i) {
        OE::GameObject* cell = NewObject("Cell", root);
        auto* quad = Add<PelkTests::PelkTestQuad>(NewObject("Widget", cell));
        quad->SetSize(100, 50);
    }
    table->Reposition();
    return table;
}

void BM_TableReposition200(benchmark::State& state)
{
    Pelk::PelkTable* table = TableOnce();
    for (auto _ : state) {
        table->Reposition();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTableChildren);
}
BENCHMARK(BM_TableReposition200)->Unit(benchmark::kMicrosecond);

// The table's own children, their places written from a list.
void BM_BaselineWrite200LocalPositions(benchmark::State& state)
{
    OE::Transform* own = TableOnce()->get_transform();
    std::vector<OE::Transform*> children;
    std::vector<OE::Vector3> places;
    for (int32_t i = 0; i < own->get_childCount(); ++i) {
        children.push_back(own->GetChild(i));
        places.push_back(own->GetChild(i)->get_localPosition());
    }
    for (auto _ : state) {
        for (size_t i = 0; i < children.size(); ++i)
            children[i]->set_localPosition(places[i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTableChildren);
}
BENCHMARK(BM_BaselineWrite200LocalPositions)->Unit(benchmark::kMicrosecond);

struct List {
    Pelk::UIPanel* panel = nullptr;
    Pelk::PelkWrapContent* wrap = nullptr;
    std::vector<OE::Transform*> children;
};

List& ListOnce()
{
    static List list;
    if (list.panel != nullptr)
        return list;
    StartOnce();
    OE::GameObject* root = NewObject("Panel", nullptr);
    list.panel = Add<Pelk::UIPanel>(root);
    list.panel->set_clipMode(Pelk::ClipMode::SoftEdge);
    list.panel->set_baseClipRegion(OE::Vector4(0, 0, 300, 1000));
    Add<Pelk::PelkScrollView>(root)->movement = Pelk::PelkScrollView::Movement::Vertical;
    OE::GameObject* go = NewObject("List", root);
    go->get_transform()->set_localPosition(OE::Vector3(0, 500, 0));
    for (int i = 0; i < kListChildren; ++i)
        list.children.push_back(NewObject("Item", go)->get_transform());
    list.wrap = Add<Pelk::PelkWrapContent>(go);
    list.wrap->Start();
    return list;
}

// The scroll view's move: the panel by d, its clip offset back.
void MoveClip(Pelk::UIPanel* panel, float d)
{
    OE::Transform* t = panel->get_transform();
    t->set_localPosition(t->get_localPosition() + OE::Vector3(0, d, 0));
    const OE::Vector2 offset = panel->GetClipOffset();
    panel->SetClipOffset(offset.x, offset.y - d);
}

void BM_WrapContentClipMove20(benchmark::State& state)
{
    List& list = ListOnce();
    MoveClip(list.panel, 30.0f);
    MoveClip(list.panel, -30.0f);
    const uint64_t mallocs = t_MallocCalls;
    float d = 30.0f;
    for (auto _ : state) {
        MoveClip(list.panel, d);
        d = -d;
        benchmark::ClobberMemory();
    }
    if (t_MallocCalls != mallocs)
        state.SkipWithError("a clip move allocated");
    state.SetItemsProcessed(state.iterations() * kListChildren);
}
BENCHMARK(BM_WrapContentClipMove20)->Unit(benchmark::kMicrosecond);

void BM_BaselineMove20Transforms(benchmark::State& state)
{
    List& list = ListOnce();
    float d = 30.0f;
    for (auto _ : state) {
        for (OE::Transform* t : list.children)
            t->set_localPosition(t->get_localPosition() + OE::Vector3(0, d, 0));
        d = -d;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kListChildren);
}
BENCHMARK(BM_BaselineMove20Transforms)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
