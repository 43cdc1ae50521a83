// SortedBillboard over 16,250 legacy particles: the first frame from random
// order (sort from scratch) and the steady state (order kept from the last
// frame: one pass), beside std::sort of 16,250 floats and a plain loop over
// the same quads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Runtime/geometry/legacyparticles/ParticleEmitter.h"
#include "Runtime/geometry/legacyparticles/ParticleRenderer.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "FixedStreamDevice.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// The stream is sized as four vertices per particle, so 16,250 gives 65,000 vertices, still within
// the reach of 16-bit indices.
constexpr int kParticles = 16250;

struct LegacyScene {
    LegacyScene()
    {
        StartSceneRuntime();
        SetCurrentGfxDevice(&device);
        GameObject* eye = MakeGameObject("camera", false);
        eye->GetTransform()->Reset();
        camera = static_cast<Camera*>(AddComponentByName(*eye, "Camera"));
        CurrentCameraRegistry()->SetCurrentCamera(camera);
        // Draw is called directly, with no camera render around it, so the device is given the
        // camera's view matrix by hand.
        device.SetViewMatrix(camera->ViewMatrix());
        GameObject* go = MakeGameObject("fx", false);
        go->GetTransform()->Reset();
        emitter = static_cast<ParticleEmitter*>(AddComponentByName(*go, "EllipsoidParticleEmitter"));
        renderer = static_cast<ParticleRenderer*>(AddComponentByName(*go, "ParticleRenderer"));
        renderer->stretchParticles = kSortedBillboard;
        // The fixed seed gives the same particles on every run; x and y fall between -10 and 10
        // and z between 20 and 40.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> spread(-10.0f, 10.0f);
        for (int i = 0; i < kParticles; ++i)
            emitter->EmitParticle(Vector3f(spread(random), spread(random), 30.0f + spread(random)), Vector3f(), 0.5f,
                                  2.0f, ColorRGBA32(255, 255, 255, 255), 0.0f, 0.0f);
        // Taken before any Draw has run, so it keeps the emission order that the first-frame
        // benchmark restores.
        shuffled.assign(emitter->GetParticles().begin(), emitter->GetParticles().end());
    }
    FixedStreamDevice device{size_t(kParticles) * 4, 36};
    Camera* camera = nullptr;
    ParticleEmitter* emitter = nullptr;
    ParticleRenderer* renderer = nullptr;
    std::vector<LegacyParticle> shuffled;
};

LegacyScene& Scene()
{
    // Built by whichever benchmark asks first and then shared, so the live particles keep the
    // order the previous benchmark left them in.
    static LegacyScene scene;
    return scene;
}

void BM_SortedBillboardFirstFrame16250(benchmark::State& state)
{
    LegacyScene& scene = Scene();
    ChannelAssigns channels;
    for (auto _ : state) {
        state.PauseTiming();
        // Draw leaves the particles sorted, so without this copy only the first iteration would
        // sort from scratch. Both arrays hold the same number of particles, so the copy fits and
        // moves no storage.
        std::copy(scene.shuffled.begin(), scene.shuffled.end(), scene.emitter->GetParticles().begin());
        state.ResumeTiming();
        scene.renderer->Draw(0, channels);
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
// The count is fixed at three, so the library does not search for one and the result is the mean
// of three draws.
BENCHMARK(BM_SortedBillboardFirstFrame16250)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SortedBillboardSteady16250(benchmark::State& state)
{
    LegacyScene& scene = Scene();
    ChannelAssigns channels;
    // One untimed draw puts the particles in order, so the first timed iteration is already a
    // steady frame even when this benchmark runs alone.
    scene.renderer->Draw(0, channels);
    for (auto _ : state)
        scene.renderer->Draw(0, channels);
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_SortedBillboardSteady16250)->Unit(benchmark::kMicrosecond);

// A plain loop writing four 36-byte corners per particle, no sort.
void BM_BaselineQuadLoop16250(benchmark::State& state)
{
    LegacyScene& scene = Scene();
    // Position and normal take 12 bytes each, the colour 4 and the texture coordinates 8: 36 bytes
    // with no padding, the stride given to the scene's device.
    struct Vertex {
        float p[3], n[3];
        uint32_t c;
        float u, v;
    };
    std::vector<Vertex> out(size_t(kParticles) * 4);
    const LegacyParticleArray& particles = scene.emitter->GetParticles();
    for (auto _ : state) {
        Vertex* o = out.data();
        for (const LegacyParticle& p : particles) {
            const float h = p.size * 0.5f;
            // Corners run top left, top right, bottom right, bottom left. The z is negated, so a
            // particle at z 30 is written at -30, as in a view looking down negative z.
            o[0] = {{p.position.x - h, p.position.y + h, -p.position.z}, {0, 0, 1}, p.color.rgba, 0, 1};
            o[1] = {{p.position.x + h, p.position.y + h, -p.position.z}, {0, 0, 1}, p.color.rgba, 1, 1};
            o[2] = {{p.position.x + h, p.position.y - h, -p.position.z}, {0, 0, 1}, p.color.rgba, 1, 0};
            o[3] = {{p.position.x - h, p.position.y - h, -p.position.z}, {0, 0, 1}, p.color.rgba, 0, 0};
            o += 4;
        }
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the written vertices as read, so the stores cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_BaselineQuadLoop16250)->Unit(benchmark::kMicrosecond);

void BM_BaselineStdSort16250(benchmark::State& state)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-10.0f, 10.0f);
    std::vector<float> keys(kParticles);
    for (float& k : keys)
        k = spread(random);
    std::vector<float> work(kParticles);
    for (auto _ : state) {
        state.PauseTiming();
        // The sort works in place, so each iteration needs the unsorted keys again; the sizes
        // match, so the assignment reuses the storage.
        work = keys;
        state.ResumeTiming();
        std::sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_BaselineStdSort16250)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
