/*
 * Steps the particle motion modules by hand on small ParticleArrays, without a particle system
 * around them, and compares the resulting velocities with values worked out on paper. Constant
 * velocity curves write to animatedVelocity, while forces, speed limits and wind change the
 * lasting velocity. Wind also needs a scene: MakeZone puts zones into the global wind zone list,
 * Prepare gathers them into the run state, OnStep applies that gathered list and Finish empties
 * it. A change to a zone therefore reaches the particles after another Prepare.
 */
#include <gtest/gtest.h>

#include "Runtime/geometry/particles/ClampVelocityModule.h"
#include "Runtime/geometry/particles/ExternalForcesModule.h"
#include "Runtime/geometry/particles/ForceModule.h"
#include "Runtime/geometry/particles/InitialModule.h"
#include "Runtime/geometry/particles/VelocityModule.h"
#include "Runtime/rendering/WindZone.h"
#include "Runtime/scene/GameObject.h"
#include "scene/GameObjectTestSupport.h"

namespace {

void ExpectNear(const Vector3f& a, const Vector3f& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// `count` particles at the origin, at rest, half-way through a 2 s life,
// all with the same seed.
ParticleArrays Particles(size_t count, uint32_t seed = 1234)
{
    // Position and both velocities are written out as zero, so whatever a test reads afterwards
    // comes from the modules it ran.
    ParticleArrays p;
    p.Resize(count);
    for (size_t i = 0; i < count; ++i) {
        p.position[i] = Vector3f();
        p.velocity[i] = Vector3f();
        p.animatedVelocity[i] = Vector3f();
        p.startLifetime[i] = 2.0f;
        p.lifetime[i] = 1.0f;
        p.randomSeed[i] = seed;
    }
    return p;
}

MinMaxCurve Constant(float value)
{
    MinMaxCurve curve;
    curve.scalar = value;
    // Built after the scalar is set, since the fast forms are derived from the curve's fields; a
    // later change to a field calls for another build.
    curve.BuildFastForms();
    return curve;
}

// Mode 3 between 0 and 1: the value is the particle's random value.
MinMaxCurve RandomUnit()
{
    MinMaxCurve curve;
    curve.minMaxState = kMinMaxRandomConstants;
    curve.BuildFastForms();
    return curve;
}

} // namespace

TEST(VelocityModuleTest, LocalCurvesOnAWorldSystemTurnWithTheEmitterAndNeverAccumulate)
{
    ParticleMainSettings main;
    main.moveWithTransform = false;
    ParticleRunState state;
    // 90° about z: local +y is world -x.
    state.emitterMatrix.MakeIdentity();
    // Row 0 becomes (0, -1, 0) and row 1 (1, 0, 0), so a local (0, 2, 0) comes out as x = -1 · 2 =
    // -2 and y = 0.
    state.emitterMatrix.Get(0, 0) = 0.0f;
    state.emitterMatrix.Get(0, 1) = -1.0f;
    state.emitterMatrix.Get(1, 0) = 1.0f;
    state.emitterMatrix.Get(1, 1) = 0.0f;
    ASSERT_TRUE(Matrix4x4f::InvertAffine(state.emitterMatrix, state.emitterInverse));
    VelocityModule module;
    module.x = Constant(0.0f);
    module.y = Constant(2.0f);
    module.z = Constant(0.0f);
    ParticleArrays p = Particles(3);
    // Three rounds show that nothing adds up: a contribution carried over would read -4 in the
    // second round, and one leaking into the lasting velocity would make that non-zero.
    for (int step = 0; step < 3; ++step) {
        InitialModule::OnStep(p, 0, p.Count(), Vector3f(), 0.02f);
        module.OnStep(main, state, p, 0, p.Count());
        ExpectNear(p.animatedVelocity[1], Vector3f(-2.0f, 0.0f, 0.0f));
        EXPECT_EQ(p.velocity[1], Vector3f());
    }
}

TEST(VelocityModuleTest, OptimizedCurvesOfMixedModesTakeTheUpperCurvesOnly)
{
    VelocityModule module;
    // The upper curve is flat at 3 and the lower one is left as constructed, so a blend of the two
    // by random value would miss 3 for some particles.
    module.x.minMaxState = kMinMaxRandomCurves;
    module.x.maxCurve = AnimationCurve();
    module.x.maxCurve.AddKey(Keyframe(0.0f, 3.0f));
    module.x.maxCurve.AddKey(Keyframe(1.0f, 3.0f));
    module.x.BuildFastForms();
    module.y.minMaxState = kMinMaxCurve;
    module.y.BuildFastForms();
    module.z = Constant(0.0f);
    ASSERT_TRUE(module.x.IsOptimized() && module.y.IsOptimized() && module.z.IsOptimized());
    // The seeds 0, 977, 1954 and 2931 replace the shared one, so a result that depended on the
    // particle's random value would differ between particles.
    ParticleArrays p = Particles(4);
    for (size_t i = 0; i < p.Count(); ++i)
        p.randomSeed[i] = uint32_t(i * 977);
    module.OnStep(ParticleMainSettings{}, ParticleRunState{}, p, 0, p.Count());
    for (size_t i = 0; i < p.Count(); ++i)
        ExpectNear(p.animatedVelocity[i], Vector3f(3.0f, 1.0f, 0.0f));
}

TEST(ForceModuleTest, ForcesAccumulateAndPerFrameRandomsAreDrawnAnew)
{
    ForceModule gravityLike;
    gravityLike.x = Constant(0.0f);
    gravityLike.y = Constant(-10.0f);
    gravityLike.z = Constant(0.0f);
    ParticleArrays p = Particles(2);
    for (int step = 1; step <= 3; ++step) {
        // Each step adds -10 · 0.02 = -0.2 to the lasting velocity, giving -0.2, -0.4 and -0.6.
        gravityLike.OnStep(ParticleMainSettings{}, ParticleRunState{}, p, 0, p.Count(), 0.02f);
        ExpectNear(p.velocity[0], Vector3f(0.0f, -0.2f * float(step), 0.0f));
    }

    // Same seeds: the velocity module gives both particles the same value,
    // the per-frame force module different ones, new every step, and every
    // new module starts from the same generator state.
    VelocityModule perParticle;
    perParticle.x = perParticle.y = perParticle.z = RandomUnit();
    ParticleArrays same = Particles(2);
    perParticle.OnStep(ParticleMainSettings{}, ParticleRunState{}, same, 0, 2);
    EXPECT_EQ(same.animatedVelocity[0], same.animatedVelocity[1]);

    ForceModule first;
    ForceModule second;
    for (ForceModule* module : {&first, &second}) {
        module->x = module->y = module->z = RandomUnit();
        module->randomizePerFrame = true;
    }
    ParticleArrays a = Particles(2);
    ParticleArrays b = Particles(2);
    // A step of 1 s makes the velocity gained equal to the force drawn, so comparing velocities
    // compares the draws themselves.
    first.OnStep(ParticleMainSettings{}, ParticleRunState{}, a, 0, 2, 1.0f);
    second.OnStep(ParticleMainSettings{}, ParticleRunState{}, b, 0, 2, 1.0f);
    EXPECT_NE(a.velocity[0], a.velocity[1]);
    EXPECT_EQ(a.velocity[0], b.velocity[0]);
    const Vector3f afterOne = a.velocity[0];
    first.OnStep(ParticleMainSettings{}, ParticleRunState{}, a, 0, 2, 1.0f);
    // Subtracting the first step's velocity leaves the second step's draw, which has to differ
    // from the first.
    EXPECT_NE(a.velocity[0] - afterOne, afterOne);
}

TEST(ForceModuleTest, ProceduralBoundsReachTheDoubleIntegralOverTheLongestLife)
{
    ForceModule force;
    force.x = Constant(0.0f);
    force.y = Constant(1.0f);
    force.z = Constant(0.0f);
    VelocityModule velocity;
    velocity.x = Constant(0.0f);
    velocity.y = Constant(1.0f);
    velocity.z = Constant(0.0f);
    Matrix4x4f identity;
    identity.MakeIdentity();
    // A force of 1 over 2 s carries a particle 0.5 · 1 · 2² = 2, and a velocity of 1 over 2 s also
    // 1 · 2 = 2. Centre plus extent is the upper face of the box and centre minus extent the
    // lower, so y runs from 0 to 2.
    const AABB forceBox = force.GetProceduralBounds(identity, 2.0f);
    const AABB velocityBox = velocity.GetProceduralBounds(identity, 2.0f);
    EXPECT_NEAR(forceBox.m_Center.y + forceBox.m_Extent.y, 2.0f, 1e-4f);
    EXPECT_NEAR(forceBox.m_Center.y - forceBox.m_Extent.y, 0.0f, 1e-4f);
    EXPECT_NEAR(velocityBox.m_Center.y + velocityBox.m_Extent.y, 2.0f, 1e-4f);
    EXPECT_NEAR(forceBox.m_Extent.x, 0.0f, 1e-6f);
}

TEST(ClampVelocityModuleTest, SpeedAboveTheLimitIsPulledTowardsItByDampen)
{
    struct Case {
        float dampen;
        std::vector<float> speeds;
    };
    // The start velocity (6, 0, 8) has length 10, which is 6 above the limit of 4. Each step
    // removes the dampen share of the excess: with 0.5 the speed goes 10, 7, 5.5, 4.75; with 1 it
    // lands on 4 at once and stays; with 0 it keeps its 10.
    for (const Case& c : {Case{1.0f, {4.0f, 4.0f}}, Case{0.5f, {7.0f, 5.5f, 4.75f}}, Case{0.0f, {10.0f, 10.0f}}}) {
        ClampVelocityModule clamp;
        clamp.magnitude = Constant(4.0f);
        clamp.dampen = c.dampen;
        ParticleArrays p = Particles(1);
        p.velocity[0] = Vector3f(6.0f, 0.0f, 8.0f);
        for (float expected : c.speeds) {
            clamp.OnStep(ParticleMainSettings{}, ParticleRunState{}, p, 0, 1);
            EXPECT_NEAR(Magnitude(p.velocity[0]), expected, 1e-5f) << c.dampen;
            // The ratio 6 / 8 = 0.75 must survive each step: the limit shortens the vector without
            // turning it.
            EXPECT_NEAR(p.velocity[0].x / p.velocity[0].z, 0.75f, 1e-5f);
        }
    }

    ClampVelocityModule perAxis;
    perAxis.separateAxis = true;
    perAxis.x = perAxis.y = perAxis.z = Constant(4.0f);
    ParticleArrays p = Particles(2);
    p.velocity[0] = Vector3f(-6.0f, 2.0f, 0.0f);
    // All of particle 1's speed comes from the velocity module.
    p.animatedVelocity[1] = Vector3f(10.0f, 0.0f, 0.0f);
    perAxis.OnStep(ParticleMainSettings{}, ParticleRunState{}, p, 0, 2);
    // Each axis is limited by its size with the sign kept: -6 becomes -4, and 2 is already under
    // the limit.
    ExpectNear(p.velocity[0], Vector3f(-4.0f, 2.0f, 0.0f));
    // The limit applies to the sum of both velocities, but the correction goes into the lasting
    // one: 10 has to become 4, so the lasting velocity takes 4 - 10 = -6.
    ExpectNear(p.velocity[1], Vector3f(-6.0f, 0.0f, 0.0f));

    perAxis.dampen = 1.5f;
    perAxis.CheckConsistency();
    EXPECT_EQ(perAxis.dampen, 1.0f);
}

class ExternalForcesModuleTest : public testing::Test {
protected:
    void SetUp() override { StartSceneRuntime(); }

