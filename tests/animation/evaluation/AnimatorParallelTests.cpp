/*
 * Runs a crowd of 100 animators frame by frame through the job scheduler and checks that the
 * number of worker threads has no effect on the results. RunCrowd builds a fresh crowd, evaluates
 * 45 frames and after each one appends every animator's outputs and kept state to a Digest; the
 * parallel test then compares the digests of runs with 0, 1, 3 and 3 workers. The digest holds raw
 * bytes, so even a difference in the last bit of a float fails. The same runs count allocator
 * calls.
 */
#include <cmath>
#include <fenv.h>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/core/threads/JobScheduler.h"
#include "tests/animation/evaluation/AnimatorJob.h"
#include "tests/animation/evaluation/ControllerFixture.h"

// The folder's test files may share a translation unit: these helpers keep
// to a namespace of their own.
namespace animator_parallel_test {

using namespace gaitwork;
using controller_fixture::Animator;
using controller_fixture::AnimatorCrowd;
using controller_fixture::Character;
using controller_fixture::Rig;

constexpr int kAnimatorCount = 100;
// More than 40 frames let frame / 8 go from 0 to 5, so Drive gives each animator all six modes,
// and frame 29 is reached, the paused frame of every tenth animator.
constexpr int kFrameCount = 45;

// The bytes of everything an evaluation leaves behind, appended to a digest.
class Digest {
public:
    // Copies the object representation, so T must hold neither pointers nor padding, whose bytes
    // could differ between equal results. A count of 0 appends nothing.
    template <class T>
    void Add(const T* values, std::size_t count)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(values);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + sizeof(T) * count);
    }
    template <class T>
    void Add(const T& value)
    {
        // A pointer passed without a count would land in this overload, and addresses can differ
        // from run to run.
        static_assert(!std::is_pointer_v<T>, "a pointer's bytes name an address, not a result");
        Add(&value, 1);
    }
    void AddValues(const ValueArray& values)
    {
        Add(values.m_BoolValues.Get(), values.m_BoolCount);
        Add(values.m_IntValues.Get(), values.m_IntCount);
        Add(values.m_FloatValues.Get(), values.m_FloatCount);
        Add(values.m_PositionValues.Get(), values.m_PositionCount);
        Add(values.m_QuaternionValues.Get(), values.m_QuaternionCount);
        Add(values.m_ScaleValues.Get(), values.m_ScaleCount);
    }
    void AddPose(const SkeletonPose* pose)
    {
        if (pose != nullptr)
            Add(pose->m_X.Get(), pose->m_Count);
    }
    // Field by field: the padding of a pose holds nothing.
    void AddHumanPose(const HumanPose* pose)
    {
        if (pose == nullptr)
            return;
        Add(pose->m_RootX);
        Add(pose->m_LookAtPosition);
        Add(pose->m_LookAtWeight);
        for (const HumanGoal& goal : pose->m_GoalArray) {
            Add(goal.m_X);
            Add(goal.m_WeightT);
            Add(goal.m_WeightR);
        }
        for (const HandPose* hand : {&pose->m_LeftHandPose, &pose->m_RightHandPose}) {
            Add(hand->m_GrabX);
            Add(hand->m_DoFArray, kHandDoFCount);
            // Takes four consecutive members starting at m_Override, so they must stay adjacent
            // and of one type.
            Add(&hand->m_Override, 4);
        }
        Add(pose->m_DoFArray, kHumanDoFCount);
    }
    void AddMotion(const MotionOutput* motion)
    {
        if (motion == nullptr)
            return;
        // Eight consecutive transforms from m_DX on; a member inserted among them would push the
        // last one out of the digest.
        Add(&motion->m_DX, 8);
        Add(motion->m_GravityWeight);
    }
    void AddStateMachine(const StateMachineMemory& memory)
    {
        Add(memory.m_MotionSetAutoWeightArray.Get(), memory.m_MotionSetCount);
        // This and the next two lines also read runs of neighbouring members by count, so the
        // order of StateMachineMemory's fields matters here.
        Add(&memory.m_CurrentStateIndex, 3);
        Add(&memory.m_CurrentStatePreviousTime, 8);
        Add(&memory.m_InInterruptedTransition, 3);
    }

    const std::vector<uint8_t>& bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

