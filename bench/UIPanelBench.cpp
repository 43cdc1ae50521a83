// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "MallocCounter.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/BehaviourManager.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/scene/LateBehaviourManager.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/UIToolkit/Internal/UIDrawCall.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "UIToolkit/PelkShaderSetSupport.h"
#include "UIToolkit/PelkTestQuad.h"
#include "geometry/mesh/MeshSceneTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

// The panels' late pass over 1,000 widgets in 4 panels when nothing changed
// (every widget's move test reads its transform's change flag and finds it
// clear, no draw call is refilled, the draw calls are placed and queued)
// beside reading those 1,000 change flags through the script API.
namespace {

namespace OE = OrvaneEngine;
using Pelk::UIPanel;
using PelkTests::PelkTestQuad;

constexpr int kPanels = 4;
constexpr int kWidgetsPerPanel = 250;

ScriptString* Text(const std::string& text) { return ScriptString::NewUtf8(text.c_str()); }

template <class T>
T* Add(OE::GameObject* go)
{
    return static_cast<T*>(go->AddComponent(TypeOf<T>()));
}

// Both benchmarks share one Scene, which is never deleted, so the device passed by address to
// SetCurrentGfxDevice stays valid until the process ends.
struct Scene {
    TimeManager* time = nullptr;
    std::vector<OE::Transform*> widgetTransforms;
    GfxDeviceNull device{GfxRenderer::None};
};

// The clock moves first so that both managers run within the new frame, and Update comes before
// the late pass so that the late pass sees what the updates changed.
void Frame(Scene& scene)
{
    scene.time->AdvanceFrame();
    BehaviourManagerInstance().Update();
    LateBehaviourManagerInstance().Update();
}

// Builds the scene on the first call and hands the same one back afterwards. The benchmark library
// calls a benchmark function several times with growing iteration counts, so building it on each
// call would add panels and widgets and break the batch check in BM_PanelLatePassUnchanged1000.
Scene& SceneOnce()
{
    static Scene* scene = nullptr;
    if (scene != nullptr)
        return *scene;
    scene = new Scene;
    StartScriptBindings(true, true);
    CreateScreenManager();
    SetCurrentGfxDevice(&scene->device);
    PelkShaderSetSupport::LoadPelkShaders();
    // Kept before the first Frame call, because Frame reaches the clock through this pointer.
    scene->time = &static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot));
    auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
    shader->SetScriptText(R"(Shader "Quad" { SubShader { Pass { } } })");
    auto* material = Script<OE::Material>(Material::NewFromShader(shader, 0));
    for (int p = 0; p < kPanels; ++p) {
        OE::GameObject* panelObject = OE::GameObject::New(Text("Panel " + std::to_string(p)));
        Add<UIPanel>(panelObject)->set_depth(p);
        for (int w = 0; w < kWidgetsPerPanel; ++w) {
            OE::GameObject* go = OE::GameObject::New(Text("Quad"));
            go->get_transform()->set_parent(panelObject->get_transform());
            // The x positions repeat every 20 widgets: widget 19 stands at 190, widget 20 is back
            // at 0, and 250 widgets share 20 places.
            go->get_transform()->set_localPosition(OE::Vector3(static_cast<float>(w % 20) * 10.0f, 0, 0));
            auto* quad = Add<PelkTestQuad>(go);
            // One material serves all the widgets, which lets a panel put its 250 quads into a
            // single draw call. The unchanged-pass benchmark requires exactly one on the first
            // panel.
            quad->quadMaterial = material;
            quad->depth = w;
            scene->widgetTransforms.push_back(go->get_transform());
        }
    }
    // Start, the first batches, and a frame in which the moves settle.
    for (int i = 0; i < 3; ++i)
        Frame(*scene);
    return *scene;
}

void BM_PanelLatePassUnchanged1000(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    // The loop calls LateUpdate on this panel alone, while the item count below covers the widgets
    // of all four panels.
    UIPanel* first = (*UIPanel::GetAllPanels())[0];
    // SkipWithError does not leave the function. It marks the run as failed and makes the loop
    // below run no iterations.
    if (UIPanel::GetAllPanels()->size != kPanels || first->drawCalls->size != 1)
        state.SkipWithError("the panels did not batch their widgets");
    // Read after SceneOnce, so that the allocations of building the scene stay out of the count.
    const uint64_t mallocs = t_MallocCalls;
    for (auto _ : state) {
        // Advancing the clock is timed along with the pass, and its allocations would count too.
        scene.time->AdvanceFrame();
        first->LateUpdate();
    }
    const double perPass = static_cast<double>(t_MallocCalls - mallocs) / static_cast<double>(state.iterations());
    state.counters["mallocs/pass"] = perPass;
    // The limit is strictly zero: a single allocation in 1,000 passes gives 0.001 and fails the
    // run.
    if (perPass > 0.0)
        state.SkipWithError("the late pass allocates");
    state.SetItemsProcessed(state.iterations() * kPanels * kWidgetsPerPanel);
}
BENCHMARK(BM_PanelLatePassUnchanged1000);

void BM_BaselineReadChangeFlags1000(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    for (auto _ : state) {
        // The flags are only read here, never cleared, so each iteration does the same work. The
        // sum goes to DoNotOptimize so that the compiler can't drop the reads.
        int changed = 0;
        for (OE::Transform* t : scene.widgetTransforms)
            changed += t->get_hasChanged() ? 1 : 0;
        benchmark::DoNotOptimize(changed);
    }
    state.SetItemsProcessed(state.iterations() * kPanels * kWidgetsPerPanel);
}
BENCHMARK(BM_BaselineReadChangeFlags1000);

}  // namespace

BENCHMARK_MAIN();
