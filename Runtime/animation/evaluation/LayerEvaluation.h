#pragma once

#include <cstdint>

#include "Runtime/animation/evaluation/Human.h"
#include "Runtime/animation/evaluation/MotionOutput.h"
#include "Runtime/animation/evaluation/ValueArray.h"

namespace gaitwork {

// Turning the leaves the state machines chose into one animator's result:
// each layer's leaves are sampled and blended into the layer result, and the
// layers are laid over one another into the avatar output. Nothing here
// allocates: every array, pose and mask exists before the evaluation.

// Blends n leaf value arrays into the layer values under the mask. No leaf
// gives the defaults; a single leaf of weight 1 is copied, or, when the
// output values are given (the base layer, whose first leaf was sampled
// straight into them), left where it is and true is answered. Several leaves
// are blended, the first read from the output values when they are given,
// with the defaults taking the weight short of 1 unless additive. With a
// blending state given (a transition runs) the result and the mask are
// saved into it.
bool BlendLeafValues(const ValueArray& defaults, const ValueArrayMask& mask, ValueArray* const* leaves,
                     const float* weights, uint32_t count, ValueArray& layerValues, ValueArray* blendingValues,
                     ValueArrayMask* blendingMask, ValueArray* outputValues, bool additive);

// The same for the leaves' root motion and human poses: one leaf of weight
// 1 is copied, several are blended by their weights, none leave the layer's
// record as it was; a blending state's record given receives the result.
void BlendLeafMotions(const MotionOutput* const* leaves, const float* weights, uint32_t count,
                      MotionOutput& layerMotion, MotionOutput* blendingMotion, bool rootMotion, bool human,
                      const HumanPoseMask& bodyMask);
void BlendLeafHumanPoses(const HumanPose* const* leaves, const float* weights, uint32_t count,
                         HumanPose& layerPose, HumanPose* blendingPose);

// Lays one layer's root motion over the output's: layer 0 replaces it,
// other layers of weight above 0 interpolate towards it (override) or
// compose their weighted transforms onto it (additive), each touching only
// the parts its root motion flag and body mask select.
void LayerBlendMotion(const MotionOutput& layerMotion, uint32_t layerIndex, bool additive, MotionOutput& output,
                      bool rootMotion, bool human, const HumanPoseMask& bodyMask, float weight);

// Lays one layer's human pose over the pose of every layer and, when the
// body mask holds the root, over the pose of body layers; layer 0 sets both.
// A hand the human lacks is left out of the mask.
void LayerBlendHumanPose(const Human& human, const HumanPose& layerPose, const HumanPoseMask& bodyMask,
                         uint32_t layerIndex, bool additive, HumanPose& everyLayer, HumanPose& bodyLayers,
                         float weight);

// The share of the right foot in the feet pivot from the feet's linear
// speeds: the faster foot carries less of the body.
float FeetPivotWeight(float leftSpeed, float rightSpeed);

} // namespace gaitwork
