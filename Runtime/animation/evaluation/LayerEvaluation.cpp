/*
 * Evaluates an animator's layers from the base up and lays each over the output values, motion and
 * human pose. For a layer, EvaluateLayer samples the clips of the current and next state into leaf
 * slots and blends the slots into one layer result, which LayLayerOver then merges into the output
 * under the layer's mask and weight. The layer mask, clip mask, start and stop values, curve
 * buffer and layer result are workspace blocks reused from leaf to leaf or layer to layer, so the
 * steps must run one after another. State machine outputs are read here and must already be filled
 * in. Once the layers are done, values nobody wrote take their defaults and a human's root motion
 * is corrected by its feet pivot.
 */
#include "Runtime/animation/evaluation/LayerEvaluation.h"

#include <cmath>
#include <cstring>

#include "Runtime/animation/evaluation/BlendRules.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Runtime/animation/evaluation/HumanPoseArithmetic.h"
#include "Runtime/animation/evaluation/HumanoidClip.h"
#include "Runtime/animation/evaluation/RootMotion.h"
#include "Runtime/animation/evaluation/StateMachine.h"
#include "Runtime/animation/evaluation/ValueArrayBlend.h"

namespace gaitwork {

namespace {

// A single leaf whose weight is 1 within rounding stands for the blend.
bool IsSingleFullLeaf(const float* weights, uint32_t count)
{
    // The count is tested first, so no weight is read when there are no leaves. A weight of
    // 0.9999995 still passes and spares a blend.
    return count == 1 && std::fabs(weights[0] - 1.0f) < 1e-6f;
}

// x composed with y weighted by w; the scale stays x's.
xform ComposeWeighted(const xform& x, const xform& y, float w)
{
    return xformCompose(x, XformWeight(y, float4(w)));
}

// What one layer evaluates: its constant, the state machine it plays or
// follows and that machine's blocks, its motion set and blending state.
// Built only for a layer whose indices all lie inside the blocks.
struct LayerParts {
    const LayerConstant* layer;
    const AnimatorLayerBinding* binding;
    const StateMachineMemory* machine;
    const StateMachineOutput* machineOutput;
    uint32_t motionSet;
    BlendingState* blending;
};

// Tests each index against the block it is used on before using it. On false the parts may be half
// filled and must not be read; callers then leave the layer out.
bool FindLayerParts(const AnimatorEvaluationContext& context, const ControllerMemory& memory,
                    const ControllerWorkspace& workspace, uint32_t layerIndex, LayerParts& parts)
{
    const ControllerConstant* controller = context.m_ControllerConstant;
    if (controller == nullptr || layerIndex >= controller->m_LayerCount || layerIndex >= memory.m_LayerCount)
        return false;
    const LayerConstant* layer = controller->m_LayerArray[layerIndex].Get();
    if (layer == nullptr)
        return false;
    const uint32_t machine = layer->m_StateMachineIndex;
    if (machine >= memory.m_StateMachineCount || machine >= workspace.m_StateMachineCount)
        return false;
    parts.layer = layer;
    // A layer past the bindings has none, which later means no avatar mask and no root motion.
    parts.binding = layerIndex < context.m_LayerCount ? &context.m_LayerBindings[layerIndex] : nullptr;
    parts.machine = memory.m_StateMachineMemory[machine].Get();
    parts.machineOutput = workspace.m_StateMachineOutput[machine].Get();
    parts.motionSet = layer->m_StateMachineMotionSetIndex;
    parts.blending = &memory.m_InteruptedTransitionsBlendingStateArray[layerIndex];
    // The null tests come first because the motion set counts are read through those pointers.
    return parts.machine != nullptr && parts.machineOutput != nullptr &&
           parts.motionSet < parts.machine->m_MotionSetCount && parts.motionSet < parts.machineOutput->m_MotionSetCount;
}

bool LayerHasRootMotion(const LayerParts& parts) { return parts.binding != nullptr && parts.binding->m_RootMotion; }
bool LayerIsAdditive(const LayerConstant& layer) { return layer.m_LayerBlendingMode == kLayerBlendingAdditive; }

// The caller must have checked motionSet against the machine's motion set count; just the array
// itself is tested here.
const StateLeafSet* LeafSet(const StateResult& state, uint32_t motionSet)
{
    return state.m_LeafSetArray.IsNull() ? nullptr : &state.m_LeafSetArray[motionSet];
}

bool HasLeaves(const StateResult& state, uint32_t motionSet)
{
    const StateLeafSet* leaves = LeafSet(state, motionSet);
    return leaves != nullptr && leaves->m_Count > 0;
}

// Slot 0 of the base layer is the output values themselves.
ValueArray* SlotValues(const LeafOutputs& leaves, uint32_t slot, ValueArray* outputValues)
{
    return slot == 0 && outputValues != nullptr ? outputValues : leaves.m_ValueArrays[slot].Get();
}

// A missing array and an empty slot both give null, so callers need a single test.
MotionOutput* SlotMotion(const LeafOutputs& leaves, uint32_t slot)
{
    return leaves.m_MotionOutputs.IsNull() ? nullptr : leaves.m_MotionOutputs[slot].Get();
}

HumanPose* SlotHumanPose(const LeafOutputs& leaves, uint32_t slot)
{
    return leaves.m_HumanPoses.IsNull() ? nullptr : leaves.m_HumanPoses[slot].Get();
}

// The root motion bone's transform from values: the chain of the root
// motion skeleton below its root, each node's local transform taken from
// the values bound to its avatar bone (the defaults where a mask is given
// and leaves a value out), its rest transform where unbound.
xform RootMotionBoneFromValues(const AnimatorEvaluationContext& context, const AvatarConstant& avatar,
                               const ValueArray& values, const ValueArrayMask* mask, const ValueArray& defaults)
{
    // Member pointers select the array and its mask, which lets one lambda serve positions,
    // rotations and scales.
    const auto part = [&](const float4& rest, uint32_t index, uint32_t count, OffsetPtr<float4> ValueArray::*array,
                          OffsetPtr<uint8_t> ValueArrayMask::*selected) -> float4 {
        // An index at or past the count means the value is unbound, so the bone's rest value
        // stands.
        if (index >= count)
            return rest;
        // Without a mask the values are taken as complete; with one, an entry whose mask is 0 may
        // be stale and the default replaces it.
        const bool fromValues = mask == nullptr || (mask->*selected)[index] != 0;
        return (fromValues ? values.*array : defaults.*array)[index];
    };
    xform global;
    const Skeleton* chain = avatar.m_RootMotionSkeleton.Get();
    const SkeletonPose* rest = avatar.m_AvatarSkeletonPose.Get();
    // Without a chain, a rest pose or an avatar bone index for each chain node, the untouched
    // transform is returned.
    if (chain == nullptr || rest == nullptr || avatar.m_RootMotionSkeletonIndexCount < chain->m_Count)
        return global;
    // Node 0 is the chain's root and is left out, so the result is relative to it.
    for (uint32_t node = 1; node < chain->m_Count; ++node) {
        const int32_t bone = avatar.m_RootMotionSkeletonIndexArray[node];
        // A node with no avatar bone adds nothing, and the chain goes on from its predecessor.
        if (bone < 0 || static_cast<uint32_t>(bone) >= rest->m_Count)
            continue;
        xform local = rest->m_X[bone];
        if (static_cast<uint32_t>(bone) < context.m_BoneCount) {
            const AnimatorBoneBinding& binding = context.m_BoneBindings[bone];
            local.t = part(local.t, binding.m_PositionIndex, values.m_PositionCount, &ValueArray::m_PositionValues,
                           &ValueArrayMask::m_PositionValues);
            local.q = part(local.q, binding.m_RotationIndex, values.m_QuaternionCount,
                           &ValueArray::m_QuaternionValues, &ValueArrayMask::m_QuaternionValues);
            local.s = part(local.s, binding.m_ScaleIndex, values.m_ScaleCount, &ValueArray::m_ScaleValues,
                           &ValueArrayMask::m_ScaleValues);
        }
        // Each node is composed onto the one before it, so the nodes must run from parent to
        // child.
        global = xformCompose(global, local);
    }
    return global;
}

// Half a rotation angle from a quaternion lane and the scalar lane: a zero
// scalar is half a turn's half, without dividing by it.
float HalfAngle(float lane, float w)
{
    if (w == 0.0f)
        return lane > 0.0f ? 1.5707964f : (lane < 0.0f ? -1.5707964f : 0.0f);
    // The quotient is the same for q and -q, so both forms of a rotation give the same angle. The
    // result lies within a quarter turn either way, and its double within half a turn.
    return std::atan(lane / w);
}

struct FootSpeed {
    float linear;
    float angular;
};

// How fast a leaf's foot goal moves away from the foot's previous
// transform over dt, the goal carried by the leaf's motion delta.
FootSpeed MeasureFootSpeed(const xform& goal, const xform& previous, const xform& delta, float dt)
{
    // The goal is relative to the current motion transform and the previous foot to the previous
    // one; the leaf's delta brings the goal into the previous space so the two can be compared.
    const xform moved = xformCompose(delta, goal);
    // The displacement is turned into the previous foot's own axes and divided by its scale.
    const float4 step = quatRotate(quatConj(previous.q), moved.t - previous.t) / previous.s;
    const float4 turn = normalize(quatMul(quatConj(previous.q), moved.q));
    const float4 angles(2.0f * HalfAngle(turn.x(), turn.w()), 2.0f * HalfAngle(turn.y(), turn.w()),
                        2.0f * HalfAngle(turn.z(), turn.w()), 0.0f);
    // Plain distance over time: a foot that moved 0.1 in 0.02 seconds has speed 5. The caller must
    // keep dt from being zero.
    return {length3(step) / dt, length3(angles) / dt};
}

// Keeps the highest speed seen over the leaves, whatever their weights. The workspace speeds are
// not reset here but once per evaluation, so the maximum runs across layers too.
void KeepFootSpeeds(AvatarWorkspace& workspace, const LeafOutputs& leaves, uint32_t slots, float dt)
{
    for (uint32_t slot = 0; slot < slots; ++slot) {
        const MotionOutput* motion = SlotMotion(leaves, slot);
        const HumanPose* pose = SlotHumanPose(leaves, slot);
        if (motion == nullptr || pose == nullptr)
            continue;
        const FootSpeed left =
            MeasureFootSpeed(pose->m_GoalArray[kLeftFootGoal].m_X, motion->m_PrevLeftFootX, motion->m_DX, dt);
        const FootSpeed right =
            MeasureFootSpeed(pose->m_GoalArray[kRightFootGoal].m_X, motion->m_PrevRightFootX, motion->m_DX, dt);
        // fmax returns the other operand when one is not a number, so a bad measurement does not
        // replace a good speed.
        workspace.m_LeftFootLinearSpeed = std::fmax(workspace.m_LeftFootLinearSpeed, left.linear);
        workspace.m_LeftFootAngularSpeed = std::fmax(workspace.m_LeftFootAngularSpeed, left.angular);
        workspace.m_RightFootLinearSpeed = std::fmax(workspace.m_RightFootLinearSpeed, right.linear);
        workspace.m_RightFootAngularSpeed = std::fmax(workspace.m_RightFootAngularSpeed, right.angular);
    }
}

// The frozen result of an interrupted transition takes slot 0.
void EnterFrozenResult(const LayerParts& parts, const LeafOutputs& leaves, ValueArray* outputValues,
                       ValueArrayMask& layerMask, bool human, const HumanPoseMask& bodyMask)
{
    const BlendingState& frozen = *parts.blending;
    // The frozen result stands in for the current state: at blend factor 0.25 it keeps 0.75, and
    // the next state's leaves share the other 0.25.
    leaves.m_Weights[0] = 1.0f - parts.machineOutput->m_BlendFactor;
    if (const ValueArray* values = frozen.m_DynamicValuesBlending.Get())
        ValueArrayCopy(*values, *SlotValues(leaves, 0, outputValues));
    // The layer has to count the values the frozen result animates as its own, even where no leaf
    // of the next state touches them.
    if (const ValueArrayMask* mask = frozen.m_DynamicValuesBlendingMask.Get())
        ValueArrayMaskOr(layerMask, *mask);
    MotionOutput* motion = SlotMotion(leaves, 0);
    if (motion != nullptr && !frozen.m_MotionBlending.IsNull())
        CopyMotionOutput(*motion, *frozen.m_MotionBlending, LayerHasRootMotion(parts), human, bodyMask);
    HumanPose* pose = SlotHumanPose(leaves, 0);
    if (human && pose != nullptr && !frozen.m_HumanPoseBlending.IsNull())
        CopyHumanPose(*pose, *frozen.m_HumanPoseBlending, false);
}

// The clip time of a normalized time, with t' its position in [0, 1].
float ClipTimeAt(const ClipMuscleConstant& clip, float normalizedTime, bool reverse, float cycleOffset, float& position)
{
    float cycles = 0.0f;
    return ComputeClipTime(clip.m_LoopTime, reverse, normalizedTime, clip.m_StartTime, clip.m_StopTime, cycleOffset,
                           position, cycles);
}

// Makes a human leaf's pose relative to the clip's start pose, its goals
// neutral and its motion empty, for an additive layer.
void MakeHumanLeafAdditive(const ClipMuscleConstant& clip, HumanPose& pose, MotionOutput& motion)
{
    HumanPose start;
    InitHumanPose(start);
    // The reference pose comes from the start values of the clip's curves, so an additive leaf at
    // the clip's start contributes close to nothing.
    HumanPoseFromValueDeltaStart(clip, clip.m_ValueArrayDelta.Get(), start);
    if (clip.m_Mirror)
        MirrorHumanPose(start);
    SubtractHumanPose(pose, pose, start);
    // Goals are cleared after the subtraction, which would otherwise fill them with differences
    // again.
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = xform{};
    InitMotionOutput(motion);
}

float LeafGravityWeight(const AnimatorEvaluationContext& context, const ClipMuscleConstant& clip,
                        const ValueArray& values, const ValueArrayMask& clipMask)
{
    const int32_t index = context.m_GravityWeightIndex;
    // The clip mask is tested because a value this clip does not animate holds its default, which
    // must not pass for an animated weight. The clip's own setting then decides between 1 and 0.
    if (index >= 0 && static_cast<uint32_t>(index) < values.m_FloatCount && clipMask.m_FloatValues[index] != 0)
        return values.m_FloatValues[index];
    return clip.m_LoopBlendPositionY ? 1.0f : 0.0f;
}

// The next clip info record, or null when every record is taken.
ClipInfoRecord* NextClipInfo(ControllerWorkspace& workspace)
{
    // Running out of records is no error: the leaf is still evaluated and just goes unreported.
    if (workspace.m_ClipInfoCount >= workspace.m_ClipInfoCapacity)
        return nullptr;
    return &workspace.m_ClipInfoArray[workspace.m_ClipInfoCount++];
}

void AddMotionAdditive(MotionOutput& output, const MotionOutput& layer, bool rootMotion, bool human,
                       const HumanPoseMask& bodyMask, float w)
{
    // The motion delta and gravity weight are shared by generic root motion and a human whose body
    // mask includes the root, so either one lets them through.
    const bool root = human && bodyMask.Test(kMaskRootBit);
    if (rootMotion || root) {
        output.m_DX = ComposeWeighted(output.m_DX, layer.m_DX, w);
        // Gravity weights add up without a limit: an output of 1 with a layer of 1 at weight 0.5
        // gives 1.5.
        output.m_GravityWeight += layer.m_GravityWeight * w;
    }
    if (rootMotion) {
        output.m_MotionX = ComposeWeighted(output.m_MotionX, layer.m_MotionX, w);
        output.m_MotionStartX = ComposeWeighted(output.m_MotionStartX, layer.m_MotionStartX, w);
        output.m_MotionStopX = ComposeWeighted(output.m_MotionStopX, layer.m_MotionStopX, w);
    }
    // The previous root and feet serve the foot measurements, so they follow the leg part of the
    // body mask and not its root part.
    if (human && HumanPoseMaskHasLegs(bodyMask)) {
        output.m_PrevRootX = ComposeWeighted(output.m_PrevRootX, layer.m_PrevRootX, w);
        output.m_PrevLeftFootX = ComposeWeighted(output.m_PrevLeftFootX, layer.m_PrevLeftFootX, w);
        output.m_PrevRightFootX = ComposeWeighted(output.m_PrevRightFootX, layer.m_PrevRightFootX, w);
    }
    if (root)
        output.m_TargetX = ComposeWeighted(output.m_TargetX, layer.m_TargetX, w);
}

} // namespace

// Blends the leaf slots into layerValues and answers true when the result stands in outputValues
// instead, in which case layerValues is not written. That happens when output values are given and
// a single leaf carries the full weight, since slot 0 was sampled straight into them.
bool BlendLeafValues(const ValueArray& defaults, const ValueArrayMask& mask, const OffsetPtr<ValueArray>* leaves,
                     const float* weights, uint32_t count, ValueArray& layerValues, ValueArray* blendingValues,
                     ValueArrayMask* blendingMask, ValueArray* outputValues, bool additive)
{
    bool writtenDirectly = false;
    if (count == 0) {
        // With no leaves the masked values take their defaults, so layerValues does not keep an
        // earlier layer's result there.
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
        // Additive leaves hold differences, for which the defaults are no meaningful base, so none
        // are passed.
        ValueArrayBlendSlots(additive ? nullptr : &defaults, layerValues, leaves, weights, count, mask);
    }
    if (blendingValues != nullptr && blendingMask != nullptr) {
        // The copy is taken from wherever the result ended up. It goes with its mask, so the saved
        // values can later stand in for a leaf.
        ValueArrayMaskedCopy(writtenDirectly ? *outputValues : layerValues, *blendingValues, mask);
        ValueArrayMaskCopy(*blendingMask, mask);
    }
    return writtenDirectly;
}

void BlendLeafMotions(const OffsetPtr<MotionOutput>* leaves, const float* weights, uint32_t count,
                      MotionOutput& layerMotion, MotionOutput* blendingMotion, bool rootMotion, bool human,
                      const HumanPoseMask& bodyMask)
{
    if (IsSingleFullLeaf(weights, count))
        CopyMotionOutput(layerMotion, *leaves[0], rootMotion, human, bodyMask);
    else if (count >= 2)
        BlendMotionOutputSlots(layerMotion, leaves, weights, count, rootMotion, human, bodyMask);
    // Taken from the finished layer motion, so what is saved is the blend and not one of the
    // leaves.
    if (blendingMotion != nullptr)
        CopyMotionOutput(*blendingMotion, layerMotion, rootMotion, human, bodyMask);
}

void BlendLeafHumanPoses(const OffsetPtr<HumanPose>* leaves, const float* weights, uint32_t count,
                         HumanPose& layerPose, HumanPose* blendingPose)
{
    // Poses are blended whole; the layer's body mask takes effect later, in LayerBlendHumanPose.
    if (IsSingleFullLeaf(weights, count))
        CopyHumanPose(layerPose, *leaves[0], false);
    else if (count >= 2)
        BlendHumanPoseSlots(layerPose, leaves, weights, count);
    if (blendingPose != nullptr)
        CopyHumanPose(*blendingPose, layerPose, false);
}

void LayerBlendMotion(const MotionOutput& layerMotion, uint32_t layerIndex, bool additive, MotionOutput& output,
                      bool rootMotion, bool human, const HumanPoseMask& bodyMask, float weight)
{
    // The base layer has nothing below it, so it replaces the output entirely and neither the
    // weight nor the body mask matters.
    if (layerIndex == 0) {
        output = layerMotion;
        return;
    }
    // Written as a negated comparison so that a weight that is not a number is turned away along
    // with zero and negative ones.
    if (!(weight > 0.0f))
        return;
    if (additive)
        AddMotionAdditive(output, layerMotion, rootMotion, human, bodyMask, weight);
    else
        LerpMotionOutput(output, layerMotion, rootMotion, human, bodyMask, weight);
}

// Maintains two poses: everyLayer takes each layer laid over it, while bodyLayers takes the base
// layer and, above it, those whose mask includes the root. An upper-body layer such as a wave
// therefore shows in the first and leaves the second alone.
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
    // Works on a copy, because the hands this avatar lacks are switched off for this human and not
    // in the layer's constant.
    HumanPoseMask mask = bodyMask;
    if (!human.m_HasLeftHand)
        mask.Set(kMaskLeftHandBit, false);
    if (!human.m_HasRightHand)
        mask.Set(kMaskRightHandBit, false);
    // The additive and override functions take the same arguments, so one choice serves both
    // poses.
    const auto blend = additive ? HumanPoseAdditiveLayer : HumanPoseOverrideLayer;
    blend(everyLayer, layerPose, mask, weight);
    if (mask.Test(kMaskRootBit))
        blend(bodyLayers, layerPose, mask, weight);
}

