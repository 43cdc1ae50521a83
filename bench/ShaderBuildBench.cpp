/*
 * Times the shader path on a null graphics device: parsing and building a generated source text,
 * applying a pass's states, looking up a float property, and hashing property values. Most rows
 * have a cheaper counterpart, such as direct device calls, an unordered_map or a hash over raw
 * bytes. The benchmarks that touch shaders or property sheets open a NullDeviceScope first and
 * give up their shader or sheet before it closes, so the device is current for the whole of their
 * work.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/core/utility/Hash.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/GfxThreadableDevice.h"
#include "Runtime/devices/GpuProgramParameters.h"
#include "Runtime/shading/CompiledShader.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderBuild.h"
#include "Runtime/shading/ShaderErrors.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/ShaderPropertyLookup.h"
#include "Runtime/shading/tintscript/TintscriptParser.h"

namespace {

constexpr int kNullRenderer = 4;

// A sub-program body of about 1.2 KB.
std::string ProgramText(int index)
{
    // The body is one quoted string, opened here and closed on return. The index goes into each
    // uniform name, so no two programs have the same text.
    std::string text = "\"!!GLSL\n";
    for (int line = 0; line < 24; ++line)
        text += "uniform vec4 _Value" + std::to_string(index) + "_" + std::to_string(line) +
                "; // padding of the program text\n";
    return text + "\"";
}

// The keywords arrive with their quotes already in place, as in "\"SPOT\"", and are pasted in
// unchanged.
std::string SubProgram(int index, const char* keywords)
{
    return "SubProgram \"gles\" { Keywords { " + std::string(keywords) + " } Vector 0 [_Color] Matrix 1 [_Rotation] " +
           ProgramText(index) + " }\n";
}

// Four sub-shaders, ten passes, thirty sub-programs: about 40 KB.
std::string GeneratedShader()
{
    std::string text =
        "Shader \"Bench/Generated\" {\nProperties { _Color (\"c\", Color) = (1,1,1,1) _MainTex (\"t\", 2D) = "
        "\"white\" {} _Cutoff (\"a\", Range(0,1)) = 0.5 _ZTest (\"z\", Float) = 4 }\n";
    // The sum is the ten passes; with two vertex and one fragment sub-program in each, that makes
    // thirty.
    const int passesPerSubShader[] = {3, 3, 2, 2};
    int programIndex = 0;
    for (int passes : passesPerSubShader) {
        text += "SubShader { Tags { \"Queue\"=\"Geometry+1\" } LOD 200\n";
        for (int p = 0; p < passes; ++p) {
            text += "Pass { Name \"P" + std::to_string(p) +
                    "\" Tags { \"LightMode\"=\"ForwardBase\" } ZTest [_ZTest] Blend SrcAlpha OneMinusSrcAlpha "
                    "Cull Back Stencil { Ref 1 Comp Equal Pass Keep }\n";
            text += "Program \"vp\" {\n" + SubProgram(programIndex, "\"SPOT\"") +
                    SubProgram(programIndex + 1, "\"POINT\"") + "}\n";
            text += "Program \"fp\" {\n" + SubProgram(programIndex + 2, "\"SPOT\"") + "}\n}\n";
            // Each pass uses three indices: the first takes 0, 1 and 2, the second 3, 4 and 5, and
            // the last ends at 29.
            programIndex += 3;
        }
        text += "}\n";
    }
    return text + "Fallback Off\n}\n";
}

// Makes its own null device the current one for as long as it lives. Declare it first in a
// benchmark, so that it is destroyed after the other locals.
class NullDeviceScope {
public:
    NullDeviceScope()
    {
        // The device is made current before the shader globals are set up.
        SetCurrentGfxDevice(&m_Device);
        Tintscript::InitShaderGlobals();
    }
    // The device dies with this object, so the global pointer to it must be cleared here.
    ~NullDeviceScope() { SetCurrentGfxDevice(nullptr); }
    GfxDeviceNull& Device() { return m_Device; }

private:
    GfxDeviceNull m_Device{GfxRenderer::None};
};

void BM_BuildCompiledShader40KB(benchmark::State& state)
{
    NullDeviceScope scope;
    const std::string text = GeneratedShader();
    for (auto _ : state) {
        // Fresh in each iteration, so neither list grows over the run; their construction is part
        // of the measured time.
        std::vector<InstanceID> dependencies;
        ShaderErrors errors;
        Tintscript::CompiledShader* shader = Tintscript::BuildCompiledShader(
            text.data(), text.size(), dependencies, false, nullptr, errors, kNullRenderer, nullptr);
        // Null is tested first, so the count is read only from a shader that was built. The 4
        // follows from passesPerSubShader and changes with it. After a failure the delete below
        // still runs, which does nothing on null.
        if (shader == nullptr || shader->GetSubShaderCount() != 4)
            state.SkipWithError("the generated shader did not build");
        delete shader;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BuildCompiledShader40KB);

void BM_ParseTintscript40KB(benchmark::State& state)
{
    NullDeviceScope scope;
    const std::string text = GeneratedShader();
    for (auto _ : state) {
        ShaderErrors errors;
        Tintscript::ParserShader* tree = ParseTintscriptSource(text.data(), text.size(), kNullRenderer, &errors);
        benchmark::DoNotOptimize(tree);
        // The tree belongs to the caller, and freeing it counts towards the time.
        DestroyParserShader(tree);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseTintscript40KB);

// A pass with blend, depth, cull and stencil states, applied with the key the
// material already holds.
Tintscript::CompiledShader* BuildApplyShader()
{
    // The states are all literals and there is no Program block, so applying the pass needs no
    // property lookup for these states. The caller owns the shader that is returned.
    const std::string text =
        "Shader \"Bench/Apply\" { SubShader { Pass { ZTest LEqual Blend SrcAlpha OneMinusSrcAlpha Cull Back "
        "Stencil { Ref 1 Comp Equal Pass Keep } } } Fallback Off }";
    std::vector<InstanceID> dependencies;
    ShaderErrors errors;
    return Tintscript::BuildCompiledShader(text.data(), text.size(), dependencies, false, nullptr, errors,
                                           kNullRenderer, nullptr);
}

void BM_PassStateApplyCachedKey(benchmark::State& state)
{
    NullDeviceScope scope;
    Tintscript::CompiledShader* shader = BuildApplyShader();
    // A reference into the shader, valid only until the shader is deleted.
    Tintscript::PassState& passState = shader->GetSubShader(0).GetPass(0)->state;
    Tintscript::PropertySheet* sheet = shader->MakeProperties();
    // Nothing changes the sheet between iterations, so each call meets the same property values.
    for (auto _ : state)
        benchmark::DoNotOptimize(passState.Apply(0, sheet, nullptr));
    sheet->Release();
    delete shader;
}
BENCHMARK(BM_PassStateApplyCachedKey);

// GCC guesses the device's type and, in place of each virtual call, compares
// the vtable entry with the null device's function and runs its empty body
// inline. The engine's Apply cannot know the device, so the loop below must
// make its calls through the vtable as well.
#if defined(__GNUC__) && !defined(__clang__)
#define ORVANE_BENCH_VIRTUAL_CALLS [[gnu::optimize("no-devirtualize-speculatively")]]
#else
#define ORVANE_BENCH_VIRTUAL_CALLS
#endif

// The device calls Apply makes, issued directly with the same states.
ORVANE_BENCH_VIRTUAL_CALLS void BM_PassStateDeviceCallsDirect(benchmark::State& state)
{
    NullDeviceScope scope;
    Tintscript::CompiledShader* shader = BuildApplyShader();
    const Tintscript::PassState& passState = shader->GetSubShader(0).GetPass(0)->state;
    const Tintscript::PassDeviceStates& states = passState.deviceStates[0];
    Tintscript::PropertySheet* sheet = shader->MakeProperties();
    // Called through the base class, as Apply calls it.
    GfxDevice* devicePointer = &scope.Device();
    // Hides where the pointer came from. Otherwise the compiler could see that it is the scope's
    // GfxDeviceNull and bind the calls below directly, which the attribute on this function alone
    // does not prevent.
    benchmark::DoNotOptimize(devicePointer);
    GfxDevice& device = *devicePointer;
    // The pass's colour and alpha reference name no property: Apply hands
    // them to the device as they are, and so does this loop.
    float color[4];
    for (int i = 0; i < 4; ++i)
        color[i] = passState.color.components[i].value;
    const float alphaRef = passState.alphaTestRef.value;
    for (auto _ : state) {
        GpuProgram* programs[Tintscript::kPassProgramSlots] = {};
        const GpuProgramParameters* params[Tintscript::kPassProgramSlots] = {};
        const uint8_t* buffers[Tintscript::kPassProgramSlots] = {};
        device.DisableFog();
        // SetShadersThreadable is reached through GfxThreadableDevice. The cast is not checked at
        // run time, so the device behind the reference has to be of that type.
        static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(nullptr, programs, params, buffers);
        device.SetFFLighting(false, false, 0);
        device.SetColor(color);
        device.SetBlendState(states.blend, alphaRef);
        device.SetDepthState(states.depth);
        device.SetRasterState(states.raster);
        // The 1 is the "Ref 1" from the text in BuildApplyShader; the two have to change together.
        device.SetStencilState(states.stencil, 1);
        benchmark::DoNotOptimize(programs);
    }
    sheet->Release();
    delete shader;
}
BENCHMARK(BM_PassStateDeviceCallsDirect);

// Both 32-entry benchmarks take their keys from here, so the sheet and the map are searched for
// the same names.
std::vector<int32_t> SheetIDs(int count)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(ShaderPropertyID::FromName(("_BenchValue" + std::to_string(i)).c_str()));
    return ids;
}

void BM_LookupShaderFloat32Entries(benchmark::State& state)
{
    NullDeviceScope scope;
    const std::vector<int32_t> ids = SheetIDs(32);
    auto* sheet = new Tintscript::PropertySheet();
    for (size_t i = 0; i < ids.size(); ++i)
        sheet->SetFloat(ids[i], static_cast<float>(i));
    size_t next = 0;
    for (auto _ : state) {
        Tintscript::PropertyValueSource source;
        benchmark::DoNotOptimize(Tintscript::LookupShaderFloat(sheet, ids[next], &source));
        // 7 and 32 share no factor, so the walk 0, 7, 14, 21, 28, 3 and so on reaches all 32
        // entries before it repeats. A count divisible by 7 would visit only some of them.
        next = (next + 7) % ids.size();
    }
    // The sheet is given up through Release and not through delete, like the ones from
    // MakeProperties.
    sheet->Release();
}
BENCHMARK(BM_LookupShaderFloat32Entries);

void BM_UnorderedMapFind32Entries(benchmark::State& state)
{
    NullDeviceScope scope;
    const std::vector<int32_t> ids = SheetIDs(32);
    std::unordered_map<int32_t, float> map;
    for (size_t i = 0; i < ids.size(); ++i)
        map[ids[i]] = static_cast<float>(i);
    size_t next = 0;
    for (auto _ : state) {
        auto found = map.find(ids[next]);
        // Each wanted ID was inserted above, so this times successful finds only.
        benchmark::DoNotOptimize(found != map.end() ? &found->second : nullptr);
        next = (next + 7) % ids.size();
    }
}
BENCHMARK(BM_UnorderedMapFind32Entries);

// Sixteen floats make 64 bytes of values, the same amount that BM_ComputeHash32Of64Bytes hashes
// from a plain array. The gap between the two rows is what gathering the values from the sheet
// costs.
void BM_ComputeStateKey16Floats(benchmark::State& state)
{
    NullDeviceScope scope;
    const std::vector<int32_t> ids = SheetIDs(16);
    auto* sheet = new Tintscript::PropertySheet();
    for (size_t i = 0; i < ids.size(); ++i)
        sheet->SetFloat(ids[i], static_cast<float>(i));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Tintscript::ComputeStatePropertiesHash(ids.data(), static_cast<int>(ids.size()), sheet));
    sheet->Release();
}
BENCHMARK(BM_ComputeStateKey16Floats);

void BM_ComputeHash32Of64Bytes(benchmark::State& state)
{
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = static_cast<float>(i);
    for (auto _ : state) {
        // Makes the compiler assume that the array has changed, so the hash is computed anew in
        // each iteration.
        benchmark::DoNotOptimize(values);
        benchmark::DoNotOptimize(ComputeHash32(values, sizeof(values), 0x9747b28c));
    }
}
BENCHMARK(BM_ComputeHash32Of64Bytes);

}  // namespace


BENCHMARK_MAIN();
