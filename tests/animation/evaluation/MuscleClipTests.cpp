/*
 * Checks the path from a clip's curves to humanoid transforms and poses. Curve slots have names
 * and hashes, a muscle constant maps each slot to a curve index or to -1 for none, and sampling
 * reads the mapped curves and fills the other lanes with defaults. Around that, the tests cover
 * how normalised time becomes clip time and which slot mappings are reported as faulty. The name
 * table is process-wide state that has to be built before lookups work, while the clip fixture is
 * set up anew for each test.
 */
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/MuscleClip.h"
#include "Runtime/animation/evaluation/MuscleCurveNames.h"
#include "Runtime/animation/evaluation/WellKnownValueIds.h"
#include "tests/animation/evaluation/ClipTestSupport.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"

using namespace gaitwork;
using evaluation_test::BuildClip;
using evaluation_test::ClipParts;
using evaluation_test::CountingAllocator;
using evaluation_test::ExpectNear;

namespace {

// Slot names are empty until the start-up callback builds them; this program
// runs it itself (the engine's start-up is not run by the test main).
TEST(MuscleCurveNamesTest, SlotsCarryTheirNamesAndHashes)
{
    // Needs to run before anything in the process has built the name table.
    EXPECT_STREQ(MuscleCurveName(0), "");
    // The CRC table goes first, since the slot index built next holds CRC-32 hashes of the names.
    BuildCrc32Table();
    BuildMuscleCurveNameTable();
    struct Slot {
        uint32_t slot;
        const char* name;
    };
    // The samples sit at the borders of the layout. Slots 0 to 41 are six transforms of seven
    // lanes, three for translation and four for rotation; 42 to 93 are body muscles, 94 to 113
    // left-hand fingers and 114 to 133 right-hand fingers.
    for (const Slot& s : {Slot{0, "MotionT.x"}, Slot{6, "MotionQ.w"}, Slot{13, "RootQ.w"}, Slot{14, "LeftFootT.x"},
                          Slot{20, "LeftFootQ.w"}, Slot{21, "RightFootT.x"}, Slot{28, "LeftHandT.x"},
                          Slot{41, "RightHandQ.w"}, Slot{42, "Spine Front-Back"}, Slot{93, "Right Hand In-Out"},
                          Slot{94, "LeftHand.Thumb.1 Stretched"}, Slot{95, "LeftHand.Thumb.Spread"},
                          Slot{113, "LeftHand.Little.3 Stretched"}, Slot{114, "RightHand.Thumb.1 Stretched"},
                          Slot{133, "RightHand.Little.3 Stretched"}})
        EXPECT_STREQ(MuscleCurveName(s.slot), s.name) << s.slot;
    // One past the last named slot gives an empty string, not a read beyond the table.
    EXPECT_STREQ(MuscleCurveName(134), "");
    // The standard CRC-32 of the nine bytes "MotionT.x".
    const uint32_t motionTx = ComputeCrc32("MotionT.x", 9);
    EXPECT_EQ(FindMuscleCurveSlot(motionTx), 0);
    const MuscleCurveHash* index = MuscleCurveHashIndex();
    bool seen[kMuscleCurveSlotCount] = {};
    for (int i = 0; i < kMuscleCurveSlotCount; ++i) {
        // Strictly rising hashes mean the index is sorted and no two slot names collide.
        if (i > 0)
            EXPECT_LT(index[i - 1].hash, index[i].hash) << i;
        const char* name = MuscleCurveName(index[i].slot);
        EXPECT_EQ(index[i].hash, ComputeCrc32(name, static_cast<uint32_t>(std::strlen(name))));
        // No slot may occur twice, so the index is a reordering of the slots with none lost.
        EXPECT_FALSE(seen[index[i].slot]);
        seen[index[i].slot] = true;
    }
    // Unknown hashes give -1, because 0 is a valid slot.
    EXPECT_EQ(FindMuscleCurveSlot(ComputeCrc32("NoSuchSlot", 10)), -1);
}

// With looping, the offset is added and whole cycles are removed: 1.3 + 0.25 = 1.55 gives u =
// 0.55, one cycle and time 2 + 0.55 * 2 = 3.1. Reverse then uses 1 - 0.55 = 0.45, time 2.9.
// Without looping the offset is ignored and u is clamped to 0..1. Cycles are cut toward zero, so a
// looping -0.3 keeps u = -0.3 and lands at 1.4, before the start time of 2.
TEST(ClipTimeTest, LoopReverseAndClampRules)
{
    struct Case {
        bool loop;
        bool reverse;
        float n;
        float offset;
        float u;
        float time;
        float cycles;
    };
    const Case cases[] = {
        {true, false, 1.3f, 0.25f, 0.55f, 3.1f, 1.0f},
        {true, true, 1.3f, 0.25f, 0.45f, 2.9f, 1.0f},
        {false, false, -0.5f, 0.25f, 0.0f, 2.0f, -0.0f},
        {false, false, 1.5f, 0.25f, 1.0f, 4.0f, 1.0f},
        {false, true, 1.5f, 0.0f, 0.0f, 2.0f, 1.0f},
        {false, false, 0.6f, 0.3f, 0.6f, 3.2f, 0.0f},
        {true, false, -0.3f, 0.0f, -0.3f, 1.4f, -0.0f},
    };
    for (const Case& c : cases) {
        // Starting values that no case expects, so an output left unwritten fails.
        float u = 9.0f, cycles = 9.0f;
        const float time = ComputeClipTime(c.loop, c.reverse, c.n, 2.0f, 4.0f, c.offset, u, cycles);
        EXPECT_NEAR(u, c.u, 1e-6f) << c.n << " loop " << c.loop << " reverse " << c.reverse;
        EXPECT_NEAR(time, c.time, 1e-5f) << c.n;
        EXPECT_EQ(cycles, c.cycles) << c.n;
    }
    float u, cycles;
    ComputeClipTime(true, false, -0.3f, 2, 4, 0, u, cycles);
    // EXPECT_EQ treats -0 and 0 as equal, so the sign of the cycle count needs its own check.
    EXPECT_TRUE(std::signbit(cycles));
}

// A constant over a clip of 8 constant curves: motion translation x, y, z on
// curves 0 to 2, root rotation (not unit length) on 3 to 6, body muscle 5 on 7.
class MuscleClipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClipParts parts;
        // Curves 3 to 6 hold (0, 0, 2, 2), which normalises to (0, 0, √0.5, √0.5), a quarter turn
        // about z.
        parts.constants = {1, 2, 3, 0, 0, 2, 2, 0.25f};
        clip = BuildClip(parts, heap);
        constant = evaluation_test::BuildMuscleConstant(clip, heap);
        for (int lane = 0; lane < 3; ++lane)
            constant->m_IndexArray[kMotionSlot + lane] = lane;
        for (int lane = 0; lane < 4; ++lane)
            constant->m_IndexArray[kRootSlot + 3 + lane] = 3 + lane;
        constant->m_IndexArray[kBodyDoFSlot + 5] = 7;
        // Created last, because its size comes from the curve count of the finished constant.
        memory = CreateClipMemory(*clip, ClipCurveCount(*constant), heap);
    }
    CountingAllocator heap;
    Clip* clip = nullptr;
    ClipMuscleConstant* constant = nullptr;
    ClipMemory* memory = nullptr;
};

