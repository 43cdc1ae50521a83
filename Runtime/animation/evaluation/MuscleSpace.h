#pragma once

#include <cstdint>

#include "Runtime/animation/evaluation/Skeleton.h"

namespace gaitwork {

// A muscle vector holds the twist about the axes' x axis in x and the two
// swings in y and z; w is 0. Values −1 and 1 reach the node's limits.

// Overwrites the rotation of the node's (local) transform from the muscle vector.
void SkeletonSetDoF(const Skeleton& skeleton, SkeletonPose& pose, const float4& muscles, int32_t node);
// The muscle vector of the node's rotation in the (local) pose.
float4 SkeletonGetDoF(const Skeleton& skeleton, const SkeletonPose& pose, int32_t node);
// Turns rotation (in place, and returns it) so that the node's length axis
// points as it does under target; a node without axes keeps it.
float4 SkeletonAlignAxis(const Skeleton& skeleton, const float4& target, float4& rotation, int32_t node);

// The node's axes, or null when it has none (or names none inside the array).
inline const Axes* SkeletonNodeAxes(const Skeleton& skeleton, int32_t node)
{
    const int32_t index = skeleton.m_Node[node].m_AxesId;
    return index >= 0 && static_cast<uint32_t>(index) < skeleton.m_AxesCount ? &skeleton.m_AxesArray[index] : nullptr;
}

} // namespace gaitwork
