#pragma once

#include "Runtime/animation/evaluation/Human.h"

namespace gaitwork {

// Turns a human pose into a pose of the character's skeleton. The human must
// have passed FindHumanFault; the skeleton poses are of its skeleton.

// Moves the muscles of absent optional bones (neck, chest, shoulders) onto
// their neighbours, in place.
void FoldMissingBoneDoFs(const Human& human, HumanPose& pose);
// Sets the local rotation of every present human bone but the hips, and of
// the fingers of each hand the human has.
void HumanDoFToSkeletonPose(const Human& human, const HumanPose& pose, SkeletonPose& local);
float4 HumanBoneMassCenter(const Human& human, const SkeletonPose& global, int bone);
float4 HumanCenterOfMass(const Human& human, const SkeletonPose& global);
// Body orientation relative to the reference body orientation m_RootX.q.
float4 HumanBodyOrientation(const Human& human, const SkeletonPose& global);

// The full conversion: output receives the pose in avatar space (root and
// goals through avatarX), local the skeleton pose with the hips placed so
// the body's centre of mass and orientation land on the root, global the
// global pose before the hips were placed. limbPose, when not null, gives
// the goals and limb muscles. False, after one error and with nothing
// written, for a human HumanReadyForEvaluation refuses.
bool HumanPoseToSkeletonPose(const Human& human, const HumanPose& source, const HumanPose* limbPose,
                             const xform& avatarX, HumanPose& output, SkeletonPose& local, SkeletonPose& global);

} // namespace gaitwork
