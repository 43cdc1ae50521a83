// orvane-test: engine-api
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Platform/System/MonotonicClock.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/sound/AudioSource.h"
#include "Scripts/EngineApi/AudioSource.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "sound/AudioTestSupport.h"

// A frame of a car game's engine sounds: the volume and pitch of 100 playing
// sources set once each, through the script-side source, beside the same
// two setters of the engine's sources called directly. The kit writes into
// a WAV file under /tmp with its clock held still, so no mixing runs.
namespace {

constexpr int kSources = 100;

double s_StillClock = 0.0;
double StillClock() { return s_StillClock; }

struct Scene {
    std::vector<AudioSource*> sources;
    std::vector<OrvaneEngine::AudioSource*> scriptSources;
};

Scene& SceneOnce()
{
    static Scene scene;
    if (!scene.sources.empty())
        return scene;
    StartScriptBindings();
    s_StillClock = MonotonicSecondsSinceStart();
    SetMonotonicClockSource(&StillClock);
    AudioManager* manager = MakeWavAudioManager("/tmp/orvane-audioface-bench.wav");
    AudioClip* clip = MakeToneClip(false);
    CreateGameObject("Listener", {"Transform", "AudioListener"});
    for (int i = 0; i < kSources; ++i) {
        GameObject* gameObject = CreateGameObject("Engine sound", {"Transform"});
        auto* source = static_cast<AudioSource*>(AddComponentByName(*gameObject, "AudioSource"));
        source->SetLoop(true);
        source->SetClip(clip);
        source->Play();
        scene.sources.push_back(source);
        scene.scriptSources.push_back(static_cast<OrvaneEngine::AudioSource*>(ObjectToScriptWrapper(source)));
    }
    manager->Update();
    return scene;
}

// Throttle-like values that change every frame.
float Volume(int frame, int i) { return 0.25f + 0.5f * float((frame + i) % 16) / 16.0f; }
float Pitch(int frame, int i) { return 0.8f + float((frame * 3 + i) % 32) / 32.0f; }

void BM_ScriptSetVolumeAndPitch100Sources(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    int frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSources; ++i) {
            OrvaneEngine::AudioSource* source = scene.scriptSources[i];
            source->set_volume(Volume(frame, i));
            source->set_pitch(Pitch(frame, i));
        }
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * kSources);
}
BENCHMARK(BM_ScriptSetVolumeAndPitch100Sources);

void BM_EngineSetVolumeAndPitch100Sources(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    int frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSources; ++i) {
            AudioSource* source = scene.sources[i];
            source->SetVolume(Volume(frame, i));
            source->SetPitch(Pitch(frame, i));
        }
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * kSources);
}
BENCHMARK(BM_EngineSetVolumeAndPitch100Sources);

}  // namespace

BENCHMARK_MAIN();
