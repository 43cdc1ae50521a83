// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "Racing/RaceFixture.h"
#include "Runtime/geometry/legacyparticles/EllipsoidParticleEmitter.h"
#include "Runtime/geometry/mesh/MeshFilter.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/sound/AudioClip.h"
#include "Runtime/sound/AudioManager.h"
#include "Scripts/EngineApi/AnimationCurve.h"
#include "Scripts/Racing/Car/CarAdvancedAudio.h"
#include "Scripts/Racing/Car/Skidmarks.h"
#include "Scripts/Racing/Car/SurfaceEffectsManager.h"
#include "Scripts/Racing/ScriptChecks.h"
#include "TemporaryFolder.h"
#include "tests/sound/AudioTestSupport.h"

// The eight-car AI race of the race fixture, without rendering, on one core:
// the wall time of one simulated second of racing (the first 30 s of a
// fresh race) with the ground effects and car sounds on (a surface table
// with skid marks and dust, used by every car, and every car's audio with
// its engine layer and effect clips, mixed into a WAV file each frame),
// beside the same race without them (the table and the audio absent, the
// mixer still running on no source). Each frame ends as a player frame
// does, with the collection that runs when the script heap has grown.

namespace {

namespace OE = OrvaneEngine;

constexpr int kSimulatedSeconds = 30;
constexpr int kFrames = kSimulatedSeconds * 60;

struct Services {
    TemporaryFolder folder;
    AudioManager* audio = nullptr;
    OE::AudioClip* tone = nullptr;
};

Services& StartedServices()
{
    static Services* services = [] {
        // The race fixture's services over the engine's own mesh filter
        // (the skid marks draw into one).
        StartScriptBindings(true, true);
        RegisterDefaultTagsAndLayers();
        RegisterLayer(RaceFixture::kCarLayer, "Cars");
        RegisterLayer(RaceFixture::kEliminatedLayer, Racing::RaceNames::EliminatedLayerName);
        auto* made = new Services;
        made->audio = MakeWavAudioManager(made->folder.Path() + "/race.wav");
        made->tone = Script<OE::AudioClip>(MakeToneClip(false));
        return made;
    }();
    return *services;
}

OE::AnimationCurve* Rising()
{
    auto* keys = Array<OE::Keyframe>::New(2);
    (*keys)[0] = OE::Keyframe(0, 0, 1, 1);
    (*keys)[1] = OE::Keyframe(1, 1, 1, 1);
    return OE::AnimationCurve::New(keys);
}

// The scene's surface table: skid marks and dust for every ground, the
// road and skid sounds. Returns its game objects.
std::vector<GameObject*> AddSurfaceTable(OE::AudioClip* sound)
{
    GameObject* strips = RaceFixture::MakeNode("Skid marks");
    strips->AddComponentInternal(CreateSceneObject<MeshFilter>(ClassIDs::MeshFilter));
    RaceFixture::AttachScript<Racing::Skidmarks>(strips);
    GameObject* dust = RaceFixture::MakeNode("Skid dust");
    auto* emitter = CreateSceneObject<EllipsoidParticleEmitter>(ClassIDs::EllipsoidParticleEmitter);
    dust->AddComponentInternal(emitter);
    emitter->Reset();
    emitter->GetSettings().emit = false;
    emitter->OnAwake(0);
    GameObject* host = RaceFixture::MakeNode(Racing::CarSetup::kSurfaceEffectsObjectName);
    auto* table = RaceFixture::AttachScript<Racing::SurfaceEffectsManager>(host);
    auto* entry = Racing::NewConstructed<Racing::SurfaceEffectEntry>();
    entry->skidmarksObject = Script<OE::GameObject>(strips);
    entry->skidParticles = Script<OE::GameObject>(dust);
    entry->skidThreshold = 0.15f;
    entry->rollSound = entry->skidSound = sound;
    table->defaultSurface = entry;
    return {strips, dust, host};
}

void AddCarAudio(RaceFixture::Racer& racer, OE::AudioClip* sound)
{
    racer.setup->useSurfaceEffects = true;
    auto* audio = RaceFixture::AttachScript<Racing::CarAdvancedAudio>(racer.body);
    for (OE::AudioClip** clip : {&audio->blowOffBigClip, &audio->blowOffSmallClip, &audio->skidClip,
                                 &audio->highSpeedClip, &audio->roadClip, &audio->backfireSmallClip,
                                 &audio->backfireBigClip, &audio->gearShiftClip})
        *clip = sound;
    auto* layer = Racing::NewConstructed<Racing::EngineSoundLayer>();
    layer->minRpm = 0.0f;
    layer->maxRpm = 8000.0f;
    layer->onClip = layer->offClip = sound;
    layer->fadeCurve = layer->pitchCurve = Rising();
    audio->layers = Array<Racing::EngineSoundLayer*>::New(1);
    (*audio->layers)[0] = layer;
}

void RunRace(benchmark::State& state, bool effects)
{
    Services& services = StartedServices();
    for (auto _ : state)
    {
        RaceFixture::Race race{RaceFixture::Options{}};
        std::vector<GameObject*> table;
        if (effects)
        {
            table = AddSurfaceTable(services.tone);
            for (RaceFixture::Racer& racer : race.Racers())
                AddCarAudio(racer, services.tone);
            race.Manager()->carAudioEnabled = true;
        }
        const auto begin = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            race.Frame();
            services.audio->Update();
            ScriptApi::CollectGarbageWhenGrown();
        }
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - begin;
        state.SetIterationTime(wall.count() / kSimulatedSeconds);
        for (GameObject* go : table)
            DestroyGameObject(go);
    }
}

void BM_RaceWithCarEffects(benchmark::State& state) { RunRace(state, true); }
BENCHMARK(BM_RaceWithCarEffects)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RaceWithoutCarEffects(benchmark::State& state) { RunRace(state, false); }
BENCHMARK(BM_RaceWithoutCarEffects)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
