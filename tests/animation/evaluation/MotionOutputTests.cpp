/*
 * Checks how whole motion records are copied, interpolated and blended. Records are built from one
 * base number, so that each field's expected value can be worked out by hand. Two flags and a
 * humanoid mask decide which groups of fields an operation touches: the first flag stands for the
 * generic motion part, the second for the humanoid part. The tests fill the output with telltale
 * values or reset it beforehand, so that a field wrongly written or wrongly skipped shows up.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/MotionOutput.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"

using namespace gaitwork;
using evaluation_test::ExpectNear;

namespace {

// Gives the listed transforms one shared value. Base 1 yields translation (1, 2, -1), a quarter
// turn about y and scale 2; base 0 yields no translation and no rotation, but still scale 2.
MotionOutput Record(float base, float gravity)
{
    MotionOutput output;
    InitMotionOutput(output);
    xform x;
    x.t = float4(base, 2 * base, -base, 0);
    x.q = normalize(float4(0, base, 0, 1));
    x.s = float4(2);
    output.m_DX = output.m_MotionX = output.m_MotionStartX = output.m_MotionStopX = x;
    output.m_PrevRootX = output.m_PrevLeftFootX = output.m_PrevRightFootX = output.m_TargetX = x;
    output.m_GravityWeight = gravity;
    return output;
}

// A default mask has its parts selected; the mask test below starts from the same state and clears
// single bits.
HumanPoseMask FullMask() { return HumanPoseMask{}; }

TEST(MotionOutputTest, BlendKeepsTranslationsUnscaledAndGivesMissingWeightToIdentity)
{
    const MotionOutput a = Record(1, 0.2f), b = Record(-0.5f, 0.8f);
    const MotionOutput* sources[] = {&a, &b};
    const float weights[] = {0.25f, 0.5f};
    // Filled with 7s so that anything the blend fails to overwrite stands out.
    MotionOutput out = Record(7, 7);
    BlendMotionOutputs(out, sources, weights, 2, true, false, FullMask());
    // The weights sum to 0.75 and the translation is not divided by that sum. With these sources
    // the lanes cancel: 0.25 * 1 - 0.5 * 0.5 = 0 for x.
    ExpectNear(out.m_DX.t, float4(0.25f * 1 + 0.5f * -0.5f, 0.25f * 2 + 0.5f * -1, -0.25f + 0.25f, 0));
    // Gravity, unlike translation, is divided by the weight sum: 0.45 / 0.75 = 0.6.
    EXPECT_NEAR(out.m_GravityWeight, (0.25f * 0.2f + 0.5f * 0.8f) / 0.75f, 1e-6f);
    // The missing weight, 1 - 0.75 = 0.25, goes to the identity's w lane before normalising.
    const float4 expectedQ = normalize(float4(0.25f) * a.m_DX.q + float4(0.5f) * b.m_DX.q + float4(0, 0, 0, 0.25f));
    ExpectNear(out.m_MotionX.q, expectedQ);
    // Both sources have scale 2, yet the blended scale is 1: scale is not mixed by weight here.
    ExpectNear(out.m_MotionStopX.s, float4(1));
    // Not selected without the humanoid flag: the previous body stays reset.
    ExpectNear(out.m_PrevRootX.q, float4(0));

    // With a weight sum of zero, gravity must come out as 0 and not as the NaN of 0 / 0, and the
    // rotation as the identity.
    const float zero[] = {0, 0};
    BlendMotionOutputs(out, sources, zero, 2, true, false, FullMask());
    ExpectNear(out.m_DX.t, float4(0));
    ExpectNear(out.m_DX.q, float4(0, 0, 0, 1));
    EXPECT_EQ(out.m_GravityWeight, 0.0f);
}

TEST(MotionOutputTest, OppositeSignRotationsBlendToTheRotation)
{
    MotionOutput a = Record(1, 0), b = Record(1, 0);
    // The same rotation with the opposite sign. A plain weighted sum would be 0.5q - 0.5q = 0,
    // which has no direction to normalise, so the blend has to align signs first.
    b.m_DX.q = -a.m_DX.q;
    const MotionOutput* sources[] = {&a, &b};
    const float weights[] = {0.5f, 0.5f};
    MotionOutput out;
    BlendMotionOutputs(out, sources, weights, 2, true, false, FullMask());
    ExpectNear(out.m_DX.q, a.m_DX.q);
}

TEST(MotionOutputTest, MaskSelectsTheHumanoidParts)
{
    const MotionOutput source = Record(1, 0.5f);
    struct Case {
        const char* name;
        uint32_t clearBit;
        bool delta, previous;
    };
    // Clearing bit 0 drops delta, target and gravity but keeps the previous feet. Clearing a
    // single leg muscle does the reverse.
    for (const Case& c : {Case{"no root", 0, false, true}, Case{"one leg muscle short", 1 + 25, true, false},
                          Case{"full", 99, true, true}}) {
        SCOPED_TRACE(c.name);
        HumanPoseMask mask;
        // 99 stands for "clear nothing" and is kept away from Set.
        if (c.clearBit < 59)
            mask.Set(c.clearBit, false);
        for (int op = 0; op < 3; ++op) {
            MotionOutput out;
            InitMotionOutput(out);
            const MotionOutput* sources[] = {&source};
            const float one[] = {1};
            if (op == 0)
                CopyMotionOutput(out, source, false, true, mask);
            else if (op == 1)
                LerpMotionOutput(out, source, false, true, mask, 0.5f);
            else
                BlendMotionOutputs(out, sources, one, 1, false, true, mask);
            const bool blend = op == 2;
            // The output starts reset and the source has x = 1, so a nonzero lane means the field
            // was written. This holds for the lerp too, which only gets halfway.
            EXPECT_EQ(out.m_DX.t.x() != 0.0f, c.delta) << op;
            EXPECT_EQ(out.m_TargetX.t.x() != 0.0f, c.delta) << op;
            EXPECT_EQ(out.m_GravityWeight != 0.0f, c.delta) << op;
            EXPECT_EQ(out.m_PrevRightFootX.t.x() != 0.0f, c.previous) << op;
            // The motion part needs the generic flag.
            if (!blend)
                ExpectNear(out.m_MotionX.t, float4(0));
        }
    }
    // Neither flag: copy and lerp leave the record alone.
    MotionOutput out = Record(3, 0.1f);
    CopyMotionOutput(out, source, false, false, FullMask());
    LerpMotionOutput(out, source, false, false, FullMask(), 0.5f);
    ExpectNear(out.m_DX.t, Record(3, 0.1f).m_DX.t);
}

TEST(MotionOutputTest, LerpMovesTowardOtherAndCopiesFromOne)
{
    MotionOutput from = Record(0, 0.3f), to = Record(1, 0.6f);
    to.m_MotionX.s = float4(4);
    MotionOutput out = from;
    LerpMotionOutput(out, to, true, false, FullMask(), 0.25f);
    // 0.3 + 0.25 * (0.6 - 0.3) = 0.375. Scale is interpolated as well: 2 + 0.25 * (4 - 2) = 2.5.
    EXPECT_NEAR(out.m_GravityWeight, 0.375f, 1e-6f);
    ExpectNear(out.m_MotionX.t, float4(0.25f, 0.5f, -0.25f, 0));
    ExpectNear(out.m_MotionX.s, float4(2.5f));
    // Factors of 1, above 1 and NaN must all give a plain copy. Extrapolating with 2 would give
    // scale 6 and gravity 0.9, and NaN would spread through the record.
    for (float factor : {1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        MotionOutput copy = from;
        LerpMotionOutput(copy, to, true, false, FullMask(), factor);
        ExpectNear(copy.m_MotionX.s, float4(4));
        EXPECT_EQ(copy.m_GravityWeight, 0.6f);
    }
}

} // namespace