TEST_F(MuscleClipTest, SlotsGiveTransformsWithDefaultsForUnboundLanes)
{
    EXPECT_EQ(ClipCurveCount(*constant), 8u);
    EXPECT_TRUE(HasMotionCurves(*constant));
    const xform motion = SampleMotionX(*constant, *memory, 0.5f);
    ExpectNear(motion.t, float4(1, 2, 3, 0));
    // Only the translation is bound for motion, so rotation and scale take their identity
    // defaults. The root below is the reverse case, with rotation bound and translation left at
    // zero.
    ExpectNear(motion.q, float4(0, 0, 0, 1));
    ExpectNear(motion.s, float4(1));
    const xform root = SampleRootX(*constant, *memory, 0.5f);
    ExpectNear(root.t, float4(0, 0, 0, 0));
    ExpectNear(root.q, float4(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)));
    const xform goal = SampleGoalX(*constant, *memory, 2, 0.5f);
    ExpectNear(goal.q, float4(0, 0, 0, 1));
    EXPECT_EQ(goal.t.w(), 0.0f);

    // Rotation lanes of no length (curve 3 holds 0) give the identity, in the
    // sampled transforms and in a pose from curve values alike.
    for (int lane = 0; lane < 4; ++lane)
        constant->m_IndexArray[kRootSlot + 3 + lane] = 3;
    // Goal 0 gets just its first rotation lane bound, the root all four; both must end as the
    // identity. Normalising a zero vector would divide by zero.
    constant->m_IndexArray[kGoalSlot + 3] = 3;
    EXPECT_TRUE(bitequal(SampleRootX(*constant, *memory, 0.5f).q, quatIdentity()));
    HumanPose pose{};
    const float zeros[8] = {};
    // Reads the values by curve index straight from the array, with no sampling involved.
    HumanPoseFromCurveValues(*constant, zeros, pose);
    EXPECT_TRUE(bitequal(pose.m_RootX.q, quatIdentity()));
    EXPECT_TRUE(bitequal(pose.m_GoalArray[0].m_X.q, quatIdentity()));

    // The body root slots alone are no motion curves.
    for (int lane = 0; lane < 7; ++lane)
        constant->m_IndexArray[kMotionSlot + lane] = -1;
    constant->m_IndexArray[kRootSlot] = 0;
    EXPECT_FALSE(HasMotionCurves(*constant));
    // A motion transform without curves still samples to zero translation, even though the root
    // has one bound.
    ExpectNear(SampleMotionX(*constant, *memory, 0.5f).t, float4(0));
}

