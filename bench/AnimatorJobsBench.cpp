// Animators evaluated as the animation system runs them, one job each: 100
// animators of the test humanoid and the generic root-motion character on a
// 4-worker job scheduler beside the same 100 run inline; and one humanoid
// animator's full evaluation (state machines, layers, root motion, IK pass,
// retarget, skeleton write) beside sampling, alone, the clips that the
// evaluation plays at the times it plays them (all 134 muscle clip slots and
// three bound values a clip, streamed but for two of the eight clips). The evaluations may not call
// malloc on the thread that runs them inline.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "MallocCounter.h"
#include "Runtime/animation/evaluation/Clip.h"
#include "Runtime/animation/evaluation/MuscleClip.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "tests/animation/evaluation/AnimatorJob.h"

namespace {

using namespace gaitwork;
using controller_fixture::AnimatorCrowd;

constexpr int kAnimators = 100;

// The engine heap, from which the characters take their constants, is made
// ready for this thread first.
struct ThreadHeap {
    ThreadHeap() { GetAllocationManager().ThreadInitialize(); }
};

// A crowd of count animators; the benchmark skips when their blocks could not be made.
struct BenchCrowd : ThreadHeap {
    BenchCrowd(int count, benchmark::State& state) : crowd(count)
    {
        if (!crowd.Ready())
            state.SkipWithError("the animators' blocks could not be made");
    }
    AnimatorCrowd crowd;
};

// One frame of the crowd's first animator (a humanoid).
void EvaluateHumanoidFrame(AnimatorCrowd& crowd, int frame)
{
    AnimatorCrowd::Drive(crowd[0], 0, frame);
    controller_fixture::EvaluateAnimator(crowd[0]);
}

void RunCrowd(benchmark::State& state, int workers)
{
    BenchCrowd scene(kAnimators, state);
    if (!scene.crowd.Ready())
        return;
    JobScheduler scheduler(workers, 4, -1);
    int frame = 0;
    scene.crowd.EvaluateFrame(scheduler, frame++);
    const uint64_t mallocs = t_MallocCalls;
    for (auto _ : state) {
        scene.crowd.EvaluateFrame(scheduler, frame++);
        benchmark::ClobberMemory();
    }
    if (workers == 0 && t_MallocCalls != mallocs)
        state.SkipWithError("the evaluation allocated");
}

void BM_HundredAnimatorsOn4Workers(benchmark::State& state) { RunCrowd(state, 4); }
BENCHMARK(BM_HundredAnimatorsOn4Workers)->UseRealTime();

void BM_HundredAnimatorsInline(benchmark::State& state) { RunCrowd(state, 0); }
BENCHMARK(BM_HundredAnimatorsInline)->UseRealTime();

void BM_HumanoidAnimatorEvaluation(benchmark::State& state)
{
    BenchCrowd scene(1, state);
    if (!scene.crowd.Ready())
        return;
    int frame = 0;
    EvaluateHumanoidFrame(scene.crowd, frame++);
    const uint64_t mallocs = t_MallocCalls;
    for (auto _ : state) {
        EvaluateHumanoidFrame(scene.crowd, frame++);
        benchmark::DoNotOptimize(scene.crowd[0].output().m_SkeletonPose.Get());
        benchmark::ClobberMemory();
    }
    if (t_MallocCalls != mallocs)
        state.SkipWithError("the evaluation allocated");
}
BENCHMARK(BM_HumanoidAnimatorEvaluation);

// The sampling replays this many evaluations in a loop.
constexpr int kFrames = 120;

struct ClipSample {
    uint32_t clip;
    float time;
    float previousTime;
};

// Every clip each of kFrames evaluations played, sampled as the evaluation
// samples it (the previous root and feet at its previous time, every curve
// at its time into the clip list's buffer) through clip memories of their own.
void BM_HumanoidAnimatorClipSampling(benchmark::State& state)
{
    BenchCrowd scene(1, state);
    if (!scene.crowd.Ready())
        return;
    std::vector<std::vector<ClipSample>> frames(kFrames);
    for (int frame = 0; frame < kFrames; ++frame) {
        EvaluateHumanoidFrame(scene.crowd, frame);
        const ControllerWorkspace& workspace = scene.crowd[0].controllerWorkspace();
        for (uint32_t i = 0; i < workspace.m_ClipInfoCount; ++i) {
            const ClipInfoRecord& record = workspace.m_ClipInfoArray[i];
            const uint32_t clip = static_cast<uint32_t>(record.m_ClipID) - controller_fixture::kClipIdBase;
            if (clip < controller_fixture::kClipCount)
                frames[frame].push_back(ClipSample{clip, record.m_Time, record.m_PreviousTime});
        }
    }
    const controller_fixture::Character& character = scene.crowd[0].character();
    controller_fixture::CountingHeap heap;
    AnimatorClipList* clips = CreateAnimatorClipList(character.clips(), controller_fixture::kClipCount, heap);
    if (clips == nullptr) {
        state.SkipWithError("the clip list could not be made");
        return;
    }
    float* buffer = clips->m_CurveBuffer.Get();
    MotionOutput motion;
    InitMotionOutput(motion);
    int frame = 0;
    for (auto _ : state) {
        for (const ClipSample& sample : frames[frame]) {
            const ClipMuscleConstant& constant = *character.clips()[sample.clip];
            ClipMemory& memory = *clips->m_ClipMemories[sample.clip];
            const float length = constant.m_StopTime - constant.m_StartTime;
            const ClipEvalRequest request{sample.time / length, sample.previousTime / length, 0, 1.0f, false, false, 0.0f};
            SamplePreviousRootAndFeet(constant, request, motion, memory);
            SampleClip(*constant.m_Clip, memory, sample.time, buffer);
        }
        frame = frame + 1 == kFrames ? 0 : frame + 1;
        benchmark::DoNotOptimize(buffer);
        benchmark::DoNotOptimize(&motion);
        benchmark::ClobberMemory();
    }
    DestroyAnimatorClipList(clips, heap);
}
BENCHMARK(BM_HumanoidAnimatorClipSampling);

} // namespace

BENCHMARK_MAIN();
