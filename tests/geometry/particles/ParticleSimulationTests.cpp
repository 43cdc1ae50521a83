/*
 * Runs whole particle systems through scene frames and checks their particles, clocks, bounds and
 * culling. A system whose modules can all be integrated is procedural: when its renderer goes out
 * of sight it drops its particles and leaves the queue, and on return it rebuilds them in closed
 * form. Other systems keep stepping. Several tests therefore run a procedural system beside a twin
 * that an idle external forces module keeps stepping, and compare the two. GetParticles and
 * GetRunState return references to live data, so values needed across a frame are copied first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/particles/ParticleTestSupport.h"
#include "tests/core/memory/LogCapture.h"

namespace {

class ParticleSimulationTest : public testing::Test, protected ParticleSceneFixture {
protected:
    // A looping system of constant speed 1 along z and lifetime 2, pushed
    // by constant velocity and force modules (all integrable).
    static void Integrable(ParticleSystem& s)
    {
        s.GetInitialModule().startLifetime.scalar = 2.0f;
        s.GetInitialModule().startLifetime.BuildFastForms();
        for (VelocityModule* v : {&s.GetVelocityModule()}) {
            v->enabled = true;
            v->x.scalar = 1.0f;
            v->y.scalar = 0.0f;
            v->z.scalar = 0.0f;
            for (MinMaxCurve* c : {&v->x, &v->y, &v->z})
                c->BuildFastForms();
        }
        ForceModule& f = s.GetForceModule();
        f.enabled = true;
        f.x.scalar = 0.0f;
        f.y.scalar = 1.0f;
        f.z.scalar = 0.0f;
        for (MinMaxCurve* c : {&f.x, &f.y, &f.z})
            c->BuildFastForms();
    }

    static std::vector<Vector3f> SortedPositions(const ParticleSystem& s)
    {
        const ParticleArrays& p = s.GetParticles();
        std::vector<Vector3f> out(p.position.begin(), p.position.end());
        // The modules set here leave z alone and particles fly along it at speed 1, so z grows
        // with age: the order is youngest first, oldest last.
        std::sort(out.begin(), out.end(), [](const Vector3f& a, const Vector3f& b) { return a.z < b.z; });
        return out;
    }
};

} // namespace

TEST_F(ParticleSimulationTest, RotationModulesAddUpAndRenderValuesChangeOnlyTheCopies)
{
    ParticleSystem* system = AddSystem([](ParticleSystem& s) {
        // The frames below cover under half a second, so with a life of 50 s no particle dies and
        // index 0 stays the same particle throughout.
        s.GetInitialModule().startLifetime.scalar = 50.0f;
        s.GetRotationModule().enabled = true;
        s.GetRotationBySpeedModule().enabled = true;
        s.GetRotationBySpeedModule().curve.scalar = 2.0f;
        s.GetSizeModule().enabled = true;
        s.GetSizeModule().curve.scalar = -1.0f;
        s.GetColorModule().enabled = true;
        s.GetColorModule().gradient.maxColor = ColorRGBA32(0, 0, 0, 0);
    });
    for (int frame = 0; frame < 20; ++frame)
        Frame(0.02);
    const ParticleArrays& p = system->GetParticles();
    ASSERT_GT(p.Count(), 1u);
    ASSERT_TRUE(p.HasRotationalSpeed());
    const float before = p.rotation[0];
    Frame(0.02);
    // The two modules' rates add up: 2 from the curve by speed and 1 from the rotation module as
    // constructed, so 3 · 0.02 = 0.06 in one frame.
    EXPECT_NEAR(p.rotation[0] - before, 3.0f * 0.02f, 1e-5f);

    const ColorRGBA32 startColor = p.color[0];
    const float startSize = p.size[0];
    // Sized after the last frame, since a frame may emit particles and EvaluateRenderValues writes
    // one entry per particle.
    std::vector<ColorRGBA32> colors(p.Count());
    std::vector<float> sizes(p.Count());
    system->EvaluateRenderValues(colors.data(), sizes.data(), 0, p.Count());
    EXPECT_EQ(colors[0].rgba, 0u);
    // A size curve of -1 on a positive start size would come out negative; the render value stops
    // at 0.
    EXPECT_EQ(sizes[0], 0.0f);
    EXPECT_EQ(p.color[0].rgba, startColor.rgba);
    EXPECT_EQ(p.size[0], startSize);
    EXPECT_GT(startSize, 0.0f);

    // Sheet indices: 0 and one whole-texture tile while the sheet module is
    // off, the module's tiles and indices once it is on.
    std::vector<float> sheet(p.Count(), -1.0f);
    int tilesX = 0, tilesY = 0;
    system->GetUVModule().tilesX = 3;
    system->GetUVModule().tilesY = 2;
    system->GetSheetTiles(tilesX, tilesY);
    // Packs both counts into one number: 11 is one tile by one, although 3 and 2 are already
    // stored in the disabled module; 32 further down is three by two.
    EXPECT_EQ(tilesX * 10 + tilesY, 11);
    system->EvaluateRenderValues(colors.data(), sizes.data(), 0, p.Count(), sheet.data());
    EXPECT_EQ(*std::max_element(sheet.begin(), sheet.end()), 0.0f);
    EXPECT_EQ(*std::min_element(sheet.begin(), sheet.end()), 0.0f);
    system->GetUVModule().enabled = true;
    system->GetUVModule().frameOverTime.scalar = 0.5f;
    system->GetSheetTiles(tilesX, tilesY);
    EXPECT_EQ(tilesX * 10 + tilesY, 32);
    // Starts at particle 1: results are stored under the particle's own index, so entry 0 keeps
    // the 0 of the previous call and entry 1 receives 0.5.
    system->EvaluateRenderValues(colors.data(), sizes.data(), 1, p.Count(), sheet.data());
    EXPECT_EQ(sheet[0], 0.0f);
    EXPECT_EQ(sheet[1], 0.5f);
}

TEST_F(ParticleSimulationTest, CollisionAndSubEmittersKeepASystemOutOfTheProceduralModeAndUnculled)
{
    // `procedural` is the expected answer to four questions at once: whether the system is
    // procedural, is culled when unseen, loses its particles then, and leaves the queue.
    struct Case {
        const char* name;
        std::function<void(ParticleSystem&)> configure;
        bool procedural;
    };
    const Case cases[] = {
        {"plain", [](ParticleSystem&) {}, true},
        {"collision", [](ParticleSystem& s) { s.GetCollisionModule().enabled = true; }, false},
        {"sub", [](ParticleSystem& s) { s.GetSubModule().enabled = true; }, false},
        {"clamp", [](ParticleSystem& s) { s.GetClampVelocityModule().enabled = true; }, false},
        {"per-frame force", [](ParticleSystem& s) {
             s.GetForceModule().enabled = true;
             // Forces drawn anew each frame have no closed form, unlike a force that stays a fixed
             // function of the particle's age.
             s.GetForceModule().randomizePerFrame = true;
         }, false},
        {"world space", [](ParticleSystem& s) { s.GetMainSettings().moveWithTransform = false; }, false},
    };
    for (const Case& c : cases) {
        ParticleSystem* system = AddSystem(c.configure);
        Frame(0.2);
        // Needed for the count check below: an empty system would look as if culling had cleared
        // it.
        ASSERT_GT(system->GetParticles().Count(), 0u) << c.name;
        EXPECT_EQ(system->IsProcedural(), c.procedural) << c.name;
        system->RendererBecameInvisible();
        EXPECT_EQ(system->IsCulled(), c.procedural) << c.name;
        EXPECT_EQ(system->GetParticles().Count() == 0, c.procedural) << c.name;
        EXPECT_EQ(system->GetQueueIndex() < 0, c.procedural) << c.name;
        // Switches the system off so that it takes no part in the frames of the cases after it.
        system->GetGameObject().Deactivate(kNormalDeactivate);
    }
}

TEST_F(ParticleSimulationTest, APrewarmedLoopSimulatesOneLifetimeAndRestartsItsClock)
{
    ParticleSystem* system = AddSystem([](ParticleSystem& s) {
        s.GetMainSettings().prewarm = true;
        s.GetMainSettings().lengthInSec = 5.0f;
        s.GetInitialModule().startLifetime.scalar = 2.0f;
    });
    const ParticleArrays& p = system->GetParticles();
    // No frame has run yet: the prewarm happened while the system was added, and it must leave the
    // clock at the start of the cycle instead of at the time it simulated.
    EXPECT_EQ(system->GetRunState().time, 0.0f);
    EXPECT_TRUE(system->GetRunState().playing);
    // Rate 10 over a 2 s life: about 20 particles of every age up to 2 s.
    EXPECT_NEAR(double(p.Count()), 20.0, 1.0);
    float oldest = 0.0f;
    for (size_t i = 0; i < p.Count(); ++i)
        oldest = std::max(oldest, p.startLifetime[i] - p.lifetime[i]);
    // At 10 births per second particles are 0.1 s apart, so the oldest one alive is about 1.9 s
    // old or more; 1.85 leaves some slack for the steps.
    EXPECT_GT(oldest, 1.85f);
    EXPECT_LE(oldest, 2.0f);
}

TEST_F(ParticleSimulationTest, AWindowTooFarForTheFixedStepLogsAndLeavesTheSystemCleared)
{
    ParticleSystem* system = AddSystem([](ParticleSystem& s) { s.GetInitialModule().startLifetime.scalar = 2.0f; });
    LogCapture log;
    // A long window that floats still resolve works without a message, and leaves particles behind
    // for the refused call to clear.
    system->Simulate(true, 1000.0f);
    EXPECT_GT(system->GetParticles().Count(), 0u);
    EXPECT_TRUE(LogCapture::Entries().empty());
    // This is 2^19, where neighbouring floats lie 0.0625 apart: adding a step of 0.02 gives back
    // the same number, so a clock that far out cannot advance.
    system->Simulate(true, 524288.0f);
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].message,
              "Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large "
              "value.");
    // The refused call does not keep the earlier particles: the system ends empty, not emitting
    // and marked for a restart.
    EXPECT_EQ(system->GetParticles().Count(), 0u);
    EXPECT_TRUE(system->GetRunState().restartPending);
    EXPECT_TRUE(system->GetRunState().stopEmitting);
}

TEST_F(ParticleSimulationTest, ACulledSystemShowsOnReturnWhatSteppingGives)
{
    ParticleSystem* culled = AddSystem(Integrable);
    // Enabled without wind zones the external forces change nothing but keep
    // this twin stepping particle by particle.
    ParticleSystem* stepped = AddSystem([](ParticleSystem& s) {
        Integrable(s);
        s.GetExternalForcesModule().enabled = true;
    });
    ASSERT_TRUE(culled->IsProcedural());
    ASSERT_FALSE(stepped->IsProcedural());
    for (int frame = 0; frame < 50; ++frame)
        Frame(0.02);
    culled->RendererBecameInvisible();
    ASSERT_TRUE(culled->IsCulled());
    // 500 frames are 10 s, or five lifetimes, so every particle shown on return was born while the
    // system was culled.
    for (int frame = 0; frame < 500; ++frame)
        Frame(0.02);
    EXPECT_EQ(culled->GetParticles().Count(), 0u);
    // The rebuild happens inside this call; the positions are read without another frame in
    // between.
    culled->RendererBecameVisible();
    EXPECT_FALSE(culled->IsCulled());
    EXPECT_GE(culled->GetQueueIndex(), 0);
    const std::vector<Vector3f> rebuilt = SortedPositions(*culled);
    const std::vector<Vector3f> expected = SortedPositions(*stepped);
    // One particle of difference is allowed, since a birth or a death may fall on either side of
    // the moment compared.
    ASSERT_NEAR(double(rebuilt.size()), double(expected.size()), 1.0);
    ASSERT_GT(expected.size(), 15u);
    // Every stepped particle has its rebuilt twin (the youngest and the
    // oldest may be one emission apart); the force integrates in closed form,
    // stepping in 20 ms steps.
    for (size_t i = 1; i + 1 < expected.size(); ++i) {
        float closest = 1e9f;
        for (const Vector3f& at : rebuilt)
            closest = std::min(closest, Magnitude(at - expected[i]));
        // Stepping the force in 0.02 s steps drifts from 0.5 · t² by at most about 0.5 · 2 · 0.02
        // = 0.02 over a life. Neighbours are some 0.1 apart along z, so 0.03 admits the drift but
        // not the wrong particle.
        EXPECT_LT(closest, 0.03f) << i;
    }
    // The clock must also have moved on by the time spent culled.
    EXPECT_NEAR(culled->GetRunState().time, stepped->GetRunState().time, 1e-4f);
}

TEST_F(ParticleSimulationTest, BoundsHoldEveryParticleAndAreZeroWithoutParticles)
{
    ParticleSystem* procedural = AddSystem(Integrable);
    ParticleSystem* stepped = AddSystem([](ParticleSystem& s) {
        Integrable(s);
        s.GetExternalForcesModule().enabled = true;
    });
    for (ParticleSystem* s : {procedural, stepped}) {
        const ParticleRunState& state = s->GetRunState();
        EXPECT_EQ(state.boundsMin, Vector3f());
        EXPECT_EQ(state.boundsMax, Vector3f());
    }
    // 150 frames are 3 s, longer than the 2 s life, so the check covers both the filling up and
    // the stretch where particles die as others are born.
    for (int frame = 0; frame < 150; ++frame) {
        Frame(0.02);
        for (ParticleSystem* s : {procedural, stepped}) {
            const ParticleRunState& state = s->GetRunState();
            for (const Vector3f& at : s->GetParticles().position)
                for (int axis = 0; axis < 3; ++axis) {
                    ASSERT_LE(state.boundsMin[axis], at[axis]) << frame;
                    ASSERT_GE(state.boundsMax[axis], at[axis]) << frame;
                }
        }
    }
    // The closed-form box: speed 1 and the velocity module over 2 s, the
    // force module's 0.5 · 1 · 2² = 2 along y, plus the size margin.
    const ParticleRunState& box = procedural->GetRunState();
    EXPECT_NEAR(box.boundsMax.z, 2.0f + 0.71f, 1e-4f);
    EXPECT_NEAR(box.boundsMax.x, 2.0f + 0.71f, 1e-4f);
    EXPECT_NEAR(box.boundsMax.y, 2.0f + 0.71f, 1e-4f);
    // The force pushes towards +y from a start at 0, so below it there is nothing but the size
    // margin.
    EXPECT_NEAR(box.boundsMin.y, -0.71f, 1e-4f);
}

TEST_F(ParticleSimulationTest, ThePrewarmWindowCoversSubEmitterChainsVisitingEachSystemOnce)
{
    ParticleSystem* first = AddSystem([](ParticleSystem& s) { s.GetInitialModule().startLifetime.scalar = 2.0f; });
    ParticleSystem* second = AddSystem([](ParticleSystem& s) { s.GetInitialModule().startLifetime.scalar = 3.0f; });
    // Each names the other: the chain ends at the system already visited.
    first->GetSubModule().enabled = true;
    first->GetSubModule().subEmitterDeath = PPtr<ParticleSystem>(second);
    second->GetSubModule().enabled = true;
    second->GetSubModule().subEmitterBirth = PPtr<ParticleSystem>(first);
    // Set after the system was added, so the window is worked out by the explicit call below, with
    // the chain already linked.
    first->GetMainSettings().prewarm = true;
    float window = 0.0f;
    ASSERT_TRUE(first->Prewarm(window, 0.0f));
    // The first system's 2 s plus the 3 s of the one its deaths start. Counting the first again
    // through the link back would give 7, and following the links without end would never return.
    EXPECT_FLOAT_EQ(window, 5.0f);
    first->Simulate(true, 1.0f);
    EXPECT_GT(first->GetParticles().Count(), 0u);
}

TEST_F(ParticleSimulationTest, AStretchedRendererTakesTheProceduralModeAwayAndStretchesTheBounds)
{
    ParticleSystem* system = AddSystem([](ParticleSystem& s) {
        s.GetInitialModule().startSpeed.scalar = 4.0f;
        // Size 0 removes the size margin, so the box ends exactly at the particles or their tails.
        s.GetInitialModule().startSize.scalar = 0.0f;
    });
    for (int frame = 0; frame < 30; ++frame)
        Frame(0.02);
    EXPECT_TRUE(system->IsProcedural());
    // The query is static and thus shared by all systems; it has to be set back to null at the end
    // or later tests would see stretched renderers too.
    ParticleSystem::SetRendererQuery([](const ParticleSystem&, ParticleRendererStretch& out) {
        out = {true, 0.5f, 0.0f};
        return true;
    });
    // The mode follows the query at once, but the bounds are recomputed by a step, hence the frame
    // after this.
    EXPECT_FALSE(system->IsProcedural());
    Frame(0.02);
    // Tails reach half a second of travel behind the particles (2 along -z).
    const ParticleArrays& p = system->GetParticles();
    float nearest = 1e9f;
    for (const Vector3f& at : p.position)
        nearest = std::min(nearest, at.z);
    // Speed 4 times the scale of 0.5 puts each tail 2 behind its particle, so the lowest particle
    // sets the box's lower face.
    EXPECT_NEAR(system->GetRunState().boundsMin.z, nearest - 2.0f, 1e-4f);
    ParticleSystem::SetRendererQuery(nullptr);
    EXPECT_TRUE(system->IsProcedural());
}
