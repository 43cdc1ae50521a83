/*
 * Tests the pass that turns a humanoid towards a look-at target and pulls its limbs to goals. Each
 * test fills in the human pose of a Solve, runs the pass and judges the result from the local
 * pose, either against geometry or against the same steps done by hand. The look-at weight has
 * four lanes: x is the clamp, y the body, z the head and w the eyes. Expected values that read the
 * global pose have to be taken before Run, which rewrites it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/animation/evaluation/HumanIK.h"
#include "Runtime/animation/evaluation/HumanRetarget.h"
#include "tests/LogRecorder.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"
#include "tests/animation/evaluation/HumanoidFixture.h"

using namespace gaitwork;
using evaluation_test::ExpectNear;
using humanoid_fixture::Humanoid;
using humanoid_fixture::Radians;
using humanoid_fixture::Variant;

namespace {

// A humanoid in its reference pose at the origin, with the three poses the pass takes.
struct Solve {
    // Works out the global pose as well, so a test can read it before the first Run.
    explicit Solve(Variant variant = Variant::kFull) : body(variant)
    {
        local = body.NewPose();
        global = body.NewPose();
        scratch = body.NewPose();
        InitHumanPose(pose);
        SkeletonPoseLocalToGlobal(body.skeleton(), *local, *global);
    }
    // Refreshes the global pose first, since the pass takes both poses and they have to agree.
    // Returns what the pass returns, which is false for a refused human.
    bool Run()
    {
        SkeletonPoseLocalToGlobal(body.skeleton(), *local, *global);
        return SolveHumanLookAtAndGoals(body.human(), pose, *local, *global, *scratch);
    }
    // Builds the global pose afresh from the local one in a separate pose, so the answer follows
    // from the local pose alone and leaves global untouched.
    xform GlobalOf(int bone)
    {
        SkeletonPose* check = body.NewPose();
        SkeletonPoseLocalToGlobal(body.skeleton(), *local, *check);
        return check->m_X[body.Node(bone)];
    }
    // Takes the midpoint of the eyes' reference translations, which are relative to the head, and
    // carries it through the head's scale, rotation and translation. The result moves when the
    // head turns.
    float4 HeadCenter()
    {
        const xform head = GlobalOf(kHead);
        const float4 mid = (body.reference().m_X[body.Node(kLeftEye)].t + body.reference().m_X[body.Node(kRightEye)].t) *
                           float4(0.5f);
        return head.t + quatRotate(head.q, head.s * mid);
    }
    // Compares bytes, so even 0.0 against -0.0 counts as a difference.
    bool LocalEquals(const SkeletonPose& other) const
    {
        return std::memcmp(local->m_X.Get(), other.m_X.Get(), sizeof(xform) * local->m_Count) == 0;
    }

    Humanoid body;
    SkeletonPose* local;
    SkeletonPose* global;
    SkeletonPose* scratch;
    HumanPose pose;
};

float AngleBetween(const float4& a, const float4& b)
{
    // Rounding can push the cosine of two parallel vectors just above 1, where acos gives NaN;
    // fmin holds it at 1.
    return std::acos(std::fmin(1.0f, dot3(a, b) / (length3(a) * length3(b))));
}

// Whether a unit quaternion turns by more than a hundredth of a degree.
bool Turned(const float4& q) { return std::fabs(q.w()) < std::cos(Radians(0.01f) * 0.5f); }

bool Finite(const SkeletonPose& pose)
{
    for (uint32_t i = 0; i < pose.m_Count; ++i)
        for (const float4* v : {&pose.m_X[i].t, &pose.m_X[i].q, &pose.m_X[i].s})
            for (int lane = 0; lane < 4; ++lane)
                if (!std::isfinite((*v)[lane]))
                    return false;
    return true;
}

} // namespace

// The other look tests lean on this: in the reference pose the head's negative y axis and the
// eye's x axis both point along +z.
TEST(HumanIK, FixtureLooksToTheFront)
{
    Solve s;
    const float4 look = quatRotate(BoneAxesRotation(s.body.human(), s.body.Node(kHead), quatIdentity()), float4(0, -1, 0, 0));
    ExpectNear(look, float4(0, 0, 1, 0));
    const float4 eye = quatXAxis(BoneAxesRotation(s.body.human(), s.body.Node(kLeftEye), quatIdentity()));
    ExpectNear(eye, float4(0, 0, 1, 0));
}

// The target and the goal are set away from the body but their weights stay zero, and the local
// pose must keep its exact bytes.
TEST(HumanIK, NoWeightsLeaveThePoseUnchanged)
{
    Solve s;
    s.pose.m_LookAtPosition = float4(3, 1, 2, 0);
    s.pose.m_GoalArray[2].m_X.t = float4(1, 1, 1, 0);
    SkeletonPose* before = s.body.NewPose();
    ASSERT_TRUE(s.Run());
    EXPECT_TRUE(s.LocalEquals(*before));
}

TEST(HumanIK, EyesPointExactlyAtTheTarget)
{
    Solve s;
    const float4 target(0.6f, 1.9f, 2.0f, 0);
    s.pose.m_LookAtPosition = target;
    s.pose.m_LookAtWeight = float4(0, 0, 0, 1);
    ASSERT_TRUE(s.Run());
    for (int eye : {kLeftEye, kRightEye}) {
        const xform x = s.GlobalOf(eye);
        // The angle is measured from the eye's own position, not from the head, so each eye has to
        // turn by its own amount.
        const float4 axis = quatXAxis(BoneAxesRotation(s.body.human(), s.body.Node(eye), x.q));
        EXPECT_LT(AngleBetween(axis, target - x.t), 1e-3f) << eye;
    }
    // Only the eyes moved.
    ExpectNear(s.local->m_X[s.body.Node(kHead)].q, quatIdentity(), 0.0f);
}

TEST(HumanIK, HeadWithoutNeckTurnsThreeTimesBySquaredWeight)
{
    Solve s(Variant::kNoNeck);
    const float4 target(2.0f, 1.7f, 1.0f, 0);
    s.pose.m_LookAtPosition = target;
    s.pose.m_LookAtWeight = float4(0, 0, 0.5f, 0);
    // The same three rounds by hand, each with weight 0.25.
    Solve expected(Variant::kNoNeck);
    // Both bodies are built from the same variant, so these node numbers hold for s too.
    const int32_t head = expected.body.Node(kHead);
    const int32_t parent = expected.body.skeleton().m_Node[head].m_ParentId;
    for (int round = 0; round < 3; ++round) {
        xform& x = expected.global->m_X[head];
        const float4 axes = BoneAxesRotation(expected.body.human(), head, x.q);
        // The head weight 0.5 is squared to 0.25. HeadCenter reads the local pose, so each round
        // sees the centre where the round before left it.
        const float4 r = LookAtRotation(x, expected.HeadCenter(), axes, float4(0, 1, 0, 0), target, float4(0.25f));
        x.q = normalize(quatMul(r, x.q));
        // Undoing the parent's rotation turns the new global rotation into a local one. The next
        // line then rebuilds the global transform, which x refers to, from that local value.
        expected.local->m_X[head].q = normalize(quatMul(quatConj(expected.global->m_X[parent].q), x.q));
        x = xformCompose(expected.global->m_X[parent], expected.local->m_X[head]);
    }
    ASSERT_TRUE(s.Run());
    ExpectNear(s.local->m_X[head].q, expected.local->m_X[head].q);
    // Without this the comparison would also pass if neither head had moved.
    EXPECT_TRUE(Turned(s.local->m_X[head].q));
}

TEST(HumanIK, ClampDrawsOnlyTargetsOutsideTheCone)
{
    struct Case {
        float clamp;
        bool moved;
    };
    for (const Case c : {Case{0.25f, false}, Case{0.5f, true}}) {
        Solve s;
        const float4 center = s.HeadCenter();
        // The target lies 97.5 degrees from the front at the height of the head centre, about 9.9
        // to the side and 1.3 behind. That is inside the cone for a clamp of 0.25 and outside it
        // for 0.5.
        const float angle = Radians(97.5f);
        const float4 target = center + float4(10.0f * std::sin(angle), 0, 10.0f * std::cos(angle), 0);
        s.pose.m_LookAtPosition = target;
        s.pose.m_LookAtWeight = float4(c.clamp, 0, 0, 1);
        ASSERT_TRUE(s.Run());
        const xform eye = s.GlobalOf(kLeftEye);
        const float4 axis = quatXAxis(BoneAxesRotation(s.body.human(), s.body.Node(kLeftEye), eye.q));
        const float off = AngleBetween(axis, target - eye.t);
        // A clamped eye stops short of the target by more than 5 degrees; an unclamped one points
        // at it to within a thousandth of a radian.
        if (c.moved)
            EXPECT_GT(off, Radians(5.0f)) << c.clamp;
        else
            EXPECT_LT(off, 1e-3f) << c.clamp;
    }
}

TEST(HumanIK, TargetExactlyBehindTheHeadStaysFinite)
{
    for (float clamp : {0.0f, 1.0f}) {
        Solve s;
        // Straight behind, the front and the target direction are opposite, so their cross product
        // is zero and gives no axis to turn about. Dividing by its length would spread NaN through
        // the pose.
        s.pose.m_LookAtPosition = s.HeadCenter() - float4(0, 0, 3, 0);
        s.pose.m_LookAtWeight = float4(clamp, 1, 1, 1);
        ASSERT_TRUE(s.Run());
        EXPECT_TRUE(Finite(*s.local)) << clamp;
    }
    // Here the target lies along the same (0, 1, 0) direction that is passed to the call, another
    // case of parallel vectors. The result must still be a unit quaternion, and a NaN would fail
    // the check too.
    const float4 r = LookAtRotation(xform{}, float4(0.0f), quatIdentity(), float4(0, 1, 0, 0), float4(0, 2, 0, 0),
                                    float4(1.0f));
    EXPECT_NEAR(dot(r, r), 1.0f, 1e-5f);
}

TEST(HumanIK, BodyLookTurnsSpineAndChest)
{
    Solve s;
    s.pose.m_LookAtPosition = s.HeadCenter() + float4(2, 0, 2, 0);
    s.pose.m_LookAtWeight = float4(0, 1, 0, 0);
    // With a chest the spine takes half the body weight.
    const int32_t spine = s.body.Node(kSpine), head = s.body.Node(kHead);
    // A reference into the global pose, so the expected rotation has to be finished before Run
    // changes it.
    const xform& spineX = s.global->m_X[spine];
    const float4 headAxes = BoneAxesRotation(s.body.human(), head, s.global->m_X[head].q);
    // The turn is applied to the spine but aimed with the head's position and axes, since it is
    // the head that should come to face the target.
    const float4 r = LookAtRotation(spineX, s.global->m_X[head].t, headAxes, float4(0, 1, 0, 0),
                                    s.pose.m_LookAtPosition, float4(0.5f));
    const float4 parentQ = s.global->m_X[s.body.skeleton().m_Node[spine].m_ParentId].q;
    const float4 expectedSpine = normalize(quatMul(quatConj(parentQ), normalize(quatMul(r, spineX.q))));
    ASSERT_TRUE(s.Run());
    ExpectNear(s.local->m_X[spine].q, expectedSpine);
    EXPECT_TRUE(Turned(s.local->m_X[spine].q));
    EXPECT_TRUE(Turned(s.local->m_X[s.body.Node(kChest)].q));
    // The head's local rotation keeps its exact bits: it is carried round by the spine and chest,
    // not turned itself.
    EXPECT_TRUE(bitequal(s.local->m_X[s.body.Node(kHead)].q, quatIdentity()));
}

TEST(HumanIK, GoalIsReachedAndWeightAboveOneActsAsOne)
{
    SkeletonPose* atOne = nullptr;
    Solve one, two;
    // Both bodies get the same goal, about 0.35 from the hand, and differ only in the weight, 1
    // against 2. The poses must then match byte for byte.
    for (Solve* s : {&one, &two}) {
        const float4 hand = s->GlobalOf(kLeftHand).t;
        s->pose.m_GoalArray[kLeftHandGoal].m_X.t = hand + float4(0.15f, 0.2f, 0.25f, 0);
        s->pose.m_GoalArray[kLeftHandGoal].m_WeightT = s == &one ? 1.0f : 2.0f;
        ASSERT_TRUE(s->Run());
    }
    atOne = one.local;
    EXPECT_TRUE(two.LocalEquals(*atOne));
    ExpectNear(one.GlobalOf(kLeftHand).t, one.pose.m_GoalArray[kLeftHandGoal].m_X.t, 1e-3f);
}

TEST(HumanIK, RotationOnlyGoalTurnsTheHandNotItsPosition)
{
    for (float weight : {1.0f, 0.5f}) {
        Solve s;
        const xform before = s.GlobalOf(kRightHand);
        // A quaternion holds half the angle, so 15 degrees here makes a turn of 30 degrees about
        // y. Multiplied from the left, it turns in global space.
        const float h = Radians(30.0f) * 0.5f;
        const float4 current = BoneAxesRotation(s.body.human(), s.body.Node(kRightHand), before.q);
        const float4 wanted = normalize(quatMul(float4(0, std::sin(h), 0, std::cos(h)), current));
        // The goal's rotation is that of the bone's axes, as BoneAxesRotation gives it, not the
        // bone's own global rotation.
        s.pose.m_GoalArray[kRightHandGoal].m_X.q = wanted;
        s.pose.m_GoalArray[kRightHandGoal].m_X.t = float4(5, 5, 5, 0);  // weight 0: never reached for
        s.pose.m_GoalArray[kRightHandGoal].m_WeightR = weight;
        ASSERT_TRUE(s.Run());
        const xform after = s.GlobalOf(kRightHand);
        ExpectNear(after.t, before.t, 1e-5f);
        float4 axes = BoneAxesRotation(s.body.human(), s.body.Node(kRightHand), after.q);
        // A straight mix of the two quaternions, normalized. At weight 0.5 it lies midway, a turn
        // of 15 degrees.
        const float4 expected = normalize(current + (wanted - current) * float4(weight));
        // q and -q are the same rotation, so the sign is matched before the lanes are compared.
        axes = dot(axes, expected) < 0 ? -axes : axes;
        ExpectNear(axes, expected, 1e-4f);
    }
}

TEST(HumanIK, InvalidHumanIsRefused)
{
    struct Case {
        int bone;
        int32_t index;
    };
    // Covers a missing head, negative numbers and numbers that are too large. The jaw is in the
    // list although this test gives it no goal, so a bad index is refused even there.
    for (const Case c : {Case{kHead, -1}, Case{kLeftFoot, 60}, Case{kJaw, 1000}, Case{kSpine, -7}}) {
        Solve s;
        s.pose.m_LookAtWeight = float4(1.0f);
        s.body.human().m_HumanBoneIndex[c.bone] = c.index;
        // Taken before the calls, to show that a refused human leaves the local pose as it was.
        SkeletonPose* before = s.body.NewPose();
        HumanPose output;
        InitHumanPose(output);
        LogRecorder log;
        EXPECT_FALSE(s.Run());
        EXPECT_FALSE(HumanPoseToSkeletonPose(s.body.human(), s.pose, nullptr, xform{}, output, *s.local, *s.global));
        // Each of the two refused calls logs one entry. This is an ASSERT because the next line
        // reads entry 0, which must exist.
        ASSERT_EQ(LogRecorder::Entries().size(), 2u);
        EXPECT_NE(LogRecorder::Entries()[0].message.find("\"m_HumanBoneIndex\""), std::string::npos);
        EXPECT_TRUE(s.LocalEquals(*before));
    }
}
