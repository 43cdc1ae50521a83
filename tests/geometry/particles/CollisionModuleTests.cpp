/*
 * Tests particle collisions against explicit planes and against a small ray-cast world of planes
 * and boxes. The plane tests call the module's OnStep directly on hand-built particle arrays,
 * while most world tests build whole systems and advance them with Frame. The fixture installs its
 * ray-cast world as the global interface for the length of a test, so what the systems hit and how
 * many rays they cast can be read from that one object. Collision messages land in a file-wide
 * list that the fixture clears before each test.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "geometry/particles/ParticleTestSupport.h"

namespace {

// Ray casts against infinite planes (the solid side below n · p + d = 0) and
// axis-aligned boxes, each with a collider and a body id. Like the real
// service it takes a lock per batch, so several step jobs may call it.
class PlanesAndBoxesRaycast : public IRaycast {
public:
    struct Plane {
        Vector3f normal;
        float d;
        int32_t collider;
        int32_t body;
    };
    struct Box {
        Vector3f low;
        Vector3f high;
        int32_t collider;
        int32_t body;
    };

    // Hits are packed at the front of results, each with the index k of its segment; a segment
    // that misses gets no entry. The return value is the number of entries written, so results
    // needs room for up to count of them.
    int BatchIntersect(const RaycastSegment* segments, int count, BatchedRaycastResult* results, uint32_t,
                       bool) override
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        ++batches;
        // Counts what was asked for, so segments skipped below as too short still count as rays.
        rays += count;
        int written = 0;
        for (int k = 0; k < count; ++k) {
            const Vector3f a = segments[k].start;
            const Vector3f b = segments[k].end;
            // A segment shorter than about 1e-6 has no usable direction and is treated as a miss.
            if (SqrMagnitude(b - a) <= 1e-12f)
                continue;
            float best = FLT_MAX;
            RaycastServiceHit hit{};
            for (const Plane& plane : planes) {
                const float da = Dot(plane.normal, a) + plane.d;
                const float db = Dot(plane.normal, b) + plane.d;
                // A hit needs a crossing from the open side to the solid side. Starting exactly on
                // the plane counts, ending exactly on it does not, and leaving the solid side is
                // ignored. It also makes da - db greater than zero, so the division below is
                // defined.
                if (!(da >= 0.0f && db < 0.0f))
                    continue;
                // From z = 0.08 to z = -0.02 over the floor z = 0, t = 0.08 / 0.1 = 0.8 of the
                // segment.
                const float t = da / (da - db);
                if (t < best) {
                    best = t;
                    hit = {a + (b - a) * t, plane.normal, plane.collider, plane.body};
                }
            }
            for (const Box& box : boxes) {
                float t = 0.0f;
                Vector3f normal;
                // Planes and boxes share best, so the nearest surface wins; on an exact tie the
                // strict comparison keeps the one found first, and planes come before boxes.
                if (EnterBox(a, b, box, t, normal) && t < best) {
                    best = t;
                    hit = {a + (b - a) * t, normal, box.collider, box.body};
                }
            }
            if (best != FLT_MAX)
                results[written++] = {k, hit};
        }
        return written;
    }
    // Single casts report a miss and leave the counters alone, so a ray hit in these tests comes
    // from BatchIntersect.
    bool Raycast(const Ray&, float, uint32_t, RaycastServiceHit&) override { return false; }

    std::vector<Plane> planes;
    std::vector<Box> boxes;
    // Written under the lock during a batch. The tests read these between frames, not while a step
    // runs.
    int batches = 0;
    int rays = 0;

private:
    // Where the segment enters the box from outside (slab test).
    static bool EnterBox(const Vector3f& a, const Vector3f& b, const Box& box, float& t, Vector3f& normal)
    {
        float enter = 0.0f;
        float leave = 1.0f;
        // Stays -1 until some face is crossed at t > 0. A segment that starts inside the box or on
        // its surface therefore ends with no axis and counts as a miss.
        int enterAxis = -1;
        const Vector3f d = b - a;
        for (int axis = 0; axis < 3; ++axis) {
            // Parallel to this pair of faces: dividing by d would blow up, so the segment either
            // lies between them for its whole length or misses the box.
            if (std::fabs(d[axis]) < 1e-12f) {
                if (a[axis] < box.low[axis] || a[axis] > box.high[axis])
                    return false;
                continue;
            }
            float t0 = (box.low[axis] - a[axis]) / d[axis];
            float t1 = (box.high[axis] - a[axis]) / d[axis];
            // For a negative direction the high face is met first; the swap makes t0 the entry and
            // t1 the exit either way.
            if (t0 > t1)
                std::swap(t0, t1);
            if (t0 > enter) {
                enter = t0;
                enterAxis = axis;
            }
            leave = std::min(leave, t1);
            // The segment has left one pair of faces before entering another, so it passes beside
            // the box.
            if (enter > leave)
                return false;
        }
        if (enterAxis < 0)
            return false;
        t = enter;
        normal = Vector3f();
        // The normal points against the motion: a segment travelling along -z enters through the
        // top and gets +1 on z.
        normal[enterAxis] = d[enterAxis] > 0.0f ? -1.0f : 1.0f;
        return true;
    }

    std::mutex m_Lock;
};

// Pairs of the game object that received a message and the object named in its payload, in order
// of arrival. The pointers are not owned.
std::vector<std::pair<GameObject*, Object*>> s_ParticleHits;

// The cast to Component holds because the fixture registers this handler for the
// RecordingComponent class id.
void RecordParticleHit(Object* receiver, int32_t, MessagePayload& payload)
{
    s_ParticleHits.emplace_back(static_cast<Component*>(receiver)->GetGameObjectPtr(), payload.value.object);
}

// Counts what the module asks of its system and removes killed particles.
struct CountingListener : CollisionModule::Listener {
    void OnParticleCollided(ParticleArrays&, size_t) override { ++collided; }
    void OnParticleKilled(ParticleArrays& p, size_t i) override
    {
        ++killed;
        // The listener has to do the removal itself: the tests read the kill back from the array's
        // Count().
        p.KillParticle(i);
    }
    int collided = 0;
    int killed = 0;
};

// One particle of a 1 s life, `age` seconds old, at `position` moving at `velocity`.
ParticleArrays OneParticle(const Vector3f& position, const Vector3f& velocity, float age = 0.0f)
{
    ParticleArrays p;
    p.Resize(1);
    p.position[0] = position;
    p.velocity[0] = velocity;
    p.animatedVelocity[0] = Vector3f();
    p.startLifetime[0] = 1.0f;
    // lifetime is the time left, not the time lived: at age 0.5 the particle has 0.5 s of its 1 s
    // remaining.
    p.lifetime[0] = 1.0f - age;
    p.randomSeed[0] = 1;
    return p;
}

// Swaps the global ray-cast interface for m_World and puts the previous one back in the
// destructor. The destructor body runs before m_World is destroyed, so the global pointer does not
// outlive the object it points to.
class ParticleCollisionTest : public testing::Test, protected ParticleSceneFixture {
protected:
    ParticleCollisionTest()
        : ParticleSceneFixture([] {
              RegisterMessageHandler(RecordingComponent::kClassID, kOnParticleCollision, &RecordParticleHit, 0);
          })
    {
        s_ParticleHits.clear();
        m_Previous = RaycastInterface();
        SetRaycastInterface(&m_World);
    }
    ~ParticleCollisionTest() override { SetRaycastInterface(m_Previous); }

    // Installs quality settings with a single level that carries the given ray budget. Tests that
    // depend on the budget call this before their first frame.
    void SetRaycastBudget(int budget)
    {
        auto* quality = CreateSceneObject<QualitySettings>(ClassIDs::QualitySettings);
        SetManagerSlot(kQualitySettingsSlot, quality);
        QualitySettings::QualitySettingList levels{LabelAllocator<QualitySetting>(MemoryLabel::DynamicArray)};
        levels.emplace_back();
        levels[0].particleRaycastBudget = budget;
        quality->SetQualitySettings(levels);
    }

    // A world-space world-collision system at `at`, its particles flying
    // along -z at speed 5 towards the floor z = 0.
    ParticleSystem* Falling(int quality, const std::function<void(ParticleSystem&)>& more = {},
                            const Vector3f& at = Vector3f(0.2f, 0.2f, 1.0f), bool withRecorder = false)
    {
        // At speed 5 a particle covers 0.1 per 0.02 s frame, so from the default height of 1 it
        // meets the floor after about ten frames. The 50 s life keeps particles from dying of age
        // in these short runs.
        return AddSystem(
            [&](ParticleSystem& s) {
                s.GetMainSettings().moveWithTransform = false;
                s.GetInitialModule().startSpeed.scalar = -5.0f;
                s.GetInitialModule().startLifetime.scalar = 50.0f;
                CollisionModule& c = s.GetCollisionModule();
                c.enabled = true;
                c.type = CollisionModule::kWorld;
                c.quality = quality;
                // Runs last, so a test can override any of the settings above.
                if (more)
                    more(s);
            },
            at, withRecorder);
    }

    // Particles start out along -z, so an upward velocity marks one that has bounced.
    static int Rising(const ParticleSystem& s)
    {
        int count = 0;
        for (const Vector3f& v : s.GetParticles().velocity)
            count += v.z > 0.0f ? 1 : 0;
        return count;
    }

    PlanesAndBoxesRaycast m_World;
    IRaycast* m_Previous = nullptr;
};

} // namespace

// The expected heights follow 0.01 + 0.005 × outgoing speed. The particle starts at 0.005, which
// is 0.005 past a contact height of 0.01, and that depth is given back scaled by the bounce. With
// bounce 0.5 the speed is 0.5 and the height 0.01 + 0.0025 = 0.0125; with bounce 0 it rests at
// 0.01. A bounce of 2 is not clamped and doubles the speed.
TEST_F(ParticleCollisionTest, PlanesReflectDampAndBounceAtTheParticleRadius)
{
    struct Case {
        float bounce;
        float dampen;
        float height;
        float speed;
    };
    for (const Case c : {Case{1.0f, 0.0f, 0.015f, 1.0f}, Case{0.5f, 0.0f, 0.0125f, 0.5f},
                         Case{1.0f, 0.5f, 0.0125f, 0.5f}, Case{0.0f, 0.0f, 0.01f, 0.0f},
                         Case{2.0f, 0.0f, 0.02f, 2.0f}}) {
        CollisionModule module;
        module.enabled = true;
        module.bounce = c.bounce;
        module.dampen = c.dampen;
        module.collisionMessages = true;
        ParticleRunState state;
        // The plane goes straight into the run state, so no transforms and no call to Prepare are
        // needed here.
        state.collisionPlanes.push_back({Vector3f(0.0f, 1.0f, 0.0f), 0.0f});
        ParticleArrays p = OneParticle(Vector3f(0.0f, 0.005f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f));
        CountingListener listener;
        module.OnStep(ParticleMainSettings{}, state, p, 0, 0.02f, listener);
        EXPECT_NEAR(p.position[0].y, c.height, 1e-6f) << c.bounce << " " << c.dampen;
        EXPECT_NEAR(p.velocity[0].y, c.speed, 1e-6f) << c.bounce << " " << c.dampen;
        EXPECT_EQ(listener.collided, 1);
        // Plane contacts carry no collider: no event even with messages on.
        EXPECT_TRUE(p.CurrentCollisionEvents().empty());
    }

    // Moving along the plane it touches: no response.
    CollisionModule module;
    // Same depth as in the cases above, but the velocity has no part towards the plane. The
    // particle is not even lifted to the contact height, so position and velocity must come back
    // unchanged.
    module.enabled = true;
    ParticleRunState state;
    state.collisionPlanes.push_back({Vector3f(0.0f, 1.0f, 0.0f), 0.0f});
    ParticleArrays p = OneParticle(Vector3f(0.0f, 0.005f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f));
    CountingListener listener;
    module.OnStep(ParticleMainSettings{}, state, p, 0, 0.02f, listener);
    EXPECT_EQ(p.position[0], Vector3f(0.0f, 0.005f, 0.0f));
    EXPECT_EQ(p.velocity[0], Vector3f(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(listener.collided, 0);
}

// The particle arrives at speed 1. A kill speed of 2 ends it and one of 0.5 does not. An energy
// loss of 1 kills a particle with 0.5 s of its 1 s left, while one with its full life still ahead
// survives the same loss.
TEST_F(ParticleCollisionTest, SlowOrSpentParticlesDieAtTheirCollision)
{
    struct Case {
        float minKillSpeed;
        float energyLoss;
        float age;
        int killed;
    };
    for (const Case c : {Case{0.0f, 0.0f, 0.5f, 0}, Case{2.0f, 0.0f, 0.5f, 1}, Case{0.5f, 0.0f, 0.5f, 0},
                         Case{0.0f, 1.0f, 0.5f, 1}, Case{0.0f, 1.0f, 0.0f, 0}}) {
        CollisionModule module;
        module.enabled = true;
        module.minKillSpeed = c.minKillSpeed;
        module.energyLossOnCollision = c.energyLoss;
        ParticleRunState state;
        state.collisionPlanes.push_back({Vector3f(0.0f, 1.0f, 0.0f), 0.0f});
        ParticleArrays p = OneParticle(Vector3f(0.0f, 0.005f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f), c.age);
        CountingListener listener;
        module.OnStep(ParticleMainSettings{}, state, p, 0, 0.02f, listener);
        EXPECT_EQ(listener.killed, c.killed) << c.minKillSpeed << " " << c.energyLoss << " " << c.age;
        // The array started with one particle, so the count is 1 without a kill and 0 with one.
        EXPECT_EQ(p.Count(), size_t(1 - c.killed));
    }
}

// Plane contacts are found and answered for blocks of particles: every
// particle of a set whose size is no multiple of the block ends as it would
// alone, with kills (the last particle taking the dead one's slot) or without.
TEST_F(ParticleCollisionTest, PlanesAnswerEachParticleOfALargeSetAsItWouldAlone)
{
    // 13 is prime, so no block size from 2 to 12 divides it and a remainder is left over.
    constexpr size_t kCount = 13;
    // The slot and the identity are separate arguments, so particle i can be built in slot i of
    // the large set or in slot 0 of a set of its own. The seed stores i, which lets a particle be
    // recognised after a kill has moved it.
    const auto setUp = [](ParticleArrays& p, size_t at, size_t i) {
        const float f = float(i);
        // Near the floor y = 0, the wall x = 1 or both; some moving along them.
        p.position[at] = Vector3f(i % 3 == 0 ? 0.995f : 0.1f * f - 0.5f, i % 2 == 0 ? 0.004f : 0.5f, 0.2f * f);
        p.velocity[at] = Vector3f(i % 4 == 1 ? 0.0f : 1.5f - 0.2f * f, i % 5 == 2 ? 0.0f : 0.3f * f - 2.0f, 0.1f);
        p.animatedVelocity[at] = Vector3f(0.05f * f, 0.0f, -0.1f);
        p.startLifetime[at] = 1.0f;
        p.lifetime[at] = 0.5f;
        p.randomSeed[at] = uint32_t(i);
    };
    // The first pass runs without kills, the second with a threshold that slower particles fall
    // below.
    for (const float minKillSpeed : {0.0f, 1.0f}) {
        CollisionModule module;
        module.enabled = true;
        module.bounce = 0.7f;
        module.dampen = 0.2f;
        module.minKillSpeed = minKillSpeed;
        ParticleRunState state;
        state.collisionPlanes.push_back({Vector3f(0.0f, 1.0f, 0.0f), 0.0f});
        // The signed distance is 1 - x, so the open side is x < 1 and a particle at x = 0.995 is
        // 0.005 from the wall.
        state.collisionPlanes.push_back({Vector3f(-1.0f, 0.0f, 0.0f), 1.0f});
        ParticleArrays all;
        all.Resize(kCount);
        for (size_t i = 0; i < kCount; ++i)
            setUp(all, i, i);
        CountingListener listener;
        module.OnStep(ParticleMainSettings{}, state, all, 0, 0.02f, listener);

        int collided = 0;
        int killed = 0;
        std::vector<ParticleArrays> alone(kCount);
        for (size_t i = 0; i < kCount; ++i) {
            alone[i].Resize(1);
            setUp(alone[i], 0, i);
            CountingListener single;
            module.OnStep(ParticleMainSettings{}, state, alone[i], 0, 0.02f, single);
            collided += single.collided;
            killed += single.killed;
        }
        EXPECT_EQ(listener.collided, collided) << minKillSpeed;
        EXPECT_EQ(listener.killed, killed) << minKillSpeed;
        // Guards against the comparison passing because hardly anything touched a plane.
        EXPECT_GT(collided, 4) << minKillSpeed;
        EXPECT_EQ(killed > 0, minKillSpeed > 0.0f);
        ASSERT_EQ(all.Count(), kCount - size_t(killed));
        for (size_t j = 0; j < all.Count(); ++j) {
            // Slot j need not hold particle j after a kill, so the partner is looked up by seed. A
            // survivor of the large set must also have survived alone.
            const ParticleArrays& expected = alone[all.randomSeed[j]];
            ASSERT_EQ(expected.Count(), 1u) << all.randomSeed[j];
            // Compared without a tolerance: the block path has to reach the same values as the
            // single-particle path.
            EXPECT_EQ(all.position[j], expected.position[0]) << all.randomSeed[j];
            EXPECT_EQ(all.velocity[j], expected.velocity[0]) << all.randomSeed[j];
        }
    }
}

TEST_F(ParticleCollisionTest, PlaneTransformsGivePlanesInSimulationSpace)
{
    GameObject* floor = MakeGameObject("floor", false, true);
    floor->GetTransform()->Reset();
    floor->GetTransform()->SetPosition(Vector3f(0.0f, 2.0f, 0.0f));
    CollisionModule module;
    module.enabled = true;
    // Only slot 3 is filled, and a single plane is expected back, so empty slots must be skipped
    // and not produce planes.
    module.planes[3] = PPtr<Transform>(floor->GetTransform());
    ParticleMainSettings main;
    ParticleRunState state;
    // Emitter at (0, 1, 0): in its space the floor is 1 above.
    state.emitterMatrix.Get(1, 3) = 1.0f;
    // The inverse has to be refreshed by hand after the matrix is edited, because both are inputs
    // of the conversion into emitter space.
    ASSERT_TRUE(Matrix4x4f::InvertAffine(state.emitterMatrix, state.emitterInverse));
    module.Prepare(main, state);
    ASSERT_EQ(state.collisionPlanes.size(), 1u);
    EXPECT_EQ(state.collisionPlanes[0].normal, Vector3f(0.0f, 1.0f, 0.0f));
    // With n · p + d = 0 and the floor at y = 2 - 1 = 1 in emitter space, d is -1.
    EXPECT_NEAR(state.collisionPlanes[0].d, -1.0f, 1e-6f);
    // Now simulated in world space, where the floor is at y = 2 and d is -2. Entry 0 has to
    // change, so a second Prepare must replace the planes of the first, not append to them.
    main.moveWithTransform = false;
    module.Prepare(main, state);
    EXPECT_NEAR(state.collisionPlanes[0].d, -2.0f, 1e-6f);
    CollisionModule::Finish(state);
    EXPECT_TRUE(state.collisionPlanes.empty());
}

TEST_F(ParticleCollisionTest, UnusableVoxelSizesAreASmallPositiveCellAndCellsSaturate)
{
    m_World.planes.push_back({Vector3f(0.0f, 0.0f, 1.0f), 0.0f, 5, 5});
    // Zero, negative, not-a-number and vanishingly small sizes would all break a plain division of
    // a position by the cell size.
    for (float voxel : {0.0f, -3.0f, std::nanf(""), 1e-30f}) {
        CollisionModule module;
        module.enabled = true;
        module.type = CollisionModule::kWorld;
        module.quality = CollisionModule::kMedium;
        module.voxelSize = voxel;
        ParticleMainSettings main;
        main.moveWithTransform = false;
        ParticleRunState state;
        state.collisionBudget = 4;
        // Far out too: cell coordinates beyond the int range saturate. The
        // particle has just crossed the floor within the short cached ray.
        ParticleArrays p = OneParticle(Vector3f(3e38f, 0.0f, -0.00001f), Vector3f(0.0f, 0.0f, -1.0f));
        CountingListener listener;
        // In 0.0002 s at speed 1 the particle moves 0.0002, so it came from z = 0.00019 and its
        // path crosses the floor. Its x of 3e38 is still finite, as FLT_MAX is about 3.4e38.
        module.OnStep(main, state, p, 0, 0.0002f, listener);
        EXPECT_EQ(module.GetPlaneCache().GetCount(), 1u) << voxel;
        EXPECT_EQ(listener.collided, 1) << voxel;
        // The repair must not be written back to the setting. NaN is left out because it never
        // compares equal to itself.
        if (!std::isnan(voxel)) {
            EXPECT_EQ(module.voxelSize, voxel);
        }
    }
}

TEST_F(ParticleCollisionTest, LowQualityCastsOneFrameInFiveAndCollidesFromTheCacheBetween)
{
    SetRaycastBudget(256);
    m_World.planes.push_back({Vector3f(0.0f, 0.0f, 1.0f), 0.0f, 7, 7});
    ParticleSystem* system =
        Falling(CollisionModule::kLow, [](ParticleSystem& s) { s.GetEmissionModule().rate.scalar = 100.0f; });
    std::vector<int> castingFrames;
    int bouncesWithoutRays = 0;
    for (int frame = 1; frame <= 30; ++frame) {
        // Both counters are taken before the frame, so the checks below see what this one frame
        // added.
        const int batches = m_World.batches;
        const int rising = Rising(*system);
        Frame(0.02);
        if (m_World.batches > batches)
            castingFrames.push_back(frame);
        else if (Rising(*system) > rising)
            ++bouncesWithoutRays;
    }
    // Frames are numbered from 1, so a cast falls on each multiple of 5.
    EXPECT_EQ(castingFrames, (std::vector<int>{5, 10, 15, 20, 25, 30}));
    // More rising particles in a frame without a batch means the bounce came from planes cached by
    // an earlier cast. Particles first arrive after about ten frames, which leaves well over eight
    // such frames in the run.
    EXPECT_GE(bouncesWithoutRays, 8);
    EXPECT_GT(system->GetCollisionModule().GetPlaneCache().GetCount(), 0u);
}

TEST_F(ParticleCollisionTest, MediumQualitySystemsCastTheirShareOfTheBudget)
{
    SetRaycastBudget(10);
    m_World.planes.push_back({Vector3f(0.0f, 0.0f, 1.0f), 0.0f, 7, 7});
    // The inner lambda copies count, since it is used after burst has returned.
    const auto burst = [](uint16_t count) {
        return [count](ParticleSystem& s) { SetSingleBurst(s, count, 0.0f); };
    };
    ParticleSystem* few = Falling(CollisionModule::kMedium, burst(3));
    ParticleSystem* many = Falling(CollisionModule::kMedium, burst(100));
    // The first frame gets the bursts out; the shares are measured on the second, when the
    // particles exist.
    Frame(0.02);
    const int before = m_World.rays;
    Frame(0.02);
    // The small system gets one ray for each of its 3 particles and the large one the remaining 7,
    // which together use up the budget of 10.
    EXPECT_EQ(few->GetCollisionBudget(), 3);
    EXPECT_EQ(many->GetCollisionBudget(), 7);
    EXPECT_EQ(m_World.rays - before, 10);
    // What a step casts comes off the remaining budget.
    EXPECT_EQ(many->GetRunState().collisionBudget, 0);
}

TEST_F(ParticleCollisionTest, ParticlesHittingOneBodySendOneMessageEachWayAndFireCollisionSubEmitters)
{
    GameObject* crate = MakeGameObject("crate", true, true);
    // The box reports this component's instance id as its body, which is how a hit leads back to
    // the crate. The collider id 11 is just a number.
    const int32_t body = crate->GetComponentAtIndex(1)->GetInstanceID();
    m_World.boxes.push_back({Vector3f(-1.0f, -1.0f, -1.0f), Vector3f(1.0f, 1.0f, 0.0f), 11, body});
    // Two particles per burst with a long life, so the final count shows how many collisions fired
    // this system.
    ParticleSystem* sparks = AddSystem([](ParticleSystem& s) {
        SetSingleBurst(s, 2, 0.0f);
        s.GetMainSettings().looping = false;
        s.GetInitialModule().startLifetime.scalar = 50.0f;
    });
    ParticleSystem* system = Falling(
        CollisionModule::kHigh,
        [&](ParticleSystem& s) {
            SetSingleBurst(s, 10, 0.0f);
            s.GetCollisionModule().collisionMessages = true;
            s.GetSubModule().enabled = true;
            s.GetSubModule().subEmitterCollision = PPtr<ParticleSystem>(sparks);
        },
        Vector3f(0.2f, 0.2f, 0.08f), true);
    // The burst reaches the box top within the first frames.
    for (int frame = 0; frame < 4; ++frame)
        Frame(0.02);
    // Starting at 0.08 and moving 0.1 per frame, the burst crosses the box top at z = 0 in a
    // single step.
    EXPECT_EQ(Rising(*system), 10);
    // 10 collisions × 2 particles: sub-emitters fire per particle, unlike the messages below.
    EXPECT_EQ(sparks->GetParticles().Count(), 20u);
    // Ten hits on one body collapse into one pair of messages, first to the system about the crate
    // and then to the crate about the system.
    const std::vector<std::pair<GameObject*, Object*>> expected = {{system->GetGameObjectPtr(), crate},
                                                                   {crate, system->GetGameObjectPtr()}};
    EXPECT_EQ(s_ParticleHits, expected);
}

TEST_F(ParticleCollisionTest, WorldCollisionsOfSeveralSystemsOnWorkersMatchTheInlineRun)
{
    SetRaycastBudget(64);
    m_World.planes.push_back({Vector3f(0.0f, 0.0f, 1.0f), 0.0f, 7, 7});
    std::vector<std::vector<Vector3f>> runs;
    // 0 runs with no scheduler, 3 with worker threads; the scene is otherwise the same.
    for (int workers : {0, 3}) {
        std::unique_ptr<JobScheduler> scheduler;
        if (workers > 0)
            scheduler = std::make_unique<JobScheduler>(workers, 4, -1);
        ParticleSystem::SetJobScheduler(scheduler.get());
        std::vector<ParticleSystem*> systems;
        // Three quality values with two of them repeated, so systems of equal and of different
        // quality share the budget of 64.
        for (int quality : {0, 1, 2, 0, 1})
            systems.push_back(Falling(quality, [](ParticleSystem& s) { s.GetEmissionModule().rate.scalar = 200.0f; },
                                      Vector3f(0.2f * float(systems.size()), 0.1f, 0.5f)));
        for (int frame = 0; frame < 25; ++frame)
            Frame(0.02);
        std::vector<Vector3f> positions;
        for (ParticleSystem* s : systems) {
            // Appended in creation order, so the comparison also covers the order of particles
            // within a system.
            positions.insert(positions.end(), s->GetParticles().position.begin(), s->GetParticles().position.end());
            // Takes this run's systems out of play so that they do not share the budget with those
            // of the next run.
            s->GetGameObject().Deactivate(kNormalDeactivate);
        }
        runs.push_back(positions);
        // Must come before the end of the loop body, where the scheduler is destroyed.
        ParticleSystem::SetJobScheduler(nullptr);
    }
    // Two empty runs would also compare equal.
    ASSERT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[0], runs[1]);
}
