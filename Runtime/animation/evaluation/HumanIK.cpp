#include "Runtime/animation/evaluation/HumanIK.h"

namespace gaitwork {

float4 BoneAxesRotation(const Human&, int32_t, const float4& q) { return q; }
float4 BoneRotationFromAxes(const Human&, int32_t, const float4& q) { return q; }
float4 LookAtRotation(const xform&, const float4&, const float4&, const float4&, const float4&, const float4&)
{
    return quatIdentity();
}
void SetGoalBoneRotation(const Human&, const float4&, int, SkeletonPose&, SkeletonPose&, SkeletonPose&) {}
void SolveHumanLookAtAndGoals(const Human&, const HumanPose&, SkeletonPose&, SkeletonPose&, SkeletonPose&) {}

} // namespace gaitwork
