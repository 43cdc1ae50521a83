/*
 * Checks how root motion is taken from a clip's motion curves between a previous and a current
 * time. The walk used here has closed-form positions and headings, so deltas can be computed by
 * hand and compared with the evaluated record. The parameterised tests run on two kinds of curve
 * storage, and in between they change level, orientation offset, loop-blend flags and looping on
 * the constant. Two plain tests at the end cover the reduction of a rotation to its heading and a
 * clip with no motion translation.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/RootMotion.h"
#include "tests/animation/evaluation/ClipTestSupport.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"

using namespace gaitwork;
using evaluation_test::BuildSlotClip;
using evaluation_test::CountingAllocator;
using evaluation_test::CurveKind;
using evaluation_test::ExpectNear;
using evaluation_test::Pitch;
using evaluation_test::Yaw;
using evaluation_test::WalkCurves;

namespace {

// The walk (1 unit a second along z turning 30 degrees a second) as motion
// curves of a 2 s clip, its start and stop transforms those the curves give.
class RootMotionTest : public ::testing::TestWithParam<CurveKind> {
protected:
    void SetUp() override
    {
        constant = BuildSlotClip(WalkCurves(), GetParam(), kMotionSlot, heap);
        constant->m_MotionStartX = xform{};
        // Two seconds at 1 unit and 30 degrees a second end at z = 2 and a heading of 60.
        constant->m_MotionStopX.t = float4(0, 0, 2, 0);
        constant->m_MotionStopX.q = Yaw(60);
        memory = CreateClipMemory(*constant->m_Clip, ClipCurveCount(*constant), heap);
    }
    // Times are fractions of the clip, so 0.5 is one second. Each call starts from a freshly reset
    // record, so nothing carries over between evaluations.
    MotionOutput Evaluate(float current, float previous)
    {
        MotionOutput output;
        InitMotionOutput(output);
        const ClipEvalRequest request{current, previous, 0, 1.0f, false, false, 0.0f};
        EvaluateGenericRootMotion(*constant, request, output, *memory);
        return output;
    }
    CountingAllocator heap;
    ClipMuscleConstant* constant = nullptr;
    ClipMemory* memory = nullptr;
};

TEST_P(RootMotionTest, WalkDeltaIsSeenFromThePreviousHeading)
{
    const MotionOutput out = Evaluate(0.5f, 0.25f);
    // The walk goes from z = 0.5 at heading 15 to z = 1 at heading 30. The step (0, 0, 0.5) seen
    // from heading 15 is (-0.5 sin 15, 0, 0.5 cos 15).
    ExpectNear(out.m_DX.t, float4(-0.12941f, 0, 0.48296f, 0), 2e-4f);
    ExpectNear(out.m_DX.q, Yaw(15), 2e-4f);
    ExpectNear(out.m_MotionX.t, float4(0, 0, 1, 0), 2e-4f);
    ExpectNear(out.m_MotionX.q, Yaw(30), 2e-4f);
    ExpectNear(out.m_MotionStopX.q, Yaw(60), 1e-5f);

    // The level lifts the current, start and stop transforms alike, so it cancels in the delta.
    constant->m_Level = 1.0f;
    const MotionOutput raised = Evaluate(0.5f, 0.25f);
    EXPECT_NEAR(raised.m_MotionX.t.y(), 1.0f, 1e-5f);
    EXPECT_NEAR(raised.m_MotionStartX.t.y(), 1.0f, 1e-5f);
    EXPECT_NEAR(raised.m_MotionStopX.t.y(), 1.0f, 1e-5f);
    ExpectNear(raised.m_DX.t, out.m_DX.t, 1e-5f);
    // Reset so that the next part sees only the orientation offset.
    constant->m_Level = 0.0f;

    constant->m_OrientationOffsetY = 90.0f;
    const MotionOutput turned = Evaluate(0.5f, 0.25f);
    ExpectNear(turned.m_MotionX.q, normalize(quatMul(Yaw(90), Yaw(30))), 2e-4f);
    ExpectNear(turned.m_MotionX.t, out.m_MotionX.t, 1e-5f);
    // The offset turns headings but not positions. The previous heading is now 90 degrees further
    // round, so the same step appears turned by -90.
    ExpectNear(turned.m_DX.t, quatRotate(Yaw(-90), out.m_DX.t), 2e-4f);
    // Offsets saturate at 180 degrees; 400 is not wrapped round to 40.
    constant->m_OrientationOffsetY = 400.0f;
    const MotionOutput saturated = Evaluate(0.5f, 0.25f);
    constant->m_OrientationOffsetY = 180.0f;
    ExpectNear(saturated.m_MotionX.q, Evaluate(0.5f, 0.25f).m_MotionX.q, 1e-5f);
}

TEST_P(RootMotionTest, LoopBlendHoldsAndEqualTimes)
{
    constant->m_LoopBlendOrientation = true;
    constant->m_LoopBlendPositionXZ = true;
    // Held lanes take their value from the start transform, so a nonzero start tells them apart
    // from lanes that are merely zero.
    constant->m_MotionStartX.t = float4(0.25f, 0, 0.5f, 0);
    const MotionOutput held = Evaluate(0.5f, 0.25f);
    // The current and previous transforms are both held at the start, so the delta shows no turn
    // and no horizontal step.
    ExpectNear(held.m_DX.q, float4(0, 0, 0, 1));
    EXPECT_EQ(held.m_DX.t.x(), 0.0f);
    EXPECT_EQ(held.m_DX.t.z(), 0.0f);
    ExpectNear(held.m_MotionX.q, float4(0, 0, 0, 1), 1e-6f);
    ExpectNear(held.m_MotionStopX.q, float4(0, 0, 0, 1), 1e-6f);
    EXPECT_EQ(held.m_MotionX.t.x(), 0.25f);
    EXPECT_EQ(held.m_MotionStopX.t.z(), 0.5f);

    constant->m_LoopBlendOrientation = constant->m_LoopBlendPositionXZ = false;
    const MotionOutput still = Evaluate(0.4f, 0.4f);
    // Equal times must give the exact identity, free of rounding from composing a transform with
    // its own inverse.
    EXPECT_TRUE(bitequal(still.m_DX, xform{}));
}

// Going from 0.9 to 0.1 counts as a short step forward: 0.2 s up to the stop and 0.2 s on from the
// start, 12 degrees in all. From 0.1 to 0.9 is the same step backward. From 0.3 to 0.8 is plain,
// one second and 30 degrees.
TEST_P(RootMotionTest, WrappedLoopsCrossTheStopOrTheStart)
{
    constant->m_LoopTime = true;
    struct Case {
        float previous, current;
        int form;  // 0 forward across the stop, 1 backward across the start, 2 plain
    };
    for (const Case& c : {Case{0.9f, 0.1f, 0}, Case{0.1f, 0.9f, 1}, Case{0.3f, 0.8f, 2}}) {
        const MotionOutput out = Evaluate(c.current, c.previous);
        // Sampling takes seconds, hence the factor of 2 for a two-second clip.
        MotionFrame frame{SampleMotionX(*constant, *memory, 2.0f * c.current),
                          SampleMotionX(*constant, *memory, 2.0f * c.previous), constant->m_MotionStartX,
                          constant->m_MotionStopX};
        const xform& C = frame.current;
        const xform& P = frame.previous;
        const xform& S = frame.start;
        const xform& E = frame.stop;
        // Each wrapped form joins two pieces at the loop seam: the current transform relative to
        // one end of the clip is applied to the other end, then seen from the previous one.
        const xform expected = c.form == 0   ? MotionRelative(P, MotionApply(E, MotionRelative(S, C)))
                               : c.form == 1 ? MotionRelative(P, MotionApply(S, MotionRelative(E, C)))
                                             : MotionRelative(P, C);
        ExpectNear(out.m_DX.t, expected.t, 1e-5f);
        // The delta keeps only its heading: y / w with x and z dropped, normalised again.
        ExpectNear(out.m_DX.q, normalize(float4(0, expected.q.y() / expected.q.w(), 0, 1)), 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(CurveKinds, RootMotionTest, ::testing::Values(CurveKind::kStreamed, CurveKind::kDense));

TEST(YawOnlyTest, TiltIsRemovedAndHeadingKept)
{
    // The pitch is applied first and the yaw after it, so removing the tilt must give back the 50
    // degrees.
    ExpectNear(YawOnly(normalize(quatMul(Yaw(50), Pitch(10)))), Yaw(50), 1e-5f);
    ExpectNear(YawOnly(Yaw(-120)), Yaw(-120), 1e-5f);
    ExpectNear(YawOnly(Pitch(30)), float4(0, 0, 0, 1), 1e-5f);
    // Upside down: no shortest rotation, but the result stays finite.
    const float4 flipped = YawOnly(Pitch(180));
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_TRUE(std::isfinite(flipped[lane]));
}

TEST(RootMotionTest, ClipWithoutMotionTranslationKeepsStartAndStop)
{
    CountingAllocator heap;
    // Bound to the root slots, so the clip has curves but no motion translation.
    ClipMuscleConstant* constant = BuildSlotClip(WalkCurves(), CurveKind::kConstant, kRootSlot, heap);
    ClipMemory* memory = CreateClipMemory(*constant->m_Clip, ClipCurveCount(*constant), heap);
    MotionOutput output;
    InitMotionOutput(output);
    output.m_MotionStartX.t = float4(3, 0, 0, 0);
    output.m_DX.t = float4(1, 1, 1, 0);
    EvaluateGenericRootMotion(*constant, ClipEvalRequest{0.5f, 0.2f, 0, 1, false, false, 0}, output, *memory);
    // The delta is reset even without motion, so the old (1, 1, 1) is not applied again, while the
    // start transform already in the record is kept.
    EXPECT_TRUE(bitequal(output.m_DX, xform{}));
    EXPECT_EQ(output.m_MotionStartX.t.x(), 3.0f);
}

} // namespace
