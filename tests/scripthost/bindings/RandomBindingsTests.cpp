// orvane-test: engine-api
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "ConsoleCapture.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/bindings/RandomGenerator.h"
#include "Scripts/EngineApi/Random.h"

namespace {

using OrvaneEngine::Random;

// The binding tests call the script-side Random class, whose functions are looked up in the
// callable registry, so it is filled before each test. The generator tests build their own
// RandomGenerator and need no fixture.
class RandomBindings : public ::testing::Test {
protected:
    void SetUp() override { RegisterScriptCallablesWithModules(); }
};

}  // namespace

TEST(RandomGenerator, SeedZeroGivesTheKnownSequence)
{
    RandomGenerator steps(0);
    // With seed 0 the seed's products vanish and just the addends remain, the same four that the
    // wrapped case below adds.
    EXPECT_EQ(steps.GetState(), (RandomGenerator::State{0u, 1u, 1812433254u, 1900727103u}));
    // The first step equals the last state word XORed with itself shifted right by 19: 1900727103
    // ^ 3625 = 1900725526.
    EXPECT_EQ(steps.NextStep(), 1900725526u);
    EXPECT_EQ(steps.NextStep(), 1900725046u);
    EXPECT_EQ(steps.NextStep(), 559298752u);

    // A second generator from the same seed, so the units come from the same steps as above. The
    // low 23 bits of 1900725526 are 4900118, and 4900118 / 8388608 gives 0.58413959.
    RandomGenerator units(0);
    EXPECT_FLOAT_EQ(units.NextUnit(), 0.58413959f);
    EXPECT_FLOAT_EQ(units.NextUnit(), 0.58408237f);
    EXPECT_FLOAT_EQ(units.NextUnit(), 0.67360687f);

    // The seed words wrap modulo 2^32.
    RandomGenerator wrapped(0xFFFFFFFFu);
    // 0xFFFFFFFF acts as -1 modulo 2^32, so the second word is 1 - 1812433253, which wraps to
    // 2482534044.
    EXPECT_EQ(wrapped.GetState(), (RandomGenerator::State{0xFFFFFFFFu, 0xFFFFFFFFu * 1812433253u + 1u,
                                                          0xFFFFFFFFu * 88293849u + 1812433254u,
                                                          0xFFFFFFFFu * 1790253981u + 1900727103u}));
}

TEST(RandomGenerator, IntegerRangesStayOnTheirSideAndEqualBoundsDoNotAdvance)
{
    RandomGenerator generator(7);
    const RandomGenerator::State before = generator.GetState();
    // Equal bounds leave a span of 0, which cannot serve as a modulus; the bound comes back and no
    // step is used up.
    EXPECT_EQ(generator.RangeInt(5, 5), 5);
    EXPECT_EQ(generator.GetState(), before);

    // The result is the bound plus (or minus) the step modulo the span.
    RandomGenerator twin(7);
    // The twin is still level with the generator here because the equal-bounds call took no step.
    EXPECT_EQ(generator.RangeInt(10, 20), 10 + static_cast<int32_t>(twin.NextStep() % 10u));
    // With reversed bounds the step is subtracted from the first one: a span of 2 gives 5 or 4,
    // never the excluded 3.
    EXPECT_EQ(generator.RangeInt(5, 3), 5 - static_cast<int32_t>(twin.NextStep() % 2u));

    struct Case {
        int32_t min;
        int32_t max;
        int32_t low;
        int32_t high;
    };
    // Here low and high are both inclusive results. The last two rows have a span of 4294967295,
    // which fits in 32 bits only when unsigned.
    const Case cases[] = {{5, 3, 4, 5},
                          {0, 1, 0, 0},
                          {-3, 3, -3, 2},
                          {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX - 1},
                          {INT32_MAX, INT32_MIN, INT32_MIN + 1, INT32_MAX}};
    for (const Case& c : cases)
    {
        bool sawLow = false;
        bool sawHigh = false;
        for (int i = 0; i < 2000; ++i)
        {
            const int32_t value = generator.RangeInt(c.min, c.max);
            ASSERT_GE(value, c.low) << c.min << ".." << c.max;
            ASSERT_LE(value, c.high) << c.min << ".." << c.max;
            sawLow = sawLow || value == c.low;
            sawHigh = sawHigh || value == c.high;
        }
        // Only narrow ranges must hit both ends, since 2000 draws cannot be expected to do so over
        // billions of values. The widest difference, 4294967294, would overflow int32_t, hence the
        // 64-bit subtraction.
        if (c.high - static_cast<int64_t>(c.low) < 10)
        {
            EXPECT_TRUE(sawLow && sawHigh) << c.min << ".." << c.max;
        }
    }
}

TEST_F(RandomBindings, ScriptsDrawFromTheOneEngineGenerator)
{
    // This is a copy, so stepping the twin predicts the engine's draws without disturbing the
    // shared generator.
    RandomGenerator twin = EngineRandomGenerator();
    const float first = Random::get_value();
    const float second = Random::get_value();
    EXPECT_EQ(first, twin.NextUnit());
    EXPECT_EQ(second, twin.NextUnit());
    EXPECT_NE(first, second);
    for (float u : {first, second})
    {
        EXPECT_GE(u, 0.0f);
        EXPECT_LT(u, 1.0f);
    }

    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(EngineRandomGenerator().GetState(), twin.GetState());
    EXPECT_EQ(Random::Range(0, 1000), static_cast<int32_t>(twin.NextStep() % 1000u));

    const OrvaneEngine::Vector3 point = Random::get_onUnitSphere();
    const Vector3f expected = twin.OnUnitSphere();
    EXPECT_EQ(point.x, expected.x);
    EXPECT_EQ(point.y, expected.y);
    EXPECT_EQ(point.z, expected.z);
    EXPECT_NEAR(std::sqrt(point.x * point.x + point.y * point.y + point.z * point.z), 1.0f, 1e-5f);
}

// The float range is open at its minimum and closed at its maximum, the reverse of the value
// property, which includes 0 and excludes 1.
TEST_F(RandomBindings, FloatRangeNeverGivesItsMinimum)
{
    for (int i = 0; i < 100000; ++i)
    {
        const float value = Random::Range(1.0f, 2.0f);
        ASSERT_GT(value, 1.0f);
        ASSERT_LE(value, 2.0f);
    }
}
