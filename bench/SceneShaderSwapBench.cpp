// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/MeshRenderer.h"
#include "Scripts/EngineApi/Resources.h"
#include "Scripts/FrontEnd/SceneShaderSwap.h"
#include "scripthost/bindings/BindingTestSupport.h"

// The scene-wide shader swap as a level starts, over 1,000 renderers on 10
// shared materials, beside reading the same renderers' shared-material
// arrays. In the row's scene one material in a hundred renderers is on the
// swapped shader (10 renderers get the clone); a second scene, not a row,
// has every renderer on it (1,000 slots replaced, each making its renderer's
// own copies and a log line). Between runs the renderers get their shared
// materials back and the copies a run made are destroyed (not timed); the
// swap's log lines go to a console hook that drops them.
namespace SceneShaderSwapBench {

namespace OE = OrvaneEngine;

namespace {

constexpr int kRenderers = 1000;
constexpr int kMaterials = 10;

int DropLine(int, const char*, va_list) { return 0; }

OE::Shader* NewShader(const char* name)
{
    auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
    shader->SetScriptText((std::string("Shader \"") + name + "\" { SubShader { Pass { } } }").c_str());
    return Script<OE::Shader>(shader);
}

struct Scene {
    OE::GameObject* root = nullptr;
    std::vector<OE::Renderer*> renderers;
    std::vector<Array<OE::Material*>*> shared;
    std::vector<OE::Material*> sources;
    FrontEnd::SceneShaderSwap* swap = nullptr;
};

void StartEngine()
{
    static GfxDeviceNull device{GfxRenderer::None};
    StartScriptBindings(true);
    SetCurrentGfxDevice(&device);
    Tintscript::InitShaderGlobals();
    SetConsoleLogHook(&DropLine);
}

// Renderer i is on material i % 10; materials below `swapped` are on the
// swapped shader, the others on a shader no pair names. Every renderer with
// i % spread == 0 gets a swapped material, the others a kept one.
Scene* NewScene(int spread)
{
    auto* scene = new Scene;
    scene->root = OE::GameObject::New(ScriptString::NewUtf8("Scene"));
    OE::Shader* from = NewShader("Swapped");
    OE::Shader* kept = NewShader("Kept");
    OE::Shader* to = NewShader("Replacement");
    for (int i = 0; i < kMaterials; ++i)
        scene->sources.push_back(OE::Material::New(i == 0 ? from : kept));
    for (int i = 0; i < kRenderers; ++i)
    {
        OE::GameObject* go = OE::GameObject::New(ScriptString::NewUtf8(("Prop " + std::to_string(i)).c_str()));
        go->get_transform()->SetParent(scene->root->get_transform(), false);
        auto* renderer = go->AddComponent<OE::MeshRenderer>();
        auto* materials = Array<OE::Material*>::New(1);
        (*materials)[0] = scene->sources[static_cast<size_t>(i % spread == 0 ? 0 : 1 + i % (kMaterials - 1))];
        renderer->set_sharedMaterials(materials);
        scene->renderers.push_back(renderer);
        scene->shared.push_back(materials);
        // Kept from the collector for the program's life.
        ScriptApi::NewStrongHandle(materials);
    }
    auto* pair = NewScriptObject<FrontEnd::ShaderSwapPair>();
    pair->from = from;
    pair->to = to;
    scene->swap = OE::GameObject::New(ScriptString::NewUtf8("Swap"))->AddComponent<FrontEnd::SceneShaderSwap>();
    scene->swap->swaps = NewScriptObject<FrontEnd::ShaderSwapList>();
    scene->swap->swaps->pairs = Array<FrontEnd::ShaderSwapPair*>::New(1);
    (*scene->swap->swaps->pairs)[0] = pair;
    ScriptApi::NewStrongHandle(scene->swap->swaps);
    return scene;
}

// The scene with that spread, the only one active.
Scene& ActiveScene(int spread)
{
    static std::vector<std::pair<int, Scene*>> scenes;
    if (scenes.empty())
        StartEngine();
    Scene* wanted = nullptr;
    for (auto& [made, scene] : scenes)
        if (made == spread)
            wanted = scene;
    if (wanted == nullptr)
        scenes.emplace_back(spread, wanted = NewScene(spread));
    for (auto& [made, scene] : scenes)
        scene->root->SetActive(scene == wanted);
    return *wanted;
}

// The renderers' shared materials back; the clones and per-renderer copies
// the run made gone.
void Restore(Scene& scene)
{
    for (size_t i = 0; i < scene.renderers.size(); ++i)
        scene.renderers[i]->set_sharedMaterials(scene.shared[i]);
    auto* all = OE::Resources::CastArray<OE::Material>(OE::Resources::FindObjectsOfTypeAll(TypeOf<OE::Material>()));
    for (int32_t i = 0; i < all->Count(); ++i)
    {
        OE::Material* material = (*all)[static_cast<uintptr_t>(i)];
        if (std::find(scene.sources.begin(), scene.sources.end(), material) == scene.sources.end())
            OE::Object::DestroyImmediate(material);
    }
}

void SwapRuns(benchmark::State& state, int spread, int swappedRenderers)
{
    Scene& scene = ActiveScene(spread);
    for (auto _ : state)
    {
        scene.swap->Start();
        state.PauseTiming();
        OE::Shader* replacement = (*scene.swap->swaps->pairs)[0]->to;
        int swapped = 0;
        for (OE::Renderer* renderer : scene.renderers)
            swapped += (*renderer->get_sharedMaterials())[0]->get_shader() == replacement ? 1 : 0;
        if (swapped != swappedRenderers)
            state.SkipWithError("the swap did not replace the swapped materials");
        Restore(scene);
        state.ResumeTiming();
    }
}

void BM_SceneShaderSwap1000Renderers10Swapped(benchmark::State& state) { SwapRuns(state, 100, 10); }
BENCHMARK(BM_SceneShaderSwap1000Renderers10Swapped)->Unit(benchmark::kMicrosecond);

void BM_SceneShaderSwap1000RenderersAllSwapped(benchmark::State& state) { SwapRuns(state, 1, 1000); }
BENCHMARK(BM_SceneShaderSwap1000RenderersAllSwapped)->Unit(benchmark::kMicrosecond);

void BM_BaselineRead1000SharedMaterialArrays(benchmark::State& state)
{
    Scene& scene = ActiveScene(100);
    for (auto _ : state)
        for (OE::Renderer* renderer : scene.renderers)
            benchmark::DoNotOptimize((*renderer->get_sharedMaterials())[0]);
}
BENCHMARK(BM_BaselineRead1000SharedMaterialArrays)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace SceneShaderSwapBench

BENCHMARK_MAIN();
