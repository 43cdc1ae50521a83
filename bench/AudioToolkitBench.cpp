// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "MallocCounter.h"
#include "Platform/System/MonotonicClock.h"
#include "Runtime/sound/AudioClip.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/AudioToolkit/AudioController.h"
#include "Scripts/AudioToolkit/AudioObject.h"
#include "Scripts/AudioToolkit/ComponentRegistry.h"
#include "Scripts/AudioToolkit/PoolController.h"
#include "Scripts/AudioToolkit/PoolableObject.h"
#include "Scripts/AudioToolkit/PrefabPool.h"
#include "Scripts/AudioToolkit/RealTimeClock.h"
#include "Scripts/AudioToolkit/SoundCategory.h"
#include "Scripts/AudioToolkit/SoundItem.h"
#include "Scripts/AudioToolkit/SoundVariant.h"
#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/EngineApi/AudioListener.h"
#include "Scripts/EngineApi/AudioSource.h"
#include "Scripts/EngineApi/GameObject.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "sound/AudioTestSupport.h"

// The audio toolkit's two hot paths, each beside the engine call it stands
// on: 10,000 plays of a pooled item (each played object given back to its
// pool, so every play reuses a parked one) beside 10,000 Play calls on
// existing script-side sources; and one frame of 100 playing audio objects
// (the controller's clock and each object's update) beside 100 writes of a
// source's volume. The kit writes into a WAV file under /tmp with its clock
// held still, so no mixing runs.
namespace {

namespace OE = OrvaneEngine;
using AudioToolkit::AudioController;
using AudioToolkit::AudioObject;

constexpr int kPlays = 10000;
// As many as the kit has channels (the audio manager asks for 100): a source
// beyond them does not play, and its object would finish at once.
constexpr int kPlaying = 100;

double s_StillClock = 0.0;
double StillClock() { return s_StillClock; }
// The controller's wall clock: a 60th of a second a frame.
double s_WallClock = 100.0;
double WallClock() { return s_WallClock; }

ScriptString* Text(const char* text) { return ScriptString::NewUtf8(text); }

template <class T>
T* Add(OE::GameObject* go)
{
    return static_cast<T*>(go->AddComponent(TypeOf<T>()));
}

struct Scene {
    AudioController* controller = nullptr;
    ScriptString* shortId = nullptr;
    ScriptString* loopId = nullptr;
    AudioToolkit::PoolableObject* poolable = nullptr;
    std::vector<OE::AudioSource*> sources;
    std::vector<AudioObject*> playing;
};

AudioToolkit::SoundItem* Item(const char* id, OE::AudioClip* clip, int loopMode)
{
    auto* variant = AudioToolkit::SoundVariant::New();
    variant->clip = clip;
    auto* item = AudioToolkit::SoundItem::New();
    item->id = Text(id);
    item->minReplayInterval = 0.0f;
    item->loopMode = loopMode;
    item->variants = Array<AudioToolkit::SoundVariant*>::New(1);
    (*item->variants)[0] = variant;
    return item;
}

Scene& SceneOnce()
{
    static Scene scene;
    if (scene.controller != nullptr)
        return scene;
    StartScriptBindings(true);
    s_StillClock = MonotonicSecondsSinceStart();
    SetMonotonicClockSource(&StillClock);
    AudioToolkit::RealTimeClock::SetWallClock(&WallClock);
    MakeWavAudioManager("/tmp/orvane-audiotoolkit-bench.wav");
    auto* clip = static_cast<OE::AudioClip*>(ObjectToScriptWrapper(MakeToneClip(false)));
    Add<OE::AudioListener>(OE::GameObject::New(Text("Listener")));

    OE::GameObject* prefab = OE::GameObject::New(Text("Audio object template"));
    Add<OE::AudioSource>(prefab)->set_playOnAwake(false);
    scene.poolable = Add<AudioToolkit::PoolableObject>(prefab);
    scene.poolable->poolLimit = kPlaying + 10;
    Add<AudioObject>(prefab);

    auto* category = AudioToolkit::SoundCategory::New();
    category->name = Text("Effects");
    category->items = Array<AudioToolkit::SoundItem*>::New(2);
    (*category->items)[0] = Item("Blip", clip, 0);
    (*category->items)[1] = Item("Hum", clip, 1);
    OE::GameObject* host = OE::GameObject::New(Text("Audio controller"));
    host->SetActive(false);
    scene.controller = Add<AudioController>(host);
    scene.controller->objectTemplate = prefab;
    scene.controller->categories = Array<AudioToolkit::SoundCategory*>::New(1);
    (*scene.controller->categories)[0] = category;
    host->SetActive(true);
    scene.shortId = Text("Blip");
    scene.loopId = Text("Hum");
    for (int i = 0; i < 10; ++i) {
        OE::GameObject* go = OE::GameObject::New(Text("Source"));
        OE::AudioSource* source = Add<OE::AudioSource>(go);
        source->set_playOnAwake(false);
        source->set_clip(clip);
        scene.sources.push_back(source);
    }
    return scene;
}

// The looping objects of the frame benchmarks, started on first use: after
// the play benchmarks, whose sources give their channels back.
std::vector<AudioObject*>& Playing(Scene& scene)
{
    if (scene.playing.empty())
        for (int i = 0; i < kPlaying; ++i)
            scene.playing.push_back(AudioController::Play(scene.loopId));
    return scene.playing;
}

// The play benchmarks run with every channel free, whichever order an
// interleaved run takes: the looping objects, when started, go back to their
// pool (the frame benchmarks start them again), lest a play take a channel
// from one of them.
void StopPlaying(Scene& scene)
{
    for (AudioObject* object : scene.playing)
        object->ReturnToPool();
    scene.playing.clear();
}

int32_t PooledInstances(Scene& scene)
{
    return AudioToolkit::PoolController::PoolOf(scene.poolable)->Count();
}

void BM_PlayPooledItem10k(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    StopPlaying(scene);
    // A first round parks what the steady state reuses.
    AudioController::Play(scene.shortId)->ReturnToPool();
    const int32_t instances = PooledInstances(scene);
    const uint64_t mallocs = t_MallocCalls;
    uint64_t plays = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPlays; ++i) {
            AudioObject* object = AudioController::Play(scene.shortId);
            if (object == nullptr) {
                state.SkipWithError("a play started nothing");
                return;
            }
            object->ReturnToPool();
        }
        plays += kPlays;
    }
    if (PooledInstances(scene) != instances)
        state.SkipWithError("the plays created game objects");
    state.counters["mallocs/play"] = static_cast<double>(t_MallocCalls - mallocs) / static_cast<double>(plays);
    state.SetItemsProcessed(state.iterations() * kPlays);
}
BENCHMARK(BM_PlayPooledItem10k)->Unit(benchmark::kMillisecond);