// The output blocks, the skeleton written to the scene and the state kept
// for the next evaluation.
void AddAnimator(Digest& digest, Animator& animator)
{
    const AvatarOutput& output = animator.output();
    digest.AddValues(*output.m_Values);
    digest.AddPose(output.m_SkeletonPose.Get());
    digest.AddPose(animator.globalPose());
    digest.AddMotion(output.m_MotionOutput.Get());
    digest.AddHumanPose(output.m_BodyHumanPose.Get());
    digest.AddHumanPose(output.m_HumanPose.Get());
    const AvatarMemory& memory = animator.memory();
    digest.Add(&memory.m_AvatarX, 3);
    digest.Add(memory.m_Pivot);
    digest.Add(memory.m_PivotWeight);
    digest.Add(memory.m_FirstEval);
    digest.AddValues(*animator.controllerMemory().m_Values);
    digest.AddStateMachine(animator.stateMachineMemory());
    const ControllerWorkspace& workspace = animator.controllerWorkspace();
    digest.Add(workspace.m_ClipInfoArray.Get(), workspace.m_ClipInfoCount);
}

// What one RunCrowd call found. An empty digest means the crowd was not ready, and the counters
// then keep their zeroes, so tests check the digest first.
struct CrowdRun {
    std::vector<uint8_t> digest;
    uint64_t allocatorCallsDuringEvaluation = 0;
    int strafing = 0;        // animators that reached the strafe state
    int moved = 0;           // animators whose body travelled
    bool finite = true;      // every output float a number
};

bool Finite(const float4& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()) && std::isfinite(v.w());
}
bool Finite(const xform& x) { return Finite(x.t) && Finite(x.q) && Finite(x.s); }

// Every output value, the body transform, the scene pose and the humanoid pose a number.
bool FiniteResult(Animator& animator)
{
    const ValueArray& values = *animator.output().m_Values;
    bool finite = Finite(animator.memory().m_AvatarX);
    for (uint32_t i = 0; i < values.m_FloatCount; ++i)
        finite = finite && std::isfinite(values.m_FloatValues[i]);
    for (uint32_t i = 0; i < values.m_QuaternionCount; ++i)
        finite = finite && Finite(values.m_QuaternionValues[i]);
    for (uint32_t i = 0; animator.globalPose() != nullptr && i < animator.globalPose()->m_Count; ++i)
        finite = finite && Finite(animator.globalPose()->m_X[i]);
    if (const HumanPose* pose = animator.output().m_HumanPose.Get()) {
        finite = finite && Finite(pose->m_RootX);
        for (float dof : pose->m_DoFArray)
            finite = finite && std::isfinite(dof);
    }
    return finite;
}

