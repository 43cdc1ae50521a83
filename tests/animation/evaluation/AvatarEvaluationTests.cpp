/*
 * Checks the steps of an avatar's evaluation one at a time on blocks set up by hand: root motion
 * integration, feet stabilisation, the human IK pass, the retarget onto the avatar skeleton and
 * the exchange of skeleton poses with value arrays. The human fixtures build on each other:
 * HumanAvatarTest wires up the blocks, HumanIKPassTest adds a pose to solve, and RetargetTest runs
 * the IK pass so that the retarget finds its input. Steps pass data through shared memory,
 * workspace and output blocks, so their order counts. The last test runs the pass on blocks from
 * the creation functions.
 */
#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/AvatarEvaluation.h"
#include "Runtime/animation/evaluation/HumanRetarget.h"
#include "Runtime/animation/evaluation/LimbTwist.h"
#include "tests/animation/evaluation/ClipTestSupport.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"
#include "tests/animation/evaluation/HumanoidFixture.h"

using namespace gaitwork;
using evaluation_test::CountingAllocator;
using evaluation_test::ExpectNear;
using evaluation_test::Yaw;

namespace {

// The scale stays as xform's default constructor leaves it; callers that need another one set s
// afterwards.
xform Transform(const float4& t, const float4& q)
{
    xform x;
    x.t = t;
    x.q = q;
    return x;
}

void ExpectNearXform(const xform& actual, const xform& expected, float tolerance = 1e-5f)
{
    ExpectNear(actual.t, expected.t, tolerance);
    ExpectNear(actual.q, expected.q, tolerance);
    ExpectNear(actual.s, expected.s, tolerance);
}

// The angle of a unit quaternion's rotation.
float Angle(const float4& q) { return 2.0f * std::atan2(length3(q), std::fabs(q.w())); }

// The blocks of one human avatar over the fixture humanoid, made by hand so
// that each step is tested on its own; the workspace's poses and the
// output's human poses live in the test.
class HumanAvatarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The blocks only point at the humanoid and the poses, which are members of the same
        // fixture, so the pointers hold for the whole test.
        avatar.m_Human = &humanoid.human();
        avatar.m_RootMotionBoneIndex = -1;
        input.m_DeltaTime = 1.0f / 30.0f;
        input.m_TargetIndex = -1;
        input.m_FeetPivotWeight = 1.0f;
        memory.m_PivotWeight = 0.5f;
        // Cleared because a first evaluation leaves the foot goals to the animation; the tests
        // that need that state set the flag again.
        memory.m_FirstEval = false;
        InitHumanPose(every);
        InitHumanPose(body);
        InitHumanPose(copy);
        InitMotionOutput(motion);
        output.m_HumanPose = &every;
        output.m_BodyHumanPose = &body;
        output.m_MotionOutput = &motion;
        workspace.m_HumanPose = &copy;
        for (auto& pose : workspace.m_HumanSkeletonPoses)
            pose = CreateSkeletonPose(humanoid.skeleton(), heap);
        // With a single layer the limbs and the body are both read from the body pose; the test of
        // the layers raises the count to 2.
        controller.m_LayerCount = 1;
    }

    // The slots of the workspace poses have fixed roles: the IK pass leaves its local pose in 0,
    // which the retarget then reads.
    SkeletonPose& Local() { return *workspace.m_HumanSkeletonPoses[0]; }
    SkeletonPose& Global() { return *workspace.m_HumanSkeletonPoses[1]; }
    SkeletonPose& Scratch() { return *workspace.m_HumanSkeletonPoses[2]; }
    HumanGoal& LeftFoot() { return every.m_GoalArray[kLeftFootGoal]; }
    HumanGoal& RightFoot() { return every.m_GoalArray[kRightFootGoal]; }

    // Stabilises the left foot from remembered towards goal.
    void StabilizeLeft(const xform& remembered, const xform& goal)
    {
        // Both the remembered foot and the goal are overwritten on each call, so one case does not
        // start from the result of the one before it.
        memory.m_LeftFootX = remembered;
        LeftFoot().m_X = goal;
        StabilizeFoot(Foot::kLeft, avatar, input, memory, workspace, output);
    }

    CountingAllocator heap;
    humanoid_fixture::Humanoid humanoid;
    AvatarConstant avatar{};
    AvatarInput input{};
    AvatarMemory memory{};
    AvatarWorkspace workspace{};
    AvatarOutput output{};
    ControllerConstant controller{};
    HumanPose every, body, copy;
    MotionOutput motion;
};

// ---- Root motion integration ----

TEST_F(HumanAvatarTest, AnIdentityDeltaLeavesTheAvatarTransform)
{
    memory.m_AvatarX = Transform(float4(1, 2, 3, 0), Yaw(30));
    const xform before = memory.m_AvatarX;
    IntegrateRootMotion(avatar, input, output, memory, workspace);
    ExpectNearXform(memory.m_AvatarX, before, 1e-7f);
}

TEST_F(HumanAvatarTest, TheDeltaMovesAlongTheAvatarsRotatedAxisScaledByTheHuman)
{
    struct Case {
        float scale;
        float4 expected;
    };
    for (const Case& c : {Case{1.0f, float4(1, 0, 0, 0)}, Case{2.0f, float4(2, 0, 0, 0)}}) {
        SCOPED_TRACE(c.scale);
        humanoid.human().m_Scale = c.scale;
        // Reset for each case, since the integration accumulates: without it the second case would
        // start at x = 1 with a yaw of 100.
        memory.m_AvatarX = Transform(float4(0, 0, 0, 0), Yaw(90));
        motion.m_DX = Transform(float4(0, 0, 1, 0), Yaw(10));
        IntegrateRootMotion(avatar, input, output, memory, workspace);
        // Yaw 90 turns the delta's z into x, and the human's scale multiplies the distance, 1 × 2
        // = 2. The turn is not scaled: 90 + 10 = 100 in both cases.
        ExpectNear(memory.m_AvatarX.t, c.expected);
        ExpectNear(memory.m_AvatarX.q, Yaw(100));
    }
}

