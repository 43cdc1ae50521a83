/*
 * Times a script audio callback by two routes, through the filter's DSP unit and through a direct
 * runtime invoke, on identical input. Both benchmarks take their script component from one lazily
 * built setup, so whichever runs first pays for starting the runtime, outside its timed loop. The
 * script method counts its own calls in a static counter, which the filter benchmark compares with
 * its iteration count to prove that the unit really reached the script.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "MallocCounter.h"
#include "Platform/SoundKit/DSP.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/scripthost/ScriptAssetCache.h"
#include "Runtime/sound/AudioCustomFilter.h"
#include "Runtime/sound/IAudio.h"
#include "scripthost/ScriptComponentTestSupport.h"
#include "sound/AudioTestSupport.h"

// A script audio filter over one 1,024-frame stereo block: the unit's read
// callback copies the block into the manager's shared float array, calls
// OnAudioFilterRead and copies the array back. Beside it, the same script
// method invoked straight on a ready array with the same two copies. The
// filter's row fails when a block of the mixer's size allocates.

namespace Racing {
// Halves the samples in place, so the caller finds the result in the array it passed in. The
// length comes from the array and covers all channels interleaved: 1,024 stereo frames are 2,048
// floats.
struct Gain : OrvaneEngine::ScriptBehaviour {
    static uint64_t& Calls()
    {
        static uint64_t calls = 0;
        return calls;
    }
    void OnAudioFilterRead(ScriptArray* data, int /*channels*/)
    {
        ++Calls();
        auto* samples = static_cast<float*>(ScriptApi::ArrayElementAddress(data, 0, sizeof(float)));
        const int length = ScriptApi::ArrayLength(data);
        for (int i = 0; i < length; ++i)
            samples[i] *= 0.5f;
    }
};
}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::Gain, OrvaneEngine::ScriptBehaviour, METHOD(OnAudioFilterRead));

namespace {

constexpr uint32_t kFrames = 1024;
constexpr int kChannels = 2;

struct Setup {
    ScriptBehaviour* component = nullptr;
    AudioCustomFilter* filter = nullptr;
    SoundKit::DSP* unit = nullptr;
};

Setup& Scene()
{
    static Setup setup;
    // The component pointer doubles as the built flag. The host and the audio manager must be up
    // before the script is added and its filter created.
    if (setup.component == nullptr) {
        StartSceneRuntime();
        StartScriptHost();
        MakeSilentAudioManager();
        setup.component = AddScript(MakeNode("radio"), "Gain");
        setup.filter = AudioInterface()->CreateScriptFilter(*setup.component);
        setup.unit = AudioInterface()->GetFilterUnit(setup.filter);
        AudioInterface()->SetUnitBypass(setup.unit, false);
    }
    return setup;
}

std::vector<float> Block()
{
    std::vector<float> samples(kFrames * kChannels);
    // A sawtooth that repeats every 200 samples: index 0 gives -0.5, index 100 gives 0 and index
    // 199 gives 0.495.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i % 200) * 0.005f - 0.5f;
    return samples;
}

void BM_ScriptFilterBlock(benchmark::State& state)
{
    Setup& setup = Scene();
    if (setup.unit == nullptr) {
        state.SkipWithError("no script filter unit");
        return;
    }
    const std::vector<float> in = Block();
    std::vector<float> out(in.size());
    // Run before the counters are read, so that one-time allocations of a first block are not
    // charged to the loop.
    setup.unit->Process(in.data(), out.data(), kFrames, kChannels);  // warm-up
    const uint64_t before = t_MallocCalls;
    const uint64_t callsBefore = Racing::Gain::Calls();
    for (auto _ : state) {
        setup.unit->Process(in.data(), out.data(), kFrames, kChannels);
        benchmark::DoNotOptimize(out.data());
    }
    // An average over the iterations, so even a single allocation in 1,000 blocks gives 0.001 and
    // fails the check below.
    const double mallocs = double(t_MallocCalls - before) / double(state.iterations());
    state.counters["mallocs/block"] = mallocs;
    // Checked first, because an allocation count of zero says nothing if the script did not run.
    if (Racing::Gain::Calls() - callsBefore != state.iterations())
        state.SkipWithError("the script was not called once per block");
    else if (mallocs > 0.0)
        state.SkipWithError("a block of the mixer's size allocates");
}
BENCHMARK(BM_ScriptFilterBlock)->Unit(benchmark::kMicrosecond);

void BM_BaselineScriptCallOnReadyArray(benchmark::State& state)
{
    Setup& setup = Scene();
    ScriptMethod* method = setup.component->MethodAt(ScriptAssetCache::kOnAudioFilterRead);
    ScriptObject* target = setup.component->GetScriptObject();
    ScriptArray* array = ScriptApi::NewArray(ScriptingManagerInstance().GetCommonClasses().floatSingle,
                                             sizeof(float), kFrames * kChannels);
    // The strong handle keeps the array alive through the loop, where native code holds only raw
    // pointers to it. It is freed after the last use of data.
    const uint32_t handle = ScriptApi::NewStrongHandle(reinterpret_cast<ScriptObject*>(array));
    auto* data = static_cast<float*>(ScriptApi::ArrayElementAddress(array, 0, sizeof(float)));
    const std::vector<float> in = Block();
    std::vector<float> out(in.size());
    for (auto _ : state) {
        // Refilling the array also undoes the previous halving; without it the samples would
        // shrink by half on each pass.
        std::memcpy(data, in.data(), in.size() * sizeof(float));
        int channels = kChannels;
        // The array is passed as the reference itself, the int by its address.
        void* arguments[] = {array, &channels};
        ScriptObject* exception = nullptr;
        ScriptApi::RuntimeInvoke(method, target, arguments, &exception);
        std::memcpy(out.data(), data, out.size() * sizeof(float));
        benchmark::DoNotOptimize(out.data());
    }
    ScriptApi::FreeHandle(handle);
}
BENCHMARK(BM_BaselineScriptCallOnReadyArray)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
