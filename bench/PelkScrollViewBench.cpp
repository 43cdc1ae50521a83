// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include "ManualHostClock.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/TimeManager.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkScrollView.h"
#include "UIToolkit/PelkTestQuad.h"
#include "geometry/mesh/MeshSceneTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

// One scroll view's late update while it coasts: a frame of a full second
// eases the wheel amount in 1,000 one-millisecond steps, decays the
// momentum in closed form, moves the content and keeps it inside the clip
// area. Beside it, a plain loop of 1,000 float interpolations (the wheel's
// steps alone, written out). The view swings back and forth each frame so
// the content stays inside its bounds.
namespace {

namespace OE = OrvaneEngine;
using OE::Vector3;
using Pelk::PelkScrollView;

constexpr int kSteps = 1000;

struct Scene {
    ManualHostClock clock;
    PelkScrollView* view = nullptr;
};

Scene* NewScene()
{
    auto* scene = new Scene;
    StartScriptBindings(true, true);
    CreateScreenManager();
    auto& time = static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot));
    time.ResetTime();
    time.AdvanceFrame();
    time.AdvanceFrame();
    // Every late update from here sees the same one-second frame.
    scene->clock.Advance(1.0);
    time.AdvanceFrame();
    OE::GameObject* go = OE::GameObject::New(ScriptString::NewUtf8("Scroll View"));
    auto* panel = static_cast<Pelk::UIPanel*>(go->AddComponent(TypeOf<Pelk::UIPanel>()));
    panel->set_clipMode(Pelk::ClipMode::ConstrainOnly);
    panel->set_baseClipRegion(OE::Vector4(0, 0, 200, 100));
    OE::GameObject* item = OE::GameObject::New(ScriptString::NewUtf8("Item"));
    item->get_transform()->SetParent(go->get_transform(), false);
    auto* quad = static_cast<PelkTests::PelkTestQuad*>(item->AddComponent(TypeOf<PelkTests::PelkTestQuad>()));
    // Centred under the clip area: far from either edge.
    quad->set_width(2000);
    quad->set_height(100);
    scene->view = static_cast<PelkScrollView*>(go->AddComponent(TypeOf<PelkScrollView>()));
    return scene;
}

void BM_ScrollViewLateUpdateMomentumAndWheel(benchmark::State& state)
{
    static Scene* const scene = NewScene();
    PelkScrollView* view = scene->view;
    float sign = 1.0f;
    for (auto _ : state)
    {
        view->pendingWheel = sign;
        view->momentum = Vector3(2.0f * sign, 0, 0);
        view->shouldMove = true;
        view->LateUpdate();
        sign = -sign;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_ScrollViewLateUpdateMomentumAndWheel)->Unit(benchmark::kMicrosecond);

void BM_BaselineThousandFloatInterpolations(benchmark::State& state)
{
    float sign = 1.0f;
    for (auto _ : state)
    {
        float from = sign;
        benchmark::DoNotOptimize(from);
        for (int i = 0; i < kSteps; ++i)
            from = from + (0.0f - from) * 0.02f;
        benchmark::DoNotOptimize(from);
        sign = -sign;
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_BaselineThousandFloatInterpolations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