TEST_F(MuscleClipTest, PreviousRootAndFeetAreSampledAtThePreviousTimeAlone)
{
    MotionOutput output;
    InitMotionOutput(output);
    // A marker: sampling the previous root and feet must not touch the delta.
    output.m_DX.t = float4(5, 5, 5, 0);
    ClipEvalRequest request{0.5f, 0.25f, 0, 1.0f, false, false, 0.0f};
    SamplePreviousRootAndFeet(*constant, request, output, *memory);
    ExpectNear(output.m_PrevRootX.q, float4(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)));
    // No foot slot is bound, so the foot gets the identity rotation.
    ExpectNear(output.m_PrevLeftFootX.q, float4(0, 0, 0, 1));
    ExpectNear(output.m_DX.t, float4(5, 5, 5, 0));
}

// Curve values overwrite the muscles and transforms, but leave goal weights, goal scale and
// look-at weights as the caller set them.
TEST_F(MuscleClipTest, PoseFromCurveValuesLeavesWeightsAndLookAt)
{
    HumanPose pose;
    InitHumanPose(pose);
    pose.m_GoalArray[1].m_WeightT = 0.7f;
    pose.m_GoalArray[1].m_X.s = float4(2);
    pose.m_LookAtWeight = float4(0.1f, 0.2f, 0.3f, 0.4f);
    // Neither this muscle nor the finger below has a curve. Both must be written to 0, so old pose
    // values do not linger.
    pose.m_DoFArray[6] = 9.0f;
    pose.m_LeftHandPose.m_DoFArray[0] = 9.0f;
    float values[8];
    SampleClip(*clip, *memory, 0, values);
    // Differs from the clip's 0.25, which shows that the pose comes from the array passed in.
    values[7] = 0.75f;
    HumanPoseFromCurveValues(*constant, values, pose);
    EXPECT_EQ(pose.m_DoFArray[5], 0.75f);
    EXPECT_EQ(pose.m_DoFArray[6], 0.0f);
    EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[0], 0.0f);
    EXPECT_EQ(pose.m_GoalArray[1].m_WeightT, 0.7f);
    ExpectNear(pose.m_GoalArray[1].m_X.s, float4(2));
    ExpectNear(pose.m_LookAtWeight, float4(0.1f, 0.2f, 0.3f, 0.4f));
    ExpectNear(pose.m_RootX.q, float4(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)));

    ValueDelta deltas[8];
    for (int i = 0; i < 8; ++i)
        deltas[i] = ValueDelta{values[i] * 2.0f, -1.0f};
    HumanPoseFromValueDeltaStart(*constant, deltas, pose);
    EXPECT_EQ(pose.m_DoFArray[5], 1.5f);
}

// The check returns null for a usable constant, otherwise the name of the field at fault. An index
// has to lie between -1 and the curve count less one, so with 8 curves both 8 and -2 are rejected.
TEST_F(MuscleClipTest, FaultsOfSlotsAndDeltas)
{
    constant->m_ValueArrayDeltaCount = 8;
    EXPECT_EQ(FindClipMuscleConstantFault(*constant), nullptr);
    constant->m_IndexArray[100] = 8;
    EXPECT_STREQ(FindClipMuscleConstantFault(*constant), "m_IndexArray");
    constant->m_IndexArray[100] = -2;
    EXPECT_STREQ(FindClipMuscleConstantFault(*constant), "m_IndexArray");
    // Back to a valid index, so the next fault can only come from the delta count, 7 for 8 curves.
    constant->m_IndexArray[100] = 7;
    constant->m_ValueArrayDeltaCount = 7;
    EXPECT_STREQ(FindClipMuscleConstantFault(*constant), "m_ValueArrayDelta");
}

} // namespace
