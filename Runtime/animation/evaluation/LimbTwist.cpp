#include "Runtime/animation/evaluation/LimbTwist.h"

namespace gaitwork {

void DistributeBoneTwist(const Human&, SkeletonPose&, SkeletonPose&, int, int, const float4&) {}
void DistributeLimbTwists(const Human&, SkeletonPose&, SkeletonPose&) {}
void TransferGoalBoneTwist(const Human&, SkeletonPose&, SkeletonPose&, int, int) {}

} // namespace gaitwork
