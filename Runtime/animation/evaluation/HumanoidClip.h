#pragma once

#include "Runtime/animation/evaluation/MuscleClip.h"

namespace gaitwork {

// Evaluates one clip of a humanoid avatar from its curve values at the
// request's current time (one per clip curve): the pose (root, goals and
// muscles, in the space of the current motion transform), m_DX, m_MotionX,
// the previous feet seen from the previous motion transform and the match
// target m_TargetX. m_PrevRootX and the previous feet must hold what
// SamplePreviousRootAndFeet gave for the same request; m_PrevRootX, the start
// and stop motion transforms and the gravity weight are not written. The
// pose's goal weights and scales, look-at and grab fields are left as the
// caller set them. Allocates nothing.
void EvaluateHumanoidClip(const ClipMuscleConstant& constant, const ClipEvalRequest& request, const float* values,
                          MotionOutput& output, HumanPose& pose, ClipMemory& clipMemory);

} // namespace gaitwork
