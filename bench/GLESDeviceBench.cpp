#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "Runtime/devices/NativeTextureMap.h"
#include "Runtime/devices/gles/DeviceStateGLES.h"
#include "Runtime/devices/gles/FixedFunctionState.h"

namespace {

constexpr int kProgramCount = 100;
constexpr int kTextureCount = 1000;

// What a fixed-function pass sets on the device before its draw.
struct PassSettings {
    bool lighting;
    int lightCount;
    int stageCount;
    uint32_t colorCombiner;
    int alphaTest;
};

// A hundred passes a scene's fixed-function materials make: lights, texture
// stages and alpha tests in different mixes.
std::vector<PassSettings> Passes()
{
    std::vector<PassSettings> passes;
    for (int i = 0; i < kProgramCount; ++i)
        passes.push_back({i % 2 == 0, i % 5, i % 4, 0x01010100u + static_cast<uint32_t>(i / 10), i % 8});
    return passes;
}

void Apply(const PassSettings& pass, DeviceStateGLES& state)
{
    state.lightingEnabled = pass.lighting;
    state.lightCount = pass.lightCount;
    state.textureStageCount = pass.stageCount;
    for (int stage = 0; stage < pass.stageCount; ++stage)
        state.textureUnits[stage].colorCombiner = pass.colorCombiner;
    state.alphaTest = pass.alphaTest;
}

DeviceStateGLES FreshState()
{
    DeviceStateGLES state;
    for (TextureUnitStateGLES& unit : state.textureUnits) {
        ResetTextureUnitState(unit);
        unit.texGen = 0;
        unit.alphaCombiner = 0x01010100u;
    }
    for (int light = 0; light < 8; ++light)
        state.lightTypes[light] = light % 3;
    return state;
}

// The device's state record changes between draws as each pass sets it; the
// draw builds the key of the state and finds its program among 100. (The
// setting of the state is part of each round.)
void BM_FixedFunctionKeyAndHit100(benchmark::State& bench)
{
    const std::vector<PassSettings> passes = Passes();
    DeviceStateGLES state = FreshState();
    std::map<FixedFunctionProgramKey, int> programs;
    for (const PassSettings& pass : passes) {
        Apply(pass, state);
        FixedFunctionState key;
        BuildFixedFunctionState(state, 0, key);
        programs.emplace(FixedFunctionProgramKey(key), static_cast<int>(programs.size()));
    }
    const int fog = 0;
    size_t next = 0;
    for (auto _ : bench) {
        Apply(passes[next], state);
        FixedFunctionState key;
        BuildFixedFunctionState(state, fog, key);
        benchmark::DoNotOptimize(programs.find(FixedFunctionProgramKey(key))->second);
        next = next + 1 == passes.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_FixedFunctionKeyAndHit100);

// The plain baseline: a hit in a std::map of 100 integer keys.
void BM_StdMapUint64Hit100(benchmark::State& bench)
{
    std::map<uint64_t, int> programs;
    std::vector<uint64_t> keys;
    for (int i = 0; i < kProgramCount; ++i) {
        keys.push_back(0x9E3779B97F4A7C15ull * (i + 1));
        programs.emplace(keys.back(), i);
    }
    size_t next = 0;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(programs.find(keys[next])->second);
        next = next + 1 == keys.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_StdMapUint64Hit100);

std::vector<TextureID> TextureIDs()
{
    std::vector<TextureID> ids;
    for (int i = 0; i < kTextureCount; ++i)
        ids.push_back(11 + 3 * i);  // ids as textures made between others get them
    return ids;
}

// Find of every one of 1,000 ids in the native texture map.
void BM_NativeTextureMapFind1000(benchmark::State& bench)
{
    const std::vector<TextureID> ids = TextureIDs();
    NativeTextureMap map;
    for (TextureID id : ids)
        map.Insert(id, static_cast<intptr_t>(id) * 2);
    for (auto _ : bench) {
        for (TextureID id : ids)
            benchmark::DoNotOptimize(map.Find(id)->value);
    }
}
BENCHMARK(BM_NativeTextureMapFind1000);

// The plain baseline: the same lookups in a std::unordered_map.
void BM_UnorderedMapFind1000(benchmark::State& bench)
{
    const std::vector<TextureID> ids = TextureIDs();
    std::unordered_map<TextureID, intptr_t> map;
    for (TextureID id : ids)
        map.emplace(id, static_cast<intptr_t>(id) * 2);
    for (auto _ : bench) {
        for (TextureID id : ids)
            benchmark::DoNotOptimize(map.find(id)->second);
    }
}
BENCHMARK(BM_UnorderedMapFind1000);

}  // namespace

BENCHMARK_MAIN();
