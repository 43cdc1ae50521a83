#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdio>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "core/objects/ObjectTestSupport.h"

namespace {

int SilentConsole(int, const char*, va_list) { return 0; }

// A lit shader of the usual size: a dozen properties, a shadow caster pass
// and render state reading a few of them.
const char* const kShaderText = R"(Shader "Bench/Lit" {
    Properties {
        _Color ("c", Color) = (1, 1, 1, 1)
        _SpecColor ("s", Color) = (0.5, 0.5, 0.5, 1)
        _Shininess ("sh", Range(0.01, 1)) = 0.08
        _Cutoff ("a", Range(0, 1)) = 0.5
        _Glow ("g", Float) = 0
        _Rim ("r", Float) = 0
        _ZTest ("z", Float) = 4
        _Offset ("o", Vector) = (0, 0, 0, 0)
        _MainTex ("t", 2D) = "white" {}
        _BumpMap ("n", 2D) = "white" {}
    }
    SubShader {
        Pass { ZTest [_ZTest] Blend SrcAlpha OneMinusSrcAlpha Color [_Color]
               SetTexture [_MainTex] { constantColor [_Color] combine constant } }
        Pass { Tags { "LightMode" = "ShadowCaster" } ZTest [_ZTest] Color [_SpecColor] }
    }
})";

// One null device and one material over the shader, made once.
struct Scene {
    GfxDeviceNull device{GfxRenderer::None};
    Shader* shader = nullptr;
    Material* material = nullptr;

    Scene()
    {
        SetMainThreadID();
        StartObjectRuntime();
        SetConsoleLogHook(&SilentConsole);
        SetCurrentGfxDevice(&device);
        Tintscript::InitShaderGlobals();
        shader = static_cast<Shader*>(
            Object::CreateByClassID(ClassIDs::Shader, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        if (!shader->SetScriptText(kShaderText))
            std::fprintf(stderr, "MaterialBench: the shader did not build\n");
        material = Material::NewFromShader(shader, 0);
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// A property the hashes do not read: only the sheet changes.
void BM_MaterialSetFloatProperty(benchmark::State& state)
{
    Material& material = *TheScene().material;
    const int32_t id = ShaderPropertyID::FromName("_Glow");
    float value = 0.0f;
    for (auto _ : state) {
        material.SetFloatProperty(id, value);
        value += 1.0f;
    }
}
BENCHMARK(BM_MaterialSetFloatProperty);

// The same set followed by every hash computed again.
void BM_MaterialSetFloatPropertyFullHashes(benchmark::State& state)
{
    Material& material = *TheScene().material;
    const int32_t id = ShaderPropertyID::FromName("_Glow");
    float value = 0.0f;
    for (auto _ : state) {
        material.SetFloatProperty(id, value);
        material.UpdateHashes();
        value += 1.0f;
    }
}
BENCHMARK(BM_MaterialSetFloatPropertyFullHashes);

void BM_MaterialApplyPass(benchmark::State& state)
{
    Material& material = *TheScene().material;
    for (auto _ : state)
        benchmark::DoNotOptimize(material.ApplyPass(0, 0));
}
BENCHMARK(BM_MaterialApplyPass);

// The same pass through the shader with the material's sheet and hash.
void BM_ShaderApplyPass(benchmark::State& state)
{
    Scene& scene = TheScene();
    Material& material = *scene.material;
    const Tintscript::PropertySheet* sheet = material.GetPropertySheet();
    const int32_t hash = static_cast<int32_t>(material.GetStateHash());
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.shader->ApplyPass(0, 0, hash, sheet));
}
BENCHMARK(BM_ShaderApplyPass);

}  // namespace

BENCHMARK_MAIN();