namespace {

// Binds one type's values: curve j of the table fills the value through
// read(j), or the default stays with mask 0. read answers false for a
// value the curves do not hold.
template <class T, class Read>
void BindType(const T* defaults, T* values, uint8_t* mask, uint32_t count, const int16_t* table, Read read)
{
    for (uint32_t i = 0; i < count; ++i) {
        // A clip without a table for this type animates none of its values, and all of them take
        // their defaults.
        const int32_t j = table == nullptr ? -1 : table[i];
        // The index is tested first, so read never sees a negative curve. A failed read leaves the
        // mask 0 and the default is written below, which means each value is set whatever the
        // curves hold.
        mask[i] = j >= 0 && read(static_cast<uint32_t>(j), values[i]) ? 1 : 0;
        if (mask[i] == 0)
            values[i] = defaults[i];
    }
}

} // namespace

// Fills each value of the destination, from the clip's curves or else from the defaults, and marks
// the animated ones in clipMask. Later steps rely on that mask to tell a sampled value from a
// default.
void BindClipValues(const ValueArray& defaults, const float* curves, uint32_t curveCount,
                    const AnimatorClipBinding& binding, uint32_t intTableStride, ValueArray& destination,
                    ValueArrayMask& clipMask)
{
    // Tests the last lane as well as the first: with 10 curves a position starting at curve 7
    // fits, one at 8 does not and stays at its default.
    const auto fits = [curveCount](uint32_t j, uint32_t lanes) { return j + lanes <= curveCount; };
    // Positions and scales take three curves and a fixed w.
    const auto threeLanes = [&](float w) {
        // w is captured by value because it is a parameter of the outer lambda and is gone once
        // that returns.
        return [&, w](uint32_t j, float4& value) {
            if (!fits(j, 3))
                return false;
            value = float4(curves[j], curves[j + 1], curves[j + 2], w);
            return true;
        };
    };
    BindType(defaults.m_PositionValues.Get(), destination.m_PositionValues.Get(), clipMask.m_PositionValues.Get(),
             destination.m_PositionCount, binding.m_PositionCurves, threeLanes(0.0f));
    BindType(defaults.m_QuaternionValues.Get(), destination.m_QuaternionValues.Get(),
             clipMask.m_QuaternionValues.Get(), destination.m_QuaternionCount, binding.m_QuaternionCurves,
             [&](uint32_t j, float4& value) {
                 if (!fits(j, 4))
                     return false;
                 value = float4(curves[j], curves[j + 1], curves[j + 2], curves[j + 3]);
                 return true;
             });
    // The fixed fourth lane is 1 for a scale, where a position has 0.
    BindType(defaults.m_ScaleValues.Get(), destination.m_ScaleValues.Get(), clipMask.m_ScaleValues.Get(),
             destination.m_ScaleCount, binding.m_ScaleCurves, threeLanes(1.0f));
    BindType(defaults.m_FloatValues.Get(), destination.m_FloatValues.Get(), clipMask.m_FloatValues.Get(),
             destination.m_FloatCount, binding.m_FloatCurves, [&](uint32_t j, float& value) {
                 if (!fits(j, 1))
                     return false;
                 value = curves[j];
                 return true;
             });
    // The curve holds an entry number of the int table; one outside the
    // table (or not a number) animates nothing.
    BindType(defaults.m_IntValues.Get(), destination.m_IntValues.Get(), clipMask.m_IntValues.Get(),
             destination.m_IntCount, binding.m_IntCurves, [&](uint32_t j, int32_t& value) {
                 if (!fits(j, 1) || binding.m_IntTable == nullptr)
                     return false;
                 const float x = curves[j];
                 // Tested before the conversion, since turning a negative, too large or
                 // non-numeric float into an unsigned integer is undefined. The negated
                 // comparisons also reject not-a-number.
                 if (!(x >= 0.0f) || !(x < static_cast<float>(binding.m_IntTableCount)))
                     return false;
                 const auto u = static_cast<uint32_t>(x);
                 if (u >= binding.m_IntTableCount)
                     return false;
                 // The fraction was cut off, so a curve value of 2.7 picks entry 2, at offset 8
                 // when the stride is 4. memcpy needs no alignment of the table.
                 std::memcpy(&value, binding.m_IntTable + static_cast<std::size_t>(intTableStride) * u, sizeof value);
                 return true;
             });
}

