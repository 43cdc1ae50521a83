// The particle modules' costs, each beside its plain baseline in the same run:
//  - a procedural system brought back after 60 s invisible (cleared while
//    culled, rebuilt from emission records) beside stepping the same 60 s;
//  - one frame of 10,000 particles with the shape, velocity, force, wind,
//    clamp, rotation, colour, size and plane-collision modules enabled
//    (render values included) beside the same frame with the initial module only;
//  - world collisions of 10,000 particles at medium quality with a ray budget
//    of 256 beside high quality (a ray per particle), against a stand-in
//    world of 32 boxes behind the ray-cast interface.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <functional>
#include <mutex>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/geometry/particles/ParticleSystem.h"
#include "Runtime/physics/IRaycast.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/rendering/WindZone.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// Times particle updates against a fake physics world, using one World that is built by the first
// benchmark to run and shared by the rest. A benchmark adds a configured system, runs untimed
// frames, repeats the measured step, records the live count and removes the system. Time reaches
// the systems through the time manager, which is set from World's own clock, and that clock runs
// on from one benchmark to the next. Collision rays go through the registered IRaycast to
// BoxWorld. Paired benchmarks start from the same settings function, so their difference is the
// thing compared.
constexpr double kFrame = 1.0 / 60.0;
constexpr int kParticles = 10000;

// Boxes under a floor: each ray is tested against every box (slab test), as
// a broad phase would hand a ray its candidate colliders.
class BoxWorld : public IRaycast {
public:
    // Lays out 8 columns by 4 rows at a pitch of 3, each box 2.5 wide, so gaps of 0.5 let some
    // rays through. Box 9 starts at x = 1 * 3 - 12 = -9, y = 1 * 3 - 6 = -3. The grid spans x -12
    // to 11.5 and y -6 to 5.5, with every top at z = 0.
    BoxWorld()
    {
        for (int i = 0; i < 32; ++i) {
            const float x = float(i % 8) * 3.0f - 12.0f;
            const float y = float(i / 8) * 3.0f - 6.0f;
            m_Low.push_back(Vector3f(x, y, -2.0f));
            m_High.push_back(Vector3f(x + 2.5f, y + 2.5f, 0.0f));
        }
    }
    int BatchIntersect(const RaycastSegment* segments, int count, BatchedRaycastResult* results, uint32_t,
                       bool) override
    {
        // Held for the whole batch, so concurrent callers take turns.
        std::lock_guard<std::mutex> guard(m_Lock);
        // Hits are packed at the front of results, so a missed segment leaves no entry and k ties
        // each hit to its segment. The caller needs room for count results, as every segment may
        // hit.
        int written = 0;
        for (int k = 0; k < count; ++k) {
            const Vector3f a = segments[k].start;
            const Vector3f d = segments[k].end - a;
            float best = FLT_MAX;
            for (size_t b = 0; b < m_Low.size(); ++b) {
                // The part of the segment inside the box, as fractions of its length: 0 is the
                // start, 1 the end. Each axis narrows it, and an empty range means a miss. From z
                // = 1 with d.z = -2, the z slab -2 to 0 gives 1.5 and 0.5, swapped to enter = 0.5
                // and leave = 1, a hit at z = 0.
                float enter = 0.0f;
                float leave = 1.0f;
                for (int axis = 0; axis < 3 && enter <= leave; ++axis) {
                    // A segment parallel to this slab would divide by zero. Inside the slab the
                    // axis sets no limit; outside it, leave drops below enter, which ends the axis
                    // loop as a miss.
                    if (d[axis] == 0.0f) {
                        if (a[axis] < m_Low[b][axis] || a[axis] > m_High[b][axis])
                            leave = -1.0f;
                        continue;
                    }
                    float t0 = (m_Low[b][axis] - a[axis]) / d[axis];
                    float t1 = (m_High[b][axis] - a[axis]) / d[axis];
                    // Travel towards lower coordinates meets the high face first, so the two
                    // fractions come out reversed.
                    if (t0 > t1)
                        std::swap(t0, t1);
                    enter = std::max(enter, t0);
                    leave = std::min(leave, t1);
                }
                // Keeps the nearest box; on a tie the earlier one stays. A segment that starts
                // inside a box enters at 0, so its hit is the start point itself.
                if (enter <= leave && enter < best)
                    best = enter;
            }
            // A hit has a fraction of at most 1, so FLT_MAX can only mean that no box was met. The
            // reported normal is +Z whichever face was entered.
            if (best != FLT_MAX)
                results[written++] = {k, {a + d * best, Vector3f(0.0f, 0.0f, 1.0f), 1, 1}};
        }
        return written;
    }
    // Single rays report no hit and leave the hit record unwritten; the boxes answer batched
    // queries only.
    bool Raycast(const Ray&, float, uint32_t, RaycastServiceHit&) override { return false; }

private:
    std::mutex m_Lock;
    // Opposite corners of the boxes: the same index in both vectors is the same box.
    std::vector<Vector3f> m_Low;
    std::vector<Vector3f> m_High;
};

