// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "MallocCounter.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/textures/TempRenderTexturePool.h"
#include "Scripts/Effects/Antialiasing.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/Effects/Glow.h"
#include "Scripts/Effects/ScreenSpaceAmbientOcclusion.h"
#include "Scripts/Effects/TriangleMeshes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "devices/RecordingGfxDevice.h"
#include "scripthost/bindings/BindingTestSupport.h"

// The script side of one frame of three effects (glow, ambient occlusion,
// antialiasing) on the recording device, beside issuing the same sequence
// of temporaries, material values and blits directly through the script
// API: the difference is the effect's own logic. Each reports the heap
// allocations of a frame after the first ("mallocs"); the device's call log
// allocates the same in both, so the effect's own are the difference. And
// the triangle batch meshes on a cache hit beside building them.

namespace {

namespace OE = OrvaneEngine;
namespace Properties = Effects::EffectProperties;

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;

struct Scene {
    RecordingGfxDevice* device = nullptr;
    OE::RenderTexture* source = nullptr;
    OE::RenderTexture* destination = nullptr;
    Effects::Glow* glow = nullptr;
    Effects::ScreenSpaceAmbientOcclusion* ssao = nullptr;
    Effects::Antialiasing* antialiasing = nullptr;
    OE::Camera* camera = nullptr;
    Array<OE::Vector2>* taps = nullptr;
};

OE::Shader* MakeShader(int passes)
{
    auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
    std::string text = "Shader \"Effect\" { SubShader { ";
    for (int i = 0; i < passes; ++i)
        text += "Pass { } ";
    shader->SetScriptText((text + "} }").c_str());
    return static_cast<OE::Shader*>(ObjectToScriptWrapper(shader));
}

Scene& SharedScene()
{
    static Scene* scene = [] {
        auto* made = new Scene;
        made->device = new RecordingGfxDevice;
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.npotRenderTextures = 1;
        caps.shaderLevel = 30;
        caps.maxTextureSize = caps.maxRenderTextureSize = 4096;
        std::fill(std::begin(caps.supportsRenderTextureFormat), std::end(caps.supportsRenderTextureFormat), true);
        StartScriptBindings(true);
        Tintscript::InitShaderGlobals();
        CreateTempRenderTexturePool();
        auto* mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
        SetManagerSlot(kScriptMapperSlot, mapper);
        auto* copy = CreateSceneObject<Shader>(ClassIDs::Shader);
        copy->SetScriptText(BlitCopyShaderText().c_str());
        mapper->AddShader(copy, "Hidden/BlitCopy");

        OE::GameObject* go = OE::GameObject::New(ScriptString::NewUtf8("Eye"));
        made->camera = static_cast<OE::Camera*>(go->AddComponent(TypeOf<OE::Camera>()));
        made->source = OE::RenderTexture::New(kWidth, kHeight, 0);
        made->destination = OE::RenderTexture::New(kWidth, kHeight, 0);
        OE::Shader* one = MakeShader(1);
        made->glow = static_cast<Effects::Glow*>(go->AddComponent(TypeOf<Effects::Glow>()));
        made->glow->blurShader = made->glow->compositeShader = made->glow->downsampleShader = one;
        made->glow->Start();
        made->ssao = static_cast<Effects::ScreenSpaceAmbientOcclusion*>(
            go->AddComponent(TypeOf<Effects::ScreenSpaceAmbientOcclusion>()));
        made->ssao->occlusionShader = MakeShader(5);
        made->ssao->noiseTexture = OE::Texture2D::New(64, 64);
        made->ssao->Start();
        made->antialiasing = static_cast<Effects::Antialiasing*>(go->AddComponent(TypeOf<Effects::Antialiasing>()));
        OE::Shader* three = MakeShader(3);
        made->antialiasing->mode0Shader = made->antialiasing->mode1Shader = made->antialiasing->mode2Shader =
            made->antialiasing->mode3Shader = made->antialiasing->mode4Shader = made->antialiasing->mode5Shader =
                made->antialiasing->mode6Shader = three;
        made->antialiasing->Start();
        made->taps = Array<OE::Vector2>::New(4);
        ScriptApi::NewStrongHandle(made->taps);
        if (!made->glow->get_enabled() || !made->ssao->get_enabled() || !made->antialiasing->get_enabled())
            std::abort();
        return made;
    }();
    return *scene;
}

// Runs the frame once to warm up, then times it, counting heap allocations.
template <class Frame>
void TimeFrames(benchmark::State& state, Frame&& frame)
{
    Scene& scene = SharedScene();
    frame(scene);
    scene.device->calls.clear();
    const uint64_t before = t_MallocCalls;
    int64_t frames = 0;
    for (auto _ : state)
    {
        frame(scene);
        scene.device->calls.clear();
        ++frames;
    }
    state.counters["mallocs"] = static_cast<double>(t_MallocCalls - before) / static_cast<double>(frames);
}

void BM_GlowFrame(benchmark::State& state)
{
    TimeFrames(state, [](Scene& s) { s.glow->OnRenderImage(s.source, s.destination); });
}
BENCHMARK(BM_GlowFrame);

Array<OE::Vector2>* Taps(Scene& s, float off)
{
    (*s.taps)[0] = {off, off};
    (*s.taps)[1] = {-off, off};
    (*s.taps)[2] = {off, -off};
    (*s.taps)[3] = {-off, -off};
    return s.taps;
}

void BM_BaselineGlowBlits(benchmark::State& state)
{
    TimeFrames(state, [](Scene& s) {
        OE::RenderTexture* buffer = OE::RenderTexture::GetTemporary(kWidth / 4, kHeight / 4, 0);
        s.glow->downsampleMaterial->set_color({1, 1, 1, 0});
        OE::Graphics::Blit(s.source, buffer, s.glow->downsampleMaterial);
        s.glow->blurMaterial->set_color({1, 1, 1, 0.375f});
        for (int i = 0; i < 3; ++i)
        {
            OE::RenderTexture* next = OE::RenderTexture::GetTemporary(kWidth / 4, kHeight / 4, 0);
            OE::Graphics::BlitMultiTap(buffer, next, s.glow->blurMaterial, Taps(s, 0.5f + 0.7f * i));
            OE::RenderTexture::ReleaseTemporary(buffer);
            buffer = next;
        }
        OE::Graphics::Blit(s.source, s.destination);
        s.glow->compositeMaterial->set_color({1, 1, 1, 1});
        OE::Graphics::Blit(buffer, s.destination, s.glow->compositeMaterial);
        OE::RenderTexture::ReleaseTemporary(buffer);
    });
}
BENCHMARK(BM_BaselineGlowBlits);

void BM_AmbientOcclusionFrame(benchmark::State& state)
{
    TimeFrames(state, [](Scene& s) { s.ssao->OnRenderImage(s.source, s.destination); });
}
BENCHMARK(BM_AmbientOcclusionFrame);

void BM_BaselineAmbientOcclusionBlits(benchmark::State& state)
{
    TimeFrames(state, [](Scene& s) {
        OE::Material* m = s.ssao->occlusionMaterial;
        OE::RenderTexture* occlusion = OE::RenderTexture::GetTemporary(kWidth / 2, kHeight / 2, 0);
        m->SetVector4(Properties::Id(Properties::kFarCorner), {1, 1, 1000, 0});
        m->SetVector4(Properties::Id(Properties::kNoiseScale), {10, 5.625f, 0, 0});
        m->SetVector4(Properties::Id(Properties::kParams), {0.4f, 0.01f, 1, 1.5f});
        OE::Graphics::Blit(nullptr, occlusion, m, 1);
        OE::RenderTexture* temp = OE::RenderTexture::GetTemporary(kWidth, kHeight, 0);
        m->SetVector4(Properties::Id(Properties::kBlurOffsets), {2.0f / kWidth, 0, 0, 0});
        m->SetTexture(Properties::Id(Properties::kOcclusionTex), occlusion);
        OE::Graphics::Blit(nullptr, temp, m, 3);
        OE::RenderTexture::ReleaseTemporary(occlusion);
        occlusion = OE::RenderTexture::GetTemporary(kWidth, kHeight, 0);
        m->SetVector4(Properties::Id(Properties::kBlurOffsets), {0, 2.0f / kHeight, 0, 0});
        m->SetTexture(Properties::Id(Properties::kOcclusionTex), temp);
        OE::Graphics::Blit(s.source, occlusion, m, 3);
        OE::RenderTexture::ReleaseTemporary(temp);
        m->SetTexture(Properties::Id(Properties::kOcclusionTex), occlusion);
        OE::Graphics::Blit(s.source, s.destination, m, 4);
        OE::RenderTexture::ReleaseTemporary(occlusion);
    });
}
BENCHMARK(BM_BaselineAmbientOcclusionBlits);

void BM_AntialiasingFrame(benchmark::State& state)
{
    TimeFrames(state, [](Scene& s) { s.antialiasing->OnRenderImage(s.source, s.destination); });
}
BENCHMARK(BM_AntialiasingFrame);

void BM_BaselineAntialiasingBlits(benchmark::State& state)
{
    TimeFrames(state, [](Scene& s) {
        OE::Material* m = s.antialiasing->mode1Material;
        m->SetFloat(Properties::Id(Properties::kEdgeThresholdMin), 0.05f);
        m->SetFloat(Properties::Id(Properties::kEdgeThreshold), 0.2f);
        m->SetFloat(Properties::Id(Properties::kEdgeSharpness), 4.0f);
        OE::Graphics::Blit(s.source, s.destination, m);
    });
}
BENCHMARK(BM_BaselineAntialiasingBlits);

void BM_TriangleMeshesCacheHit(benchmark::State& state)
{
    SharedScene();
    Effects::TriangleMeshes::GetMeshes(200, 200);
    for (auto _ : state)
        benchmark::DoNotOptimize(Effects::TriangleMeshes::GetMeshes(200, 200));
}
BENCHMARK(BM_TriangleMeshesCacheHit);

void BM_TriangleMeshesBuild(benchmark::State& state)
{
    SharedScene();
    for (auto _ : state)
    {
        Effects::TriangleMeshes::Cleanup();
        benchmark::DoNotOptimize(Effects::TriangleMeshes::GetMeshes(200, 200));
    }
}
BENCHMARK(BM_TriangleMeshesBuild);

}  // namespace

BENCHMARK_MAIN();
