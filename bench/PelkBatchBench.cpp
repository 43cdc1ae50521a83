// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <string>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/UIToolkit/Internal/UIDrawCall.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "UIToolkit/PelkTestQuad.h"
#include "geometry/mesh/MeshSceneTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

// A full rebuild of a panel's batches (1,000 one-quad widgets of one
// material: one draw call of 4,000 vertices, refilled from the widgets'
// geometry and uploaded into its mesh) beside appending the same 4,000
// vertices, texture coordinates and colours to lists in a plain loop.

namespace {

namespace OE = OrvaneEngine;

// Compares rebuilding a panel's draw calls with writing similar geometry straight into buffer
// lists. PanelOnce starts the runtime, creates the panel and its widgets, and steps the managers
// by hand because no player loop runs here. The rebuild benchmark then reuses that panel on every
// iteration and checks the batch afterwards. The baseline calls PanelOnce too, but fills three
// lists of its own.
constexpr int kWidgets = 1000;

OE::GameObject* NewObject(const char* name, OE::GameObject* parent)
{
    OE::GameObject* go = OE::GameObject::New(ScriptString::NewUtf8(name));
    if (parent != nullptr)
        go->get_transform()->SetParent(parent->get_transform(), false);
    return go;
}

Pelk::UIPanel* PanelOnce()
{
    static Pelk::UIPanel* panel = nullptr;
    // Later calls return here, so the runtime is started and the widgets are created only once.
    if (panel != nullptr)
        return panel;
    GetGraphicsCaps() = GraphicsCaps();
    StartScriptBindings(true, true);
    Tintscript::InitShaderGlobals();
    CreateScreenManager();
    // The time manager is taken from its slot, so this has to follow the start-up calls above.
    auto& time = static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot));
    time.ResetTime();
    auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
    shader->SetScriptText(R"(Shader "Quad" { SubShader { Pass { } } })");
    // All the widgets share this one material, which lets them end up in a single draw call.
    auto* material = Script<OE::Material>(Material::NewFromShader(shader, 0));

    panel = static_cast<Pelk::UIPanel*>(NewObject("Panel", nullptr)->AddComponent(TypeOf<Pelk::UIPanel>()));
    for (int i = 0; i < kWidgets; ++i) {
        OE::GameObject* go = NewObject("Quad", panel->get_gameObject());
        // Forty columns at a pitch of 12, so 1,000 widgets make 25 rows. Widget 41 lands at (12,
        // 12), and quads of size 10 leave gaps of 2.
        const float x = static_cast<float>(i % 40) * 12.0f;
        const float y = static_cast<float>(i / 40) * 12.0f;
        go->get_transform()->set_localPosition({x, y, 0});
        auto* quad = static_cast<PelkTests::PelkTestQuad*>(go->AddComponent(TypeOf<PelkTests::PelkTestQuad>()));
        quad->quadMaterial = material;
        quad->SetSize(10, 10);
        // A different depth for each widget gives them a definite drawing order.
        quad->depth = i;
    }
    // Two frames: the widgets start, join the panel and build their geometry.
    for (int frame = 0; frame < 2; ++frame) {
        // Time moves first, then the ordinary behaviours update, then the late ones, as in a
        // player frame.
        time.AdvanceFrame();
        BehaviourManagerInstance().Update();
        LateBehaviourManagerInstance().Update();
    }
    return panel;
}

void BM_RebuildAllBatches1000(benchmark::State& state)
{
    Pelk::UIPanel* panel = PanelOnce();
    for (auto _ : state)
        panel->RebuildAllBatches();
    // Checked once after the loop: a second draw call, or fewer than 2,000 triangles, would mean
    // the timing covered different work.
    if (panel->drawCalls->size != 1 || (*panel->drawCalls)[0]->get_triangleCount() != 2 * kWidgets)
        state.SkipWithError("the widgets did not make one draw call of 1,000 quads");
}
BENCHMARK(BM_RebuildAllBatches1000)->Unit(benchmark::kMicrosecond);

void BM_BaselineAppend4000Vertices(benchmark::State& state)
{
    // Called for the runtime it starts; the returned panel is not used.
    PanelOnce();
    auto* positions = Pelk::BufferList<OE::Vector3>::New();
    auto* texCoords = Pelk::BufferList<OE::Vector2>::New();
    auto* colors = Pelk::BufferList<OE::Color32>::New();
    for (auto _ : state) {
        // Without clearing, the lists would grow by 4,000 entries with each iteration.
        positions->Clear();
        texCoords->Clear();
        colors->Clear();
        for (int i = 0; i < kWidgets; ++i) {
            const float x = static_cast<float>(i % 40) * 12.0f;
            const float y = static_cast<float>(i / 40) * 12.0f;
            // The corners lie 5 either side of the centre, matching widgets of size 10. They go
            // bottom left, top left, top right, bottom right, and the texture coordinates below
            // follow the same order.
            positions->Add({x - 5, y - 5, 0});
            positions->Add({x - 5, y + 5, 0});
            positions->Add({x + 5, y + 5, 0});
            positions->Add({x + 5, y - 5, 0});
            for (OE::Vector2 uv : {OE::Vector2(0, 0), OE::Vector2(0, 1), OE::Vector2(1, 1), OE::Vector2(1, 0)}) {
                texCoords->Add(uv);
                colors->Add({255, 255, 255, 255});
            }
        }
        benchmark::DoNotOptimize(positions->buffer);
    }
}
BENCHMARK(BM_BaselineAppend4000Vertices)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
