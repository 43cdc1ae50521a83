/*
 * Checks the module that gives newborn particles their values and prepares them for each step,
 * together with the ParticleArrays container it fills. The fixture's Birth grows the arrays and
 * lets OnBirth fill the new tail, while ReadBack sends a module through a binary write and read
 * and then repairs it. Random values come from a generator inside the module, so ResetSeed has to
 * run before a birth that is meant to be repeatable.
 */
#include <gtest/gtest.h>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/geometry/particles/InitialModule.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "tests/core/memory/LogCapture.h"

namespace {

class InitialModuleTest : public testing::Test {
protected:
    // Sets up this thread's allocation state before ReadBack creates its TempAlloc array.
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }

    // Births `count` particles at cycle time 0 with the identity matrix.
    static void Birth(InitialModule& module, ParticleArrays& arrays, size_t count)
    {
        // The old count is the index of the first newborn. It must be taken before Resize, since
        // OnBirth gets only this start and fills from there to the new end.
        const size_t first = arrays.Count();
        arrays.Resize(first + count);
        Matrix4x4f identity;
        identity.MakeIdentity();
        module.OnBirth(ParticleMainSettings{}, arrays, identity, first, 0.0f);
    }

    // Takes the module by non-const reference because the same Transfer call serves writing and
    // reading. The repair at the end is part of the result, so callers see stored values after
    // they were brought into range.
    static InitialModule ReadBack(InitialModule& module)
    {
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer write;
        write.GetCursor().Begin(writer);
        write.Transfer(module, "InitialModule");
        EXPECT_TRUE(write.GetCursor().Complete());
        InitialModule copy;
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer read;
        read.GetCursor().Begin(reader, 0, bytes.size());
        read.Transfer(copy, "InitialModule");
        read.GetCursor().End();
        copy.CheckConsistency();
        return copy;
    }
};

} // namespace

TEST_F(InitialModuleTest, StoredSettingsAreBroughtIntoRange)
{
    struct Case {
        float lifetime;
        float expected;
    };
    // The first two cases lie beyond the lower and upper lifetime bounds, 0.05 and 100000; the
    // third is in range and must come back unchanged.
    for (const Case c : {Case{0.01f, 0.05f}, Case{200000.0f, 100000.0f}, Case{3.0f, 3.0f}}) {
        InitialModule module;
        module.startLifetime.scalar = c.lifetime;
        module.startSize.scalar = -2.0f;
        module.maxNumParticles = -5;
        module.enabled = false;
        const InitialModule copy = ReadBack(module);
        EXPECT_EQ(copy.startLifetime.scalar, c.expected);
        EXPECT_EQ(copy.startSize.scalar, 0.0f);
        EXPECT_EQ(copy.maxNumParticles, 0);
        // The module was stored as disabled and comes back enabled: this one cannot be switched
        // off through stored data.
        EXPECT_TRUE(copy.enabled);
    }
}

TEST_F(InitialModuleTest, AStoredParticleCapAboveTheLimitIsLoweredWithAnError)
{
    InitialModule module;
    module.maxNumParticles = 0x7FFFFFFF;
    // The capture has to exist before ReadBack, where the error is raised.
    LogCapture log;
    const InitialModule copy = ReadBack(module);
    EXPECT_EQ(copy.maxNumParticles, InitialModule::kParticleLimit);
    ASSERT_FALSE(LogCapture::Entries().empty());
    // 0x7FFFFFFF is 2147483647 in decimal, so the message must name the rejected value and not the
    // limit that replaced it.
    EXPECT_NE(LogCapture::Entries()[0].message.find("2147483647"), std::string::npos);
}

TEST_F(InitialModuleTest, SeedZeroTakesTheCounterAndFixedSeedsReplay)
{
    ParticleMainSettings main;
    InitialModule first, second;
    first.ResetSeed(main);
    second.ResetSeed(main);
    // Two modules reset without a seed take successive counter values, so systems started together
    // do not look alike.
    EXPECT_EQ(first.GetRandom().GetState().x, 4920u);
    EXPECT_EQ(second.GetRandom().GetState().x, 4921u);

    main.randomSeed = 77;
    InitialModule module;
    ParticleArrays a, b;
    module.ResetSeed(main);
    Birth(module, a, 5);
    // Resetting to the same seed rewinds the generator, so the second birth draws the same five
    // particle seeds as the first.
    module.ResetSeed(main);
    Birth(module, b, 5);
    EXPECT_EQ(a.randomSeed, b.randomSeed);
    EXPECT_NE(a.randomSeed[0], a.randomSeed[1]);
}

