/*
 * Evaluates a two-second clip of known analytic curves through the humanoid clip functions and
 * compares the root motion, the feet and the muscles with values worked out by hand. The fixture
 * builds the clip, its constant and its sampling memory through one allocator; a test then changes
 * fields of the constant and calls Evaluate again, so such changes last until the test undoes
 * them. Evaluate samples the previous root and feet before it samples the current curves and
 * splits them into motion and pose. The sampling memory is shared by successive calls and carries
 * over from one to the next.
 */
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/HumanoidClip.h"
#include "Runtime/animation/evaluation/InPlaceAllocator.h"
#include "Runtime/animation/evaluation/RootMotion.h"
#include "tests/animation/evaluation/ClipTestSupport.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"

using namespace gaitwork;
using evaluation_test::AnalyticParts;
using evaluation_test::BuildClip;
using evaluation_test::BuildMuscleConstant;
using evaluation_test::CountingAllocator;
using evaluation_test::Curve;
using evaluation_test::CurveKind;
using evaluation_test::ExpectNear;
using evaluation_test::Pitch;
using evaluation_test::Yaw;
using evaluation_test::kDegrees;

namespace {

// A body root moving from (0.5, 1, 2) along (0.1, 0.05, 1) a second, its
// heading turning 30 degrees a second over a 10-degree forward lean; the left
// foot at height 0.16 and the right at 0.21; a constant lean of muscle 0 and
// a lift of the left foot's up-down muscle (23).
std::vector<Curve> BodyCurves()
{
    // Half of the 10-degree lean, since a quaternion holds half angles; the 15 degrees below are
    // likewise half of the 30-degree turn. The four rotation curves are the product of yaw and
    // then pitch, written out in x, y, z, w order. The order of the list matters, because Build
    // refers to the curves by index.
    const double b = 5.0 * kDegrees;
    return {
        [](double t) { return 0.5 + 0.1 * t; },
        [](double t) { return 1.0 + 0.05 * t; },
        [](double t) { return 2.0 + t; },
        [b](double t) { return std::cos(15.0 * kDegrees * t) * std::sin(b); },
        [b](double t) { return std::sin(15.0 * kDegrees * t) * std::cos(b); },
        [b](double t) { return -std::sin(15.0 * kDegrees * t) * std::sin(b); },
        [b](double t) { return std::cos(15.0 * kDegrees * t) * std::cos(b); },
        // Foot goals straight down the leaning root, at heights 0.16 and 0.21.
        [](double t) { return (0.16 - (1.0 + 0.05 * t)) / std::cos(10.0 * kDegrees); },
        [](double t) { return (0.21 - (1.0 + 0.05 * t)) / std::cos(10.0 * kDegrees); },
        [](double) { return 0.3; },  // lean (muscle 0)
        [](double t) { return 0.5 * std::sin(t); },  // foot lift (muscle 23)
    };
}

class HumanoidClipTest : public ::testing::TestWithParam<CurveKind> {
protected:
    void SetUp() override
    {
        Build(heap);
    }
    void Build(memory::Allocator& allocator)
    {
        // The curves run for 2 seconds and m_StopTime below matches that, so a normalized time of
        // 0.5 samples the curves at 1 second.
        clip = BuildClip(AnalyticParts(BodyCurves(), GetParam(), 2.0), allocator);
        constant = BuildMuscleConstant(clip, allocator);
        constant->m_StopTime = 2.0f;
        // Curves 0 to 2 are the root translation and 3 to 6 its rotation, which fills the seven
        // lanes of the root slot in order.
        for (int lane = 0; lane < 7; ++lane)
            constant->m_IndexArray[kRootSlot + lane] = lane;
        // A goal takes seven lanes as the root does, so +1 is the height of the left foot goal and
        // +7 + 1 that of the right.
        constant->m_IndexArray[kGoalSlot + 1] = 7;
        constant->m_IndexArray[kGoalSlot + 7 + 1] = 8;
        constant->m_IndexArray[kBodyDoFSlot + 0] = 9;
        constant->m_IndexArray[kBodyDoFSlot + 23] = 10;
        // The root translation of the curves at time 0. The tests of the kept height, the looped
        // height and the stop root depend on it.
        constant->m_StartX.t = float4(0.5f, 1.0f, 2.0f, 0);
        memory = CreateClipMemory(*clip, ClipCurveCount(*constant), allocator);
    }
    struct Result {
        MotionOutput output;
        HumanPose pose;
    };
    Result Evaluate(float current, float previous, bool mirror = false, int target = 0, float targetTime = 1.0f,
                    bool reverse = false)
    {
        Result r;
        InitMotionOutput(r.output);
        InitHumanPose(r.pose);
        // Current and previous are normalized times, not seconds. The same request goes to both
        // steps below, so they agree on mirroring and direction.
        const ClipEvalRequest request{current, previous, target, targetTime, reverse, mirror, 0.0f};
        // Runs first because it writes the previous root and feet into r.output, the same record
        // that EvaluateHumanoidClip receives afterwards.
        SamplePreviousRootAndFeet(*constant, request, r.output, *memory);
        float u, cycles;
        const float time = ComputeClipTime(constant->m_LoopTime, reverse, current, constant->m_StartTime,
                                           constant->m_StopTime, constant->m_CycleOffset, u, cycles);
        std::vector<float> values(ClipCurveCount(*constant));
        SampleClip(*clip, *memory, time, values.data());
        EvaluateHumanoidClip(*constant, request, values.data(), r.output, r.pose, *memory);
        return r;
    }
    CountingAllocator heap;
    Clip* clip = nullptr;
    ClipMuscleConstant* constant = nullptr;
    ClipMemory* memory = nullptr;
};

TEST_P(HumanoidClipTest, MotionTakesPositionAndHeadingThePoseKeepsTheLean)
{
    // Time 0.5 is 1 second, where the root is at (0.6, 1.05, 3), turned by 30 degrees and leaning
    // by 10. The motion takes the position and the turn, which leaves the pose a zero translation
    // and the lean.
    const Result r = Evaluate(0.5f, 0.25f);
    ExpectNear(r.output.m_MotionX.t, float4(0.6f, 1.05f, 3.0f, 0), 1e-3f);
    ExpectNear(r.output.m_MotionX.q, Yaw(30), 1e-3f);
    ExpectNear(r.pose.m_RootX.t, float4(0), 1e-3f);
    ExpectNear(r.pose.m_RootX.q, Pitch(10), 1e-3f);
    EXPECT_NEAR(r.pose.m_DoFArray[0], 0.3f, 1e-5f);
    EXPECT_NEAR(r.pose.m_DoFArray[23], 0.5f * std::sin(1.0f), 2e-3f);

    // A level of 1 raises the motion from 1.05 to 2.05 and lowers the pose root by the same 1, so
    // the body stays where it was. The step m_DX is a difference between two equally raised roots
    // and does not change.
    constant->m_Level = 1.0f;
    const Result raised = Evaluate(0.5f, 0.25f);
    EXPECT_NEAR(raised.output.m_MotionX.t.y(), 2.05f, 1e-3f);
    EXPECT_NEAR(raised.pose.m_RootX.t.y(), -1.0f, 1e-3f);
    ExpectNear(raised.output.m_DX.t, r.output.m_DX.t, 1e-4f);
    constant->m_Level = 0.0f;

    constant->m_KeepOriginalPositionY = true;
    // The start height differs from the curve's 1.0 so that its effect shows: the motion keeps
    // 1.05 - 0.9 = 0.15 and the pose carries 0.9, which together give back the curve's height.
    constant->m_StartX.t = float4(0.5f, 0.9f, 2.0f, 0);
    const Result kept = Evaluate(0.5f, 0.25f);
    EXPECT_NEAR(kept.output.m_MotionX.t.y(), 1.05f - 0.9f, 1e-3f);
    EXPECT_NEAR(kept.pose.m_RootX.t.y(), 0.9f, 1e-3f);
}

TEST_P(HumanoidClipTest, HeightFromTheLowerFoot)
{
    // The feet are at 0.16 and 0.21, so the motion height is the lower one, and the left goal
    // comes out at height 0 relative to it.
    constant->m_HeightFromFeet = true;
    const Result r = Evaluate(0.5f, 0.25f);
    EXPECT_NEAR(r.output.m_MotionX.t.y(), 0.16f, 1e-3f);
    EXPECT_NEAR(r.pose.m_GoalArray[0].m_X.t.y(), 0.0f, 1e-3f);
    // Blending the height over the loop takes precedence over the feet: the result is the start
    // height of 1.0, not 0.16.
    constant->m_LoopBlendPositionY = true;
    EXPECT_NEAR(Evaluate(0.5f, 0.25f).output.m_MotionX.t.y(), constant->m_StartX.t.y(), 1e-3f);
}

TEST_P(HumanoidClipTest, MirrorFlipsTheDeltaAndExchangesTheFeet)
{
    const Result plain = Evaluate(0.5f, 0.25f);
    const Result mirrored = Evaluate(0.5f, 0.25f, true);
    // Mirroring across x negates the x translation and the y and z parts of the quaternion. Only
    // the step is mirrored; m_MotionX must keep its exact bits.
    ExpectNear(mirrored.output.m_DX.t, flipsigns(plain.output.m_DX.t, true, false, false, false), 1e-5f);
    ExpectNear(mirrored.output.m_DX.q, flipsigns(plain.output.m_DX.q, false, true, true, false), 1e-5f);
    EXPECT_TRUE(bitequal(mirrored.output.m_MotionX, plain.output.m_MotionX));
    EXPECT_NEAR(mirrored.output.m_PrevRightFootX.t.y(), plain.output.m_PrevLeftFootX.t.y(), 1e-5f);
    EXPECT_NEAR(mirrored.output.m_PrevRightFootX.t.x(), -plain.output.m_PrevLeftFootX.t.x(), 1e-5f);
    // The right leg's muscles follow the left leg's eight, so muscle 23 of the left foot lands on
    // 31.
    EXPECT_NEAR(mirrored.pose.m_DoFArray[23 + 8], plain.pose.m_DoFArray[23], 1e-6f);

    // Mirroring in the constant and in the request cancel out, so the result must equal the plain
    // one exactly and not just closely.
    constant->m_Mirror = true;
    const Result both = Evaluate(0.5f, 0.25f, true);
    EXPECT_TRUE(bitequal(both.output.m_DX, plain.output.m_DX));
    EXPECT_EQ(both.pose.m_DoFArray[23], plain.pose.m_DoFArray[23]);
}

TEST_P(HumanoidClipTest, LoopBlendAddsTheWeightedDeltaMuscles)
{
    constant->m_LoopTime = true;
    constant->m_LoopBlend = true;
    for (float& dof : constant->m_DeltaPose.m_DoFArray)
        dof = 1.0f;
    for (int j = 0; j < kHandDoFCount; ++j)
        constant->m_DeltaPose.m_LeftHandPose.m_DoFArray[j] = constant->m_DeltaPose.m_RightHandPose.m_DoFArray[j] = 2.0f;
    // A quarter of the way through the loop the delta has weight 0.25: muscles gain 0.25 * 1 and
    // fingers 0.25 * 2 = 0.5. Muscle 40 has no curve and still gets its share.
    const Result r = Evaluate(0.25f, 0.2f);
    constant->m_LoopBlend = false;
    const Result plain = Evaluate(0.25f, 0.2f);
    EXPECT_NEAR(r.pose.m_DoFArray[0], plain.pose.m_DoFArray[0] + 0.25f, 1e-5f);
    EXPECT_NEAR(r.pose.m_DoFArray[40], plain.pose.m_DoFArray[40] + 0.25f, 1e-5f);
    EXPECT_NEAR(r.pose.m_LeftHandPose.m_DoFArray[3], 0.5f, 1e-5f);
    EXPECT_NEAR(r.pose.m_RightHandPose.m_DoFArray[19], 0.5f, 1e-5f);
    constant->m_LoopBlend = true;
    // At the start of the loop the weight is 0, so blending must leave the muscle exactly as it is
    // without blending.
    const Result start = Evaluate(0.0f, 0.0f);
    constant->m_LoopBlend = false;
    EXPECT_EQ(start.pose.m_DoFArray[0], Evaluate(0.0f, 0.0f).pose.m_DoFArray[0]);
}

TEST_P(HumanoidClipTest, TargetsSampleAtTheTargetTime)
{
    // Set before the first case, which does not loop, to show that the offset is ignored there.
    constant->m_CycleOffset = 0.3f;
    auto rootTarget = [&](float targetTime, bool reverse = false) {
        const Result r = Evaluate(0.5f, 0.25f, false, 1, targetTime, reverse);
        // The target is stored relative to the motion root, so applying it to m_MotionX gives a
        // root that can be compared with the sampled one.
        return MotionApply(r.output.m_MotionX, r.output.m_TargetX);
    };
    auto rootAt = [&](float seconds) { return SampleRootX(*constant, *memory, seconds); };
    // Not looping: the offsets play no part, 0.6 samples at 1.2 s.
    ExpectNear(rootTarget(0.6f).t, rootAt(1.2f).t, 1e-4f);
    // Reversed, 0.6 becomes 0.4 of the clip, which is 0.8 seconds.
    ExpectNear(rootTarget(0.6f, true).t, rootAt(0.8f).t, 1e-4f);
    constant->m_LoopTime = true;
    // When looping, the cycle offset counts: (0.6 + 0.3) * 2 = 1.8 seconds.
    ExpectNear(rootTarget(0.6f).t, rootAt(1.8f).t, 1e-4f);
    constant->m_LoopTime = false;
    constant->m_CycleOffset = 0.0f;
    // The stop body root, whatever the curves.
    constant->m_DeltaPose.m_RootX.t = float4(0, 0, -2, 0);
    // The start root less the delta: z is 2 - (-2) = 4, while x and y stay at 0.5 and 1. The
    // curves at 2 seconds would give 0.7 and 1.1 instead.
    ExpectNear(rootTarget(1.0f).t, float4(0.5f, 1.0f, 4.0f, 0), 1e-4f);
}

TEST_P(HumanoidClipTest, SameBitsTwiceAndOnAByteCopy)
{
    alignas(16) static unsigned char buffer[65536];
    alignas(16) static unsigned char copy[65536];
    // The buffers are static and outlive one run of the test, so the arena starts from zeroed
    // bytes for either curve kind.
    std::memset(buffer, 0, sizeof buffer);
    memory::InPlaceAllocator arena(buffer, sizeof buffer);
    Build(arena);
    constant->m_LoopTime = constant->m_LoopBlend = true;
    // Copied before the first evaluation, so the copy holds fresh sampling memory while the second
    // evaluation reuses memory that has already been sampled. Both must give the first result.
    std::memcpy(copy, buffer, arena.GetUsed());
    const Result first = Evaluate(0.7f, 0.65f, true, 4, 0.8f);
    const Result again = Evaluate(0.7f, 0.65f, true, 4, 0.8f);
    // Rebases a block by its distance from the start of the buffer. This works only for blocks
    // allocated from the arena.
    auto moved = [](auto* block) {
        return reinterpret_cast<decltype(block)>(copy + (reinterpret_cast<unsigned char*>(block) - buffer));
    };
    clip = moved(clip);
    constant = moved(constant);
    memory = moved(memory);
    const Result copied = Evaluate(0.7f, 0.65f, true, 4, 0.8f);
    const xform MotionOutput::*transforms[] = {&MotionOutput::m_DX,          &MotionOutput::m_MotionX,
                                               &MotionOutput::m_PrevLeftFootX, &MotionOutput::m_PrevRightFootX,
                                               &MotionOutput::m_TargetX,     &MotionOutput::m_PrevRootX};
    for (const Result* r : {&again, &copied}) {
        for (auto member : transforms)
            EXPECT_TRUE(bitequal(first.output.*member, r->output.*member));
        EXPECT_EQ(std::memcmp(&first.pose.m_RootX, &r->pose.m_RootX, sizeof(xform)), 0);
        EXPECT_EQ(std::memcmp(first.pose.m_DoFArray, r->pose.m_DoFArray, sizeof first.pose.m_DoFArray), 0);
    }
}

// Runs the tests above once with streamed and once with dense curves, against the same expected
// values.
INSTANTIATE_TEST_SUITE_P(CurveKinds, HumanoidClipTest, ::testing::Values(CurveKind::kStreamed, CurveKind::kDense));

} // namespace
