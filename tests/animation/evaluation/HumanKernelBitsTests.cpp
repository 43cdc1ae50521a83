/*
 * Runs the humanoid kernels more than once on equal input and demands the same bits, with no
 * tolerance. One test takes a human through retargeting, look-at and goal solving and twist
 * distribution, then does so again on a byte copy of that human. The other chains the pose
 * arithmetic, with the output also serving as an operand. Both draw on one densely filled pose, so
 * that the kernels have real work in muscles, hands, goals and root alike.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/animation/evaluation/HumanIK.h"
#include "Runtime/animation/evaluation/HumanPoseArithmetic.h"
#include "Runtime/animation/evaluation/HumanRetarget.h"
#include "Runtime/animation/evaluation/LimbTwist.h"
#include "tests/animation/evaluation/HumanoidFixture.h"

using namespace gaitwork;
using humanoid_fixture::Humanoid;
using humanoid_fixture::SamePoseBits;

namespace {

HumanPose BusyPose()
{
    HumanPose pose;
    InitHumanPose(pose);
    // Muscles cycle through nine values from -0.3 to 0.26, so both signs occur; muscle 10 has d %
    // 9 = 1 and gets -0.23.
    for (int d = 0; d < kHumanDoFCount; ++d)
        pose.m_DoFArray[d] = 0.07f * static_cast<float>(d % 9) - 0.3f;
    for (int d = 0; d < kHandDoFCount; ++d)
        pose.m_LeftHandPose.m_DoFArray[d] = pose.m_RightHandPose.m_DoFArray[d] = 0.05f * d - 0.4f;
    pose.m_RootX.t = float4(0.1f, 0.9f, -0.2f, 0);
    pose.m_RootX.q = normalize(float4(0.05f, 0.3f, 0, 1));
    pose.m_LookAtPosition = float4(0.8f, 1.7f, 1.5f, 0);
    pose.m_LookAtWeight = float4(0.4f, 0.7f, 0.9f, 1.0f);
    for (int g = 0; g < kHumanGoalCount; ++g) {
        // Even goals lie at x = -0.3 and odd ones at 0.3; goals 0 and 1 are at height 0.1, the
        // later ones at 1.2.
        pose.m_GoalArray[g].m_X.t = float4(0.3f * (g % 2 ? 1.0f : -1.0f), g < 2 ? 0.1f : 1.2f, 0.2f, 0);
        pose.m_GoalArray[g].m_X.q = normalize(float4(0.1f, 0.2f * g, 0.3f, 1));
        pose.m_GoalArray[g].m_WeightT = 0.9f;
        pose.m_GoalArray[g].m_WeightR = 0.7f;
    }
    return pose;
}

// The whole humanoid step on one human: retarget, look-at and goals, twists.
std::vector<xform> Step(const Human& human, const HumanPose& pose, HumanPose& output)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    // Holds three poses of m_Count xforms, with 16 bytes more for each and 64 for the whole.
    std::vector<uint8_t> storage(3 * (sizeof(xform) * skeleton.m_Count + 16) + 64);
    memory::InPlaceAllocator allocator(storage.data(), storage.size());
    SkeletonPose* local = CreateSkeletonPose(skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(skeleton, allocator);
    SkeletonPose* scratch = CreateSkeletonPose(skeleton, allocator);
    InitHumanPose(output);
    EXPECT_TRUE(HumanPoseToSkeletonPose(human, pose, nullptr, xform{}, output, *local, *global));
    // The solver takes both spaces, so global is rebuilt from the retargeted local pose before it
    // runs.
    SkeletonPoseLocalToGlobal(skeleton, *local, *global);
    EXPECT_TRUE(SolveHumanLookAtAndGoals(human, output, *local, *global, *scratch));
    EXPECT_TRUE(DistributeLimbTwists(human, *local, *scratch));
    // The poses lie in storage, which dies on return, so the result is copied out.
    return std::vector<xform>(local->m_X.Get(), local->m_X.Get() + local->m_Count);
}

bool SameBits(const std::vector<xform>& a, const std::vector<xform>& b)
{
    // The sizes are compared first, since memcmp would otherwise read past the end of a shorter b.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(xform) * a.size()) == 0;
}

} // namespace

TEST(HumanKernelBits, StepRepeatsAndRunsTheSameOnAByteCopy)
{
    Humanoid body;
    const HumanPose pose = BusyPose();
    HumanPose first, second, copied;
    const std::vector<xform> a = Step(body.human(), pose, first);
    const std::vector<xform> b = Step(body.human(), pose, second);
    Humanoid::Copy copy = body.ByteCopy();
    // The copy lies at another address, so a result that depended on the human's place in memory
    // would differ here.
    const std::vector<xform> c = Step(*copy.human, pose, copied);
    EXPECT_TRUE(SameBits(a, b));
    EXPECT_TRUE(SameBits(a, c));
    EXPECT_TRUE(SamePoseBits(first, second));
    EXPECT_TRUE(SamePoseBits(first, copied));
}

TEST(HumanKernelBits, PoseArithmeticRepeats)
{
    const HumanPose a = BusyPose();
    HumanPose b = BusyPose();
    MirrorHumanPose(b);
    auto run = [&](HumanPose& out) {
        const HumanPose* poses[] = {&a, &b};
        const float weights[] = {0.3f, 0.6f};
        // The weights sum to 0.9, so the blend also has to deal with a missing 0.1.
        BlendHumanPoses(out, poses, weights, 2);
        HumanPoseOverrideLayer(out, a, HumanPoseMask{}, 0.4f);
        HumanPoseAdditiveLayer(out, b, HumanPoseMask{}, 0.2f);
        SubtractHumanPose(out, out, a);
        AddHumanPose(out, out, b);
        WeightHumanPose(out, out, 0.8f);
        MirrorHumanPose(out);
    };
    HumanPose x = BusyPose(), y = BusyPose();
    run(x);
    run(y);
    EXPECT_TRUE(SamePoseBits(x, y));
}