TEST(AvatarRootMotion, AGenericAvatarMovesOnlyWithARootMotionBone)
{
    AvatarConstant avatar{};
    AvatarInput input{};
    AvatarMemory memory{};
    AvatarWorkspace workspace{};
    AvatarOutput output{};
    MotionOutput motion;
    InitMotionOutput(motion);
    motion.m_DX.t = float4(0, 0, 1, 0);
    motion.m_DX.s = float4(2, 2, 2, 1);
    output.m_MotionOutput = &motion;

    // The delta is not the identity here, so an unchanged transform shows that the missing bone
    // stops the integration.
    avatar.m_RootMotionBoneIndex = -1;
    IntegrateRootMotion(avatar, input, output, memory, workspace);
    EXPECT_TRUE(bitequal(memory.m_AvatarX, xform{}));

    avatar.m_RootMotionBoneIndex = 2;
    IntegrateRootMotion(avatar, input, output, memory, workspace);
    // One memory serves all three steps, so these values are also the starting point of the next
    // call.
    ExpectNear(memory.m_AvatarX.t, float4(0, 0, 1, 0));
    ExpectNear(memory.m_AvatarX.s, float4(2, 2, 2, 1));

    output.m_MotionOutput = nullptr;  // nothing to integrate
    IntegrateRootMotion(avatar, input, output, memory, workspace);
    // Another step of the delta would have taken z beyond 1.
    ExpectNear(memory.m_AvatarX.t, float4(0, 0, 1, 0));
}

// ---- Feet stabilisation ----

TEST_F(HumanAvatarTest, StandingFeetStayExactlyWhereTheyWereRemembered)
{
    input.m_StabilizeFeet = true;
    memory.m_AvatarX = Transform(float4(3, 0, 1, 0), Yaw(40));
    // The predicted body equals the avatar's transform, so the body adds no speed of its own and
    // the foot speeds alone set the limits.
    workspace.m_PredictedBodyX = memory.m_AvatarX;
    // Below 0.1 units and 10 degrees a second the limits are 0.
    workspace.m_LeftFootLinearSpeed = 0.09f;
    // 0.17 rad is about 9.7 degrees, just under the 10 degree floor.
    workspace.m_LeftFootAngularSpeed = 0.17f;
    const xform remembered = Transform(float4(0.1f, 0.05f, 0.3f, 0), Yaw(25));
    StabilizeLeft(remembered, Transform(float4(0.102f, 0.05f, 0.301f, 0), Yaw(26)));
    // Compared bit for bit, not within a tolerance: a tiny change per evaluation would add up to a
    // visible slide of a foot that should stand.
    EXPECT_TRUE(bitequal(memory.m_LeftFootX, remembered));
    EXPECT_TRUE(bitequal(LeftFoot().m_X, remembered));
    // StabilizeFoot also sets both weights to 1, so the IK pass that follows pulls the foot fully
    // to this goal.
    EXPECT_EQ(LeftFoot().m_WeightT, 1.0f);
    EXPECT_EQ(LeftFoot().m_WeightR, 1.0f);
}

TEST_F(HumanAvatarTest, AFastGoalMovesOnlyTheSpeedLimitTimesTheDeltaTime)
{
    input.m_StabilizeFeet = true;
    input.m_DeltaTime = 0.1f;
    struct Case {
        float footSpeed;
        float bodyMove;  // along x this evaluation
        float goalX;
        float expectedX;
    };
    // limit = body ÷ dt + foot speed, 0 up to 0.1, doubled above 1.
    const Case cases[] = {
        {0.5f, 0.0f, 1.0f, 0.05f},    // 0.5 a second
        {2.0f, 0.0f, 1.0f, 0.4f},     // 2 doubled
        {0.05f, 0.0f, 1.0f, 0.0f},    // below the floor
        {0.0f, 0.1f, 1.0f, 0.1f},     // the body's 1 a second, not above 1
        {0.5f, 0.0f, 0.004f, 0.004f}, // slower than the limit: the whole step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.footSpeed);
        workspace.m_LeftFootLinearSpeed = c.footSpeed;
        // The avatar itself stays at the identity, so the distance to the predicted body is the
        // body's move: 0.1 in 0.1 seconds is a speed of 1, and the step is 1 × 0.1 = 0.1.
        workspace.m_PredictedBodyX = Transform(float4(c.bodyMove, 0, 0, 0), quatIdentity());
        StabilizeLeft(xform{}, Transform(float4(c.goalX, 0, 0, 0), quatIdentity()));
        ExpectNear(memory.m_LeftFootX.t, float4(c.expectedX, 0, 0, 0), 1e-6f);
        // Goal and memory agree exactly because the feet spacing is 0 here; with a spacing the
        // goal is offset and the remembered foot is not.
        EXPECT_TRUE(bitequal(LeftFoot().m_X, memory.m_LeftFootX));
    }
}

