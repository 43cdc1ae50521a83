/*
 * Times three lookups of the shader runtime: choosing a program variant, turning a property name
 * into an ID, and writing a float into a property sheet. Each has a baseline that does the job the
 * plain way, by scoring the variants or through a standard container. The data is built before the
 * timed loop, which cycles through it by index, and DoNotOptimize keeps the compiler from dropping
 * the work. The two program benchmarks also keep a null graphics device current for as long as
 * their program lives.
 */
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/shading/Program.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"

namespace {

constexpr int kVariantCount = 16;
constexpr int kNameCount = 200;

// Sixteen variants over eight keywords, as a lit shader's programs have them.
Tintscript::Program* MakeProgram16()
{
    auto* program = new Tintscript::Program(kVariantCount, 1);
    // The index sits above the low three bits, so the sixteen keys differ whatever i % 3 adds: i =
    // 5 gives 40 | 2 = 42.
    for (int i = 0; i < kVariantCount; ++i)
        program->AddVariant(new Tintscript::SubProgram(static_cast<GpuProgram*>(nullptr)),
                            static_cast<KeywordSet>(i) << 3 | (i % 3));
    return program;
}

// Keyword sets a frame's draws request.
std::vector<KeywordSet> Requests()
{
    std::vector<KeywordSet> requests;
    // The sets run 1, 41, 81 and so on up to 281. Only 81 equals a variant's key (i = 10 gives 80
    // | 1), so the other seven need a nearest match.
    for (int i = 0; i < 8; ++i)
        requests.push_back(static_cast<KeywordSet>(i * 5) << 3 | 1);
    return requests;
}

void BM_ProgramGetVariantCacheHit(benchmark::State& state)
{
    GfxDeviceNull device(GfxRenderer::None);
    // The device is a local, so the current-device pointer is cleared before it goes out of scope,
    // and only after the program has been released.
    SetCurrentGfxDevice(&device);
    Tintscript::Program* program = MakeProgram16();
    const std::vector<KeywordSet> requests = Requests();
    // Asks for each set once up front, so the timed loop only repeats requests that were already
    // answered.
    for (KeywordSet request : requests)
        program->GetVariant(nullptr, request);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(program->GetVariant(nullptr, requests[next]));
        // The mask wraps correctly only because Requests() returns exactly eight sets, a power of
        // two.
        next = (next + 1) & 7;
    }
    program->Release();
    SetCurrentGfxDevice(nullptr);
}
BENCHMARK(BM_ProgramGetVariantCacheHit);

// The baseline: scoring all sixteen variants for every request.
void BM_ProgramFindBestVariant16(benchmark::State& state)
{
    GfxDeviceNull device(GfxRenderer::None);
    SetCurrentGfxDevice(&device);
    Tintscript::Program* program = MakeProgram16();
    const std::vector<KeywordSet> requests = Requests();
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(program->FindBestVariant(requests[next]));
        next = (next + 1) & 7;
    }
    program->Release();
    SetCurrentGfxDevice(nullptr);
}
BENCHMARK(BM_ProgramFindBestVariant16);

std::vector<std::string> PropertyNames()
{
    std::vector<std::string> names;
    // 7919 shares no factor with 1000, so the 200 names are distinct and out of order: 0, 919, 838
    // and so on.
    for (int i = 0; i < kNameCount; ++i)
        names.push_back("_Property" + std::to_string(i * 7919 % 1000));
    return names;
}

void BM_ShaderPropertyIDFromNameKnown(benchmark::State& state)
{
    const std::vector<std::string> names = PropertyNames();
    // Every name goes through FromName once here, so the loop never meets a new one.
    for (const std::string& name : names)
        ShaderPropertyID::FromName(name.c_str());
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ShaderPropertyID::FromName(names[next].c_str()));
        next = next + 1 == names.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_ShaderPropertyIDFromNameKnown);

// The baseline: a hash map from the same names, looked up by C string.
void BM_UnorderedMapStringLookup(benchmark::State& state)
{
    const std::vector<std::string> names = PropertyNames();
    std::unordered_map<std::string, int> map;
    for (const std::string& name : names)
        map.emplace(name, static_cast<int>(map.size()));
    size_t next = 0;
    for (auto _ : state) {
        // The key type is std::string, so each lookup by C string also builds a temporary string,
        // and that cost is part of the time.
        benchmark::DoNotOptimize(map.find(names[next].c_str()));
        next = next + 1 == names.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_UnorderedMapStringLookup);

constexpr int kSheetPropertyCount = 24;

void BM_PropertySheetSetFloatExisting(benchmark::State& state)
{
    Tintscript::PropertySheet sheet;
    // Creates keys 0, 3, 6 up to 69 first; the loop then writes only to those, so it never times
    // an insertion.
    for (int i = 0; i < kSheetPropertyCount; ++i)
        sheet.SetFloat(i * 3, 0.0f);
    int next = 0;
    float value = 0.0f;
    for (auto _ : state) {
        sheet.SetFloat(next * 3, value);
        value += 1.0f;
        next = next + 1 == kSheetPropertyCount ? 0 : next + 1;
    }
    benchmark::DoNotOptimize(sheet.GetFloat(0));
}
BENCHMARK(BM_PropertySheetSetFloatExisting);

// The baseline: assignment into a std::map of the same keys.
void BM_StdMapIntFloatAssign(benchmark::State& state)
{
    std::map<int, float> map;
    for (int i = 0; i < kSheetPropertyCount; ++i)
        map[i * 3] = 0.0f;
    int next = 0;
    float value = 0.0f;
    for (auto _ : state) {
        map[next * 3] = value;
        value += 1.0f;
        next = next + 1 == kSheetPropertyCount ? 0 : next + 1;
    }
    benchmark::DoNotOptimize(map.find(0));
}
BENCHMARK(BM_StdMapIntFloatAssign);

}  // namespace

BENCHMARK_MAIN();
