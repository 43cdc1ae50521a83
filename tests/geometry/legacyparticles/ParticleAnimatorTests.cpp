/*
 * Steps a ParticleAnimator frame by frame and checks what it does to velocity, size, energy,
 * colour and the life of the game object. The emitter beside it has rate zero, so the particles
 * present are those a test put in with Emit. A test changes the settings, emits, calls Frame and
 * reads the emitter's particle array. Autodestruct works through the delayed call manager, so
 * those tests also run the end-of-frame calls before they look for the object.
 */
#include "tests/geometry/legacyparticles/LegacyParticleTestSupport.h"

namespace {

// An emitter that emits nothing by itself, with an animator beside it.
class LegacyAnimatorTest : public LegacyParticleTest {
protected:
    void SetUp() override
    {
        // Must come first: it creates the managers and the game object that the two components are
        // added to.
        LegacyParticleTest::SetUp();
        emitter = AddPointEmitter(0.0f);
        emitter->GetSettings().maxSize = 0.5f;
        animator = Add<ParticleAnimator>(ClassIDs::ParticleAnimator);
    }
    // The reference points into the emitter's array, so use it before the next emission or frame,
    // which may move or remove the particle.
    LegacyParticle& Emit(const Vector3f& velocity, float size, float energy)
    {
        emitter->EmitParticle(Vector3f(0, 0, 0), velocity, size, energy, ColorRGBA32(255, 255, 255, 255), 0, 0);
        return emitter->GetParticles().back();
    }

    ParticleEmitter* emitter = nullptr;
    ParticleAnimator* animator = nullptr;
};

}  // namespace

TEST_F(LegacyAnimatorTest, DampingZeroStopsBeforeTheForceAndIsHeldWithinOne)
{
    animator->GetSettings().damping = 0.0f;
    animator->GetSettings().force = Vector3f(0, -1, 0);
    Emit(Vector3f(5, 0, 0), 1, 10);
    Frame(0.1f);
    // Damping zero wipes the 5 units/s, then the force adds -1 * 0.1. In the other order the force
    // would be wiped too and the result would be zero.
    ExpectVectorNear(emitter->GetParticles()[0].velocity, Vector3f(0, -0.1f, 0));

    animator->GetSettings().damping = 1.5f;
    animator->ClampDamping();
    EXPECT_EQ(animator->GetSettings().damping, 1.0f);
}

TEST_F(LegacyAnimatorTest, SizeGrowthAndTheLargestSizeItAllows)
{
    animator->GetSettings().sizeGrow = 1.0f;
    Emit(Vector3f(0, 0, 0), 1, 10);
    for (int i = 0; i < 10; ++i)
        Frame(0.1f);
    // Growth follows elapsed time and does not compound per frame: multiplying by 1.1 ten times
    // would give about 2.59.
    EXPECT_NEAR(emitter->GetParticles()[0].size, 2.0f, 1e-4f);
    EXPECT_GT(emitter->GetInfo().maxParticleSize, 0.5f);

    // With -1 the growth factor 1 + sizeGrow is zero, so the size drops to zero in a single frame.
    // Plain subtraction would leave 1.9.
    animator->GetSettings().sizeGrow = -1.0f;
    Frame(0.1f);
    EXPECT_EQ(emitter->GetParticles()[0].size, 0.0f);
    EXPECT_EQ(emitter->GetInfo().maxParticleSize, 0.5f) << "maxSize";
}

TEST_F(LegacyAnimatorTest, AParticleAtZeroEnergyDiesAndTheMovedOneIsUpdatedOnce)
{
    // Energy 0.25 minus a 0.25 s frame is exactly zero, which already counts as dead. The second
    // particle then takes slot 0: updated twice it would have 4.5 energy, skipped it would keep
    // 5.0.
    Emit(Vector3f(0, 0, 0), 1, 0.25f);
    Emit(Vector3f(1, 0, 0), 1, 5.0f);
    Frame(0.25f);
    ASSERT_EQ(emitter->GetParticles().size(), 1u);
    EXPECT_EQ(emitter->GetParticles()[0].energy, 4.75f);
    EXPECT_EQ(emitter->GetParticles()[0].position.x, 0.25f);
}