TEST_F(HumanAvatarTest, AFastTurnIsLimitedByTheAngularSpeed)
{
    input.m_StabilizeFeet = true;
    input.m_DeltaTime = 0.1f;
    struct Case {
        float angularSpeed;
        double bodyTurnDegrees;  // this evaluation
        float expectedAngle;
    };
    // 1 rad/s turns 0.1; 2 rad/s is above 100 degrees a second and doubles;
    // 0.1 is below 10 degrees; a body turning 0.1 rad allows 1 rad/s.
    const Case cases[] = {{1.0f, 0.0, 0.1f}, {2.0f, 0.0, 0.4f}, {0.1f, 0.0, 0.0f}, {0.0f, 0.1 / evaluation_test::kDegrees, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angularSpeed);
        workspace.m_RightFootAngularSpeed = c.angularSpeed;
        // Yaw takes degrees, so the last case divides 0.1 rad by kDegrees, about 5.73 degrees.
        // Over 0.1 seconds that is 1 rad/s, which allows a turn of 0.1.
        workspace.m_PredictedBodyX.q = Yaw(c.bodyTurnDegrees);
        memory.m_RightFootX = xform{};
        // 90 degrees, about 1.57 rad, lies beyond the largest limit of 0.4, so in each case the
        // limit and not the goal decides the angle.
        RightFoot().m_X = Transform(float4(0, 0, 0, 0), Yaw(90));
        StabilizeFoot(Foot::kRight, avatar, input, memory, workspace, output);
        EXPECT_NEAR(Angle(memory.m_RightFootX.q), c.expectedAngle, 2e-3f);
        // With no x or z part the limited turn still goes about the y axis, as the goal does.
        EXPECT_NEAR(memory.m_RightFootX.q.x(), 0.0f, 1e-7f);
        EXPECT_NEAR(memory.m_RightFootX.q.z(), 0.0f, 1e-7f);
    }
}

