// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/textures/TempRenderTexturePool.h"
#include "Scripts/Effects/Grayscale.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "Tools/DataBuilder/EffectShaders.h"
#include "devices/gles/MesaScreen.h"
#include "scripthost/bindings/BindingTestSupport.h"

// A 1280 x 720 grayscale frame on the OpenGL ES 3.0 device on Mesa, beside a
// plain blit of the same material over the same textures: the effect adds no
// pass of its own. Both end in glFinish.

namespace {

namespace OE = OrvaneEngine;

// One full-size blit covers 1280 x 720 = 921,600 pixels, and both benchmarks use these same
// dimensions, so their times compare directly.
constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;

// Everything the two benchmarks share. The raw pointers stay null until SharedScene fills them in,
// so reach a Scene only through that function.
struct Scene {
    std::optional<MesaScreen> screen;
    GfxDeviceGLES30* device = nullptr;
    RenderSurfaceHandle color = nullptr;
    RenderSurfaceHandle depth = nullptr;
    Effects::Grayscale* grayscale = nullptr;
    OE::RenderTexture* source = nullptr;
    OE::RenderTexture* destination = nullptr;
};

// The static's initializer runs once, on the first call, so whichever benchmark runs first
// triggers the setup and the other reuses it. The Scene is never deleted, which keeps the screen
// and device alive until the process exits.
Scene& SharedScene()
{
    static Scene* scene = [] {
        auto* made = new Scene;
        made->screen.emplace(64);
        // Aborting here ends the run before any timing is reported for a screen that did not come
        // up.
        if (!made->screen->mesa.started || !made->screen->complete)
            std::abort();
        StartScriptBindings(true);
        made->device = new GfxDeviceGLES30();
        // The device becomes current before the pool, shaders and textures below are created.
        SetCurrentGfxDevice(made->device);
        made->screen->AttachTo(*made->device, made->color, made->depth);
        CreateTempRenderTexturePool();
        auto* mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
        SetManagerSlot(kScriptMapperSlot, mapper);
        auto* copy = CreateSceneObject<Shader>(ClassIDs::Shader);
        copy->SetScriptText(BlitCopyShaderText().c_str());
        mapper->AddShader(copy, "Hidden/BlitCopy");
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        if (!shader->SetScriptText(GrayscaleEffectShaderText().c_str()))
            std::abort();
        OE::GameObject* go = OE::GameObject::New(ScriptString::NewUtf8("Eye"));
        go->AddComponent(TypeOf<OE::Camera>());
        made->grayscale = static_cast<Effects::Grayscale*>(go->AddComponent(TypeOf<Effects::Grayscale>()));
        made->grayscale->shader = static_cast<OE::Shader*>(ObjectToScriptWrapper(shader));
        made->grayscale->rampTexture = OE::Texture2D::New(256, 1);
        made->source = OE::RenderTexture::New(kWidth, kHeight, 0);
        made->destination = OE::RenderTexture::New(kWidth, kHeight, 0);
        // The returned handles are dropped, so nothing here ever releases them: both textures stay
        // held for the whole run.
        ScriptApi::NewStrongHandle(made->source);
        ScriptApi::NewStrongHandle(made->destination);
        OE::Graphics::Blit(made->grayscale->rampTexture, made->source);
        // One untimed frame runs the whole path, so first-use work lands in setup, and glFinish
        // drains it before a timed loop starts. It also means the material has been through
        // OnRenderImage even when the baseline runs alone.
        made->grayscale->OnRenderImage(made->source, made->destination);
        GL().glFinish();
        return made;
    }();
    return *scene;
}

void BM_GrayscaleFrameMesa(benchmark::State& state)
{
    Scene& scene = SharedScene();
    for (auto _ : state)
    {
        scene.grayscale->OnRenderImage(scene.source, scene.destination);
        // glFinish blocks until the GL work is complete, so an iteration measures rendering and
        // not just command submission.
        GL().glFinish();
    }
}
BENCHMARK(BM_GrayscaleFrameMesa)->Unit(benchmark::kMicrosecond);

void BM_BaselineGrayscaleBlitMesa(benchmark::State& state)
{
    Scene& scene = SharedScene();
    // Fetched before the loop to keep the getter out of the timing. Taking the effect's own
    // material leaves the work around the blit in OnRenderImage as the difference between the two
    // results.
    OE::Material* material = scene.grayscale->get_ImageEffectMaterial();
    for (auto _ : state)
    {
        OE::Graphics::Blit(scene.source, scene.destination, material);
        GL().glFinish();
    }
}
BENCHMARK(BM_BaselineGrayscaleBlitMesa)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
