#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/System/MonotonicClock.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/utility/CommandLine.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/sound/AudioClip.h"
#include "Runtime/sound/AudioListener.h"
#include "Runtime/sound/AudioManager.h"
#include "Runtime/sound/AudioSource.h"
#include "Runtime/sound/AudioType.h"
#include "platform/SoundFixtures.h"
#include "scene/GameObjectTestSupport.h"

// The audio manager's frame update over 100 playing 3D sources (each looping
// a tone, spread on a circle around a listener) and 4 reverb zones, beside
// the work it cannot avoid done directly: 100 world-position reads and 100
// rolloff calls. The kit writes into a WAV file under /tmp; its clock is
// held still (a monotonic clock source that never advances, as the batch
// mode simulates its clock), so no block falls due and Update times the
// manager's work, not the mixing, which has a row of its own.
namespace {

constexpr int kSources = 100;
constexpr int kZones = 4;
constexpr int kToneRate = 44100;

double s_StillClock = 0.0;
double StillClock() { return s_StillClock; }

struct Scene {
    AudioManager* manager = nullptr;
    std::vector<AudioSource*> sources;
    Transform* listener = nullptr;
};

Scene& SceneOnce()
{
    static Scene scene;
    if (scene.manager != nullptr)
        return scene;
    StartSceneRuntime();
    s_StillClock = MonotonicSecondsSinceStart();
    SetMonotonicClockSource(&StillClock);
    static const std::string path = "/tmp/orvane-audiosource-bench.wav";
    static const char* arguments[] = {"bench", "-audiowav", path.c_str()};
    SetupCommandLine(3, arguments);
    scene.manager = static_cast<AudioManager*>(
        Object::CreateByClassID(ClassIDs::AudioManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    SetManagerSlot(kAudioManagerSlot, scene.manager);
    scene.manager->OnAwake(1);
    SetupCommandLine(0, nullptr);

    static const std::vector<uint8_t> tone = SoundFixtures::Encode(
        SF_FORMAT_WAV | SF_FORMAT_FLOAT, kToneRate, 1, SoundFixtures::Sine(1000.0, kToneRate, 1, 1.0, 0.5f));
    auto* clip = static_cast<AudioClip*>(
        Object::CreateByClassID(ClassIDs::AudioClip, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    clip->InitFromMemory(tone.data(), static_cast<uint32_t>(tone.size()), true, false, AudioClip::kDecompressOnLoad,
                         kAudioTypeWAV, 0);

    scene.listener = CreateGameObject("Listener", {"Transform", "AudioListener"})->GetTransform();
    for (int i = 0; i < kZones; ++i) {
        GameObject* zone = CreateGameObject("Zone", {"Transform", "AudioReverbZone"});
        zone->GetTransform()->SetPosition(Vector3f(10.0f * float(i), 0.0f, 0.0f));
    }
    for (int i = 0; i < kSources; ++i) {
        GameObject* gameObject = CreateGameObject("Source", {"Transform"});
        const float angle = 2.0f * float(M_PI) * float(i) / kSources;
        gameObject->GetTransform()->SetPosition(Vector3f(20.0f * std::cos(angle), 0.0f, 20.0f * std::sin(angle)));
        auto* source = static_cast<AudioSource*>(AddComponentByName(*gameObject, "AudioSource"));
        source->SetLoop(true);
        source->SetClip(clip);
        source->Play();
        scene.sources.push_back(source);
    }
    scene.manager->Update();
    return scene;
}

void BM_AudioManagerUpdate100Sources4Zones(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    for (auto _ : state)
        scene.manager->Update();
    state.counters["playing"] = 0;
    for (AudioSource* source : scene.sources)
        state.counters["playing"] += source->IsPlaying() ? 1 : 0;
}

void BM_Direct100PositionReadsAndRolloffs(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    for (auto _ : state) {
        const Vector3f at = scene.listener->GetPosition();
        float sum = 0.0f;
        for (AudioSource* source : scene.sources) {
            const Vector3f position = source->GetGameObject().GetTransform()->GetPosition();
            const Vector3f offset = position - at;
            const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
            sum += source->Rolloff(distance, 1.0f);
        }
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK(BM_AudioManagerUpdate100Sources4Zones);
BENCHMARK(BM_Direct100PositionReadsAndRolloffs);
BENCHMARK_MAIN();