void BM_BaselineSourcePlay10k(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    StopPlaying(scene);
    for (auto _ : state)
        for (int i = 0; i < kPlays; ++i)
            scene.sources[static_cast<size_t>(i % 10)]->Play();
    // The channels go back for the playing objects of the frame benchmark.
    for (OE::AudioSource* source : scene.sources)
        source->Stop();
    state.SetItemsProcessed(state.iterations() * kPlays);
}
BENCHMARK(BM_BaselineSourcePlay10k)->Unit(benchmark::kMillisecond);

void BM_UpdatePlayingObjects100(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    int before = 0;
    for (AudioObject* object : Playing(scene))
        before += object->IsPlaying() ? 0 : 1;
    if (before > 0)
        state.SkipWithError((std::to_string(before) + " objects stopped before").c_str());
    for (auto _ : state) {
        s_WallClock += 1.0 / 60.0;
        scene.controller->Update();
        for (AudioObject* object : Playing(scene))
            object->Update();
    }
    int stopped = 0;
    for (AudioObject* object : Playing(scene))
        stopped += object->IsPlaying() ? 0 : 1;
    if (stopped > 0)
        state.SkipWithError((std::to_string(stopped) + " objects stopped playing").c_str());
    state.SetItemsProcessed(state.iterations() * kPlaying);
}
BENCHMARK(BM_UpdatePlayingObjects100);

void BM_BaselineSourceVolume100(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    int frame = 0;
    for (auto _ : state) {
        const float volume = 0.5f + 0.25f * static_cast<float>(frame++ % 4);
        for (AudioObject* object : Playing(scene))
            object->primarySource->set_volume(volume);
    }
    state.SetItemsProcessed(state.iterations() * kPlaying);
}
BENCHMARK(BM_BaselineSourceVolume100);

}  // namespace

BENCHMARK_MAIN();
