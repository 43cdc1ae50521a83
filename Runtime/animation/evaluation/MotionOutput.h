#pragma once

#include <cstdint>

#include "Runtime/animation/evaluation/Allocator.h"
#include "Runtime/animation/evaluation/Human.h"
#include "Runtime/animation/evaluation/xform.h"

namespace gaitwork {

// Root motion of one clip or of a blend.
struct alignas(16) MotionOutput {
    xform m_DX;  // the current motion transform relative to the previous one
    xform m_MotionX;
    xform m_MotionStartX;
    xform m_MotionStopX;
    xform m_PrevRootX;
    xform m_PrevLeftFootX;
    xform m_PrevRightFootX;
    xform m_TargetX;  // match target, relative to the current motion transform
    float m_GravityWeight;

    static const char* GetTypeString() { return "MotionOutput"; }
};

// Every operation but the first touches only the parts its flags select:
// the delta (m_DX and the gravity weight) with the generic flag or a humanoid
// mask holding the root (bit 0); the motion transforms with the generic flag;
// the previous root and feet with a humanoid mask holding every leg muscle;
// the target with a humanoid mask holding the root. The mask is read only
// when the humanoid flag is set.

// Every transform the identity, the gravity weight 0.
void InitMotionOutput(MotionOutput& output);
// An initialised record; null when the allocator fails. Destruction accepts null.
MotionOutput* CreateMotionOutput(memory::Allocator& allocator);
void DestroyMotionOutput(MotionOutput* output, memory::Allocator& allocator);
// Copies the selected parts whole.
void CopyMotionOutput(MotionOutput& destination, const MotionOutput& source, bool generic, bool humanoid,
                      const HumanPoseMask& mask);
// Resets the destination to empty accumulators, then adds each source's
// selected parts at its weight (rotations sign-aligned); the weight short of
// 1 goes to the identity rotation. Translations are not divided by the weight
// sum, the gravity weight is; scales stay 1.
void BlendMotionOutputs(MotionOutput& destination, const MotionOutput* const* sources, const float* weights,
                        uint32_t count, bool generic, bool humanoid, const HumanPoseMask& mask);
// The same over a block's array of offset pointers.
void BlendMotionOutputSlots(MotionOutput& destination, const OffsetPtr<MotionOutput>* sources,
                            const float* weights, uint32_t count, bool generic, bool humanoid,
                            const HumanPoseMask& mask);
// Moves the selected parts toward other by factor; a factor not below 1 (or
// not a number) copies.
void LerpMotionOutput(MotionOutput& destination, const MotionOutput& other, bool generic, bool humanoid,
                      const HumanPoseMask& mask, float factor);

} // namespace gaitwork