namespace {

// Per animated value of one type: its curve's start and stop deltas,
// lanes of them from entry j on.
template <class Write>
void ReadStartStop(uint32_t count, const int16_t* table, const uint8_t* mask, uint32_t lanes,
                   const ClipMuscleConstant& clip, Write write)
{
    const ValueDelta* deltas = clip.m_ValueArrayDelta.Get();
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t j = table == nullptr ? -1 : table[i];
        // Entries passed over here keep whatever an earlier clip left in the start and stop
        // arrays, so readers must consult the clip mask before using one.
        if (j < 0 || mask[i] == 0 || static_cast<uint32_t>(j) + lanes > clip.m_ValueArrayDeltaCount)
            continue;
        // Deltas are numbered like the curves, so the binding's curve index finds them directly.
        write(i, deltas + j);
    }
}

// Gathers three neighbouring curves into one vector; the caller supplies the fourth lane.
float4 StartLanes(const ValueDelta* d, float w) { return float4(d[0].m_Start, d[1].m_Start, d[2].m_Start, w); }
float4 StopLanes(const ValueDelta* d, float w) { return float4(d[0].m_Stop, d[1].m_Stop, d[2].m_Stop, w); }

} // namespace

// Expects the mask BindClipValues made for the same clip and binding; another clip's mask would
// select the wrong entries. The stop arrays must be as long as the start arrays, whose counts are
// used for both. Int values are not read.
void ReadClipStartStopValues(const ClipMuscleConstant& clip, const AnimatorClipBinding& binding,
                             const ValueArrayMask& clipMask, ValueArray& startValues, ValueArray& stopValues)
{
    ReadStartStop(startValues.m_PositionCount, binding.m_PositionCurves, clipMask.m_PositionValues.Get(), 3, clip,
                  [&](uint32_t i, const ValueDelta* d) {
                      startValues.m_PositionValues[i] = StartLanes(d, 0.0f);
                      stopValues.m_PositionValues[i] = StopLanes(d, 0.0f);
                  });
    ReadStartStop(startValues.m_QuaternionCount, binding.m_QuaternionCurves, clipMask.m_QuaternionValues.Get(), 4,
                  clip, [&](uint32_t i, const ValueDelta* d) {
                      // A rotation has a fourth curve, so its last lane comes from the data and
                      // not from a constant.
                      startValues.m_QuaternionValues[i] = StartLanes(d, d[3].m_Start);
                      stopValues.m_QuaternionValues[i] = StopLanes(d, d[3].m_Stop);
                  });
    ReadStartStop(startValues.m_ScaleCount, binding.m_ScaleCurves, clipMask.m_ScaleValues.Get(), 3, clip,
                  [&](uint32_t i, const ValueDelta* d) {
                      startValues.m_ScaleValues[i] = StartLanes(d, 0.0f);
                      stopValues.m_ScaleValues[i] = StopLanes(d, 0.0f);
                  });
    ReadStartStop(startValues.m_FloatCount, binding.m_FloatCurves, clipMask.m_FloatValues.Get(), 1, clip,
                  [&](uint32_t i, const ValueDelta* d) {
                      startValues.m_FloatValues[i] = d->m_Start;
                      stopValues.m_FloatValues[i] = d->m_Stop;
                  });
}

