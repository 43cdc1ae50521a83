#pragma once

#include "Runtime/animation/evaluation/Human.h"

namespace gaitwork {

// The look-at and goal pass over a local pose of the human skeleton, in the
// avatar space HumanPoseToSkeletonPose leaves the pose's root and goals in.
// Allocates nothing; the human must have passed FindHumanFault.

// normalize(q ⊗ postQ) and normalize(q ⊗ conj(postQ)) of the node's axes.
float4 BoneAxesRotation(const Human& human, int32_t node, const float4& q);
float4 BoneRotationFromAxes(const Human& human, int32_t node, const float4& q);
// The global rotation turning the bone (at boneX.t) so that the aim from
// source along rotate(axesQ, axis · |target − source|) meets the target,
// its vector part scaled by weight lane z.
float4 LookAtRotation(const xform& boneX, const float4& source, const float4& axesQ, const float4& axis,
                      const float4& target, const float4& weight);
// Gives the goal's bone the global rotation, then moves its twist into the limb's middle bone.
void SetGoalBoneRotation(const Human& human, const float4& rotation, int goal, SkeletonPose& local,
                         SkeletonPose& global, SkeletonPose& scratch);
// global must hold the global pose of local on entry; afterwards only local
// is authoritative. False, after one error and with nothing changed, for a
// human HumanReadyForEvaluation refuses.
bool SolveHumanLookAtAndGoals(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                              SkeletonPose& scratch);

} // namespace gaitwork