TEST_F(InitialModuleTest, BirthWritesEveryArrayWithOneRandomValueForSizeAndLifetime)
{
    InitialModule module;
    module.startSize.minMaxState = kMinMaxRandomConstants;
    module.startSize.minCurve.GetKeys()[0].value = 1.0f;
    module.startSize.maxCurve.GetKeys()[0].value = 3.0f;
    module.startLifetime.minMaxState = kMinMaxRandomConstants;
    module.startLifetime.minCurve.GetKeys()[0].value = 10.0f;
    module.startLifetime.maxCurve.GetKeys()[0].value = 20.0f;
    ParticleArrays arrays;
    // The optional arrays are switched on before the birth so that OnBirth has to fill them as
    // well.
    arrays.EnableRotationalSpeed();
    arrays.SetAccumulatorCount(1);
    Birth(module, arrays, 8);
    for (size_t i = 0; i < arrays.Count(); ++i) {
        // Both sides recover the random fraction behind the value. With a fraction of 0.25 the
        // size is 1 + 0.25 * 2 = 1.5 and the lifetime 10 + 0.25 * 10 = 12.5. Separate draws for
        // the two would break the equality.
        EXPECT_NEAR((arrays.size[i] - 1.0f) / 2.0f, (arrays.lifetime[i] - 10.0f) / 10.0f, 1e-5f);
        EXPECT_EQ(arrays.lifetime[i], arrays.startLifetime[i]);
        EXPECT_EQ(arrays.velocity[i], Vector3f(0.0f, 0.0f, 1.0f));
        EXPECT_EQ(arrays.position[i], Vector3f(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(arrays.rotationalSpeed[i], 0.0f);
        EXPECT_EQ(arrays.emitAccumulator[0][i], 0.0f);
        EXPECT_EQ(arrays.color[i], ColorRGBA32(255, 255, 255, 255));
    }
    EXPECT_NE(arrays.size[0], arrays.size[1]);
}

TEST_F(InitialModuleTest, AStepAddsGravityAndClearsWhatModulesAnimate)
{
    InitialModule module;
    ParticleArrays arrays;
    arrays.EnableRotationalSpeed();
    Birth(module, arrays, 3);
    for (size_t i = 0; i < 3; ++i) {
        arrays.animatedVelocity[i] = Vector3f(1.0f, 2.0f, 3.0f);
        arrays.rotationalSpeed[i] = 4.0f;
    }
    // Without physics gravity is zero, whatever the modifier.
    module.gravityModifier = 2.0f;
    Matrix4x4f identity;
    identity.MakeIdentity();
    const Vector3f gravity = module.GetGravity(ParticleMainSettings{}, identity);
    EXPECT_EQ(gravity, Vector3f(0.0f, 0.0f, 0.0f));
    // The end index is exclusive: particles 0 and 1 are cleared, while particle 2 keeps its
    // animated velocity.
    InitialModule::OnStep(arrays, 0, 2, gravity, 0.02f);
    EXPECT_EQ(arrays.velocity[0], Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(arrays.animatedVelocity[1], Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(arrays.rotationalSpeed[1], 0.0f);
    EXPECT_EQ(arrays.animatedVelocity[2], Vector3f(1.0f, 2.0f, 3.0f));
    // Gravity adds -10 * 0.5 = -5 to y and leaves the birth velocity of 1 along z alone.
    InitialModule::OnStep(arrays, 0, 3, Vector3f(0.0f, -10.0f, 0.0f), 0.5f);
    EXPECT_EQ(arrays.velocity[2], Vector3f(0.0f, -5.0f, 1.0f));
}

TEST(ParticleArrays, KillMovesTheLastParticleAndOptionalArraysFollowTheCount)
{
    GetAllocationManager().ThreadInitialize();
    ParticleArrays arrays;
    arrays.Resize(3);
    for (size_t i = 0; i < 3; ++i)
        arrays.lifetime[i] = float(i);
    arrays.EnableAxisOfRotation();
    arrays.SetAccumulatorCount(2);
    // Particles that exist when the array is switched on get the y axis, unlike those appended
    // further down, which get the z axis.
    EXPECT_EQ(arrays.axisOfRotation[2], Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(arrays.emitAccumulator[1].size(), 3u);
    arrays.KillParticle(0);
    EXPECT_EQ(arrays.Count(), 2u);
    // The last particle, with lifetime 2, fills the hole at index 0. Killing therefore changes the
    // order, and a loop that kills must look at the same index again.
    EXPECT_EQ(arrays.lifetime[0], 2.0f);
    EXPECT_EQ(arrays.emitAccumulator[1].size(), 2u);

    // Appending a set without the optional arrays gives newborn values.
    ParticleArrays staged;
    staged.Resize(1);
    staged.lifetime[0] = 9.0f;
    // AppendFrom writes from index 2 on, so the target is given room for the staged particle
    // first.
    arrays.Resize(3);
    arrays.AppendFrom(staged, 2, true, true);
    EXPECT_EQ(arrays.lifetime[2], 9.0f);
    EXPECT_EQ(arrays.axisOfRotation[2], Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(arrays.emitAccumulator[0][2], 0.0f);
    arrays.SetAccumulatorCount(5);
    // Asking for five accumulators leaves the count at two.
    EXPECT_EQ(arrays.AccumulatorCount(), 2);
}
