#pragma once

#include "Runtime/animation/evaluation/Human.h"

namespace gaitwork {

// Combinations of human poses. Each reads and writes the root and goal
// transforms and the body and hand muscles only; look-at fields, goal
// weights, grab transforms and hand scalars are left as they are.
// Nothing here allocates.

// Transform composition a ∘ b and difference a ⊖ b (unit scale).
xform HumanXformCompose(const xform& a, const xform& b);
xform HumanXformDifference(const xform& a, const xform& b);

// destination = a combined with b; destination may be a or b.
void AddHumanPose(HumanPose& destination, const HumanPose& a, const HumanPose& b);
// destination = a relative to b; destination may be a or b.
void SubtractHumanPose(HumanPose& destination, const HumanPose& a, const HumanPose& b);
// destination = source scaled by k; destination may be source.
void WeightHumanPose(HumanPose& destination, const HumanPose& source, float k);
// Weighted sum of count poses; rotations missing weight (Σw < 1) are completed
// by the identity, translations, scales and muscles are not.
void BlendHumanPoses(HumanPose& destination, const HumanPose* const* poses, const float* weights, uint32_t count);
// The same over a block's array of offset pointers.
void BlendHumanPoseSlots(HumanPose& destination, const OffsetPtr<HumanPose>* poses, const float* weights,
                         uint32_t count);
// Lays source over destination where the mask selects, replacing by k.
void HumanPoseOverrideLayer(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float k);
// Lays source over destination where the mask selects, adding k of it.
void HumanPoseAdditiveLayer(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float k);
// Left to right, in place.
void MirrorHumanPose(HumanPose& pose);

} // namespace gaitwork
