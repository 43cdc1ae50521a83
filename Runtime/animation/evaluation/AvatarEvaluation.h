#pragma once

#include <cstdint>

#include "Runtime/animation/evaluation/AnimatorEvaluationContext.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Runtime/animation/evaluation/MotionOutput.h"
#include "Runtime/animation/evaluation/Skeleton.h"
#include "Runtime/animation/evaluation/ValueArray.h"

namespace gaitwork {

// The avatar steps of an animator's evaluation around the layer blend: root
// motion into the avatar transform, the human pose into skeleton poses, the
// feet, the IK pass and the skeleton pose; for generic avatars the transfer
// between skeleton poses and value arrays and the separation of root motion
// from the root motion bone's values. Nothing here allocates; a step whose
// parts are missing (no human, no root motion, no poses, no controller)
// does nothing.

// Which foot StabilizeFoot works on.
enum class Foot : uint32_t { kRight = 0, kLeft = 1 };

// Human and root motion avatars: m_AvatarX moves by the output motion's
// m_DX, its translation times the human's m_Scale for a human avatar.
void IntegrateRootMotion(const AvatarConstant& avatar, const AvatarInput& input, const AvatarOutput& output,
                         AvatarMemory& memory, AvatarWorkspace& workspace);

// Human avatars, with a controller: the pose of body layers (replaced by the
// pose of every layer when the input asks for the body from all layers) is
// turned into the first two human skeleton poses relative to m_AvatarX, the
// pose of every layer receiving the result in avatar space; with the foot IK
// flag of the workspace set, both feet are stabilised.
void PrepareHumanIKPass(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
                        AvatarMemory& memory, AvatarWorkspace& workspace, const ControllerConstant* controller);

// The foot's goal of the pose of every layer gets full weights; with the
// stabilise-feet flag set after the first evaluation it moves from the
// remembered foot no faster than the body and the leaves' feet allow (a
// paused evaluation, delta time not above 0, keeps the remembered foot);
// then it is moved sideways by the human's feet spacing.
void StabilizeFoot(Foot foot, const AvatarConstant& avatar, const AvatarInput& input, AvatarMemory& memory,
                   const AvatarWorkspace& workspace, AvatarOutput& output);

// Human avatars, with a controller: the look-at and goal IK on the first
// human skeleton pose when any look-at lane or goal weight of the pose of
// every layer is above 0; the feet goals are remembered (without the feet
// spacing offset) and every goal and look-at weight becomes 0.
void EvaluateHumanIKPass(const AvatarConstant& avatar, AvatarOutput& output, AvatarMemory& memory,
                         AvatarWorkspace& workspace, const ControllerConstant* controller);

// Human avatars: the output skeleton pose becomes the avatar's pose with
// m_AvatarX at node 0 and every human bone's local transform from the human
// skeleton pose (limb twists distributed), the hips placed under the avatar
// node of the human skeleton's root.
void RetargetHumanPoseToSkeleton(const AvatarConstant& avatar, AvatarOutput& output, const AvatarMemory& memory,
                                 AvatarWorkspace& workspace);

// For each node from firstNode on, unless skipMap is given and its entry is
// not -1: each of t, q and s from the bound value, or from the default pose
// where the bone has none. bindings holds one record per skeleton node; an
// index past its value array counts as none.
void SkeletonPoseFromValues(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                            const AnimatorBoneBinding* bindings, SkeletonPose& pose, const int32_t* skipMap,
                            uint32_t firstNode);
// Every node's t, q and s into the values its bone is bound to.
void SkeletonPoseToValues(const Skeleton& skeleton, const SkeletonPose& pose, const AnimatorBoneBinding* bindings,
                          ValueArray& values);

// The root motion skeleton's chain (the root, node 0, down to the root
// motion bone, the last node) between clip values and a local pose of that
// skeleton, through the bindings of the avatar bones the nodes map to. The
// read fills nodes 1 and on, unbound components from m_AvatarSkeletonPose;
// the write stores nodes 1 and on where bound.
void ReadBoneChainFromValues(const AnimatorEvaluationContext& context, const ValueArray& values, SkeletonPose& local);
void WriteBoneChainToValues(const AnimatorEvaluationContext& context, const SkeletonPose& local, ValueArray& values);

// Generic avatars with a root motion bone: the bone's values are made
// relative to the motion transform, its global transform kept, so the
// values no longer carry the motion. local and global are poses of the root
// motion skeleton.
void RemoveMotionFromBoneChain(const AnimatorEvaluationContext& context, const xform& motion, ValueArray& values,
                               SkeletonPose& local, SkeletonPose& global);
// The clip's start values by m_MotionStartX, its stop values by
// m_MotionStopX and its values by m_MotionX, with the workspace's root
// motion skeleton poses; the start and stop values are the controller
// workspace's.
void RemoveRootMotionFromClipValues(const AnimatorEvaluationContext& context, const MotionOutput& motion,
                                    ValueArray& clipValues, AvatarWorkspace& workspace);

} // namespace gaitwork