namespace {

// Everything one leaf evaluation reads and writes.
struct LeafContext {
    const AnimatorEvaluationContext& context;
    const AvatarInput& input;
    const AvatarConstant& avatar;
    ControllerWorkspace& controller;
    const LeafOutputs& leaves;
    AnimatorClipList& clips;
    const StateResult& state;
    bool additive;
    bool human;
    bool rootMotion;  // a root motion avatar (not human)
};

// Steps 1 to 8 of one leaf into its slot: the previous root and feet or root
// motion, the sampled and bound values, the start and stop values, the
// human pose or root motion at this time, the additive and loop deltas.
void EvaluateLeaf(const LeafContext& leaf, const StateLeafSet& set, uint32_t k, uint32_t slot,
                  ValueArray* outputValues, const AnimatorClipBinding& binding, ClipMemory& clipMemory,
                  float& clipPosition)
{
    const ClipMuscleConstant& clip = *binding.m_Clip;
    const bool reverse = set.m_ReverseArray[k] != 0;
    const float cycleOffset = set.m_CycleOffsetArray[k];
    ControllerWorkspace& controller = leaf.controller;
    MotionOutput* motion = SlotMotion(leaf.leaves, slot);
    ClipEvalRequest request{leaf.state.m_NormalizedTime, leaf.state.m_PreviousNormalizedTime, 0, 1.0f, reverse,
                            set.m_MirrorArray[k] != 0, cycleOffset};
    // Comes before the pose is evaluated, because EvaluateHumanoidClip reads the previous root and
    // feet from this motion output and rewrites the feet.
    if (motion != nullptr && leaf.human)
        SamplePreviousRootAndFeet(clip, request, *motion, clipMemory);
    else if (motion != nullptr && leaf.rootMotion)
        EvaluateGenericRootMotion(clip, request, *motion, clipMemory);

    ValueArray& values = *SlotValues(leaf.leaves, slot, outputValues);
    // ClipTimeAt applies just the offset it is given, so the clip's own offset and the leaf's are
    // added here. It also sets clipPosition, which weights the loop correction at the end.
    const float time = ClipTimeAt(clip, leaf.state.m_NormalizedTime, reverse, clip.m_CycleOffset + cycleOffset,
                                  clipPosition);
    float* curves = leaf.clips.m_CurveBuffer.Get();
    // The curve buffer is shared by all leaves; its contents hold until the next leaf is sampled,
    // so everything that needs the raw curves happens in this call.
    SampleClip(*clip.m_Clip, clipMemory, time, curves);
    ValueArrayMask& clipMask = *controller.m_ClipMask;
    BindClipValues(*leaf.context.m_DefaultValues, curves, ClipCurveCount(clip), binding,
                   leaf.context.m_IntTableStride, values, clipMask);
    // Collects over the leaves: a value counts as animated by the layer when at least one of its
    // clips animates it.
    ValueArrayMaskOr(*controller.m_LayerMask, clipMask);

    const bool loopBlend = clip.m_LoopTime && clip.m_LoopBlend;
    ValueArray& start = *controller.m_StartValues;
    ValueArray& stop = *controller.m_StopValues;
    // These are the three later users of the start and stop values. When none applies the arrays
    // keep another clip's data and are not touched below.
    if (leaf.additive || loopBlend || (leaf.rootMotion && motion != nullptr))
        ReadClipStartStopValues(clip, binding, clipMask, start, stop);

    if (motion != nullptr) {
        const int32_t target = leaf.input.m_TargetIndex;
        // A human has targets 0 to 5, so the index is clamped: 7 becomes 5 and -1 becomes 0. Other
        // avatars pass theirs on unchanged.
        request.m_TargetIndex = leaf.human ? (target < 0 ? 0 : (target > 5 ? 5 : target)) : target;
        request.m_TargetTime = leaf.input.m_TargetNormalizedTime;
        HumanPose* pose = SlotHumanPose(leaf.leaves, slot);
        if (leaf.human && pose != nullptr) {
            EvaluateHumanoidClip(clip, request, curves, *motion, *pose, clipMemory);
            // Follows the pose evaluation because it subtracts from the finished pose and then
            // empties the motion that evaluation wrote.
            if (leaf.additive)
                MakeHumanLeafAdditive(clip, *pose, *motion);
        } else if (leaf.additive) {
            InitMotionOutput(*motion);
        } else {
            const ValueArray& defaults = *leaf.context.m_DefaultValues;
            // The current values are complete after binding, so no mask is needed. The start and
            // stop arrays are valid just where the clip animates, so those two calls pass the mask
            // and fall back on the defaults.
            motion->m_MotionX = RootMotionBoneFromValues(leaf.context, leaf.avatar, values, nullptr, defaults);
            motion->m_MotionStartX = RootMotionBoneFromValues(leaf.context, leaf.avatar, start, &clipMask, defaults);
            motion->m_MotionStopX = RootMotionBoneFromValues(leaf.context, leaf.avatar, stop, &clipMask, defaults);
        }
        // Set after the branches above, since the additive ones reset the whole motion output, and
        // before the values turn into differences below.
        motion->m_GravityWeight = LeafGravityWeight(leaf.context, clip, values, clipMask);
    }

    // Must follow the root motion and gravity weight, which read the values as sampled; from here
    // on they are offsets from the clip's start.
    if (leaf.additive)
        ValueArrayAdditiveDelta(start, values, clipMask);
    // Spreads the gap between the clip's start and stop over the cycle according to the position
    // in it, so the end of a loop meets its beginning.
    if (loopBlend)
        ValueArrayAdditiveApply(start, stop, values, clipMask, clipPosition);
}

} // namespace

