// The humanoid kernels on the 60-node test humanoid: a human pose turned into
// its skeleton pose, then the look-at and goal pass with every look-at lane
// and goal weight positive, beside one local-to-global pass over the same
// skeleton. The kernels take no allocator; the humanoid step may not call malloc.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "MallocCounter.h"
#include "Runtime/animation/evaluation/HumanIK.h"
#include "Runtime/animation/evaluation/HumanRetarget.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "tests/animation/evaluation/HumanoidFixture.h"

namespace {

using namespace gaitwork;

// Holds what both benchmarks work on: the body, three skeleton poses, and an input and an output
// human pose. The constructor makes the skeleton poses, so the timing loops only run kernels on
// existing memory.
struct HumanoidScene {
    humanoid_fixture::Humanoid body;
    SkeletonPose* local;
    SkeletonPose* global;
    SkeletonPose* scratch;
    HumanPose pose;
    HumanPose output;

    HumanoidScene()
    {
        GetAllocationManager().ThreadInitialize();
        local = body.NewPose();
        global = body.NewPose();
        scratch = body.NewPose();
        InitHumanPose(pose);
        InitHumanPose(output);
        // The remainder spreads the joint values over both signs in a cycle of five: d = 0 to 4
        // gives -0.3, 0, 0.3, -0.15 and 0.15.
        for (int d = 0; d < kHumanDoFCount; ++d)
            pose.m_DoFArray[d] = 0.3f * static_cast<float>((d * 7) % 5 - 2) / 2.0f;
        for (int d = 0; d < kHandDoFCount; ++d) {
            pose.m_LeftHandPose.m_DoFArray[d] = 0.2f;
            pose.m_RightHandPose.m_DoFArray[d] = -0.1f;
        }
        pose.m_RootX.t = float4(0.1f, 0.95f, 0.2f, 0);
        // Normalised because a rotation quaternion must have unit length. This one turns the root
        // by about 22.6 degrees around y.
        pose.m_RootX.q = normalize(float4(0, 0.2f, 0, 1));
        pose.m_LookAtPosition = float4(1.0f, 1.6f, 2.0f, 0);
        pose.m_LookAtWeight = float4(0.5f, 0.6f, 0.8f, 1.0f);
        const float4 goals[kHumanGoalCount] = {float4(-0.1f, 0.1f, 0.3f, 0), float4(0.12f, 0.1f, 0.1f, 0),
                                               float4(-0.4f, 1.2f, 0.3f, 0), float4(0.45f, 1.3f, 0.2f, 0)};
        for (int g = 0; g < kHumanGoalCount; ++g) {
            pose.m_GoalArray[g].m_X.t = goals[g];
            // The x part grows with g, from 0 to 0.3, so the four goals ask for different
            // rotations.
            pose.m_GoalArray[g].m_X.q = normalize(float4(0.1f * g, 0.2f, 0, 1));
            pose.m_GoalArray[g].m_WeightT = 0.8f;
            pose.m_GoalArray[g].m_WeightR = 0.6f;
        }
    }
};

void BM_HumanPoseToSkeletonPoseAndIK60(benchmark::State& state)
{
    HumanoidScene scene;
    const Human& human = scene.body.human();
    // Read after the scene is built, so that the allocations of its set-up are not held against
    // the kernels.
    const uint64_t mallocs = t_MallocCalls;
    for (auto _ : state) {
        // The order matters. This call fills the local pose from the human pose, the next derives
        // the global pose from that local pose, and the solver then takes the two as a matching
        // pair, together with the output human pose.
        HumanPoseToSkeletonPose(human, scene.pose, nullptr, xform{}, scene.output, *scene.local, *scene.global);
        SkeletonPoseLocalToGlobal(*human.m_Skeleton, *scene.local, *scene.global);
        SolveHumanLookAtAndGoals(human, scene.output, *scene.local, *scene.global, *scene.scratch);
        benchmark::DoNotOptimize(scene.local->m_X.Get());
        benchmark::ClobberMemory();
    }
    // A single malloc in any iteration turns the row into an error instead of a timing.
    if (t_MallocCalls != mallocs)
        state.SkipWithError("the humanoid step allocated");
}
BENCHMARK(BM_HumanPoseToSkeletonPoseAndIK60);

// One local-to-global pass over the same 60 nodes.
void BM_HumanoidLocalToGlobal60(benchmark::State& state)
{
    // The local pose stays as NewPose returned it: the constructor fills in only the human poses,
    // and no retargeting runs in this row.
    HumanoidScene scene;
    const Skeleton& skeleton = *scene.body.human().m_Skeleton;
    for (auto _ : state) {
        SkeletonPoseLocalToGlobal(skeleton, *scene.local, *scene.global);
        benchmark::DoNotOptimize(scene.global->m_X.Get());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HumanoidLocalToGlobal60);

} // namespace

BENCHMARK_MAIN();