TEST_F(LegacyAnimatorTest, ColourFollowsTheKeysFromBirthToDeath)
{
    struct Case {
        const char* name;
        ColorRGBA32 keys[5];
        float lifeLeft;  // share of the lifetime left after the frame
        ColorRGBA32 expected;
    };
    const ColorRGBA32 grey(90, 90, 90, 90);
    // Key 0 is the colour at birth and key 4 the one at death. Blended channels round down: 128 *
    // 255 / 256 is 127.5 and gives 127, 64 gives 63.75 and ends as 63.
    const Case cases[] = {
        // Key 1 moved 255/256 of the way to key 0.
        {"newborn", {{255, 128, 0, 64}, {0, 0, 0, 0}, {}, {}, {}}, 1.0f, {254, 127, 0, 63}},
        {"dying", {{}, {}, {}, {}, {7, 8, 9, 10}}, 0.00001f, {7, 8, 9, 10}},
        {"five equal keys", {grey, grey, grey, grey, grey}, 0.6f, grey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int k = 0; k < 5; ++k)
            animator->GetSettings().colorAnimation[k] = c.keys[k];
        emitter->ClearParticles();
        LegacyParticle& p = Emit(Vector3f(0, 0, 0), 1, 10.0f);
        // The frame takes 0.1 off before the colour is chosen, so it is added here. The lifetime
        // stays at the 10 given to Emit: a share of 0.6 is set as 6.1 and coloured at 6.0.
        p.energy = 10.0f * c.lifeLeft + 0.1f;
        Frame(0.1f);
        EXPECT_EQ(emitter->GetParticles()[0].color.rgba, c.expected.rgba);
    }
}

TEST_F(LegacyAnimatorTest, AutodestructDestroysInTheFirstEmptyFrameAfterParticles)
{
    // The ID can still be looked up after the object is gone, when go itself would dangle.
    const InstanceID id = go->GetInstanceID();
    animator->SetAutoDestruct(true);
    auto runDelayedCalls = [] { DelayedCallManagerInstance().Update(kDelayedCallEndOfFrame); };
    Frame(0.1f);
    runDelayedCalls();
    ASSERT_NE(Object::FindInstanceID(id), nullptr) << "no particle seen yet, still emitting";

    // 0.15 of energy leaves 0.05 after one frame and runs out in the second. The object has to
    // outlive that frame and goes in the next one, which starts empty.
    Emit(Vector3f(0, 0, 0), 1, 0.15f);
    Frame(0.1f);
    Frame(0.1f);  // the particle dies in this frame
    runDelayedCalls();
    ASSERT_NE(Object::FindInstanceID(id), nullptr);
    ASSERT_TRUE(emitter->GetSettings().emit);
    Frame(0.1f);
    runDelayedCalls();
    EXPECT_EQ(Object::FindInstanceID(id), nullptr);
}

TEST_F(LegacyAnimatorTest, StopSimulationFreezesAndKeepsTheGameObject)
{
    const InstanceID id = go->GetInstanceID();
    animator->SetAutoDestruct(true);
    animator->GetSettings().stopSimulation = true;
    // Without the stop this particle would die in the second frame and the object would follow.
    // Exact comparisons below show that nothing was aged or moved.
    Emit(Vector3f(1, 0, 0), 1, 0.15f);
    for (int i = 0; i < 5; ++i)
        Frame(0.1f);
    DelayedCallManagerInstance().Update(kDelayedCallEndOfFrame);
    ASSERT_NE(Object::FindInstanceID(id), nullptr);
    ASSERT_EQ(emitter->GetParticles().size(), 1u);
    EXPECT_EQ(emitter->GetParticles()[0].energy, 0.15f);
    EXPECT_EQ(emitter->GetParticles()[0].position.x, 0.0f);
}
