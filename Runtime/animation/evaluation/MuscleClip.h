#pragma once

#include <cstdint>

#include "Runtime/animation/evaluation/Clip.h"
#include "Runtime/animation/evaluation/Human.h"
#include "Runtime/animation/evaluation/MotionOutput.h"
#include "Runtime/animation/evaluation/OffsetPtr.h"
#include "Runtime/animation/evaluation/xform.h"

namespace gaitwork {

// The 134 curve slots a clip can bind: per slot the clip curve that plays it
// (m_IndexArray), or -1.
constexpr int kMuscleCurveSlotCount = 134;
constexpr int kMotionSlot = 0;  // motion translation x, y, z, rotation x, y, z, w
constexpr int kRootSlot = 7;  // body root, the same seven lanes
constexpr int kGoalSlot = 14;  // goal g at kGoalSlot + 7·g
constexpr int kTransformSlotCount = 7;
constexpr int kBodyDoFSlot = 42;  // body muscle i at 42 + i
constexpr int kLeftHandDoFSlot = 94;  // finger muscle j at 94 + j
constexpr int kRightHandDoFSlot = 114;

// A clip curve's value at the start and at the stop time.
struct ValueDelta {
    float m_Start;
    float m_Stop;

    static const char* GetTypeString() { return "ValueDelta"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Stop, "m_Stop");
    }
};

// A clip as the kernels see it: its curves, the settings of looping and root
// motion, the transforms baked at import and the curve slots.
struct alignas(16) ClipMuscleConstant {
    HumanPose m_DeltaPose;  // loop-blend delta; its root also gives the stop root
    xform m_StartX;
    xform m_LeftFootStartX;
    xform m_RightFootStartX;
    xform m_MotionStartX;
    xform m_MotionStopX;
    float4 m_AverageSpeed;
    OffsetPtr<Clip> m_Clip;
    float m_StartTime;
    float m_StopTime;
    float m_OrientationOffsetY;  // degrees
    float m_Level;
    float m_CycleOffset;
    float m_AverageAngularSpeed;
    int32_t m_IndexArray[kMuscleCurveSlotCount];
    uint32_t m_ValueArrayDeltaCount;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;  // one per clip curve
    bool m_Mirror;
    bool m_LoopTime;
    bool m_LoopBlend;
    bool m_LoopBlendOrientation;
    bool m_LoopBlendPositionY;
    bool m_LoopBlendPositionXZ;
    bool m_KeepOriginalOrientation;
    bool m_KeepOriginalPositionY;
    bool m_KeepOriginalPositionXZ;
    bool m_HeightFromFeet;

    // The constant of a clip before it is read or written: what
    // InitClipMuscleConstant gives, with m_StopTime 1 and
    // m_KeepOriginalPositionY set; no clip and no deltas.
    ClipMuscleConstant();

    static const char* GetTypeString() { return "ClipMuscleConstant"; }
};

// What the controller passes with each clip evaluation. The target index is
// 0 motion, 1 body root, 2 to 5 the goals; a target time of 1 means none.
struct ClipEvalRequest {
    float m_NormalizedTime;
    float m_PreviousNormalizedTime;
    int32_t m_TargetIndex;
    float m_TargetTime;
    bool m_Reverse;
    bool m_Mirror;
    float m_CycleOffset;
};

// A fresh constant: every slot unbound, identity transforms, an initialised
// delta pose, no clip, no deltas, zero times and no flags.
void InitClipMuscleConstant(ClipMuscleConstant& constant);

// True when any of the motion slots is bound.
bool HasMotionCurves(const ClipMuscleConstant& constant);
// The clip's curve count; 0 without a clip.
uint32_t ClipCurveCount(const ClipMuscleConstant& constant);

// The field of a constant whose slots or deltas do not fit its clip, or null:
// every bound slot must name a curve below ClipCurveCount and the deltas must
// number one per curve.
const char* FindClipMuscleConstantFault(const ClipMuscleConstant& constant);

// The clip time of normalized time n under the loop rule: a looping clip
// takes the fraction of n + cycleOffset, another n clamped to [0, 1]; reverse
// plays 1 − u. Writes u and the integer part of n + cycleOffset.
float ComputeClipTime(bool loop, bool reverse, float n, float startTime, float stopTime, float cycleOffset,
                      float& u, float& cycles);

// The transforms the slots give at a time: unbound lanes are 0 (rotation w
// 1), the rotation normalized, t.w 0 and unit scales.
xform SampleMotionX(const ClipMuscleConstant& constant, ClipMemory& clipMemory, float time);
xform SampleRootX(const ClipMuscleConstant& constant, ClipMemory& clipMemory, float time);
xform SampleGoalX(const ClipMuscleConstant& constant, ClipMemory& clipMemory, int goal, float time);
// Writes m_PrevRootX and the two previous feet at the request's previous time.
void SamplePreviousRootAndFeet(const ClipMuscleConstant& constant, const ClipEvalRequest& request,
                               MotionOutput& output, ClipMemory& clipMemory);

// The root, goal transforms and muscles of the pose from the curve values
// (indexed by clip curve); goal weights, scales, look-at and grab fields
// are left as they were.
void HumanPoseFromCurveValues(const ClipMuscleConstant& constant, const float* values, HumanPose& pose);
// The same from the start values of the deltas.
void HumanPoseFromValueDeltaStart(const ClipMuscleConstant& constant, const ValueDelta* deltas, HumanPose& pose);

} // namespace gaitwork
