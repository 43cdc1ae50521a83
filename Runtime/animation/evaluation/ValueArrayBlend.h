#pragma once

#include <cstdint>

#include "Runtime/animation/evaluation/ValueArray.h"

namespace gaitwork {

// All value arrays of one call come from the same constant. Every blend
// visits only the entries its mask selects and leaves bools alone.

// Weighted blend of count inputs into output; a non-null defaults array fills
// the weight the inputs leave below 1. With no inputs only the defaults are
// copied (over the selected entries), when given.
void ValueArrayBlend(const ValueArray* defaults, ValueArray& output, const ValueArray* const* inputs,
                     const float* weights, uint32_t count, const ValueArrayMask& mask);
// The same over a block's array of offset pointers.
void ValueArrayBlendSlots(const ValueArray* defaults, ValueArray& output, const OffsetPtr<ValueArray>* inputs,
                          const float* weights, uint32_t count, const ValueArrayMask& mask);
// Lays one layer over the output of the layers below it; clears the unwritten
// byte of every entry it visits.
void ValueArrayLayerBlend(const ValueArray& defaults, const ValueArray& layer, const ValueArrayMask& layerMask,
                          bool additive, ValueArray& output, ValueArrayMask& unwritten, float weight);
// values become their deltas against the reference, in place.
void ValueArrayAdditiveDelta(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask);
// Adds the weighted difference a − b onto the output.
void ValueArrayAdditiveApply(const ValueArray& a, const ValueArray& b, ValueArray& output, const ValueArrayMask& mask,
                             float weight);

} // namespace gaitwork