// Evaluates the leaves of one state, current or next, into consecutive slots. The slot counter
// belongs to the caller and carries on from one call to the next, so the next state's leaves
// follow the current state's. When a required block is missing it returns with the counter
// unchanged.
void EvaluateLeafClips(const AnimatorEvaluationContext& context, const AvatarInput& input, uint32_t layerIndex,
                       bool additive, bool isCurrent, uint32_t& slot, AvatarWorkspace& workspace, float weightFactor,
                       ValueArray* outputValues, AnimatorClipList& clips, float* leafWeights)
{
    ControllerWorkspace* controller = workspace.m_ControllerWorkspace.Get();
    if (controller == nullptr || controller->m_LeafOutputs.IsNull() || context.m_AvatarConstant == nullptr ||
        context.m_DefaultValues == nullptr)
        return;
    const ControllerConstant* constant = context.m_ControllerConstant;
    if (constant == nullptr || layerIndex >= constant->m_LayerCount)
        return;
    const LayerConstant* layer = constant->m_LayerArray[layerIndex].Get();
    // A missing layer gets the index that stands for no state machine; the range test below has to
    // reject it, because the layer is dereferenced after that.
    const uint32_t machine = layer == nullptr ? kLayerNoStateMachine : layer->m_StateMachineIndex;
    if (machine >= controller->m_StateMachineCount || controller->m_StateMachineOutput[machine].IsNull())
        return;
    const StateMachineOutput& machineOutput = *controller->m_StateMachineOutput[machine];
    const uint32_t motionSet = layer->m_StateMachineMotionSetIndex;
    if (motionSet >= machineOutput.m_MotionSetCount)
        return;
    const StateResult& state = isCurrent ? machineOutput.m_CurrentState : machineOutput.m_NextState;
    const StateLeafSet* set = LeafSet(state, motionSet);
    if (set == nullptr)
        return;
    const AvatarConstant& avatar = *context.m_AvatarConstant;
    const bool human = AvatarIsHuman(avatar);
    const LeafContext leaf{context, input, avatar, *controller, *controller->m_LeafOutputs, clips, state, additive,
                           human, !human && AvatarHasRootMotion(avatar)};
    // The leaf arrays are read up to the smaller of count and capacity, so a count past the
    // capacity does not run off their end.
    const uint32_t count = set->m_Count < set->m_Capacity ? set->m_Count : set->m_Capacity;
    for (uint32_t k = 0; k < count && slot < leaf.leaves.m_Count; ++k) {
        const int32_t clipIndex = set->m_ClipIndexArray[k];
        // A leaf that cannot be evaluated takes no slot. The used slots stay contiguous, as the
        // blends expect, and its weight is not handed to the others.
        if (clipIndex < 0 || static_cast<uint32_t>(clipIndex) >= context.m_ClipCount ||
            static_cast<uint32_t>(clipIndex) >= clips.m_ClipCount)
            continue;
        const AnimatorClipBinding& binding = context.m_ClipBindings[clipIndex];
        ClipMemory* clipMemory = clips.m_ClipMemories[clipIndex].Get();
        // The clip must fit the shared curve buffer, since SampleClip is given no size to check
        // against.
        if (binding.m_Clip == nullptr || binding.m_Clip->m_Clip.IsNull() || clipMemory == nullptr ||
            ClipCurveCount(*binding.m_Clip) > clips.m_CurveBufferCount)
            continue;
        float clipPosition = 0.0f;
        EvaluateLeaf(leaf, *set, k, slot, outputValues, binding, *clipMemory, clipPosition);
        // The leaf's weight within its state times the state's share of the transition: a leaf of
        // 0.5 in a state holding 0.75 gets 0.375.
        leafWeights[slot] = set->m_WeightArray[k] * weightFactor;
        if (ClipInfoRecord* record = NextClipInfo(*controller)) {
            const ClipMuscleConstant& clip = *binding.m_Clip;
            const bool reverse = set->m_ReverseArray[k] != 0;
            float position = 0.0f;
            record->m_ClipID = static_cast<int32_t>(binding.m_ClipID);
            record->m_LayerIndex = layerIndex;
            // The weight within the layer; the layer's own weight is not included.
            record->m_Weight = leafWeights[slot];
            record->m_PreviousTime =
                ClipTimeAt(clip, state.m_PreviousNormalizedTime, reverse, clip.m_CycleOffset, position);
            record->m_Time = ClipTimeAt(clip, state.m_NormalizedTime, reverse,
                                        clip.m_CycleOffset + set->m_CycleOffsetArray[k], position);
            record->m_Reverse = reverse ? 1u : 0u;
        }
        ++slot;
    }
}

