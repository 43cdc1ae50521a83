/*
 * Checks how a human pose becomes a skeleton pose: where the root and hips go, how muscles of
 * absent bones are passed on, and how goals are scaled and offset. A small harness holds a fixture
 * human, its two skeleton poses and the source and output human poses. A test fills the source,
 * runs the retarget and then reads both the local skeleton pose and the adjusted human pose. The
 * first test checks the fixture itself, because the others rely on its T-pose and its bone
 * variants.
 */
#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/HumanRetarget.h"
#include "Runtime/animation/evaluation/MuscleSpace.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"
#include "tests/animation/evaluation/HumanoidFixture.h"

using namespace gaitwork;
using evaluation_test::ExpectEqual;
using evaluation_test::ExpectNear;
using humanoid_fixture::Humanoid;
using humanoid_fixture::Variant;

namespace {

struct Retarget {
    explicit Retarget(Variant variant = Variant::kFull) : body(variant)
    {
        // The poses are made by body, so body has to be constructed first, as the initializer list
        // does.
        local = body.NewPose();
        global = body.NewPose();
        InitHumanPose(source);
        InitHumanPose(output);
    }
    // Reads source afresh on each call and writes its results to output, so a test can run it
    // again with another avatar transform.
    void Run(const HumanPose* limbs = nullptr, const xform& avatar = xform{})
    {
        HumanPoseToSkeletonPose(body.human(), source, limbs, avatar, output, *local, *global);
    }

    Humanoid body;
    SkeletonPose* local;
    SkeletonPose* global;
    HumanPose source, output;
};

} // namespace

TEST(HumanoidFixture, IsAValidHumanInTPose)
{
    for (Variant variant : {Variant::kFull, Variant::kNoChest, Variant::kNoLeftShoulder, Variant::kNoNeck}) {
        Humanoid body(variant);
        EXPECT_EQ(FindHumanFault(body.human()), nullptr);
        // The node count is the same for each variant: a bone left out of the human does not
        // remove a node from the skeleton.
        EXPECT_EQ(body.skeleton().m_Count, 60u);
        EXPECT_EQ(FindSkeletonFault(body.skeleton()), nullptr);
        SkeletonPose* global = body.NewPose();
        SkeletonPoseLocalToGlobal(body.skeleton(), body.reference(), *global);
        // The T-pose defines the zero orientation, so later tests can read a turned body's
        // rotation directly.
        ExpectNear(HumanBodyOrientation(body.human(), *global), quatIdentity());
        // Zero muscles reproduce the reference rotations.
        HumanPose pose;
        InitHumanPose(pose);
        SkeletonPose* local = body.NewPose();
        HumanDoFToSkeletonPose(body.human(), pose, *local);
        for (uint32_t node = 0; node < local->m_Count; ++node)
            ExpectNear(local->m_X[node].q, body.reference().m_X[node].q);
    }
}

TEST(HumanRetarget, IdentityRootPutsTheReferenceCentreAtTheOrigin)
{
    Retarget r;
    r.Run();
    SkeletonPose* reference = r.body.NewPose();
    SkeletonPoseLocalToGlobal(r.body.skeleton(), r.body.reference(), *reference);
    const float4 center = HumanCenterOfMass(r.body.human(), *reference);
    const int32_t hips = r.body.Node(kHips);
    // A local and a global position can be compared here because node 0 stays at identity, so the
    // hips' local space is also world space. The reference centre of mass is subtracted so that it
    // lands on the origin.
    ExpectNear(r.local->m_X[hips].t, reference->m_X[hips].t - center);
    // The T-pose's centre lies towards the character's right (the left forearm's centre rule).
    EXPECT_GT(center.x(), 0.0f);
    EXPECT_LT(r.local->m_X[hips].t.x(), 0.0f);
    EXPECT_TRUE(bitequal(r.local->m_X[0], xform{}));
}

// When a bone is absent its muscle is added to one of a bone that stays, at a ratio that differs
// between muscles, and the absent bone's own muscle is cleared so that it cannot count twice.
TEST(HumanRetarget, MissingBonesFoldTheirMuscles)
{
    struct Case {
        Variant variant;
        int from, to;
        float value, expected;
    };
    const Case cases[] = {
        {Variant::kNoChest, 3, 0, 0.4f, 0.5f},       // spine 0.1 + chest 0.4
        {Variant::kNoLeftShoulder, 34, 36, 1.0f, 0.25f},  // 0.1 + 0.15
        {Variant::kNoLeftShoulder, 35, 37, 1.0f, 0.38125f},
        {Variant::kNoNeck, 6, 9, 0.3f, 0.4f},
    };
    for (const Case& c : cases) {
        Retarget r(c.variant);
        r.source.m_DoFArray[c.from] = c.value;
        r.source.m_DoFArray[c.to] = 0.1f;
        r.Run();
        EXPECT_FLOAT_EQ(r.output.m_DoFArray[c.to], c.expected) << c.from;
        EXPECT_EQ(r.output.m_DoFArray[c.from], 0.0f);
        // The bone that stays reads the folded value.
        HumanPose expected = r.output;
        SkeletonPose* check = r.body.NewPose();
        HumanDoFToSkeletonPose(r.body.human(), expected, *check);
        for (uint32_t node = 1; node < check->m_Count; ++node)
            if (static_cast<int32_t>(node) != r.body.Node(kHips))
                EXPECT_TRUE(bitequal(check->m_X[node].q, r.local->m_X[node].q)) << node;
    }
}

