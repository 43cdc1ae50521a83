// The animator evaluation passes over 200 generic animators (30 animated
// transforms, 10 float curves, 2 layers): both passes a frame on
// min(4, processors - 1) job workers beside the same on none; and on none
// beside the runtime's evaluation and write-back calls made for the same
// animators directly, without the passes. The passes may not call malloc on
// the main thread but for their temporary animator lists.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "MallocCounter.h"
#include "Runtime/animation/animator/AnimatorEvaluation.h"
#include "Runtime/animation/binding/AnimatorBindingCache.h"
#include "Runtime/animation/evaluation/AvatarEvaluation.h"
#include "Runtime/animation/evaluation/LayerEvaluation.h"
#include "Runtime/animation/evaluation/StateMachine.h"
#include "Runtime/animation/evaluation/WellKnownValueIds.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "tests/animation/animator/AnimatorSceneSupport.h"

namespace {

using animator_scene_support::AnimatedObject;
using animator_scene_support::AnimatorScene;

constexpr int kAnimators = 200;
constexpr int kBones = 30;
constexpr int kFloats = 10;
constexpr int kFrames = 31;
// The temporary lists of the two passes (kept; visible and humanoid).
constexpr uint64_t kListAllocationsPerFrame = 3;

uint32_t PathHash(const std::string& path)
{
    // The table is built before the checksum that depends on it; hashing happens only while clips
    // are described, outside the timed loops.
    gaitwork::BuildCrc32Table();
    return gaitwork::ComputeCrc32(path.data(), static_cast<uint32_t>(path.size()));
}

// A root, then five chains of six bones below it; the first bone carries
// the root motion.
AvatarDescription ThirtyBoneRig(std::vector<std::string>& paths)
{
    AvatarDescription description;
    description.nodes.push_back({"", -1, Vector3f(0, 0, 0)});
    for (int i = 0; i < kBones; ++i) {
        // Bone i becomes node i + 1, since node 0 is the root. Bones 0, 6, 12, 18 and 24 start a
        // chain below the root; the others hang below the node added just before them.
        const int32_t parent = i % 6 == 0 ? 0 : static_cast<int32_t>(description.nodes.size()) - 1;
        const std::string name = "Bone" + std::to_string(i);
        description.nodes.push_back({name, parent, Vector3f(0, 0.1f, 0)});
        // The paths leave out the root, so node p has its path at p - 1. For Bone7 the parent is
        // node 7, paths[6] is "Bone6", and the result is "Bone6/Bone7".
        paths.push_back(parent == 0 ? name : paths[parent - 1] + "/" + name);
    }
    // A node index and not a bone number: node 1 is Bone0.
    description.rootMotionBone = 1;
    return description;
}

// Every bone turns about z by phase-shifted sines; ten floats of the mesh
// renderer ramp.
AnimationClipDescription BoneClip(const std::vector<std::string>& paths, float phase)
{
    AnimationClipDescription description;
    description.hasMuscleClip = true;
    MuscleClipDescription& muscle = description.muscleClip;
    for (int b = 0; b < kBones; ++b) {
        std::vector<float> x, y, z, w;
        for (int f = 0; f < kFrames; ++f) {
            // The angle stays within 0.4 radians either way, and each bone runs 0.3 ahead of the
            // one before it.
            const float angle = 0.4f * std::sin(phase + 0.2f * static_cast<float>(f) + 0.3f * static_cast<float>(b));
            x.push_back(0.0f);
            y.push_back(0.0f);
            // Sine and cosine of half the angle on z and w form a unit quaternion for a turn about
            // z, so no normalizing is needed.
            z.push_back(std::sin(0.5f * angle));
            w.push_back(std::cos(0.5f * angle));
        }
        // One rotation binding covers four curves, in the order x, y, z, w. With the ten floats
        // after them the clip has 30 * 4 + 10 = 130 dense curves for 40 bindings, and both lists
        // must keep the same order.
        muscle.denseCurves.insert(muscle.denseCurves.end(), {x, y, z, w});
        GenericBinding binding;
        binding.path = PathHash(paths[b]);
        binding.attribute = 2;
        binding.classID = static_cast<uint16_t>(ClassIDs::Transform);
        muscle.bindings.push_back(binding);
    }
    for (int i = 0; i < kFloats; ++i) {
        std::vector<float> ramp;
        // Each float climbs at its own rate: at frame 30 the first has risen by 0.3 and the tenth
        // by 3.
        for (int f = 0; f < kFrames; ++f)
            ramp.push_back(phase + 0.01f * static_cast<float>(f * (i + 1)));
        muscle.denseCurves.push_back(ramp);
        GenericBinding binding;
        binding.attribute = PathHash("m_Value" + std::to_string(i));
        binding.classID = static_cast<uint16_t>(ClassIDs::MeshRenderer);
        muscle.bindings.push_back(binding);
    }
    return description;
}

// A base class so that its constructor runs before Crowd's members and body, which puts the
// thread's initialization ahead of the scene's first allocation.
struct ThreadHeap {
    ThreadHeap() { GetAllocationManager().ThreadInitialize(); }
};

// Owns the scene and lists its 200 animators as plain pointers, which are not deleted here. If an
// asset can't be made the constructor reports it and leaves the list empty, so callers must check
// Ready() before they run anything.
struct Crowd : ThreadHeap {
    explicit Crowd(benchmark::State& state)
    {
        StartSceneRuntime();
        scene = std::make_unique<AnimatorScene>();
        std::vector<std::string> paths;
        const AvatarDescription rig = ThirtyBoneRig(paths);
        Avatar* avatar = scene->MakeAvatarOf(rig);
        AnimationClip* a = scene->MakeClipOf(BoneClip(paths, 0.0f));
        AnimationClip* b = scene->MakeClipOf(BoneClip(paths, 1.0f));
        // The controller is attempted only when the avatar and both clips exist; the null check
        // below then covers a failure of any of the four.
        AnimatorController* controller =
            avatar != nullptr && a != nullptr && b != nullptr ? scene->MakeController({a, b}, 2) : nullptr;
        if (controller == nullptr) {
            state.SkipWithError("the crowd's assets could not be made");
            return;
        }
        for (int i = 0; i < kAnimators; ++i) {
            const std::string name = "Rig" + std::to_string(i);
            AnimatedObject object = scene->MakeAnimatedRig(name.c_str(), avatar, rig, controller);
            // Speeds go from 0.8 to 1.2 in nine steps, so the animators drift apart and don't all
            // sit at the same clip time.
            object.animator->speed = 0.8f + 0.05f * static_cast<float>(i % 9);
            animators.push_back(object.animator);
        }
    }
    bool Ready() const { return animators.size() == kAnimators; }

