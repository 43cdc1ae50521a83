#include "Runtime/animation/evaluation/HumanRetarget.h"

namespace gaitwork {

void FoldMissingBoneDoFs(const Human&, HumanPose&) {}
void HumanDoFToSkeletonPose(const Human&, const HumanPose&, SkeletonPose&) {}
float4 HumanBoneMassCenter(const Human&, const SkeletonPose&, int) { return float4(0.0f); }
float4 HumanCenterOfMass(const Human&, const SkeletonPose&) { return float4(0.0f); }
float4 HumanBodyOrientation(const Human&, const SkeletonPose&) { return quatIdentity(); }
void HumanPoseToSkeletonPose(const Human&, const HumanPose&, const HumanPose*, const xform&, HumanPose&, SkeletonPose&,
                             SkeletonPose&)
{
}

} // namespace gaitwork