// Produces one layer's blended result and returns how many leaf slots it used, the frozen result
// counting as one. writtenDirectly tells the caller that the values went straight to outputValues
// and layer values were not filled. On missing blocks it returns 0 with the flag false.
uint32_t EvaluateLayer(const AnimatorEvaluationContext& context, const AvatarInput& input, uint32_t layerIndex,
                       const LayerResult& result, AvatarMemory& memory, AvatarWorkspace& workspace,
                       ValueArray* outputValues, AnimatorClipList& clips, bool& writtenDirectly)
{
    writtenDirectly = false;
    ControllerMemory* controllerMemory = memory.m_ControllerMemory.Get();
    ControllerWorkspace* controller = workspace.m_ControllerWorkspace.Get();
    LayerParts parts{};
    if (controllerMemory == nullptr || controller == nullptr || controller->m_LeafOutputs.IsNull() ||
        context.m_AvatarConstant == nullptr || context.m_DefaultValues == nullptr || result.m_Values == nullptr ||
        !FindLayerParts(context, *controllerMemory, *controller, layerIndex, parts))
        return 0;
    const AvatarConstant& avatar = *context.m_AvatarConstant;
    const bool human = AvatarIsHuman(avatar);
    const bool hasMotion = AvatarHasMotion(avatar);
    const bool rootMotion = LayerHasRootMotion(parts);
    const bool additive = LayerIsAdditive(*parts.layer);
    const HumanPoseMask& bodyMask = parts.layer->m_BodyMask;
    const LeafOutputs& leaves = *controller->m_LeafOutputs;
    const StateMachineMemory& machine = *parts.machine;
    const StateMachineOutput& machineOutput = *parts.machineOutput;
    const uint32_t m = parts.motionSet;
    ValueArrayMask& layerMask = *controller->m_LayerMask;
    float* weights = leaves.m_Weights.Get();

    // Cleared once per layer, before the leaves and the frozen result add their masks to it.
    ValueArrayMaskFill(layerMask, 0);
    uint32_t slot = 0;
    const float blend = machineOutput.m_BlendFactor;
    const bool nextHasLeaves = HasLeaves(machineOutput.m_NextState, m);
    // In an interrupted transition the frozen result replaces the current state's leaves, which
    // are not evaluated at all.
    if (machine.m_InInterruptedTransition && leaves.m_Count > 0) {
        EnterFrozenResult(parts, leaves, outputValues, layerMask, human, bodyMask);
        slot = 1;
    } else if (!machine.m_InInterruptedTransition) {
        // When the next state has nothing to play, the current one keeps full weight instead of
        // fading towards nothing. With leaves on both sides and a blend factor of 0.3 they get 0.7
        // and 0.3.
        EvaluateLeafClips(context, input, layerIndex, additive, true, slot, workspace,
                          nextHasLeaves ? 1.0f - blend : 1.0f, outputValues, clips, weights);
    }
    // The frozen result counts as something to blend from, so the next state's leaves then get the
    // blend factor and not 1.
    const bool currentCounts = HasLeaves(machineOutput.m_CurrentState, m) || machine.m_InInterruptedTransition;
    EvaluateLeafClips(context, input, layerIndex, additive, false, slot, workspace, currentCounts ? blend : 1.0f,
                      outputValues, clips, weights);

    BlendingState& saved = *parts.blending;
    const bool inTransition = machine.m_InTransition;
    // Outside a transition null is passed for the saved blocks, which makes the blend functions
    // skip saving. During one, the blended result is kept so that it can be played as the frozen
    // result if the transition is interrupted.
    writtenDirectly = BlendLeafValues(*context.m_DefaultValues, layerMask, leaves.m_ValueArrays.Get(), weights, slot,
                                      *result.m_Values, inTransition ? saved.m_DynamicValuesBlending.Get() : nullptr,
                                      inTransition ? saved.m_DynamicValuesBlendingMask.Get() : nullptr, outputValues,
                                      additive);
    if (hasMotion && result.m_Motion != nullptr && !leaves.m_MotionOutputs.IsNull())
        BlendLeafMotions(leaves.m_MotionOutputs.Get(), weights, slot, *result.m_Motion,
                         inTransition ? saved.m_MotionBlending.Get() : nullptr, rootMotion, human, bodyMask);
    if (human && result.m_HumanPose != nullptr && !leaves.m_HumanPoses.IsNull())
        BlendLeafHumanPoses(leaves.m_HumanPoses.Get(), weights, slot, *result.m_HumanPose,
                            inTransition ? saved.m_HumanPoseBlending.Get() : nullptr);
    // The speeds divide by the time step, so a step of zero leaves them unmeasured.
    if (human && input.m_DeltaTime != 0.0f && slot > 0)
        KeepFootSpeeds(workspace, leaves, slot, input.m_DeltaTime);
    return slot;
}

