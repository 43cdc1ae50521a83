/*
 * Checks the arithmetic behind weighted blending of animation values, and the float scratch buffer
 * beside it. A rotation blend starts from an all-zero quaternion, takes one AccumulateRotation
 * call per input and ends with FinishBlendedRotation. The additive functions instead measure a
 * sample against a first key and scale that change by a weight. Test rotations all turn about the
 * y axis, so an expected blend is simply another angle.
 */
#include "Runtime/animation/legacy/LegacyBlendMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/animation/legacy/BlendScratch.h"

namespace LegacyBlendMathTests {

// Compares component by component, so q and -q count as different here although they are the same
// rotation. The sign of a result is therefore part of what the tests pin down.
void ExpectQuat(const Quaternionf& actual, const Quaternionf& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
    EXPECT_NEAR(actual.w, expected.w, 1e-5f);
}

// A quaternion stores the half angle: AboutY(1.0f) has y = sin 0.5, about 0.479, and w = cos 0.5,
// about 0.878.
Quaternionf AboutY(float radians) { return {0.0f, std::sin(radians / 2), 0.0f, std::cos(radians / 2)}; }

TEST(LegacyBlendMathTests, OppositeSignsOfOneRotationBlendToIt)
{
    const Quaternionf q = AboutY(1.0f);
    Quaternionf accumulator(0, 0, 0, 0);
    AccumulateRotation(accumulator, q, 0.5f);
    // A plain sum of 0.5q and -0.5q would be zero and finish as the identity. The second input has
    // to be flipped to the accumulator's side first.
    AccumulateRotation(accumulator, -q, 0.5f);
    ExpectQuat(FinishBlendedRotation(accumulator), q);
}

TEST(LegacyBlendMathTests, EqualWeightsBlendHalfway)
{
    Quaternionf accumulator(0, 0, 0, 0);
    AccumulateRotation(accumulator, AboutY(0.0f), 0.5f);
    AccumulateRotation(accumulator, AboutY(1.0f), 0.5f);
    ExpectQuat(FinishBlendedRotation(accumulator), AboutY(0.5f));
}

TEST(LegacyBlendMathTests, CancelledOrBrokenAccumulatorsBecomeTheIdentity)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN must not survive into the result: it compares false with everything, so EXPECT_NEAR
    // would fail on it.
    const Quaternionf cases[] = {{0, 0, 0, 0}, {0, 0, 0, 5e-6f}, {nan, 0, 0, 1}};
    for (const Quaternionf& accumulator : cases)
        ExpectQuat(FinishBlendedRotation(accumulator), Quaternionf());
}

TEST(LegacyBlendMathTests, AdditiveOffsetIsTheWeightedChangeFromTheFirstKey)
{
    struct Case {
        float weight;
        float expected;
    };
    // The change is 3 - 1 = 2, and the weight is held to the range 0 to 1: 3.0 still gives 2, and
    // -1.0 gives 0.
    const Case cases[] = {{1.0f, 2.0f}, {0.5f, 1.0f}, {3.0f, 2.0f}, {-1.0f, 0.0f}};
    for (const Case& c : cases) {
        const Vector3f offset = AdditiveOffset({1, 0, 0}, {3, 0, 0}, c.weight);
        EXPECT_FLOAT_EQ(offset.x, c.expected) << "weight " << c.weight;
        EXPECT_FLOAT_EQ(offset.y, 0.0f);
    }
}

TEST(LegacyBlendMathTests, AdditiveRotationIsTheChangeFromTheFirstKeyBlendedFromIdentity)
{
    const Quaternionf first = AboutY(0.5f);
    ExpectQuat(AdditiveRotation(first, AboutY(1.5f), 1.0f), AboutY(1.0f));
    ExpectQuat(AdditiveRotation(first, first, 1.0f), Quaternionf());
    ExpectQuat(AdditiveRotation(first, AboutY(1.5f), 0.0f), Quaternionf());
    // The sign of the sample does not matter: the change is taken the short way.
    ExpectQuat(AdditiveRotation(first, -AboutY(1.5f), 1.0f), AboutY(1.0f));
    // Half weight turns about half the way.
    const Quaternionf half = AdditiveRotation(first, AboutY(1.5f), 0.5f);
    // atan2 of y and w is the half angle, so doubling it recovers the turn: half of 1.5 - 0.5 is
    // 0.5.
    EXPECT_NEAR(2.0f * std::atan2(half.y, half.w), 0.5f, 0.02f);
}

TEST(LegacyBlendMathTests, ScratchStaysOnTheStackBelowTwoThousandBytes)
{
    struct Case {
        size_t bytes;
        bool onStack;
    };
    // 1999 and 2000 sit on either side of the limit; zero bytes must still give a non-null
    // pointer.
    const Case cases[] = {{0, true}, {1999, true}, {2000, false}, {64000, false}};
    for (const Case& c : cases) {
        BlendScratch scratch(c.bytes);
        EXPECT_EQ(scratch.IsOnStack(), c.onStack) << c.bytes << " bytes";
        ASSERT_NE(scratch.Data(), nullptr);
        if (c.bytes >= sizeof(float)) {
            // Touches the last whole float: for 1999 bytes that is index 1999 / 4 - 1 = 498. The
            // guard above keeps zero bytes from wrapping the unsigned index.
            scratch.Floats()[c.bytes / sizeof(float) - 1] = 1.0f;
            EXPECT_EQ(scratch.Floats()[c.bytes / sizeof(float) - 1], 1.0f);
        }
    }
}

}  // namespace LegacyBlendMathTests
