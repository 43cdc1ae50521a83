#include "Runtime/animation/evaluation/HumanPoseArithmetic.h"

namespace gaitwork {

xform HumanXformCompose(const xform& a, const xform&) { return a; }
xform HumanXformDifference(const xform& a, const xform&) { return a; }
void AddHumanPose(HumanPose&, const HumanPose&, const HumanPose&) {}
void SubtractHumanPose(HumanPose&, const HumanPose&, const HumanPose&) {}
void WeightHumanPose(HumanPose&, const HumanPose&, float) {}
void BlendHumanPoses(HumanPose&, const HumanPose* const*, const float*, uint32_t) {}
void HumanPoseOverrideLayer(HumanPose&, const HumanPose&, const HumanPoseMask&, float) {}
void HumanPoseAdditiveLayer(HumanPose&, const HumanPose&, const HumanPoseMask&, float) {}
void MirrorHumanPose(HumanPose&) {}

} // namespace gaitwork