TEST_F(HumanAvatarTest, APausedOrFirstEvaluationDoesNotStep)
{
    input.m_StabilizeFeet = true;
    // These speeds would double to 10 a second and, at a delta time of 0.1, cover the whole way to
    // the goal. What holds the foot back below is therefore the delta time or a flag, not the
    // speed limit.
    workspace.m_LeftFootLinearSpeed = 5.0f;
    workspace.m_LeftFootAngularSpeed = 5.0f;
    const xform remembered = Transform(float4(0.1f, 0, 0.2f, 0), Yaw(10));
    const xform goal = Transform(float4(0.5f, 0, 0.2f, 0), Yaw(50));
    // A paused animator keeps its remembered feet, finite.
    for (const float dt : {0.0f, -0.02f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(dt);
        // NaN compares false with every number, so a check for dt <= 0 alone would let it through
        // and spread it into the remembered foot.
        input.m_DeltaTime = dt;
        StabilizeLeft(remembered, goal);
        EXPECT_TRUE(bitequal(memory.m_LeftFootX, remembered));
        EXPECT_TRUE(bitequal(LeftFoot().m_X, remembered));
    }
    // The first evaluation, or the flag clear, leaves the goal to the animation.
    input.m_DeltaTime = 0.1f;
    // The delta time is valid again, so from here on the flags alone decide.
    memory.m_FirstEval = true;
    StabilizeLeft(remembered, goal);
    EXPECT_TRUE(bitequal(LeftFoot().m_X, goal));
    memory.m_FirstEval = false;
    input.m_StabilizeFeet = false;
    StabilizeLeft(remembered, goal);
    EXPECT_TRUE(bitequal(LeftFoot().m_X, goal));
    // With stabilisation off StabilizeFoot does not touch the memory; it is EvaluateHumanIKPass
    // that stores the feet after solving.
    EXPECT_TRUE(bitequal(memory.m_LeftFootX, remembered));
    EXPECT_EQ(LeftFoot().m_WeightT, 1.0f);
}

TEST_F(HumanAvatarTest, FeetSpacingMovesTheGoalsApartAlongTheirZ)
{
    // The stabilise flag is left clear in this test, so the goal is not limited and any change to
    // it comes from the spacing alone.
    const xform goal = Transform(float4(0.2f, 0.1f, 0.3f, 0), Yaw(90));
    // Spacing 0 offsets nothing.
    StabilizeLeft(xform{}, goal);
    EXPECT_TRUE(bitequal(LeftFoot().m_X, goal));

    humanoid.human().m_FeetSpacing = 0.05f;
    humanoid.human().m_Scale = 2.0f;
    // The avatar's scale and the human's scale both enlarge the spacing: 1.5 × 2 × 0.05 = 0.15,
    // which takes the left foot from x 0.2 to 0.05 and the right one to 0.35.
    memory.m_AvatarX.s = float4(1.5f, 1.5f, 1.5f, 1);
    // Yaw 90 turns z into x: the left foot goes to −x, the right to +x, by 1.5 × 2 × 0.05.
    StabilizeLeft(xform{}, goal);
    ExpectNear(LeftFoot().m_X.t, float4(0.05f, 0.1f, 0.3f, 0));
    RightFoot().m_X = goal;
    StabilizeFoot(Foot::kRight, avatar, input, memory, workspace, output);
    ExpectNear(RightFoot().m_X.t, float4(0.35f, 0.1f, 0.3f, 0));

    // The offset has no vertical part, whatever the goal's rotation.
    StabilizeLeft(xform{}, Transform(goal.t, quatMul(Yaw(90), evaluation_test::Pitch(45))));
    // The pitch tips the goal's z axis out of the horizontal. If its vertical part were used, the
    // foot would move up or down by about 0.15 × sin 45, or 0.11.
    EXPECT_FLOAT_EQ(LeftFoot().m_X.t.y(), 0.1f);
}

// ---- The IK pass ----

class HumanIKPassTest : public HumanAvatarTest {
protected:
    void SetUp() override
    {
        HumanAvatarTest::SetUp();
        // Root, arm and goals differ from the initial pose, so a conversion that drops one of them
        // can show in the results.
        every.m_RootX = Transform(float4(0.05f, 0.95f, 0.1f, 0), Yaw(20));
        every.m_DoFArray[kLeftArmDoFStart + 3] = 0.4f;  // some arm muscle
        for (HumanGoal& goal : every.m_GoalArray)
            goal.m_X.t = float4(0, 0.1f, 0.2f, 0);
        // Body and every start out equal; a test that has to tell the two sources apart changes
        // one of them afterwards.
        CopyHumanPose(body, every, false);
        memory.m_AvatarX = Transform(float4(1, 0, 2, 0), Yaw(-30));
    }
};

TEST_F(HumanIKPassTest, NothingIsDoneWithoutAController)
{
    // A full weight would have a goal to solve, so an unchanged pose shows that the null
    // controller ends both functions early.
    every.m_GoalArray[kLeftHandGoal].m_WeightT = 1.0f;
    const HumanPose before = every;
    PrepareHumanIKPass(avatar, input, output, memory, workspace, nullptr);
    EvaluateHumanIKPass(avatar, output, memory, workspace, nullptr);
    EXPECT_TRUE(humanoid_fixture::SamePoseBits(every, before));
    // The fixture's foot goals are at (0, 0.1, 0.2), so a foot remembered from them would differ
    // from the default transform.
    EXPECT_TRUE(bitequal(memory.m_LeftFootX, xform{}));
}

TEST_F(HumanIKPassTest, PreparingConvertsThePoseIntoTheHumanSkeletonPoses)
{
    HumanPose expected;
    InitHumanPose(expected);
    SkeletonPose* local = humanoid.NewPose();
    SkeletonPose* global = humanoid.NewPose();
    // The expected result comes from calling the conversion directly on the body pose, with no
    // separate limbs, which is what one layer asks for. The same inputs through the same function
    // allow the exact comparison below.
    ASSERT_TRUE(HumanPoseToSkeletonPose(humanoid.human(), body, nullptr, memory.m_AvatarX, expected, *local, *global));

    PrepareHumanIKPass(avatar, input, output, memory, workspace, &controller);
    // The preparation writes the converted root back into the output's human pose, so later steps
    // read it from there.
    EXPECT_TRUE(bitequal(every.m_RootX, expected.m_RootX));
    for (uint32_t node = 0; node < humanoid.skeleton().m_Count; ++node)
        EXPECT_TRUE(bitequal(Local().m_X[node], local->m_X[node])) << node;
    // The foot IK flag clear: the feet keep their weights.
    EXPECT_EQ(LeftFoot().m_WeightT, 0.0f);

    // With this flag set the preparation stabilises both feet, which raises their weights to 1 for
    // the IK pass.
    workspace.m_FootIK = true;
    PrepareHumanIKPass(avatar, input, output, memory, workspace, &controller);
    EXPECT_EQ(LeftFoot().m_WeightT, 1.0f);
    EXPECT_EQ(RightFoot().m_WeightR, 1.0f);
}

TEST_F(HumanIKPassTest, TheLimbsComeFromEveryLayerAndTheBodyFromItsLayersOrAll)
{
    // Every layer lifts the left arm; the body layers do not.
    every.m_DoFArray[kLeftArmDoFStart + 2] = 0.8f;
    // The two roots now differ, (0.3, 0.9, 0) here against (0.05, 0.95, 0.1) in the body pose,
    // which lets node 0 tell where the body came from.
    every.m_RootX.t = float4(0.3f, 0.9f, 0, 0);
    struct Case {
        uint32_t layers;
        int32_t bodyFromAll;
        bool limbsFromEvery;
        bool rootFromEvery;
    };
    // This node stands for the limbs and node 0 for the body in the comparisons below.
    const int32_t upperArm = humanoid.Node(kLeftUpperArm);
    // One layer takes limbs and root from the body pose. Two layers take the limbs from every
    // layer and keep the body's root. With the body from all layers the whole pose is already the
    // combined one, so no separate limbs are passed.
    const Case cases[] = {{1, 0, false, false}, {2, 0, true, false}, {2, 1, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layers * 10 + c.bodyFromAll);
        // The preparation writes into the output's pose, so the inputs are copied first: the
        // expected pose is built from the copies, and they are put back before the next case.
        HumanPose savedEvery = every, savedBody = body;
        controller.m_LayerCount = c.layers;
        input.m_BodyFromAllLayers = c.bodyFromAll;
        PrepareHumanIKPass(avatar, input, output, memory, workspace, &controller);
        HumanPose expected;
        InitHumanPose(expected);
        SkeletonPose* local = humanoid.NewPose();
        SkeletonPose* global = humanoid.NewPose();
        const HumanPose& source = c.rootFromEvery ? savedEvery : savedBody;
        const HumanPose* limbs = c.limbsFromEvery ? &savedEvery : nullptr;
        ASSERT_TRUE(HumanPoseToSkeletonPose(humanoid.human(), source, limbs, memory.m_AvatarX, expected, *local, *global));
        EXPECT_TRUE(bitequal(Local().m_X[upperArm], local->m_X[upperArm]));
        EXPECT_TRUE(bitequal(Local().m_X[0], local->m_X[0]));
        every = savedEvery;
        body = savedBody;
    }
}

TEST_F(HumanIKPassTest, AfterThePassEveryWeightIsZeroAndTheFeetAreRemembered)
{
    struct Case {
        const char* name;
        // -2 stands for no goal at all and matches neither branch below; other values index
        // m_GoalArray.
        int goal;  // −1: the look-at
    };
    for (const Case& c : {Case{"none", -2}, Case{"left foot", 0}, Case{"right hand", 3}, Case{"look-at", -1}}) {
        SCOPED_TRACE(c.name);
        // Rebuilds the local pose for this case, since the solve of the case before it changed
        // that pose.
        PrepareHumanIKPass(avatar, input, output, memory, workspace, &controller);
        if (c.goal >= 0) {
            every.m_GoalArray[c.goal].m_WeightT = 1.0f;
            every.m_GoalArray[c.goal].m_WeightR = 0.5f;
            // Moves the goal off the place it was given, so the limb has to bend to reach it.
            every.m_GoalArray[c.goal].m_X.t += float4(0.1f, 0.05f, 0.1f, 0);
        } else if (c.goal == -1) {
            every.m_LookAtWeight = float4(0.5f, 1, 1, 1);
            every.m_LookAtPosition = float4(2, 1.5f, 3, 0);
        }
        const bool solved = c.goal != -2;
        SkeletonPose* before = humanoid.NewPose();
        // The snapshot is taken after the preparation, so a difference found later comes from the
        // IK pass alone.
        CopySkeletonPose(Local(), *before);
        EvaluateHumanIKPass(avatar, output, memory, workspace, &controller);

        ExpectNear(every.m_LookAtWeight, float4(0.0f), 0.0f);
        for (const HumanGoal& goal : every.m_GoalArray) {
            EXPECT_EQ(goal.m_WeightT, 0.0f);
            EXPECT_EQ(goal.m_WeightR, 0.0f);
        }
        // The feet are stored as solved. Equality to the bit relies on the fixture's feet spacing
        // of 0.
        EXPECT_TRUE(bitequal(memory.m_LeftFootX, LeftFoot().m_X));
        EXPECT_TRUE(bitequal(memory.m_RightFootX, RightFoot().m_X));
        EXPECT_TRUE(bitequal(Local().m_X[0], every.m_RootX));
        bool changed = false;
        // Starts at node 1 because node 0 has just been tied to the human root.
        for (uint32_t node = 1; node < humanoid.skeleton().m_Count; ++node)
            changed = changed || !bitequal(Local().m_X[node], before->m_X[node]);
        // Works both ways: an active goal must move some node, and without one the pass must leave
        // these nodes bit for bit as they were.
        EXPECT_EQ(changed, solved);
    }
}

TEST_F(HumanIKPassTest, StandingFeetDoNotWalkApartByTheirSpacing)
{
    // If the remembered feet took in this spacing, the next evaluation would add it again: 0.1
    // more per foot each time, 0.4 beyond the first position by the fifth evaluation.
    humanoid.human().m_FeetSpacing = 0.1f;
    input.m_StabilizeFeet = true;
    workspace.m_FootIK = true;
    // The first evaluation takes the feet from the animation; the loop clears the flag after it,
    // so the remaining four hold on to the remembered feet.
    memory.m_FirstEval = true;
    // Avatar and predicted body are equal and the foot speeds are 0, so the speed limits are 0 and
    // the feet count as standing.
    memory.m_AvatarX = xform{};
    workspace.m_PredictedBodyX = xform{};
    float4 firstLeft, firstRight;
    for (int evaluation = 0; evaluation < 5; ++evaluation) {
        SCOPED_TRACE(evaluation);
        PrepareHumanIKPass(avatar, input, output, memory, workspace, &controller);
        EvaluateHumanIKPass(avatar, output, memory, workspace, &controller);
        if (evaluation == 0) {
            firstLeft = memory.m_LeftFootX.t;
            firstRight = memory.m_RightFootX.t;
            memory.m_FirstEval = false;
        }
        ExpectNear(memory.m_LeftFootX.t, firstLeft, 1e-6f);
        ExpectNear(memory.m_RightFootX.t, firstRight, 1e-6f);
        // The goals the IK reached carry the spacing, 0.1 apart from the remembered feet.
        EXPECT_NEAR(length3(LeftFoot().m_X.t - memory.m_LeftFootX.t), 0.1f, 1e-6f);
        EXPECT_NEAR(length3(RightFoot().m_X.t - memory.m_RightFootX.t), 0.1f, 1e-6f);
    }
}

// ---- Retargeting onto the avatar skeleton ----

// An avatar skeleton with a node above the human's: avatar node i + 1 is
// human node i, node 1 (the human root) offset and turned under node 0.
class RetargetTest : public HumanIKPassTest {
protected:
    void SetUp() override
    {
        HumanIKPassTest::SetUp();
        const Skeleton& human = humanoid.skeleton();
        const uint32_t count = human.m_Count + 1;
        skeleton = CreateSkeleton(count, 0, heap);
        avatarPose = CreateSkeletonPose(*skeleton, heap);
        skeleton->m_ID[0] = 1;
        for (uint32_t node = 1; node < count; ++node) {
            // The added node shifts each index by one; the human root's parent of -1 becomes 0,
            // the new node.
            skeleton->m_Node[node].m_ParentId = human.m_Node[node - 1].m_ParentId + 1;
            skeleton->m_ID[node] = human.m_ID[node - 1];
            avatarPose->m_X[node] = humanoid.reference().m_X[node - 1];
        }
        // Has to follow the loop, which gave node 1 the human reference transform. The offset and
        // turn make the retarget place the hips through a parent the human skeleton does not have.
        avatarPose->m_X[1] = Transform(float4(0, 0.2f, 0.1f, 0), Yaw(20));
        indices.reset(new int32_t[human.m_Count]);
        // Built once the IDs are filled in, since the map ties the two skeletons' nodes together
        // through them.
        BuildSkeletonIndexMap(indices.get(), human, *skeleton);
        avatar.m_AvatarSkeleton = skeleton;
        avatar.m_AvatarSkeletonPose = avatarPose;
        avatar.m_HumanSkeletonIndexCount = human.m_Count;
        // The avatar borrows the array, so a test that edits indices changes the map the retarget
        // reads.
        avatar.m_HumanSkeletonIndexArray = indices.get();
        target = CreateSkeletonPose(*skeleton, heap);
        output.m_SkeletonPose = target;
        // The retarget takes its input from the workspace's local pose, so both halves of the IK
        // pass have to run first.
        PrepareHumanIKPass(avatar, input, output, memory, workspace, &controller);
        EvaluateHumanIKPass(avatar, output, memory, workspace, &controller);
    }

    Skeleton* skeleton = nullptr;
    SkeletonPose* avatarPose = nullptr;
    SkeletonPose* target = nullptr;
    std::unique_ptr<int32_t[]> indices;
};

TEST_F(RetargetTest, TheHumanPoseLandsOnTheAvatarSkeletonWithTheHipsWhereTheHumanPutThem)
{
    const int32_t hips = humanoid.Node(kHips);
    // Worked out before the retarget: the human root composed with the hips' local transform is
    // where the hips must end up.
    const xform hipsGlobal = xformCompose(Local().m_X[0], Local().m_X[hips]);
    SkeletonPose* twisted = humanoid.NewPose();
    // The twist distribution changes the pose it is given, so the expected limbs are made on a
    // copy and the retarget still starts from the untouched local pose.
    CopySkeletonPose(Local(), *twisted);
    ASSERT_TRUE(DistributeLimbTwists(humanoid.human(), *twisted, Scratch()));

    RetargetHumanPoseToSkeleton(avatar, output, memory, workspace);

    EXPECT_TRUE(bitequal(target->m_X[0], memory.m_AvatarX));
    // Node 1 keeps the avatar's own transform, offset and yaw of 20 included. The hips below it
    // must make up for that, which is why they are compared in global space.
    EXPECT_TRUE(bitequal(target->m_X[1], avatarPose->m_X[1]));
    SkeletonPose* global = CreateSkeletonPose(*skeleton, heap);
    SkeletonPoseLocalToGlobal(*skeleton, *target, *global);
    ExpectNearXform(global->m_X[hips + 1], hipsGlobal, 2e-5f);
    // These bones lie below the hips, so their local transforms carry over unchanged from the
    // twisted pose, one index higher.
    for (int bone : {kLeftLowerArm, kLeftUpperArm, kRightLowerLeg, kHead}) {
        const int32_t node = humanoid.Node(bone);
        EXPECT_TRUE(bitequal(target->m_X[node + 1], twisted->m_X[node])) << bone;
    }
}

TEST_F(RetargetTest, AHumanRootOutsideTheAvatarSkeletonRetargetsNothing)
{
    const xform marker = Transform(float4(9, 9, 9, 0), quatIdentity());
    // A value no pose here would produce, so any write to the node shows.
    target->m_X[3] = marker;
    // Unmaps the human root. The retarget then has no place to start from and must leave the
    // target as it is.
    indices[0] = -1;
    RetargetHumanPoseToSkeleton(avatar, output, memory, workspace);
    EXPECT_TRUE(bitequal(target->m_X[3], marker));
}

// ---- Skeleton poses and values ----

// Four nodes bound differently: all three values, the position only, the
// rotation and scale, nothing (and one index past the arrays).
class SkeletonValuesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        skeleton = CreateSkeleton(4, 0, heap);
        // Two values of each type, so the valid indices in a binding are 0 and 1 for positions,
        // rotations and scales alike.
        constant = evaluation_test::MakeConstant({kPositionType, kQuaternionType, kScaleType, kPositionType,
                                                   kQuaternionType, kScaleType},
                                                  heap);
        values = CreateValueArray(*constant, heap);
        pose = CreateSkeletonPose(*skeleton, heap);
        defaults = CreateSkeletonPose(*skeleton, heap);
        restored = CreateSkeletonPose(*skeleton, heap);
        for (uint32_t node = 0; node < 4; ++node) {
            const float n = static_cast<float>(node);
            // The poses differ from node to node and from the defaults, so a component taken from
            // the wrong source or node shows.
            pose->m_X[node] = Transform(float4(n, 1 + n, 2 + n, 0), Yaw(10 + 10 * n));
            pose->m_X[node].s = float4(1 + n, 2, 3, 1);
            defaults->m_X[node] = Transform(float4(-n, -1, -2, 0), Yaw(-5 * n));
            defaults->m_X[node].s = float4(0.5f, 0.5f, 0.5f, 1);
        }
    }

    static constexpr uint32_t kNone = kNoBoundValue;
    // The indices are position, rotation and scale, each counted within its own type. The 7 lies
    // past the two quaternions and must be treated like an unbound value, not read.
    const AnimatorBoneBinding bindings[4] = {{0, 0, 0}, {1, kNone, kNone}, {kNone, 1, 1}, {kNone, 7, kNone}};
    CountingAllocator heap;
    Skeleton* skeleton = nullptr;
    ValueArrayConstant* constant = nullptr;
    ValueArray* values = nullptr;
    SkeletonPose* pose = nullptr;
    SkeletonPose* defaults = nullptr;
    SkeletonPose* restored = nullptr;
};

