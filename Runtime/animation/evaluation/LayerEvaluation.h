#pragma once

#include <cstdint>

#include "Runtime/animation/evaluation/AnimatorEvaluationContext.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/Human.h"
#include "Runtime/animation/evaluation/MotionOutput.h"
#include "Runtime/animation/evaluation/MuscleClip.h"
#include "Runtime/animation/evaluation/OffsetPtr.h"
#include "Runtime/animation/evaluation/ValueArray.h"

namespace gaitwork {

// Turning the leaves the state machines chose into one animator's result:
// each layer's leaves are sampled and blended into the layer result, and the
// layers are laid over one another into the avatar output. Nothing here
// allocates: every array, pose and mask exists before the evaluation.

// Where one layer's result goes: the controller workspace's layer values,
// motion (human and root motion avatars) and human pose (human avatars).
struct LayerResult {
    ValueArray* m_Values;
    MotionOutput* m_Motion;
    HumanPose* m_HumanPose;
};

// The layer step of one evaluation, after the state machines: every layer
// with a state machine is evaluated and laid over the output values, motion
// and human poses with its weight (1 for layer 0), mode and masks; values
// no layer wrote take their defaults and the animated values driving
// parameters are copied into them; a human avatar's root motion is then
// corrected by the feet pivot and its body transform predicted. Without a
// controller only the resets and the feet pivot run.
void EvaluateAnimatorLayers(const AnimatorEvaluationContext& context, const AvatarInput& input, AvatarOutput& output,
                            AvatarMemory& memory, AvatarWorkspace& workspace, AnimatorClipList& clips);

// Samples and blends one layer's leaves (a frozen interrupted result in
// place of the current state's) into the result, saving it into the layer's
// blending state while a transition runs, and keeps the largest foot speeds
// of the leaves. The output values are given for layer 0 only: its first
// leaf is sampled straight into them, and writtenDirectly tells when that
// leaf alone is the layer's result. Answers the number of leaf slots used.
uint32_t EvaluateLayer(const AnimatorEvaluationContext& context, const AvatarInput& input, uint32_t layerIndex,
                       const LayerResult& result, AvatarMemory& memory, AvatarWorkspace& workspace,
                       ValueArray* outputValues, AnimatorClipList& clips, bool& writtenDirectly);

// Evaluates the current (isCurrent) or the next state's leaves of the
// layer's motion set into the leaf slots from slot on, each weighted by
// weightFactor, and appends a clip info record per leaf. Leaves of a
// missing clip, and leaves past the slots, are skipped.
void EvaluateLeafClips(const AnimatorEvaluationContext& context, const AvatarInput& input, uint32_t layerIndex,
                       bool additive, bool isCurrent, uint32_t& slot, AvatarWorkspace& workspace, float weightFactor,
                       ValueArray* outputValues, AnimatorClipList& clips, float* leafWeights);

// Writes the sampled curves (curveCount of them) into the destination
// through the clip's binding tables and sets the clip mask where the clip
// animates a value; other values take their defaults. An int curve names an
// entry of the clip's int table; a curve index past the curves or an entry
// past the table animates nothing.
void BindClipValues(const ValueArray& defaults, const float* curves, uint32_t curveCount,
                    const AnimatorClipBinding& binding, uint32_t intTableStride, ValueArray& destination,
                    ValueArrayMask& clipMask);

// The clip's stored values at its start and at its stop for every value it
// animates; other entries are left as they are.
void ReadClipStartStopValues(const ClipMuscleConstant& clip, const AnimatorClipBinding& binding,
                             const ValueArrayMask& clipMask, ValueArray& startValues, ValueArray& stopValues);

// Blends n leaf value arrays into the layer values under the mask. No leaf
// gives the defaults; a single leaf of weight 1 is copied, or, when the
// output values are given (the base layer, whose first leaf was sampled
// straight into them), left where it is and true is answered. Several leaves
// are blended, the first read from the output values when they are given,
// with the defaults taking the weight short of 1 unless additive. With a
// blending state given (a transition runs) the result and the mask are
// saved into it.
bool BlendLeafValues(const ValueArray& defaults, const ValueArrayMask& mask, const OffsetPtr<ValueArray>* leaves,
                     const float* weights, uint32_t count, ValueArray& layerValues, ValueArray* blendingValues,
                     ValueArrayMask* blendingMask, ValueArray* outputValues, bool additive);

// The same for the leaves' root motion and human poses: one leaf of weight
// 1 is copied, several are blended by their weights, none leave the layer's
// record as it was; a blending state's record given receives the result.
void BlendLeafMotions(const OffsetPtr<MotionOutput>* leaves, const float* weights, uint32_t count,
                      MotionOutput& layerMotion, MotionOutput* blendingMotion, bool rootMotion, bool human,
                      const HumanPoseMask& bodyMask);
void BlendLeafHumanPoses(const OffsetPtr<HumanPose>* leaves, const float* weights, uint32_t count,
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

} // namespace gaitwork