// Owns the clock and the boxes. The boxes are registered by address, so a World has to outlive
// every frame that may cast rays.
struct World {
    double clock = 0.0;
    BoxWorld boxes;

    World()
    {
        StartSceneRuntime();
        SetManagerSlot(kTimeManagerSlot, CreateSceneObject<TimeManager>(ClassIDs::TimeManager));
        // Matches clock, which also starts at 0, so the first Frame advances time by exactly dt.
        TimeManagerInstance().SetTime(0.0);
        auto* quality = CreateSceneObject<QualitySettings>(ClassIDs::QualitySettings);
        SetManagerSlot(kQualitySettingsSlot, quality);
        QualitySettings::QualitySettingList levels{LabelAllocator<QualitySetting>(MemoryLabel::DynamicArray)};
        levels.emplace_back();
        // Set once for the whole run. The high-quality collision benchmark runs under the same
        // settings, and only its collision.quality differs.
        levels[0].particleRaycastBudget = 256;
        quality->SetQualitySettings(levels);
        SetRaycastInterface(&boxes);
        ParticleSystem::SetJobScheduler(nullptr);
    }

    // Sets the absolute time before the update begins, so both halves of it belong to the new
    // frame. The update is static and covers more than one system, which is why each benchmark
    // removes its own at the end.
    void Frame(double dt = kFrame)
    {
        clock += dt;
        TimeManagerInstance().SetTime(clock);
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
    }

    // Runs configure before the component is attached and woken, so the system awakes with its
    // final settings. The emitter sits at z = 1, one unit above the box tops, and the fixed seed
    // gives every run the same random sequence.
    ParticleSystem* Add(const std::function<void(ParticleSystem&)>& configure)
    {
        GameObject* go = MakeGameObject("fx", false, true);
        go->GetTransform()->Reset();
        go->GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, 1.0f));
        auto* system = CreateSceneObject<ParticleSystem>(ClassIDs::ParticleSystem);
        system->GetMainSettings().randomSeed = 5;
        configure(*system);
        go->AddComponentInternal(system);
        system->OnAwake(4);
        return system;
    }

    static void Remove(ParticleSystem* system) { system->GetGameObject().Deactivate(kNormalDeactivate); }
};

World& TheWorld()
{
    static World world;
    return world;
}

MinMaxCurve Constant(float value)
{
    MinMaxCurve curve;
    // Has to come before BuildFastForms, which prepares the curve from the fields as they stand at
    // the call.
    curve.scalar = value;
    curve.BuildFastForms();
    return curve;
}

// Looping, 1,000 particles alive, integrable velocity and force.
void ProceduralSettings(ParticleSystem& s)
{
    // At 500 births a second, a life of 2 s settles at 500 * 2 = 1,000 live particles.
    s.GetInitialModule().startLifetime = Constant(2.0f);
    s.GetEmissionModule().rate.scalar = 500.0f;
    s.GetVelocityModule().enabled = true;
    s.GetVelocityModule().x = Constant(0.5f);
    s.GetForceModule().enabled = true;
    s.GetForceModule().y = Constant(-1.0f);
}

void BM_ParticleCulledCatchUp60s(benchmark::State& state)
{
    World& world = TheWorld();
    ParticleSystem* system = world.Add(ProceduralSettings);
    world.Frame();
    for (auto _ : state) {
        system->RendererBecameInvisible();
        // Moves time on without calling Frame, so no update runs during the hidden minute and the
        // catch-up work falls to RendererBecameVisible. Adding to world.clock, not just the time
        // manager, keeps later Frame calls from setting time back.
        world.clock += 60.0;
        TimeManagerInstance().SetTime(world.clock);
        system->RendererBecameVisible();
        benchmark::DoNotOptimize(system->GetParticles().Count());
    }
    state.counters["particles"] = double(system->GetParticles().Count());
    World::Remove(system);
}

void BM_ParticleSteppedSpan60s(benchmark::State& state)
{
    World& world = TheWorld();
    ParticleSystem* system = world.Add(ProceduralSettings);
    world.Frame();
    for (auto _ : state) {
        // Covers the span inside the call; the world clock stays where it is.
        system->Simulate(false, 60.0f);
        benchmark::DoNotOptimize(system->GetParticles().Count());
    }
    state.counters["particles"] = double(system->GetParticles().Count());
    World::Remove(system);
}

// 10,000 long-lived particles, refilled at once whenever any dies.
void Crowd(ParticleSystem& s)
{
    s.GetInitialModule().startLifetime = Constant(1000.0f);
    s.GetInitialModule().maxNumParticles = kParticles;
    // One frame's emission is 600,000 / 60 = 10,000, the whole cap, so the first frame can fill
    // the system and later ones replace any losses. A life of 1,000 s is 60,000 frames.
    s.GetEmissionModule().rate.scalar = float(kParticles) * 60.0f;
}