TEST_F(SkeletonValuesTest, ARoundTripRestoresBoundComponentsAndTakesTheRestFromTheDefaults)
{
    SkeletonPoseToValues(*skeleton, *pose, bindings, *values);
    SkeletonPoseFromValues(*skeleton, *defaults, *values, bindings, *restored, nullptr, 0);
    struct Expected {
        bool t, q, s;  // restored from the values, else from the defaults
    };
    const Expected expected[4] = {{true, true, true}, {true, false, false}, {false, true, true}, {false, false, false}};
    for (uint32_t node = 0; node < 4; ++node) {
        SCOPED_TRACE(node);
        const xform& r = restored->m_X[node];
        // Picks the source component by component: node 1, for example, takes its position from
        // the values and its rotation and scale from the defaults.
        EXPECT_TRUE(bitequal(r.t, (expected[node].t ? pose : defaults)->m_X[node].t));
        EXPECT_TRUE(bitequal(r.q, (expected[node].q ? pose : defaults)->m_X[node].q));
        EXPECT_TRUE(bitequal(r.s, (expected[node].s ? pose : defaults)->m_X[node].s));
    }
}

TEST_F(SkeletonValuesTest, SkippedNodesAndNodesBeforeTheFirstAreLeftAlone)
{
    SkeletonPoseToValues(*skeleton, *pose, bindings, *values);
    const xform marker = Transform(float4(7, 7, 7, 0), Yaw(70));
    for (uint32_t node = 0; node < 4; ++node)
        restored->m_X[node] = marker;
    // Any index of 0 or more marks a node as skipped and -1 lets it through, so the 5 excludes
    // node 2 alone.
    const int32_t skip[4] = {-1, -1, 5, -1};
    // Starting at node 1 leaves node 0 to the caller; WriteSkeletonPose does the same and then
    // sets the root to the avatar's transform.
    SkeletonPoseFromValues(*skeleton, *defaults, *values, bindings, *restored, skip, 1);
    EXPECT_TRUE(bitequal(restored->m_X[0], marker));
    EXPECT_TRUE(bitequal(restored->m_X[1].t, pose->m_X[1].t));
    EXPECT_TRUE(bitequal(restored->m_X[2], marker));
    // Neither of node 3's bindings leads to a value, yet it is written: unbound components are set
    // to the defaults and do not keep the marker.
    EXPECT_TRUE(bitequal(restored->m_X[3], defaults->m_X[3]));
}

