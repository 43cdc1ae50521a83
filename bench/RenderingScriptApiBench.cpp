// orvane-test: engine-api
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/geometry/particles/ParticleSystem.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/ParticleSystem.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

// Script members of the rendering API beside what they stand on: a material
// float set by name beside by id, IsAlive(true) over a hierarchy beside the
// engine's alive test of each system, and GetPixels of a readable texture
// beside a memcpy of as many colour bytes.

namespace {

constexpr int kSystems = 100;
constexpr int kTextureSide = 256;

// Each benchmark that needs the script runtime gets here directly or through ScriptMaterial() or
// Systems(), so a single row can be run alone by filter. The flag turns later calls into a plain
// return, so the bindings are started once per process.
void StartOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartScriptBindings();
    // Comes before ScriptMaterial() gives a shader its text and makes a material from it.
    Tintscript::InitShaderGlobals();
}

// The material is built on the first call and shared by both SetFloat rows, so they write the same
// property of the same object. StartOnce() has to stay ahead of the static, whose initialiser
// already creates engine objects.
OrvaneEngine::Material* ScriptMaterial()
{
    StartOnce();
    static OrvaneEngine::Material* material = [] {
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        // _Glow is the one property declared, and both rows look it up by exactly this name, so a
        // rename here must be made in them too.
        shader->SetScriptText(R"(Shader "One" { Properties { _Glow ("g", Float) = 0 } SubShader { Pass { } } })");
        Material* engine = Material::NewFromShader(shader, 0);
        return static_cast<OrvaneEngine::Material*>(ObjectToScriptWrapper(engine));
    }();
    return material;
}

// The script string is made once before the loop, which leaves its creation out of the time while
// the lookup by name stays in.
void BM_ScriptMaterialSetFloatByName(benchmark::State& state)
{
    OrvaneEngine::Material* material = ScriptMaterial();
    ScriptString* name = ScriptString::NewUtf8("_Glow");
    float value = 0.0f;
    for (auto _ : state)
        material->SetFloat(name, value += 1.0f);
}
BENCHMARK(BM_ScriptMaterialSetFloatByName);

void BM_ScriptMaterialSetFloatById(benchmark::State& state)
{
    OrvaneEngine::Material* material = ScriptMaterial();
    // The id is resolved once, untimed, so the gap between this row and the one by name is what
    // passing a name costs per call.
    const int32_t id = OrvaneEngine::Shader::PropertyToID(ScriptString::NewUtf8("_Glow"));
    float value = 0.0f;
    for (auto _ : state)
        material->SetFloat(id, value += 1.0f);
}
BENCHMARK(BM_ScriptMaterialSetFloatById);

// A chain of kSystems particle systems, none alive (their game objects were
// deactivated, which stops and empties them): IsAlive(true) asks each.
std::vector<ParticleSystem*>& Systems()
{
    StartOnce();
    static std::vector<ParticleSystem*> systems = [] {
        std::vector<ParticleSystem*> made;
        GameObject* parent = nullptr;
        for (int i = 0; i < kSystems; ++i)
        {
            GameObject* go = MakeGameObject("system", false);
            // Each object goes under the one before it, so the hierarchy is 100 levels deep rather
            // than one parent with 99 children.
            if (parent != nullptr)
                SetParentOf(go, parent);
            made.push_back(static_cast<ParticleSystem*>(AddComponentByName(*go, "ParticleSystem")));
            parent = go;
        }
        for (ParticleSystem* system : made)
            system->GetGameObject().SetActive(false);
        // One living system would let a search stop early and the rows would no longer measure 100
        // tests, so the setup aborts rather than give a misleading time.
        for (ParticleSystem* system : made)
            if (system->IsAlive())
                std::abort();
        return made;
    }();
    return systems;
}

void BM_ScriptParticleIsAliveWithChildren100(benchmark::State& state)
{
    // Systems are stored parent first, so front() is the top of the chain. Starting at index 40
    // instead would leave only the 60 systems from 40 to 99 to ask.
    auto* root = static_cast<OrvaneEngine::ParticleSystem*>(ObjectToScriptWrapper(Systems().front()));
    for (auto _ : state)
        benchmark::DoNotOptimize(root->IsAlive(true));
}
BENCHMARK(BM_ScriptParticleIsAliveWithChildren100);

void BM_EngineParticleIsAlive100(benchmark::State& state)
{
    const std::vector<ParticleSystem*>& systems = Systems();
    for (auto _ : state)
    {
        bool alive = false;
        for (ParticleSystem* system : systems)
        {
            // Keeps the compiler from assuming anything about the pointer, so the alive tests
            // cannot be folded together or moved out of the loop.
            benchmark::DoNotOptimize(system);
            alive = system->IsAlive();
            // Gives the loop the early exit of a search for any living system. Systems() has
            // checked that none is alive, so all 100 are visited.
            if (alive)
                break;
        }
        benchmark::DoNotOptimize(alive);
    }
}
BENCHMARK(BM_EngineParticleIsAlive100);

void BM_ScriptTextureGetPixels256(benchmark::State& state)
{
    StartOnce();
    OrvaneEngine::Texture2D* texture = OrvaneEngine::Texture2D::New(kTextureSide, kTextureSide);
    for (auto _ : state)
        benchmark::DoNotOptimize(texture->GetPixels());
}
BENCHMARK(BM_ScriptTextureGetPixels256);

void BM_BaselineMemcpyColours256(benchmark::State& state)
{
    // 256 x 256 is 65,536 colours. The first factor is cast so that the whole product is computed
    // in size_t.
    const size_t bytes = size_t(kTextureSide) * kTextureSide * sizeof(OrvaneEngine::Color);
    std::vector<char> source(bytes, 1);
    std::vector<char> target(bytes);
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::DoNotOptimize(target.data());
        // Makes the compiler treat the target's memory as read, so a copy that nothing else uses
        // is not removed.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BaselineMemcpyColours256);

}  // namespace

BENCHMARK_MAIN();