    // Creates a game object at `at` with a wind zone of radius 4. The zone's fields are filled in
    // before it is attached and awakened, and on return it is counted in the global wind zone list
    // until it is disabled.
    static WindZone* MakeZone(int32_t mode, float main, float pulse, const Vector3f& at = Vector3f())
    {
        GameObject* go = MakeGameObject("wind", false, true);
        go->GetTransform()->Reset();
        go->GetTransform()->SetPosition(at);
        auto* zone = CreateSceneObject<WindZone>(ClassIDs::WindZone);
        zone->m_Mode = mode;
        zone->m_WindMain = main;
        zone->m_WindPulseMagnitude = pulse;
        zone->m_Radius = 4.0f;
        go->AddComponentInternal(zone);
        zone->OnAwake(4);
        return zone;
    }
};

TEST_F(ExternalForcesModuleTest, ZonesPushAlongTheirAxisOrTowardsTheirCentre)
{
    ExternalForcesModule module;
    ParticleMainSettings world;
    world.moveWithTransform = false;
    ParticleRunState state;
    ParticleArrays p = Particles(1);
    // With no zone in the scene the gathered list stays empty, and the step that follows must
    // leave the particle at rest.
    module.Prepare(world, state, nullptr);
    EXPECT_TRUE(state.windZones.empty());
    module.OnStep(state, p, 0, 1, 0.5f);
    EXPECT_EQ(p.velocity[0], Vector3f());

    WindZone* directional = MakeZone(WindZone::kDirectional, 2.0f, 0.0f);
    ASSERT_EQ(GetWindZoneList().Count(), 1);
    module.Prepare(world, state, nullptr);

    module.OnStep(state, p, 0, 1, 0.5f);
    // The unrotated zone blows along +z: strength 2 for 0.5 s adds 1.
    ExpectNear(p.velocity[0], Vector3f(0.0f, 0.0f, 1.0f));
    // At level time 0 the pulse of magnitude 1 gives 1.999 times the main strength.
    directional->m_WindPulseMagnitude = 1.0f;
    module.Prepare(world, state, nullptr);
    EXPECT_NEAR(state.windZones[0].strength, 2.0f * 1.999f, 1e-5f);
    // Disabling takes the zone out of the global list, so the next Prepare finds the spherical
    // zone alone.
    directional->SetEnabled(false);
    EXPECT_EQ(GetWindZoneList().Count(), 0);

    MakeZone(WindZone::kSpherical, 1.0f, 0.0f, Vector3f(0.0f, 0.0f, 0.0f));
    module.Prepare(world, state, nullptr);
    ParticleArrays near = Particles(2);
    near.position[0] = Vector3f(2.0f, 0.0f, 0.0f);
    near.position[1] = Vector3f(0.0f, 0.0f, 0.0f);
    // The step tests these bounds against a spherical zone's reach before looking at particles, so
    // they are set by hand to enclose both.
    state.boundsMin = Vector3f(0.0f, 0.0f, 0.0f);
    state.boundsMax = Vector3f(2.0f, 0.0f, 0.0f);
    module.OnStep(state, near, 0, 2, 0.1f);
    // At distance 2 in a radius of 4 the push is 0.75 of the strength, which is 1 - (2/4)². Over
    // 0.1 s that makes 0.075, pointing to the centre and so along -x.
    ExpectNear(near.velocity[0], Vector3f(-0.075f, 0.0f, 0.0f));
    // A particle exactly at the centre has no direction to be pushed in and must stay at rest
    // rather than pick up a NaN.
    EXPECT_EQ(near.velocity[1], Vector3f());
    // Bounds out of the zone's reach: skipped whole.
    state.boundsMin = state.boundsMax = Vector3f(10.0f, 0.0f, 0.0f);
    module.OnStep(state, near, 0, 2, 0.1f);
    ExpectNear(near.velocity[0], Vector3f(-0.075f, 0.0f, 0.0f));

    MakeZone(WindZone::kDirectional, 5.0f, 0.0f);
    // The spherical zone is still enabled beside the new directional one, so two zones would push
    // this particle; a multiplier of 0 has to cancel both.
    module.multiplier = 0.0f;
    module.Prepare(world, state, nullptr);
    // The bounds return to the zone's reach, so the zero velocity below is owed to the multiplier
    // and not to the zone being skipped.
    state.boundsMin = Vector3f(0.0f, 0.0f, 0.0f);
    state.boundsMax = Vector3f(2.0f, 0.0f, 0.0f);
    ParticleArrays calm = Particles(1);
    calm.position[0] = Vector3f(1.0f, 0.0f, 0.0f);
    module.OnStep(state, calm, 0, 1, 0.1f);
    EXPECT_EQ(calm.velocity[0], Vector3f());
    ExternalForcesModule::Finish(state);
    EXPECT_TRUE(state.windZones.empty());
}

// Speed limits and spherical wind work on blocks of particles: every particle
// of a set whose size is no multiple of the block must end as it would alone.
TEST_F(ExternalForcesModuleTest, ParticlesOfALargeSetMoveAsEachWouldAlone)
{
    // 11 is prime, so no block of 2 to 10 particles divides it and a remainder is left over.
    constexpr size_t kCount = 11;
    // `i` decides what the particle is and `at` which slot it goes into, so the same particle can
    // be built inside the large set and alone in slot 0. The seed follows `i`, which gives both
    // copies the same random speed limit.
    const auto setUp = [](ParticleArrays& p, size_t at, size_t i) {
        const float f = float(i);
        // The first sits at the zone's centre at rest; the others spread out.
        p.position[at] = i == 0 ? Vector3f() : Vector3f(0.7f * f - 3.0f, 0.3f * f, 1.5f - 0.25f * f);
        p.velocity[at] = i == 0 ? Vector3f() : Vector3f(0.9f * f - 4.0f, 2.0f - 0.5f * f, 0.4f * f);
        p.animatedVelocity[at] = Vector3f(0.1f * f, -0.2f, 0.05f * f);
        p.randomSeed[at] = uint32_t(i);
    };
    ParticleArrays all = Particles(kCount);
    for (size_t i = 0; i < kCount; ++i)
        setUp(all, i, i);

    ClampVelocityModule clamp;
    clamp.enabled = true;
    clamp.dampen = 0.5f;
    clamp.magnitude = RandomUnit();
    clamp.magnitude.scalar = 3.0f;
    // RandomUnit built the fast forms before the scalar was changed, so they are built again.
    clamp.magnitude.BuildFastForms();
    MakeZone(WindZone::kSpherical, 2.0f, 0.0f, Vector3f(0.0f, 0.0f, 0.0f));
    ExternalForcesModule wind;
    ParticleMainSettings world;
    world.moveWithTransform = false;
    ParticleRunState state;
    wind.Prepare(world, state, nullptr);
    // Wide enough for all 11 positions, and shared by the large set and the single particles, so
    // both get the same answer from the reach test.
    state.boundsMin = Vector3f(-5.0f, -5.0f, -5.0f);
    state.boundsMax = Vector3f(5.0f, 5.0f, 5.0f);
    const auto step = [&](ParticleArrays& p) {
        wind.OnStep(state, p, 0, p.Count(), 0.1f);
        clamp.OnStep(world, state, p, 0, p.Count());
    };
    step(all);
    for (size_t i = 0; i < kCount; ++i) {
        ParticleArrays alone = Particles(1);
        setUp(alone, 0, i);
        step(alone);
        // Compared without a tolerance: the place of a particle in a block must not change its
        // result at all.
        EXPECT_EQ(all.velocity[i], alone.velocity[0]) << i;
        EXPECT_EQ(all.position[i], alone.position[0]) << i;
    }
}
