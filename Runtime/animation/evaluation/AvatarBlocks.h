#pragma once

#include <cstdint>

#include "Runtime/animation/evaluation/Allocator.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Runtime/animation/evaluation/Human.h"
#include "Runtime/animation/evaluation/MotionOutput.h"
#include "Runtime/animation/evaluation/OffsetPtr.h"
#include "Runtime/animation/evaluation/Skeleton.h"
#include "Runtime/animation/evaluation/ValueArray.h"
#include "Runtime/animation/evaluation/float4.h"
#include "Runtime/animation/evaluation/xform.h"

namespace gaitwork {

struct GotoStateInfo;

// One character's skeleton, default pose, optional humanoid description and
// root motion bone, shared by every animator of the avatar. The constant
// owns its three index maps only; the other parts belong to its maker.
struct alignas(16) AvatarConstant {
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    uint32_t m_SkeletonNameIDCount;
    OffsetPtr<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<Human> m_Human;  // null for a generic avatar
    // Per human skeleton node the avatar skeleton node with its id, or -1.
    uint32_t m_HumanSkeletonIndexCount;
    OffsetPtr<int32_t> m_HumanSkeletonIndexArray;
    // Per avatar skeleton node the human skeleton node mapping to it, or -1.
    uint32_t m_HumanSkeletonReverseIndexCount;
    OffsetPtr<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex;  // -1: none
    xform m_RootMotionBoneX;
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
    // Per root motion skeleton node the avatar skeleton node with its id, or -1.
    uint32_t m_RootMotionSkeletonIndexCount;
    OffsetPtr<int32_t> m_RootMotionSkeletonIndexArray;

    static const char* GetTypeString() { return "AvatarConstant"; }
};
static_assert(sizeof(AvatarConstant) == 256, "the empty constant takes one 256-byte record");

// A human is set and its skeleton has nodes.
bool AvatarIsHuman(const AvatarConstant& avatar);
// The root motion bone index is not -1.
bool AvatarHasRootMotion(const AvatarConstant& avatar);
// Human or root motion: the avatar's blocks carry motion outputs.
bool AvatarHasMotion(const AvatarConstant& avatar);

// What the animator hands to one evaluation.
struct AvatarInput {
    OffsetPtr<GotoStateInfo> m_GotoStateInfos;  // one per controller layer
    float m_DeltaTime;                          // seconds
    int32_t m_TargetIndex;                      // match target; clamped to 0..5 when read
    float m_TargetNormalizedTime;
    float m_FeetPivotWeight;                    // how strongly the feet pivot correction applies
    bool m_StabilizeFeet;
    bool m_AnimatorFlag;                        // the animator's own
    float m_AnimatorValue;                      // the animator's own
    int32_t m_BodyFromAllLayers;                // the body layers' pose becomes every layer's before IK
};

// What one animator keeps between evaluations.
struct alignas(16) AvatarMemory {
    OffsetPtr<ControllerMemory> m_ControllerMemory;  // set when a controller is bound
    xform m_AvatarX;                                 // the body transform accumulated from root motion
    xform m_LeftFootX;
    xform m_RightFootX;
    float4 m_Pivot;       // the feet pivot point of the previous evaluation
    float m_PivotWeight;  // 0 the left foot, 1 the right
    bool m_FirstEval;
    bool m_SkeletonPoseOutputReady;

    static const char* GetTypeString() { return "AvatarMemory"; }
};

constexpr uint32_t kAvatarHumanSkeletonPoseCount = 3;
constexpr uint32_t kAvatarRootMotionSkeletonPoseCount = 2;

// Scratch of one evaluation of an animator's avatar.
struct alignas(16) AvatarWorkspace {
    // Poses of the human skeleton (human avatars with an avatar skeleton).
    OffsetPtr<SkeletonPose> m_HumanSkeletonPoses[kAvatarHumanSkeletonPoseCount];
    // Poses of the root motion skeleton (non-human avatars with a root
    // motion bone and a root motion skeleton).
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPoses[kAvatarRootMotionSkeletonPoseCount];
    OffsetPtr<HumanPose> m_HumanPose;                      // human avatars
    OffsetPtr<ControllerWorkspace> m_ControllerWorkspace;  // set when a controller is bound
    xform m_PredictedBodyX;  // the body transform predicted for the end of this evaluation
    // The largest foot speeds among this evaluation's leaves.
    float m_LeftFootLinearSpeed;
    float m_LeftFootAngularSpeed;
    float m_RightFootLinearSpeed;
    float m_RightFootAngularSpeed;
    bool m_FootIK;
};

// The result of one evaluation of an animator.
struct alignas(16) AvatarOutput {
    OffsetPtr<ValueArray> m_Values;  // made by the animator from its bindings
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    OffsetPtr<MotionOutput> m_MotionOutput;  // human and root motion avatars
    // Human avatars: the pose of body layers (layer 0 and layers whose body
    // mask holds the root) and the pose of every layer.
    OffsetPtr<HumanPose> m_BodyHumanPose;
    OffsetPtr<HumanPose> m_HumanPose;
};

// Every creation function takes the allocator last and answers null when an
// allocation fails, after releasing what it had made; every destruction
// function accepts null and frees with the allocator the block was made with.

// The given parts (any may be null) with the index maps between the avatar
// skeleton and the human's, or the root motion, skeleton.
AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* skeletonPose, SkeletonPose* defaultPose,
                                     Human* human, Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const xform& rootMotionBoneX, memory::Allocator& allocator);
// Every pointer null and every count 0, no root motion bone (-1) and an
// identity root motion bone transform, in one record of the given alignment;
// null when the allocator gives none.
AvatarConstant* CreateEmptyAvatarConstant(memory::Allocator& allocator, std::size_t alignment);
// Frees the index maps and the block; the parts stay with their maker.
void DestroyAvatarConstant(AvatarConstant* avatar, memory::Allocator& allocator);

// No goto requests (the animator makes them when it binds a controller),
// delta time 0, match target -1 at 1, feet pivot weight 1, flags clear.
AvatarInput* CreateAvatarInput(memory::Allocator& allocator);
// Frees the goto requests and the block.
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator);

// Identity transforms, pivot zero, pivot weight 0.5, first evaluation set.
AvatarMemory* CreateAvatarMemory(memory::Allocator& allocator);
// Frees the block only: the controller memory is destroyed first.
void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator);

AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& avatar, memory::Allocator& allocator);
// Frees the skeleton poses, the human pose and the block, not the controller workspace.
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator);

// The skeleton pose is made when the avatar skeleton has nodes and the
// avatar is human or skipSkeletonPose is clear.
AvatarOutput* CreateAvatarOutput(const AvatarConstant& avatar, bool skipSkeletonPose, memory::Allocator& allocator);
// Frees the values, the skeleton pose, the motion output, the human poses and the block.
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator);

} // namespace gaitwork
