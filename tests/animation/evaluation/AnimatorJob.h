#pragma once

// One evaluation of a fixture animator in the order the animation system
// runs it as a job: the state machines, the layers, the root motion
// integration; then the controller workspace's IK and skeleton-write flags,
// the IK pass preparation, the IK pass and the retarget when the IK flag is
// set, and the skeleton write when its flag is set. Everything it touches
// belongs to the one animator, so animators may be evaluated in parallel.

#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/animation/evaluation/AvatarEvaluation.h"
#include "Runtime/animation/evaluation/LayerEvaluation.h"
#include "Runtime/animation/evaluation/StateMachine.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "tests/animation/evaluation/ControllerFixture.h"

namespace controller_fixture {

// The output skeleton pose of a generic avatar from its evaluated values,
// its root at the body transform, then the global pose; a human avatar's
// retargeted pose is made global as it is.
inline void WriteSkeletonPose(Animator& animator)
{
    const AvatarConstant& avatar = animator.character().avatar();
    AvatarOutput& output = animator.output();
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    if (skeleton == nullptr || output.m_SkeletonPose.IsNull() || animator.globalPose() == nullptr)
        return;
    SkeletonPose& pose = *output.m_SkeletonPose;
    if (!AvatarIsHuman(avatar)) {
        const AnimatorEvaluationContext& context = animator.character().context();
        SkeletonPoseFromValues(*skeleton, *avatar.m_DefaultPose, *output.m_Values, context.m_BoneBindings, pose,
                               nullptr, 1);
        pose.m_X[0] = animator.memory().m_AvatarX;
    }
    SkeletonPoseLocalToGlobal(*skeleton, pose, *animator.globalPose());
    animator.memory().m_SkeletonPoseOutputReady = true;
}

inline void EvaluateAnimator(Animator& animator)
{
    const Character& character = animator.character();
    const AvatarConstant& avatar = character.avatar();
    const ControllerConstant& controller = character.controller();
    AnimatorBlocks& blocks = animator.blocks();
    AvatarInput& input = *blocks.m_Input;
    AvatarMemory& memory = *blocks.m_Memory;
    AvatarWorkspace& workspace = *blocks.m_Workspace;
    AvatarOutput& output = *blocks.m_Output;

    EvaluateControllerStateMachines(input, workspace, *memory.m_ControllerMemory, controller, character.clips(),
                                    kClipCount);
    EvaluateAnimatorLayers(character.context(), input, output, memory, workspace, *blocks.m_ClipList);
    if (AvatarHasMotion(avatar))
        IntegrateRootMotion(avatar, input, output, memory, workspace);

    // The write-back pass asks every humanoid for its IK pass and every
    // animator for its skeleton write.
    ControllerWorkspace& controllerWorkspace = *workspace.m_ControllerWorkspace;
    controllerWorkspace.m_RunIKPass = AvatarIsHuman(avatar) ? 1 : 0;
    controllerWorkspace.m_WriteSkeletonPose = 1;

    PrepareHumanIKPass(avatar, input, output, memory, workspace, &controller);
    if (controllerWorkspace.m_RunIKPass != 0) {
        EvaluateHumanIKPass(avatar, output, memory, workspace, &controller);
        RetargetHumanPoseToSkeleton(avatar, output, memory, workspace);
    }
    if (controllerWorkspace.m_WriteSkeletonPose != 0) {
        controllerWorkspace.m_WriteSkeletonPose = 0;
        WriteSkeletonPose(animator);
    }
    if (input.m_DeltaTime != 0.0f)
        memory.m_FirstEval = false;
}

inline void* EvaluateAnimatorJob(void* animator)
{
    EvaluateAnimator(*static_cast<Animator*>(animator));
    return nullptr;
}

// Animators of the humanoid and the generic character in turn, each with its
// own step, feet settings and override layer weight, driven frame by frame.
class AnimatorCrowd {
public:
    explicit AnimatorCrowd(int count)
    {
        for (int i = 0; i < count; ++i) {
            m_Animators.push_back(std::make_unique<Animator>(i % 2 == 0 ? m_Humanoid : m_Generic));
            Animator& animator = *m_Animators.back();
            if (!animator.Ready()) {
                m_Ready = false;
                continue;
            }
            animator.input().m_StabilizeFeet = i % 3 != 0;
            animator.input().m_FeetPivotWeight = 0.25f * static_cast<float>(i % 5);
            animator.SetLayerWeight(1, 0.2f + 0.1f * static_cast<float>(i % 7));
        }
    }

    bool Ready() const { return m_Ready; }
    int Count() const { return static_cast<int>(m_Animators.size()); }
    Animator& operator[](int i) { return *m_Animators[i]; }

    // The parameters animator i is given before a frame: speeds across the
    // 1D tree, directions around the 2D one, a trigger now and then, modes
    // that take the int transition and the atomic any-state one, and a
    // paused frame (step 0) for every tenth animator.
    static void Drive(Animator& animator, int i, int frame)
    {
        const float step = 1.0f / 30.0f + 0.002f * static_cast<float>(i % 4);
        animator.input().m_DeltaTime = frame % 30 == 29 && i % 10 == 0 ? 0.0f : step;
        animator.SetFloat(kSpeedId, std::fmod(0.37f * static_cast<float>(i) + 0.05f * static_cast<float>(frame), 2.6f));
        const float angle = 0.5f * static_cast<float>(i) + 0.1f * static_cast<float>(frame);
        animator.SetFloat(kDirXId, std::cos(angle));
        animator.SetFloat(kDirYId, std::sin(angle));
        if ((frame + i) % 17 == 0)
            animator.SetTrigger(kStrafeId);
        animator.SetInt(kModeId, (i + frame / 8) % 6);
    }

    // One frame: the parameters, then one job per animator in one group,
    // awaited (run inline by a scheduler without workers).
    void EvaluateFrame(JobScheduler& scheduler, int frame)
    {
        for (int i = 0; i < Count(); ++i)
            Drive(*m_Animators[i], i, frame);
        const int group = scheduler.OpenGroup(Count());
        if (group < 0)
            return;
        for (const auto& animator : m_Animators)
            scheduler.EnqueueJob(group, &EvaluateAnimatorJob, animator.get(), nullptr);
        scheduler.AwaitGroup(group);
    }

private:
    Character m_Humanoid{Rig::kHumanoid};
    Character m_Generic{Rig::kGeneric};
    std::vector<std::unique_ptr<Animator>> m_Animators;
    bool m_Ready = true;
};

} // namespace controller_fixture
