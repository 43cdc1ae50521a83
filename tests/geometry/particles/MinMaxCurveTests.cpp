/*
 * Checks a scaled curve that can be a constant, one curve, or a random blend between two, and the
 * polynomial forms that speed it up. Evaluate takes a normalized time and a random fraction; the
 * fraction picks a point between the minimum curve at 0 and the maximum curve at 1. BuildFastForms
 * turns suitable curves into two-segment polynomials, and other curves keep being sampled key by
 * key. Many tests therefore compare a form with the plain AnimationCurve, or run the same checks
 * before and after building. The last test covers the random numbers that feed such blends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/geometry/particles/MinMaxCurve.h"
#include "Runtime/geometry/particles/ParticleRandom.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

AnimationCurve Keys(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    for (const Keyframe& key : keys)
        curve.AddKey(key);
    return curve;
}

// A three-key curve with slopes, so that its cubics are not flat.
AnimationCurve Bump(float firstTime)
{
    // The middle key has different slopes on its two sides, 1 coming in and -1 going out, so a
    // form that mixes up the slopes of its segments shows a wrong value.
    return Keys({Keyframe(firstTime, 0.5f, 0.0f, 2.0f), Keyframe(0.3f, 2.0f, 1.0f, -1.0f), Keyframe(1.0f, 1.0f, 0.5f, 0.0f)});
}

using Bytes = LabeledArray<uint8_t>;

} // namespace

TEST(MinMaxCurve, DefaultIsOneInEveryModeThatReadsTheMaxCurve)
{
    MinMaxCurve curve;
    EXPECT_FALSE(curve.IsOptimized());
    for (float t : {0.0f, 0.4f, 1.0f})
        for (float r : {0.0f, 0.7f, 1.0f})
            EXPECT_EQ(curve.Evaluate(t, r), 1.0f);
    curve.minMaxState = kMinMaxCurve;
    EXPECT_EQ(curve.Evaluate(0.5f, 0.3f), 1.0f);
    // Choosing a curve mode builds nothing by itself; the fast form appears only with this call,
    // and the value must stay the same.
    curve.BuildFastForms();
    EXPECT_TRUE(curve.IsOptimized());
    EXPECT_EQ(curve.Evaluate(0.5f, 0.3f), 1.0f);
}

TEST(MinMaxCurve, RandomModesGiveTheirEndsExactly)
{
    MinMaxCurve curve;
    curve.scalar = 3.0f;
    curve.maxCurve = Bump(0.0f);
    curve.minCurve = Keys({Keyframe(0.0f, -1.0f, 0.0f, 1.0f), Keyframe(1.0f, 0.0f, 1.0f, 0.0f)});
    curve.minMaxState = kMinMaxRandomCurves;
    // The first round samples the keys and the second uses the polynomials, so both paths meet the
    // same expectations.
    for (bool optimized : {false, true}) {
        if (optimized)
            curve.BuildFastForms();
        ASSERT_EQ(curve.IsOptimized(), optimized);
        for (float t : {0.0f, 0.2f, 0.3f, 0.65f, 1.0f}) {
            EXPECT_NEAR(curve.Evaluate(t, 0.0f), 3.0f * curve.minCurve.SampleAt(t), 1e-5f) << t;
            EXPECT_NEAR(curve.Evaluate(t, 1.0f), 3.0f * curve.maxCurve.SampleAt(t), 1e-5f) << t;
        }
    }
    // Mode 3 reads only the first keys.
    curve.minMaxState = kMinMaxRandomConstants;
    // The first keys are -1 and 0.5. Times the scalar 3 they give -3 and 1.5, and a fraction of
    // 0.5 lands halfway at -0.75. The time 0.9 has no influence.
    EXPECT_EQ(curve.Evaluate(0.9f, 0.0f), -3.0f);
    EXPECT_EQ(curve.Evaluate(0.9f, 1.0f), 1.5f);
    EXPECT_EQ(curve.Evaluate(0.9f, 0.5f), -0.75f);
}

TEST(MinMaxCurve, FastFormsNeedAtMostThreeKeysEndingAtZeroAndOne)
{
    struct Case {
        float firstTime;
        bool optimized;
    };
    // A first key at 0.00005 still counts as starting at zero, while 0.001 is too far off, so the
    // curve stays on the slower path.
    for (const Case c : {Case{0.0f, true}, Case{0.00005f, true}, Case{0.001f, false}}) {
        MinMaxCurve curve;
        curve.minMaxState = kMinMaxCurve;
        curve.maxCurve = Bump(c.firstTime);
        curve.BuildFastForms();
        EXPECT_EQ(curve.IsOptimized(), c.optimized) << c.firstTime;
        if (c.optimized) {
            // The middle key becomes the border between the two segments.
            EXPECT_EQ(curve.GetMaxFastForm().splitTime, 0.3f);
        }
        // Sampled for the rejected curve as well: whichever path Evaluate takes, the result has to
        // follow the keys.
        AnimationCurve reference = Bump(c.firstTime);
        for (float t = 0.01f; t <= 1.0f; t += 0.07f)
            EXPECT_NEAR(curve.Evaluate(t, 1.0f), reference.SampleAt(t), 1e-3f) << c.firstTime << " at " << t;
    }
    MinMaxCurve four;
    four.minMaxState = kMinMaxCurve;
    four.maxCurve = Keys({Keyframe(0.0f, 0.0f), Keyframe(0.3f, 1.0f), Keyframe(0.6f, 2.0f), Keyframe(1.0f, 3.0f)});
    four.BuildFastForms();
    EXPECT_FALSE(four.IsOptimized());
    EXPECT_EQ(four.Evaluate(0.6f, 1.0f), 2.0f);
}

TEST(MinMaxCurve, StepsHoldTheLeftValueInTheFastForm)
{
    constexpr float kStep = std::numeric_limits<float>::infinity();
    TwoSegmentPolyCurve form;
    // An infinite outgoing slope marks a step. The form holds 2 * 1.5 = 3 right up to the next key
    // instead of turning the infinity into coefficients.
    ASSERT_TRUE(form.Build(Keys({Keyframe(0.0f, 2.0f, 0.0f, kStep), Keyframe(1.0f, 5.0f)}), 1.5f));
    EXPECT_EQ(form.Evaluate(0.0f), 3.0f);
    EXPECT_EQ(form.Evaluate(0.99f), 3.0f);
}

TEST(MinMaxCurve, PiecewiseFormsAddConstantEndsAndHoldEightSegments)
{
    PiecewisePolyCurve form;
    ASSERT_TRUE(form.Build(Keys({Keyframe(0.2f, 1.0f), Keyframe(0.8f, 3.0f)}), 2.0f));
    // The entries in times are segment ends. A constant runs up to 0.2, a cubic up to 0.8, and
    // another constant up to 1.01, a little past 1 so that a time of exactly 1 still falls inside
    // a segment.
    EXPECT_EQ(form.segmentCount, 3);
    EXPECT_EQ(form.times[0], 0.2f);
    EXPECT_EQ(form.times[1], 0.8f);
    EXPECT_EQ(form.times[2], 1.01f);
    EXPECT_EQ(form.Evaluate(0.1f), 2.0f);
    // With flat slopes the cubic passes its middle halfway between 1 and 3, and the factor 2 makes
    // that 4.
    EXPECT_NEAR(form.Evaluate(0.5f), 4.0f, 1e-5f);
    EXPECT_EQ(form.Evaluate(0.95f), 6.0f);

    AnimationCurve eight;
    for (int i = 0; i < 8; ++i)
        eight.AddKey(Keyframe(float(i) / 7.0f, float(i)));
    // Eight keys from 0 to 1 span seven segments and need no constant ends, so they fit.
    EXPECT_TRUE(PiecewisePolyCurve::CanBuild(eight));
    // Nine keys ending before 1 need a tenth, constant segment.
    AnimationCurve nine;
    for (int i = 0; i < 9; ++i)
        nine.AddKey(Keyframe(float(i) * 0.1f, float(i)));
    EXPECT_FALSE(PiecewisePolyCurve::CanBuild(nine));
    // Starts from a filled form to show that a failed Build leaves the old contents in place.
    PiecewisePolyCurve untouched = form;
    EXPECT_FALSE(untouched.Build(nine, 1.0f));
    EXPECT_EQ(untouched.segmentCount, 3);
}

TEST(MinMaxCurve, IntegralsOfBothFormsAgree)
{
    MinMaxCurve curve;
    curve.minMaxState = kMinMaxCurve;
    curve.maxCurve = Bump(0.0f);
    curve.scalar = 2.0f;
    curve.BuildFastForms();
    ASSERT_TRUE(curve.IsOptimized());
    TwoSegmentPolyCurve fast = curve.GetMaxFastForm();
    // Integrate and DoubleIntegrate rewrite the form they are called on, so each kind of integral
    // needs its own copy. Afterwards the form must be read with the matching evaluate method.
    TwoSegmentPolyCurve fastTwice = fast;
    PiecewisePolyCurve piecewise, ignored;
    ASSERT_TRUE(curve.BuildPiecewise(piecewise, ignored));
    PiecewisePolyCurve piecewiseTwice = piecewise;
    fast.Integrate();
    fastTwice.DoubleIntegrate();
    piecewise.Integrate();
    piecewiseTwice.DoubleIntegrate();
    // Numeric integrals of the curve itself.
    double integral = 0.0, doubleIntegral = 0.0;
    constexpr int kSteps = 20000;
    AnimationCurve reference = Bump(0.0f);
    for (int i = 0; i < kSteps; ++i) {
        const double t = (i + 0.5) / kSteps;
        const double value = 2.0 * reference.SampleAt(float(t));
        // The double integral is advanced first because it needs the single integral as it stood
        // at the start of this step; half of the step's own area accounts for the growth within
        // it.
        doubleIntegral += (integral + 0.5 * value / kSteps) / kSteps;
        integral += value / kSteps;
        const float at = float((i + 1.0) / kSteps);
        // Compares at ten evenly spaced times, the last of them 1.
        if ((i + 1) % 2000 == 0) {
            EXPECT_NEAR(fast.EvaluateIntegrated(at), integral, 1e-3) << at;
            EXPECT_NEAR(piecewise.EvaluateIntegrated(at), integral, 1e-3) << at;
            EXPECT_NEAR(fastTwice.EvaluateDoubleIntegrated(at), doubleIntegral, 1e-3) << at;
            EXPECT_NEAR(piecewiseTwice.EvaluateDoubleIntegrated(at), doubleIntegral, 1e-3) << at;
        }
    }
    // Beyond the last segment the answer is a flat 1, not the area reached at time 1, which is
    // about 2.74 for this curve.
    EXPECT_EQ(piecewise.EvaluateIntegrated(1.5f), 1.0f);
}

TEST(MinMaxCurve, RangesOfAConstantAndOfCurvesWithTurningPoints)
{
    MinMaxCurve constant;
    for (bool optimized : {false, true}) {
        if (optimized)
            constant.BuildFastForms();
        const auto integrated = constant.FindIntegratedRange();
        EXPECT_FLOAT_EQ(integrated.first, 0.0f);
        EXPECT_FLOAT_EQ(integrated.second, 1.0f);
        const auto twice = constant.FindDoubleIntegratedRange();
        EXPECT_FLOAT_EQ(twice.first, 0.0f);
        // The integral of a constant 1 is t, and integrating again gives t * t / 2, hence 0.5 at
        // time 1.
        EXPECT_FLOAT_EQ(twice.second, 0.5f);
    }
    EXPECT_EQ(constant.FindRange(), std::make_pair(1.0f, 1.0f));

    // A parabola 4t(1-t) - 0.5 turns at t = 0.5 (value 0.5) and dips below zero.
    MinMaxCurve hill;
    hill.minMaxState = kMinMaxCurve;
    hill.maxCurve = Keys({Keyframe(0.0f, -0.5f, 4.0f, 4.0f), Keyframe(1.0f, -0.5f, -4.0f, -4.0f)});
    hill.scalar = 2.0f;
    const auto range = hill.FindRange();
    // The curve spans -0.5 to 0.5 and the scalar doubles that. Looking at the keys alone would
    // miss the top, since both keys sit at the bottom.
    EXPECT_NEAR(range.first, -1.0f, 1e-5f);
    EXPECT_NEAR(range.second, 1.0f, 1e-5f);
    // Its integral 2(2t^2 - 4t^3/3 - t/2) turns at t = (1 -+ sqrt(0.5)) / 2.
    const auto integral = [](float t) { return 2.0f * (2.0f * t * t - 4.0f / 3.0f * t * t * t - 0.5f * t); };
    for (bool optimized : {false, true}) {
        if (optimized)
            hill.BuildFastForms();
        const auto integrated = hill.FindIntegratedRange();
        // The integral is 0 at the start and about 0.333 at the end, but dips to about -0.069 and
        // peaks near 0.402 in between. The search must therefore visit the zeros of the curve and
        // not only its ends.
        EXPECT_NEAR(integrated.first, integral(0.1464466f), 1e-4f);
        EXPECT_NEAR(integrated.second, integral(0.8535534f), 1e-4f);
    }

    // Mode 3 ranges over all keys of both curves although it evaluates only the first.
    MinMaxCurve constants;
    constants.minMaxState = kMinMaxRandomConstants;
    constants.maxCurve = Keys({Keyframe(0.0f, 1.0f), Keyframe(1.0f, 7.0f)});
    constants.minCurve = Keys({Keyframe(0.0f, -2.0f), Keyframe(1.0f, 0.0f)});
    EXPECT_EQ(constants.FindRange(), std::make_pair(-2.0f, 7.0f));
    // A negative scalar still gives the lowest value first.
    constants.scalar = -1.0f;
    // Scaling by -1 turns the range -2 to 7 into 2 to -7, so the two ends have to be swapped.
    EXPECT_EQ(constants.FindRange(), std::make_pair(-7.0f, 2.0f));
}

TEST(MinMaxCurve, TransfersInOrderAndBuildsFastFormsOnRead)
{
    GetAllocationManager().ThreadInitialize();
    MinMaxCurve curve;
    curve.scalar = 4.0f;
    curve.minMaxState = kMinMaxCurve;
    curve.maxCurve = Bump(0.0f);
    Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    {
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer;
        transfer.GetCursor().Begin(writer);
        curve.TransferWrite(transfer);
        ASSERT_TRUE(transfer.GetCursor().Complete());
    }
    // scalar, two curves (count, keys, two infinity modes), SInt16 state aligned.
    ASSERT_EQ(bytes.size(), 4u + (4u + 3u * 16u + 8u) + (4u + 2u * 16u + 8u) + 4u);
    float scalar = 0.0f;
    std::memcpy(&scalar, bytes.data(), 4);
    EXPECT_EQ(scalar, 4.0f);
    int16_t state = 0;
    // The mode fills only two of the last four bytes; the other two are padding.
    std::memcpy(&state, bytes.data() + bytes.size() - 4, 2);
    EXPECT_EQ(state, kMinMaxCurve);

    MinMaxCurve copy;
    {
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer;
        transfer.GetCursor().Begin(reader, 0, bytes.size());
        copy.TransferRead(transfer);
        transfer.GetCursor().End();
    }
    // Nothing here calls BuildFastForms on the copy, so reading alone has to leave it ready for
    // fast evaluation.
    EXPECT_TRUE(copy.IsOptimized());
    EXPECT_EQ(copy.Evaluate(0.5f, 1.0f), curve.Evaluate(0.5f, 1.0f));
    EXPECT_NEAR(copy.Evaluate(0.5f, 1.0f), 4.0f * Bump(0.0f).SampleAt(0.5f), 1e-4f);

    TypeTree tree;
    TypeTreeTransfer declare(tree, 0, nullptr, 0);
    declare.Transfer(curve, "curve");
    EXPECT_EQ(tree.m_Type, "MinMaxCurve");
    ASSERT_EQ(tree.m_Children.size(), 4u);
    // Gathers pointers to the children so that they can be checked by index.
    std::vector<const TypeTree*> children;
    for (const TypeTree& child : tree.m_Children)
        children.push_back(&child);
    EXPECT_EQ(children[0]->m_Name, "scalar");
    EXPECT_EQ(children[1]->m_Type, "AnimationCurve");
    EXPECT_EQ(children[3]->m_Name, "minMaxState");
    EXPECT_EQ(children[3]->m_Type, "SInt16");
}

TEST(ParticleRandom, FixedValuesAndTheClosedUnitRange)
{
    EXPECT_FLOAT_EQ(ParticleRandom01(0, 0), 0.58413965f);
    // The two arguments act through their 32-bit sum: 0xFFFFFFFF + 1 wraps round to 0, the same as
    // 0 + 0.
    EXPECT_EQ(ParticleRandom01(0, 0), ParticleRandom01(0xFFFFFFFFu, 1u));
    EXPECT_NE(ParticleRandom01(1, 0x96AA4DE3u), ParticleRandom01(2, 0x96AA4DE3u));
    // Only the low 23 bits count. All of them set gives exactly 1, so the range includes its upper
    // end; the next value has just the nine bits above them set and gives 0.
    EXPECT_EQ(ParticleUnitFromBits(0x7FFFFFu), 1.0f);
    EXPECT_EQ(ParticleUnitFromBits(0xFF800000u), 0.0f);
    // The particle mapping draws from the same steps as the generator.
    RandomGenerator a(5), b(5);
    EXPECT_EQ(a.NextParticleUnit(), ParticleUnitFromBits(b.NextStep()));
}
