#pragma once

#include <cstdint>

#include "Runtime/animation/evaluation/Skeleton.h"

namespace gaitwork {

// Limbs of three nodes: top, mid and end, each an ancestor of the next. On
// entry the global pose holds current transforms for top, mid's parent and
// their ancestors; the local pose is read and written.

// Lengthens the limb by up to the stretch amount h (a splat) when the target
// lies beyond (1 − h) of its length: scales the local translations of mid and end.
void SkeletonLimbStretch(const Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const float4& target,
                         const float4& stretch, SkeletonPose& local, SkeletonPose& global);
// Bends mid to the target distance and swings top towards the target,
// blended with the incoming rotations by the weight (a splat). Callers
// recompute the limb's global pose afterwards.
void SkeletonTwoBoneIK(const Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const float4& target,
                       SkeletonPose& local, SkeletonPose& global, const float4& weight);

} // namespace gaitwork