namespace {

// The weight a layer is laid over the layers below it with.
float LayerWeight(const ControllerMemory& memory, const LayerParts& parts, uint32_t layerIndex)
{
    // The base layer ignores its stored weight.
    if (layerIndex == 0)
        return 1.0f;
    // The weight set for the layer is scaled by the one its state machine computed for this motion
    // set: 0.5 and 0.8 lay the layer over at 0.4.
    return memory.m_LayerWeights[layerIndex] * parts.machine->m_MotionSetAutoWeightArray[parts.motionSet];
}

// Steps c to f for one evaluated layer.
void LayLayerOver(const AnimatorEvaluationContext& context, const LayerParts& parts, uint32_t layerIndex,
                  uint32_t leafCount, bool writtenDirectly, float weight, const ControllerWorkspace& controller,
                  AvatarOutput& output)
{
    ValueArrayMask& layerMask = *controller.m_LayerMask;
    ValueArrayMask& unwritten = *controller.m_UnwrittenMask;
    // Narrows the layer mask after the leaves are blended, so the saved transition result above
    // still carries the unmasked set.
    if (parts.binding != nullptr && parts.binding->m_Mask != nullptr)
        ValueArrayMaskAnd(layerMask, *parts.binding->m_Mask);
    const bool additive = LayerIsAdditive(*parts.layer);
    // The values already stand in the output, so what remains is to mark as unwritten everything
    // outside the mask. That includes values the avatar mask has just removed, which the final
    // default copy overwrites. Replacing the unwritten mask is right because this can happen for
    // the base layer alone, before others have written.
    if (writtenDirectly) {
        ValueArrayMaskCopy(unwritten, layerMask);
        ValueArrayMaskInvert(unwritten);
    } else {
        ValueArrayLayerBlend(*context.m_DefaultValues, *controller.m_LayerValues, layerMask, additive,
                             *output.m_Values, unwritten, weight);
    }
    const AvatarConstant& avatar = *context.m_AvatarConstant;
    const bool human = AvatarIsHuman(avatar);
    const HumanPoseMask& bodyMask = parts.layer->m_BodyMask;
    // Without leaves the layer's motion and pose blocks were not filled for this layer, so the
    // base resets the output instead of copying from them.
    const bool baseWithoutLeaves = layerIndex == 0 && leafCount == 0;
    if (MotionOutput* motion = output.m_MotionOutput.Get(); motion != nullptr && !controller.m_LayerMotion.IsNull()) {
        if (baseWithoutLeaves)
            InitMotionOutput(*motion);
        else
            LayerBlendMotion(*controller.m_LayerMotion, layerIndex, additive, *motion, LayerHasRootMotion(parts),
                             human, bodyMask, weight);
    }
    HumanPose* every = output.m_HumanPose.Get();
    HumanPose* body = output.m_BodyHumanPose.Get();
    if (!human || every == nullptr || body == nullptr || controller.m_LayerHumanPose.IsNull())
        return;
    if (baseWithoutLeaves) {
        ResetHumanPose(*every);
        ResetHumanPose(*body);
    } else {
        LayerBlendHumanPose(*avatar.m_Human, *controller.m_LayerHumanPose, bodyMask, layerIndex, additive, *every,
                            *body, weight);
    }
}

// The share of the right foot in the feet pivot from the feet's linear
// speeds: the faster foot carries less of the body.
float FeetPivotWeight(float leftSpeed, float rightSpeed)
{
    // Standing still gives 0.25 / 0.5, an even 0.5. With the left foot at speed 2 and the right at
    // 0 it is 2.25 / 2.5, so the pivot lies 0.9 of the way to the resting right foot. The added
    // constants keep the divisor from being zero and damp small differences.
    const float weight = (leftSpeed + 0.25f) / (leftSpeed + rightSpeed + 0.5f);
    // The negated test also turns a result that is not a number into 0.
    return !(weight > 0.0f) ? 0.0f : (weight > 1.0f ? 1.0f : weight);
}

// Corrects the root motion by how far the feet pivot moved, then keeps the
// new pivot and predicts the body transform.
void ApplyFeetPivot(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
                    AvatarMemory& memory, AvatarWorkspace& workspace)
{
    MotionOutput* motion = output.m_MotionOutput.Get();
    const HumanPose* every = output.m_HumanPose.Get();
    if (motion == nullptr || every == nullptr)
        return;
    xform& dx = motion->m_DX;
    // On the first evaluation there is no pivot from before to compare with, so it just stores
    // one.
    if (!memory.m_FirstEval) {
        const float4 left = motion->m_PrevLeftFootX.t;
        const float4 right = motion->m_PrevRightFootX.t;
        // Finds the kept pivot's place on this evaluation's previous feet, using the weight it was
        // stored with. The difference is how far the pivot slid, which is why the old weight must
        // not be replaced before this point.
        const float4 between = memory.m_Pivot - (left + float4(memory.m_PivotWeight) * (right - left));
        // The height is dropped so the correction moves the body horizontally. An input weight of
        // 0 turns the correction off and 1 applies it in full.
        const float4 d = float4(between.x(), 0.0f, between.z(), between.w()) * float4(input.m_FeetPivotWeight);
        // The slide is measured in the space before the delta, so it is scaled and turned by the
        // delta before being added to its position.
        dx.t = dx.t + quatRotate(dx.q, dx.s * d);
    }
    memory.m_PivotWeight = FeetPivotWeight(workspace.m_LeftFootLinearSpeed, workspace.m_RightFootLinearSpeed);
    const float4 leftGoal = every->m_GoalArray[kLeftFootGoal].m_X.t;
    const float4 rightGoal = every->m_GoalArray[kRightFootGoal].m_X.t;
    // A point on the line between the feet, at the left foot for weight 0 and the right for 1:
    // feet at x -0.1 and 0.1 with weight 0.9 put it at 0.08.
    memory.m_Pivot = leftGoal + float4(memory.m_PivotWeight) * (rightGoal - leftGoal);
    const Human& human = *avatar.m_Human;
    const Skeleton* skeleton = human.m_Skeleton.Get();
    // The human's scale is used just when it has a skeleton; otherwise the motion is taken at its
    // own size.
    const float scale = skeleton != nullptr && skeleton->m_Count > 0 ? human.m_Scale : 1.0f;
    // Scales a copy, so the motion delta in the output stays unscaled.
    xform step = dx;
    step.t = dx.t * float4(scale);
    workspace.m_PredictedBodyX = xformCompose(memory.m_AvatarX, step);
}

} // namespace

