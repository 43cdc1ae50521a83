#include "Runtime/animation/evaluation/LayerEvaluation.h"

#include <cmath>

#include "Runtime/animation/evaluation/BlendRules.h"
#include "Runtime/animation/evaluation/HumanPoseArithmetic.h"
#include "Runtime/animation/evaluation/ValueArrayBlend.h"

namespace gaitwork {

namespace {

// A single leaf whose weight is 1 within rounding stands for the blend.
bool IsSingleFullLeaf(const float* weights, uint32_t count)
{
    return count == 1 && std::fabs(weights[0] - 1.0f) < 1e-6f;
}

// x composed with y weighted by w; the scale stays x's.
xform ComposeWeighted(const xform& x, const xform& y, float w)
{
    return xformCompose(x, XformWeight(y, float4(w)));
}

void AddMotionAdditive(MotionOutput& output, const MotionOutput& layer, bool rootMotion, bool human,
                       const HumanPoseMask& bodyMask, float w)
{
    const bool root = human && bodyMask.Test(kMaskRootBit);
    if (rootMotion || root) {
        output.m_DX = ComposeWeighted(output.m_DX, layer.m_DX, w);
        output.m_GravityWeight += layer.m_GravityWeight * w;
    }
    if (rootMotion) {
        output.m_MotionX = ComposeWeighted(output.m_MotionX, layer.m_MotionX, w);
        output.m_MotionStartX = ComposeWeighted(output.m_MotionStartX, layer.m_MotionStartX, w);
        output.m_MotionStopX = ComposeWeighted(output.m_MotionStopX, layer.m_MotionStopX, w);
    }
    if (human && HumanPoseMaskHasLegs(bodyMask)) {
        output.m_PrevRootX = ComposeWeighted(output.m_PrevRootX, layer.m_PrevRootX, w);
        output.m_PrevLeftFootX = ComposeWeighted(output.m_PrevLeftFootX, layer.m_PrevLeftFootX, w);
        output.m_PrevRightFootX = ComposeWeighted(output.m_PrevRightFootX, layer.m_PrevRightFootX, w);
    }
    if (root)
        output.m_TargetX = ComposeWeighted(output.m_TargetX, layer.m_TargetX, w);
}

} // namespace

bool BlendLeafValues(const ValueArray& defaults, const ValueArrayMask& mask, ValueArray* const* leaves,
                     const float* weights, uint32_t count, ValueArray& layerValues, ValueArray* blendingValues,
                     ValueArrayMask* blendingMask, ValueArray* outputValues, bool additive)
{
    bool writtenDirectly = false;
    if (count == 0) {
        ValueArrayMaskedCopy(defaults, layerValues, mask);
    } else if (IsSingleFullLeaf(weights, count)) {
        if (outputValues != nullptr)
            writtenDirectly = true;
        else
            ValueArrayMaskedCopy(*leaves[0], layerValues, mask);
    } else {
        // The first leaf was sampled into the output values: its own array
        // takes them so the blend reads one list.
        if (outputValues != nullptr)
            ValueArrayMaskedCopy(*outputValues, *leaves[0], mask);
        ValueArrayBlend(additive ? nullptr : &defaults, layerValues, leaves, weights, count, mask);
    }
    if (blendingValues != nullptr && blendingMask != nullptr) {
        ValueArrayMaskedCopy(writtenDirectly ? *outputValues : layerValues, *blendingValues, mask);
        ValueArrayMaskCopy(*blendingMask, mask);
    }
    return writtenDirectly;
}

void BlendLeafMotions(const MotionOutput* const* leaves, const float* weights, uint32_t count,
                      MotionOutput& layerMotion, MotionOutput* blendingMotion, bool rootMotion, bool human,
                      const HumanPoseMask& bodyMask)
{
    if (IsSingleFullLeaf(weights, count))
        CopyMotionOutput(layerMotion, *leaves[0], rootMotion, human, bodyMask);
    else if (count >= 2)
        BlendMotionOutputs(layerMotion, leaves, weights, count, rootMotion, human, bodyMask);
    if (blendingMotion != nullptr)
        CopyMotionOutput(*blendingMotion, layerMotion, rootMotion, human, bodyMask);
}

void BlendLeafHumanPoses(const HumanPose* const* leaves, const float* weights, uint32_t count,
                         HumanPose& layerPose, HumanPose* blendingPose)
{
    if (IsSingleFullLeaf(weights, count))
        CopyHumanPose(layerPose, *leaves[0], false);
    else if (count >= 2)
        BlendHumanPoses(layerPose, leaves, weights, count);
    if (blendingPose != nullptr)
        CopyHumanPose(*blendingPose, layerPose, false);
}

void LayerBlendMotion(const MotionOutput& layerMotion, uint32_t layerIndex, bool additive, MotionOutput& output,
                      bool rootMotion, bool human, const HumanPoseMask& bodyMask, float weight)
{
    if (layerIndex == 0) {
        output = layerMotion;
        return;
    }
    if (!(weight > 0.0f))
        return;
    if (additive)
        AddMotionAdditive(output, layerMotion, rootMotion, human, bodyMask, weight);
    else
        LerpMotionOutput(output, layerMotion, rootMotion, human, bodyMask, weight);
}

void LayerBlendHumanPose(const Human& human, const HumanPose& layerPose, const HumanPoseMask& bodyMask,
                         uint32_t layerIndex, bool additive, HumanPose& everyLayer, HumanPose& bodyLayers,
                         float weight)
{
    if (layerIndex == 0) {
        CopyHumanPoseMasked(everyLayer, layerPose, bodyMask);
        CopyHumanPoseMasked(bodyLayers, layerPose, bodyMask);
        return;
    }
    if (!(weight > 0.0f))
        return;
    HumanPoseMask mask = bodyMask;
    if (!human.m_HasLeftHand)
        mask.Set(kMaskLeftHandBit, false);
    if (!human.m_HasRightHand)
        mask.Set(kMaskRightHandBit, false);
    const auto blend = additive ? HumanPoseAdditiveLayer : HumanPoseOverrideLayer;
    blend(everyLayer, layerPose, mask, weight);
    if (mask.Test(kMaskRootBit))
        blend(bodyLayers, layerPose, mask, weight);
}

float FeetPivotWeight(float leftSpeed, float rightSpeed)
{
    const float weight = (leftSpeed + 0.25f) / (leftSpeed + rightSpeed + 0.5f);
    return !(weight > 0.0f) ? 0.0f : (weight > 1.0f ? 1.0f : weight);
}

} // namespace gaitwork
