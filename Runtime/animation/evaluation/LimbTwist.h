#pragma once

#include "Runtime/animation/evaluation/Human.h"

namespace gaitwork {

// Twist spreading along the limbs of a local pose of the human skeleton.
// The bones named are required bones; scratch is a pose of the same
// skeleton and is overwritten. Only the two bones' local rotations change.

// The bone keeps fraction f (lane x) of its twist; the child takes the rest
// and keeps its orientation relative to the bone's parent.
void DistributeBoneTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int bone, int childBone,
                         const float4& fraction);
// The eight limb pairs, lower segments first, by the human's twist fractions.
// False, after one error and with nothing changed, for a human
// HumanReadyForEvaluation refuses.
bool DistributeLimbTwists(const Human& human, SkeletonPose& local, SkeletonPose& scratch);
// Moves the end bone's twist (from its zero-muscle rotation) into the middle bone.
void TransferGoalBoneTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int middleBone,
                           int endBone);

} // namespace gaitwork