// ---- Root motion out of the root motion bone's values ----

// A generic avatar: root (0), hips (1, the root motion bone, bound to the
// values) and a child (2); the root motion skeleton is root and hips.
class RootMotionBoneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        skeleton = CreateSkeleton(3, 0, heap);
        skeleton->m_Node[1].m_ParentId = 0;
        skeleton->m_Node[2].m_ParentId = 1;
        // The IDs are 10, 11 and 12; the chain carries 10 and 11, so its map onto the avatar comes
        // out as 0 and 1.
        for (uint32_t node = 0; node < 3; ++node)
            skeleton->m_ID[node] = 10 + node;
        avatarPose = CreateSkeletonPose(*skeleton, heap);
        avatarPose->m_X[1].t = float4(0, 1, 0, 0);
        chain = CreateSkeleton(2, 0, heap);
        chain->m_Node[1].m_ParentId = 0;
        chain->m_ID[0] = 10;
        chain->m_ID[1] = 11;
        BuildSkeletonIndexMap(chainMap, *chain, *skeleton);
        avatar.m_AvatarSkeleton = skeleton;
        avatar.m_AvatarSkeletonPose = avatarPose;
        avatar.m_RootMotionBoneIndex = 1;
        avatar.m_RootMotionSkeleton = chain;
        avatar.m_RootMotionSkeletonIndexCount = 2;
        avatar.m_RootMotionSkeletonIndexArray = chainMap;

        constant = evaluation_test::MakeConstant({kPositionType, kQuaternionType}, heap);
        clipValues = CreateValueArray(*constant, heap);
        startValues = CreateValueArray(*constant, heap);
        stopValues = CreateValueArray(*constant, heap);
        context.m_AvatarConstant = &avatar;
        context.m_BoneCount = 3;
        context.m_BoneBindings = bindings;

        // The start and stop values are corrected along with the clip's own, against the motion's
        // start and stop transforms.
        controllerWorkspace.m_StartValues = startValues;
        controllerWorkspace.m_StopValues = stopValues;
        workspace.m_ControllerWorkspace = &controllerWorkspace;
        // Two working poses on the chain's skeleton, not on the avatar's, as the removal walks
        // just root and hips.
        workspace.m_RootMotionSkeletonPoses[0] = CreateSkeletonPose(*chain, heap);
        workspace.m_RootMotionSkeletonPoses[1] = CreateSkeletonPose(*chain, heap);
    }

    // Slot 0 of both arrays is what the bindings give to node 1, the hips.
    static void SetHips(ValueArray& values, const float4& t, const float4& q)
    {
        values.m_PositionValues[0] = t;
        values.m_QuaternionValues[0] = q;
    }

    static constexpr uint32_t kNone = kNoBoundValue;
    const AnimatorBoneBinding bindings[3] = {{kNone, kNone, kNone}, {0, 0, kNone}, {kNone, kNone, kNone}};
    CountingAllocator heap;
    Skeleton* skeleton = nullptr;
    Skeleton* chain = nullptr;
    SkeletonPose* avatarPose = nullptr;
    int32_t chainMap[2] = {};
    AvatarConstant avatar{};
    ValueArrayConstant* constant = nullptr;
    ValueArray* clipValues = nullptr;
    ValueArray* startValues = nullptr;
    ValueArray* stopValues = nullptr;
    AnimatorEvaluationContext context{};
    ControllerWorkspace controllerWorkspace{};
    AvatarWorkspace workspace{};
};

