#pragma once

#include "Runtime/animation/evaluation/MuscleClip.h"

namespace gaitwork {

// The rotation about the vertical axis contained in q.
float4 YawOnly(const float4& q);

// b relative to a (scales ignored) and b applied after a (a's scale
// multiplying b's translation); the scale of either result is a's.
xform MotionRelative(const xform& a, const xform& b);
xform MotionApply(const xform& a, const xform& b);

// The motion transforms of one evaluation: current, previous, start, stop.
struct MotionFrame {
    xform current;
    xform previous;
    xform start;
    xform stop;
};

// Reduces the four rotations to their headings, then applies the clip's
// level and orientation offsets, the keep-original flags (measured from the
// start as it was) and the loop blend holds.
void ApplyMotionSettings(const ClipMuscleConstant& constant, MotionFrame& frame);

// The current motion transform relative to the previous one, across the
// stop (or start) when a looping clip wrapped between uc and up; the
// identity when the times are the same. With cleanUp the rotation is cut to
// its heading and the loop blend holds are applied.
xform RootMotionDelta(const ClipMuscleConstant& constant, const ClipEvalRequest& request, const MotionFrame& frame,
                      float uc, float up, bool cleanUp);

// Root motion of a clip from its motion curves: writes m_DX, m_MotionX and,
// when the clip has a "MotionT.x" curve, m_MotionStartX and m_MotionStopX.
void EvaluateGenericRootMotion(const ClipMuscleConstant& constant, const ClipEvalRequest& request,
                               MotionOutput& output, ClipMemory& clipMemory);

} // namespace gaitwork