// Every frame one job group of one job per animator, awaited before the
// next frame's parameters are set.
CrowdRun RunCrowd(int workerCount)
{
    CrowdRun run;
    AnimatorCrowd crowd(kAnimatorCount);
    // An EXPECT, since the fatal ASSERT macros return without a value and this function has to
    // return a CrowdRun.
    EXPECT_TRUE(crowd.Ready());
    if (!crowd.Ready())
        return run;
    JobScheduler scheduler(workerCount, 4, -1);
    std::vector<uint64_t> calls;
    // The baseline is taken after the crowd is built, so the calls made by construction stay out
    // of the count.
    for (int i = 0; i < kAnimatorCount; ++i)
        calls.push_back(crowd[i].heap().Calls());
    std::vector<uint8_t> strafed(kAnimatorCount, 0);
    Digest digest;
    for (int frame = 0; frame < kFrameCount; ++frame) {
        crowd.EvaluateFrame(scheduler, frame);
        for (int i = 0; i < kAnimatorCount; ++i) {
            Animator& animator = crowd[i];
            // EvaluateFrame has awaited its group, so no job is writing now. Going by index, not
            // by completion, keeps the byte order the same, and digesting every frame catches a
            // difference that later frames would hide.
            AddAnimator(digest, animator);
            run.finite = run.finite && FiniteResult(animator);
            const StateMachineMemory& memory = animator.stateMachineMemory();
            // Sticky: an animator that has left the strafe state again still counts once.
            strafed[i] |= memory.m_CurrentStateIndex == controller_fixture::kStrafeState ? 1 : 0;
        }
    }
    for (int i = 0; i < kAnimatorCount; ++i) {
        Animator& animator = crowd[i];
        run.allocatorCallsDuringEvaluation += animator.heap().Calls() - calls[i];
        run.strafing += strafed[i];
        const float4 travelled = animator.memory().m_AvatarX.t;
        // The sum of the x and z distances from the origin: 0.06 and 0.05 give 0.11 and count as
        // moved.
        run.moved += std::fabs(travelled.x()) + std::fabs(travelled.z()) > 0.1f ? 1 : 0;
    }
    run.digest = digest.bytes();
    return run;
}

TEST(AnimatorFixtureTest, BothCharactersBindEveryBlock)
{
    Character humanoid(Rig::kHumanoid);
    Character generic(Rig::kGeneric);
    ASSERT_TRUE(AvatarIsHuman(humanoid.avatar()));
    EXPECT_FALSE(AvatarIsHuman(generic.avatar()));
    EXPECT_TRUE(AvatarHasRootMotion(generic.avatar()));
    for (const Character* character : {&humanoid, &generic}) {
        Animator animator(*character);
        ASSERT_TRUE(animator.Ready());
        EXPECT_NE(animator.output().m_MotionOutput.Get(), nullptr);
        EXPECT_NE(animator.output().m_SkeletonPose.Get(), nullptr);
        EXPECT_EQ(animator.controllerMemory().m_LayerCount, controller_fixture::kLayerCount);
        EXPECT_EQ(animator.stateMachineMemory().m_CurrentStateIndex, controller_fixture::kLocomotionState);
        EXPECT_EQ(animator.GetFloat(controller_fixture::kSpeedId), 0.5f);
    }
}

// Scheduling may change which thread evaluates an animator and when, never
// what it computes: no worker count or run changes a byte of the outputs.
TEST(AnimatorParallelTest, HundredAnimatorsGiveTheSameBytesWithZeroOneAndThreeWorkersAndAcrossRuns)
{
    // Without workers the scheduler runs the jobs inline, which makes this run the reference for
    // the others.
    const CrowdRun inline0 = RunCrowd(0);
    ASSERT_FALSE(inline0.digest.empty());
    EXPECT_TRUE(inline0.finite);
    // The crowd really plays: bodies travel and state machines take transitions.
    EXPECT_GT(inline0.moved, kAnimatorCount / 2);
    // More than 25 animators. The bound above asks for more than 50 moved, which with 50 of each
    // kind needs both characters to travel.
    EXPECT_GT(inline0.strafing, kAnimatorCount / 4);
    // The second run with three workers shows that two runs of the same setup agree too.
    for (int workers : {1, 3, 3}) {
        const CrowdRun run = RunCrowd(workers);
        ASSERT_EQ(run.digest.size(), inline0.digest.size()) << workers << " workers";
        EXPECT_TRUE(run.digest == inline0.digest) << workers << " workers";
    }
}

TEST(AnimatorParallelTest, EvaluationMakesNoAllocatorCall)
{
    const CrowdRun run = RunCrowd(3);
    // An unready crowd would leave the counter at 0 and pass the check below without a single
    // evaluation.
    ASSERT_FALSE(run.digest.empty());
    EXPECT_EQ(run.allocatorCallsDuringEvaluation, 0u);
}

} // namespace animator_parallel_test