TEST_F(RootMotionBoneTest, TheBoneBecomesRelativeToTheMotionKeepingItsPlace)
{
    MotionOutput motion;
    InitMotionOutput(motion);
    motion.m_MotionX = Transform(float4(1, 0, 2, 0), Yaw(30));
    motion.m_MotionStartX = Transform(float4(0, 0, 0, 0), Yaw(0));
    motion.m_MotionStopX = Transform(float4(0, 0, 4, 0), Yaw(90));
    SetHips(*clipValues, float4(1, 1, 2, 0), Yaw(30));
    SetHips(*startValues, float4(0, 1.1f, 0, 0), Yaw(0));
    SetHips(*stopValues, float4(0, 1, 4, 0), Yaw(100));

    RemoveRootMotionFromClipValues(context, motion, *clipValues, workspace);

    // The hips were right above the motion at (1, 0, 2) with the same yaw of 30, so their height
    // of 1 and no turn remain.
    ExpectNear(clipValues->m_PositionValues[0], float4(0, 1, 0, 0));
    ExpectNear(clipValues->m_QuaternionValues[0], quatIdentity());
    // The motion starts at the identity, so these values come through unchanged.
    ExpectNear(startValues->m_PositionValues[0], float4(0, 1.1f, 0, 0));
    // Relative to the stop transform at (0, 0, 4) with a yaw of 90, the hips at (0, 1, 4) keep
    // their height, and 100 - 90 leaves a yaw of 10.
    ExpectNear(stopValues->m_PositionValues[0], float4(0, 1, 0, 0));
    ExpectNear(stopValues->m_QuaternionValues[0], Yaw(10));
    // The root of the chain is left at the identity for the next use.
    EXPECT_TRUE(bitequal(workspace.m_RootMotionSkeletonPoses[0]->m_X[0], xform{}));
}