void EveryModule(ParticleSystem& s)
{
    Crowd(s);
    s.GetShapeModule().type = ShapeModule::kSphere;
    s.GetVelocityModule().enabled = true;
    s.GetVelocityModule().x = Constant(0.5f);
    s.GetForceModule().enabled = true;
    s.GetForceModule().y = Constant(-1.0f);
    s.GetExternalForcesModule().enabled = true;
    s.GetClampVelocityModule().enabled = true;
    s.GetClampVelocityModule().magnitude = Constant(3.0f);
    s.GetRotationModule().enabled = true;
    s.GetRotationBySpeedModule().enabled = true;
    s.GetColorModule().enabled = true;
    s.GetColorBySpeedModule().enabled = true;
    s.GetSizeModule().enabled = true;
    s.GetSizeBySpeedModule().enabled = true;
    CollisionModule& collision = s.GetCollisionModule();
    collision.enabled = true;
    // The plane itself comes from RunStep, which owns the floor.
    collision.type = CollisionModule::kPlanes;
}

void RunStep(benchmark::State& state, const std::function<void(ParticleSystem&)>& configure, bool withWind)
{
    World& world = TheWorld();
    GameObject* windHolder = nullptr;
    // Made for the baseline too, though only EveryModule enables the collision module that uses
    // it.
    GameObject* floor = MakeGameObject("floor", false, true);
    floor->GetTransform()->Reset();
    if (withWind) {
        windHolder = MakeGameObject("wind", false, true);
        windHolder->GetTransform()->Reset();
        auto* zone = CreateSceneObject<WindZone>(ClassIDs::WindZone);
        zone->m_Mode = WindZone::kSpherical;
        zone->m_Radius = 50.0f;
        windHolder->AddComponentInternal(zone);
        // Woken after its mode and radius are set and it has its game object.
        zone->OnAwake(4);
    }
    ParticleSystem* system = world.Add([&](ParticleSystem& s) {
        configure(s);
        // Assigned after configure, so the settings function cannot overwrite the plane.
        s.GetCollisionModule().planes[0] = PPtr<Transform>(floor->GetTransform());
    });
    for (int frame = 0; frame < 3; ++frame)
        world.Frame();
    // Sized to the particle cap that Crowd sets. A configure function with a larger cap would need
    // larger buffers, since EvaluateRenderValues is asked for every live particle.
    std::vector<ColorRGBA32> colors(kParticles);
    std::vector<float> sizes(kParticles);
    for (auto _ : state) {
        world.Frame();
        const size_t count = system->GetParticles().Count();
        system->EvaluateRenderValues(colors.data(), sizes.data(), 0, count);
        benchmark::DoNotOptimize(sizes.data());
    }
    state.counters["particles"] = double(system->GetParticles().Count());
    World::Remove(system);
    // The world outlives this benchmark, so the wind is switched off before the next one runs.
    if (windHolder != nullptr)
        windHolder->Deactivate(kNormalDeactivate);
}

void BM_ParticleStepEveryModule10k(benchmark::State& state)
{
    RunStep(state, EveryModule, true);
}

void BM_ParticleStepInitialOnly10k(benchmark::State& state)
{
    RunStep(state, Crowd, false);
}

void RunWorldCollisions(benchmark::State& state, int quality)
{
    World& world = TheWorld();
    ParticleSystem* system = world.Add([quality](ParticleSystem& s) {
        Crowd(s);
        s.GetShapeModule().type = ShapeModule::kBox;
        s.GetShapeModule().boxX = 20.0f;
        s.GetShapeModule().boxY = 10.0f;
        // The negative speed sends particles backwards along their emission direction.
        s.GetInitialModule().startSpeed = Constant(-1.0f);
        CollisionModule& collision = s.GetCollisionModule();
        collision.enabled = true;
        collision.type = CollisionModule::kWorld;
        collision.quality = quality;
        collision.bounce = 1.0f;
    });
    for (int frame = 0; frame < 3; ++frame)
        world.Frame();
    // Times the update alone; unlike RunStep, it evaluates no colours or sizes.
    for (auto _ : state)
        world.Frame();
    state.counters["particles"] = double(system->GetParticles().Count());
    World::Remove(system);
}

void BM_ParticleWorldCollisionBudget256(benchmark::State& state)
{
    RunWorldCollisions(state, CollisionModule::kMedium);
}

void BM_ParticleWorldCollisionEveryParticle(benchmark::State& state)
{
    RunWorldCollisions(state, CollisionModule::kHigh);
}

} // namespace

BENCHMARK(BM_ParticleCulledCatchUp60s)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleSteppedSpan60s)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleStepEveryModule10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleStepInitialOnly10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleWorldCollisionBudget256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleWorldCollisionEveryParticle)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