void EvaluateAnimatorLayers(const AnimatorEvaluationContext& context, const AvatarInput& input, AvatarOutput& output,
                            AvatarMemory& memory, AvatarWorkspace& workspace, AnimatorClipList& clips)
{
    if (context.m_AvatarConstant == nullptr)
        return;
    const AvatarConstant& avatar = *context.m_AvatarConstant;
    const bool human = AvatarIsHuman(avatar);
    ControllerWorkspace* controller = workspace.m_ControllerWorkspace.Get();
    if (controller != nullptr) {
        // Starts with every value marked unwritten; the layers clear the marks of those they
        // write.
        ValueArrayMaskFill(*controller->m_UnwrittenMask, 1);
        controller->m_ClipInfoCount = 0;
    }
    // Reset up front so the output reads as no motion when no layer gets evaluated.
    if (MotionOutput* motion = output.m_MotionOutput.Get(); motion != nullptr && AvatarHasMotion(avatar))
        InitMotionOutput(*motion);
    if (human) {
        // KeepFootSpeeds takes maxima, so without this reset the last evaluation's speeds would
        // persist.
        workspace.m_LeftFootLinearSpeed = 0.0f;
        workspace.m_LeftFootAngularSpeed = 0.0f;
        workspace.m_RightFootLinearSpeed = 0.0f;
        workspace.m_RightFootAngularSpeed = 0.0f;
    }
    ControllerMemory* controllerMemory = memory.m_ControllerMemory.Get();
    const ControllerConstant* constant = context.m_ControllerConstant;
    if (constant != nullptr && controllerMemory != nullptr && controller != nullptr && !output.m_Values.IsNull() &&
        context.m_DefaultValues != nullptr) {
        // One set of result blocks serves all layers, so each layer has to be laid over the output
        // before the next is evaluated.
        const LayerResult result{controller->m_LayerValues.Get(), controller->m_LayerMotion.Get(),
                                 controller->m_LayerHumanPose.Get()};
        for (uint32_t i = 0; i < constant->m_LayerCount; ++i) {
            LayerParts parts{};
            // A layer with unusable indices is skipped and the ones above it still run.
            if (!FindLayerParts(context, *controllerMemory, *controller, i, parts))
                continue;
            const float weight = LayerWeight(*controllerMemory, parts, i);
            bool writtenDirectly = false;
            // Just the base layer may sample into the output directly; a higher layer doing so
            // would overwrite what lies below it.
            const uint32_t leafCount = EvaluateLayer(context, input, i, result, memory, workspace,
                                                     i == 0 ? output.m_Values.Get() : nullptr, clips, writtenDirectly);
            LayLayerOver(context, parts, i, leafCount, writtenDirectly, weight, *controller, output);
        }
        // Gives the defaults to values no layer wrote, once the last layer has had its chance.
        ValueArrayMaskedCopy(*context.m_DefaultValues, *output.m_Values, *controller->m_UnwrittenMask);
        // Copies output values back to the controller's own values through the map. It follows the
        // default copy, so a mapped value that nothing animated arrives as its default and not as
        // leftover data.
        if (context.m_ParameterValueMap != nullptr && context.m_ValueConstant != nullptr &&
            !constant->m_Values.IsNull() && !controllerMemory->m_Values.IsNull())
            ValueArrayCopyMapped(*context.m_ValueConstant, *output.m_Values, *constant->m_Values,
                                 *controllerMemory->m_Values, context.m_ParameterValueMap,
                                 ValueMapping::kByDestinationEntry);
    }
    // Needs the final motion and pose and the foot speeds gathered over all layers, so it comes
    // last.
    if (human)
        ApplyFeetPivot(avatar, input, output, memory, workspace);
}

} // namespace gaitwork
