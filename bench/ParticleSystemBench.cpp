// One particle frame of 100,000 particles in 16 looping systems (rate
// emission, gravity modifier set), from BeginUpdateAll to EndUpdateAll: on
// N = min(4, cores - 1) workers beside no workers (the jobs run inline), and
// per particle beside a plain scalar loop integrating the same structure of
// arrays.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/geometry/particles/ParticleSystem.h"
#include "Runtime/player/TimeManager.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// Measures whole particle frames on one scene that is built once, warmed up and then advanced
// further by each scheduler benchmark. RunFrames installs a job scheduler with the wanted number
// of workers, steps the scene through ParticleScene::Frame and takes the scheduler out again, so
// the worker and inline figures follow the same path. The scalar baseline leaves the scene alone
// and integrates arrays of its own, with the same system and particle counts.
constexpr int kSystems = 16;
constexpr int kParticlesPerSystem = 6250;
constexpr double kFrame = 1.0 / 60.0;

struct ParticleScene {
    double clock = 0.0;
    std::vector<ParticleSystem*> systems;

    void Frame()
    {
        clock += kFrame;
        TimeManagerInstance().SetTime(clock);
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
    }
};

// The scene, filled to its steady state of 100,000 live particles.
ParticleScene& Scene()
{
    // The lambda runs on the first call only, before RunFrames has installed its scheduler, so the
    // warm-up is never part of a timed loop.
    static ParticleScene scene = [] {
        ParticleScene s;
        StartSceneRuntime();
        SetManagerSlot(kTimeManagerSlot, CreateSceneObject<TimeManager>(ClassIDs::TimeManager));
        TimeManagerInstance().SetTime(0.0);
        for (int i = 0; i < kSystems; ++i) {
            GameObject* go = MakeGameObject("fx", false, true);
            auto* system = CreateSceneObject<ParticleSystem>(ClassIDs::ParticleSystem);
            // Seeds 1 to 16, so the systems do not repeat one another yet are the same in every
            // run.
            system->GetMainSettings().randomSeed = uint32_t(i + 1);
            system->GetInitialModule().startLifetime.scalar = 2.0f;
            system->GetInitialModule().maxNumParticles = kParticlesPerSystem;
            system->GetInitialModule().gravityModifier = 1.0f;
            // About 3,289 births a second; over a 2 s life that would be 6,579 particles, so the
            // cap of 6,250 is what holds the count. It is reached after 1.9 s, just before the
            // first deaths.
            system->GetEmissionModule().rate.scalar = float(kParticlesPerSystem) / 1.9f;
            go->AddComponentInternal(system);
            system->OnAwake(4);
            s.systems.push_back(system);
        }
        // 150 frames are 2.5 s, longer than one lifetime, so deaths and their replacements are
        // under way before timing starts.
        for (int frame = 0; frame < 150; ++frame)
            s.Frame();
        return s;
    }();
    return scene;
}

int WorkerCount()
{
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns the resulting
    // -1 into 1 worker. Four cores give 3 workers, eight give 4.
    const int cores = int(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 4);
}

void RunFrames(benchmark::State& state, int workers)
{
    ParticleScene& scene = Scene();
    JobScheduler scheduler(workers, 4, -1);
    ParticleSystem::SetJobScheduler(&scheduler);
    size_t particles = 0;
    for (auto _ : state) {
        scene.Frame();
        // Starts again each frame, so the counter reports the last frame's live particles and not
        // a running total.
        particles = 0;
        for (ParticleSystem* system : scene.systems)
            particles += system->GetParticles().Count();
    }
    // The systems hold a pointer to a local scheduler, so it is cleared before the scheduler is
    // destroyed on return.
    ParticleSystem::SetJobScheduler(nullptr);
    state.counters["particles"] = double(particles);
}

void BM_ParticleFrameWorkers(benchmark::State& state)
{
    RunFrames(state, WorkerCount());
    state.counters["workers"] = WorkerCount();
}

void BM_ParticleFrameInline(benchmark::State& state)
{
    RunFrames(state, 0);
}

// The plain baseline: one step over the same arrays, integrating gravity,
// positions and lifetimes, with no emission, birth or death.
void BM_ParticleScalarLoopBaseline(benchmark::State& state)
{
    struct Arrays {
        std::vector<Vector3f> position, velocity, animated;
        std::vector<float> lifetime;
    };
    std::vector<Arrays> systems(kSystems);
    for (Arrays& a : systems) {
        a.position.assign(kParticlesPerSystem, Vector3f(0.0f, 1.0f, 0.0f));
        a.velocity.assign(kParticlesPerSystem, Vector3f(0.0f, 0.0f, 1.0f));
        a.animated.assign(kParticlesPerSystem, Vector3f());
        // Floats of this size lie 64 apart, so subtracting 1/60 rounds back to the same value and
        // no lifetime runs out, however many iterations there are.
        a.lifetime.assign(kParticlesPerSystem, 1.0e9f);
    }
    const float h = float(kFrame);
    // The velocity change of one step, about -0.1635; it is already multiplied by h, so the loop
    // adds it as it is.
    const Vector3f gravity(0.0f, -9.81f * h, 0.0f);
    for (auto _ : state) {
        for (Arrays& a : systems) {
            for (size_t i = 0; i < a.position.size(); ++i) {
                a.velocity[i] = a.velocity[i] + gravity;
                a.animated[i] = Vector3f();
                a.lifetime[i] -= h;
                // Uses the velocity just updated above, so swapping the two steps would change the
                // result.
                a.position[i] = a.position[i] + (a.velocity[i] + a.animated[i]) * h;
            }
            benchmark::DoNotOptimize(a.position.data());
        }
        benchmark::ClobberMemory();
    }
}

} // namespace

// Wall-clock time, because the main thread's CPU time would leave out work done on the workers.
BENCHMARK(BM_ParticleFrameWorkers)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ParticleFrameInline)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ParticleScalarLoopBaseline)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_MAIN();