    std::unique_ptr<AnimatorScene> scene;
    std::vector<Animator*> animators;
};

float FrameStep(int frame)
{
    // Frames cycle through about 16.7, 17.2 and 17.7 milliseconds, so the time step is not
    // constant.
    return 1.0f / 60.0f + 0.0005f * static_cast<float>(frame % 3);
}

void RunPasses(Crowd& crowd, JobScheduler& scheduler, int frame)
{
    const float step = FrameStep(frame);
    // The flags select one pass per call, and the second call follows the first with the same
    // step, as one frame needs both.
    Animator::UpdateAnimators(crowd.animators.data(), kAnimators, true, false, step, step, &scheduler);
    Animator::UpdateAnimators(crowd.animators.data(), kAnimators, false, true, step, step, &scheduler);
}

void RunCrowd(benchmark::State& state, int workers)
{
    Crowd crowd(state);
    if (!crowd.Ready())
        return;
    JobScheduler scheduler(workers, 4, -1);
    int frame = 0;
    // The first frame does the one-time binding, so it runs before the malloc count is taken and
    // outside the timed loop.
    RunPasses(crowd, scheduler, frame++);
    const uint64_t mallocs = t_MallocCalls;
    for (auto _ : state) {
        RunPasses(crowd, scheduler, frame++);
        benchmark::ClobberMemory();
    }
    // The frame counter includes the untimed first frame: after 100 iterations it is 101, and the
    // division is by 100.
    const double perFrame = static_cast<double>(t_MallocCalls - mallocs) / static_cast<double>(frame - 1);
    state.counters["mallocs/frame"] = perFrame;
    if (perFrame > static_cast<double>(kListAllocationsPerFrame))
        state.SkipWithError("the passes allocated beyond their temporary lists");
}

int WorkerCount()
{
    const int processors = static_cast<int>(std::thread::hardware_concurrency());
    // One processor is left for the main thread: 16 processors give 4 workers, 3 give 2.
    // hardware_concurrency may return 0, which would give -1, so the result is raised to at least
    // 1.
    return std::max(1, std::min(4, processors - 1));
}

// Work done on other threads is missing from the main thread's CPU time, so the crowd benchmarks
// are compared by wall clock.
void BM_TwoHundredAnimatorsOnWorkers(benchmark::State& state) { RunCrowd(state, WorkerCount()); }
BENCHMARK(BM_TwoHundredAnimatorsOnWorkers)->UseRealTime();

void BM_TwoHundredAnimatorsInline(benchmark::State& state) { RunCrowd(state, 0); }
BENCHMARK(BM_TwoHundredAnimatorsInline)->UseRealTime();

// What the passes do for these animators, called directly: the state
// machines, layers and root motion, then the transform, float and reference
// write-back with the flush of the transform changes.
void EvaluateDirectly(Animator& animator, float step)
{
    // The bound block and its evaluation data must exist already; the caller runs the passes once
    // beforehand.
    AnimatorBoundBlock& bound = animator.GetBound();
    const AnimatorEvaluationData& data = *bound.evaluation;
    // The animator's speed is applied to the step here: at speed 1.2 a step of 1/60 becomes 0.02.
    bound.avatarInput->m_DeltaTime = animator.speed * step;
    gaitwork::EvaluateControllerStateMachines(*bound.avatarInput, *bound.workspace, *bound.memory->m_ControllerMemory,
                                              *bound.controllerConstant, data.clips, data.clipCount);
    gaitwork::EvaluateAnimatorLayers(data.context, *bound.avatarInput, *bound.avatarOutput, *bound.memory,
                                     *bound.workspace, *data.clipList);
    gaitwork::IntegrateRootMotion(*bound.avatarConstant, *bound.avatarInput, *bound.avatarOutput, *bound.memory,
                                  *bound.workspace);
    Transform& root = *animator.GetGameObject().GetTransform();
    const gaitwork::ValueArray& values = *bound.avatarOutput->m_Values;
    // Write-back comes after the three evaluation calls, because it reads the values they leave in
    // the avatar output. The flush follows the transform write, whose changes it passes on.
    ApplyTransformValues(bound.genericBindings, values, root);
    FlushBoundTransformChanges(root, bound.transformBinding, bound.genericBindings);
    ApplyFloatValues(bound.genericBindings, values);
    ApplyReferenceValues(bound.genericBindings, values);
}

void BM_TwoHundredAnimatorsEvaluationCallsAlone(benchmark::State& state)
{
    Crowd crowd(state);
    if (!crowd.Ready())
        return;
    JobScheduler scheduler(0, 4, -1);
    RunPasses(crowd, scheduler, 0);  // binds and makes the evaluation data
    // Frame 0 was used for binding, so the steps go on in the same sequence as in RunCrowd.
    int frame = 1;
    for (auto _ : state) {
        const float step = FrameStep(frame++);
        for (Animator* animator : crowd.animators)
            EvaluateDirectly(*animator, step);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TwoHundredAnimatorsEvaluationCallsAlone)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