TEST(HumanRetarget, ScaleDoublesRootAndGoalsNotBones)
{
    Retarget one, two;
    two.body.human().m_Scale = 2.0f;
    for (Retarget* r : {&one, &two}) {
        r->source.m_RootX.t = float4(0.2f, 1.0f, 0.3f, 0);
        r->source.m_GoalArray[2].m_X.t = float4(0.4f, 1.2f, 0.1f, 0);
        r->source.m_GoalArray[0].m_X.t = float4(0.1f, 0.1f, 0.1f, 0);
        r->Run();
    }
    ExpectNear(two.output.m_RootX.t, float4(2.0f) * one.output.m_RootX.t);
    ExpectNear(two.output.m_GoalArray[2].m_X.t, float4(2.0f) * one.output.m_GoalArray[2].m_X.t);
    // Node 0 takes the scaled root translation: (0.2, 1.0, 0.3) times 2.
    ExpectNear(two.local->m_X[0].t, float4(0.4f, 2.0f, 0.6f, 0));
    // Bone offsets belong to the skeleton and ignore the human's scale, so they have to be exactly
    // equal; nodes 0 and 1 are not compared.
    for (uint32_t node = 2; node < one.local->m_Count; ++node)
        ExpectEqual(two.local->m_X[node].t, one.local->m_X[node].t);
}

TEST(HumanRetarget, FootGoalIsMovedBackByTheFootLength)
{
    Retarget r;
    r.source.m_GoalArray[0].m_X.t = float4(0.1f, 0, 0, 0);
    r.source.m_GoalArray[3].m_X.t = float4(0.1f, 0, 0, 0);
    r.Run();
    // The goal's rotation is identity, so the foot offset of 0.1 lies along x and takes 0.1 to 0.
    ExpectNear(r.output.m_GoalArray[0].m_X.t, float4(0.0f));
    ExpectNear(r.output.m_GoalArray[3].m_X.t, float4(0.1f, 0, 0, 0));  // hands are not moved
    xform avatar;
    avatar.t = float4(1, 2, 3, 0);
    r.Run(nullptr, avatar);
    // The second run starts again from 0.1, so the offset is applied once and the avatar's
    // translation is added to the result.
    ExpectNear(r.output.m_GoalArray[0].m_X.t, float4(1, 2, 3, 0));
    ExpectNear(r.output.m_RootX.t, float4(1, 2, 3, 0));
}

TEST(HumanRetarget, LimbPoseMovesGoalsAndLimbsNotTheHips)
{
    Retarget plain, limbed;
    for (Retarget* r : {&plain, &limbed}) {
        r->source.m_DoFArray[0] = 0.3f;
        r->source.m_DoFArray[36] = 0.2f;
    }
    plain.Run();
    // Starts as a copy of the source, so the differences seen below come from the values set next.
    HumanPose limbs = limbed.source;
    limbs.m_DoFArray[36] = -0.5f;
    limbs.m_DoFArray[21] = 0.6f;
    limbs.m_GoalArray[2].m_X.t = float4(0.3f, 0.2f, 0.1f, 0);
    // A far-off root in the limb pose has to be ignored; if it were used, the hips or node 0 would
    // move.
    limbs.m_RootX.t = float4(5, 5, 5, 0);
    limbed.Run(&limbs);
    const int32_t hips = plain.body.Node(kHips);
    EXPECT_TRUE(bitequal(limbed.local->m_X[hips], plain.local->m_X[hips]));
    EXPECT_TRUE(bitequal(limbed.local->m_X[0], plain.local->m_X[0]));
    // The limb pose wins over the source's 0.2 for an arm muscle.
    EXPECT_EQ(limbed.output.m_DoFArray[36], -0.5f);
    ExpectNear(limbed.output.m_GoalArray[2].m_X.t, float4(0.3f, 0.2f, 0.1f, 0));
    const int32_t arm = plain.body.Node(kLeftUpperArm), shin = plain.body.Node(kLeftLowerLeg);
    EXPECT_FALSE(bitequal(limbed.local->m_X[arm].q, plain.local->m_X[arm].q));
    EXPECT_FALSE(bitequal(limbed.local->m_X[shin].q, plain.local->m_X[shin].q));
}

TEST(HumanRetarget, BodyOrientationFollowsATurnedBody)
{
    Humanoid body;
    SkeletonPose* local = body.NewPose();
    SkeletonPose* global = body.NewPose();
    // Half-angles go into a quaternion, so this is a turn of 0.6 radians about y. It sits on node
    // 0 and therefore carries the whole body with it.
    const float4 turn = normalize(float4(0, std::sin(0.3f), 0, std::cos(0.3f)));
    local->m_X[0].q = turn;
    SkeletonPoseLocalToGlobal(body.skeleton(), *local, *global);
    ExpectNear(HumanBodyOrientation(body.human(), *global), turn);
}