TEST_F(RootMotionBoneTest, HumanOrBonelessAvatarsAndUnmappedBonesKeepTheirValues)
{
    const xform motion = Transform(float4(1, 0, 2, 0), Yaw(30));
    humanoid_fixture::Humanoid humanoid;
    struct Case {
        const char* name;
        // The lambdas below capture nothing, so they convert to this plain function pointer.
        void (*spoil)(AvatarConstant&, int32_t*, Human*);
    };
    // In the last case 3 is one past the avatar's final node, 2, so the map entry has to be
    // checked against the upper end as well as for -1.
    const Case cases[] = {
        {"no root motion bone", [](AvatarConstant& a, int32_t*, Human*) { a.m_RootMotionBoneIndex = -1; }},
        {"human", [](AvatarConstant& a, int32_t*, Human* h) { a.m_Human = h; }},
        {"unmapped bone", [](AvatarConstant&, int32_t* map, Human*) { map[1] = -1; }},
        {"bone past the avatar", [](AvatarConstant&, int32_t* map, Human*) { map[1] = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil(avatar, chainMap, &humanoid.human());
        SetHips(*clipValues, float4(1, 1, 2, 0), Yaw(30));
        RemoveMotionFromBoneChain(context, motion, *clipValues, *workspace.m_RootMotionSkeletonPoses[0],
                                  *workspace.m_RootMotionSkeletonPoses[1]);
        // Had the motion been removed, the position would be (0, 1, 0).
        EXPECT_TRUE(bitequal(clipValues->m_PositionValues[0], float4(1, 1, 2, 0)));
        // Undoes whatever the case changed, so that the next one differs from the working setup in
        // a single point.
        avatar.m_RootMotionBoneIndex = 1;
        avatar.m_Human = nullptr;
        BuildSkeletonIndexMap(chainMap, *chain, *skeleton);
    }
}

} // namespace

namespace {

// The steps on the blocks the avatar's creation functions make: the whole
// avatar pass of a humanoid, run twice, calls no allocator and leaves a
// finite skeleton pose with m_AvatarX at its root.
TEST_F(RetargetTest, TheAvatarPassOnCreatedBlocksAllocatesNothing)
{
    AvatarConstant* created = CreateAvatarConstant(skeleton, avatarPose, avatarPose, &humanoid.human(), nullptr, -1,
                                                   xform{}, heap);
    ASSERT_NE(created, nullptr);
    AvatarInput* in = CreateAvatarInput(heap);
    AvatarMemory* mem = CreateAvatarMemory(heap);
    AvatarWorkspace* ws = CreateAvatarWorkspace(*created, heap);
    AvatarOutput* out = CreateAvatarOutput(*created, false, heap);
    // A fatal check, because the lines below dereference the blocks.
    ASSERT_TRUE(in != nullptr && mem != nullptr && ws != nullptr && out != nullptr);
    in->m_DeltaTime = 1.0f / 30.0f;
    in->m_StabilizeFeet = true;
    ws->m_FootIK = true;
    out->m_MotionOutput->m_DX = Transform(float4(0, 0, 0.05f, 0), Yaw(2));
    CopyHumanPose(*out->m_HumanPose, every, false);
    CopyHumanPose(*out->m_BodyHumanPose, every, false);

    // Read after the blocks are created and filled, so the pass itself is what the comparison
    // measures.
    const int allocations = heap.allocations, deallocations = heap.deallocations;
    for (int evaluation = 0; evaluation < 2; ++evaluation) {
        // The order matters: the integration moves m_AvatarX, the preparation places the human
        // pose with it, the IK pass solves that pose, and the retarget reads the solved result.
        IntegrateRootMotion(*created, *in, *out, *mem, *ws);
        PrepareHumanIKPass(*created, *in, *out, *mem, *ws, &controller);
        EvaluateHumanIKPass(*created, *out, *mem, *ws, &controller);
        RetargetHumanPoseToSkeleton(*created, *out, *mem, *ws);
        // Cleared as the animator does after an evaluation, so the second round runs with the feet
        // held to the remembered ones.
        mem->m_FirstEval = false;
    }
    EXPECT_EQ(heap.allocations, allocations);
    EXPECT_EQ(heap.deallocations, deallocations);

    const SkeletonPose& result = *out->m_SkeletonPose;
    EXPECT_TRUE(bitequal(result.m_X[0], mem->m_AvatarX));
    // The second step goes along the heading the first turned to.
    const float turn = static_cast<float>(2.0 * evaluation_test::kDegrees);
    // The first step is 0.05 along z. The second follows a heading turned by 2 degrees and adds
    // about 0.0017 in x and 0.04997 in z.
    ExpectNear(mem->m_AvatarX.t, float4(0.05f * std::sin(turn), 0, 0.05f + 0.05f * std::cos(turn), 0), 1e-6f);
    for (uint32_t node = 0; node < result.m_Count; ++node) {
        // A NaN or an infinity survives being squared and summed, so one test of the dot product
        // covers the lanes together.
        for (const float4* lanes : {&result.m_X[node].t, &result.m_X[node].q, &result.m_X[node].s})
            EXPECT_TRUE(std::isfinite(dot(*lanes, *lanes))) << node;
    }
    // Destroyed after the counters are compared, as these calls go to the same heap. The constant
    // goes last, since the workspace and the output were created from it.
    DestroyAvatarOutput(out, heap);
    DestroyAvatarWorkspace(ws, heap);
    DestroyAvatarMemory(mem, heap);
    DestroyAvatarInput(in, heap);
    DestroyAvatarConstant(created, heap);
}

} // namespace
