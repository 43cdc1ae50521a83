/*
 * Turns a clip's motion curves into the root's transform and its change over one step.
 * EvaluateGenericRootMotion maps the current and previous normalized times into the clip, samples
 * both transforms and passes them, with the clip's start and stop, through ApplyMotionSettings
 * before RootMotionDelta takes the difference. The settings have to come first, because a delta
 * across the loop seam is measured through the adjusted start and stop.
 */
#include "Runtime/animation/evaluation/RootMotion.h"

#include <cmath>

namespace gaitwork {

namespace {

float4 Vector(const float4& v) { return float4(v.x(), v.y(), v.z(), 0.0f); }

// The vector part of q · (v, 0) · conj(q).
float4 Rotate(const float4& q, const float4& v) { return Vector(quatRotate(q, Vector(v))); }

// 90 degrees gives h = 0.7854, a tangent of 1 and the rotation (0, 0.7071, 0, 0.7071). Adding and
// removing π/2 rounds off the low bits of the half angle, and the clamp holds offsets beyond ±180
// degrees at about a half turn.
float4 OrientationOffset(float degrees)
{
    const float a = degrees * 0.017453292f;
    const float sign = a > 0.0f ? 1.0f : (a < 0.0f ? -1.0f : 0.0f);
    float h = sign * ((std::fabs(a) * 0.5f + 1.5707964f) - 1.5707964f);
    h = h < -1.5707954f ? -1.5707954f : (h > 1.5707954f ? 1.5707954f : h);
    return normalize(float4(0.0f, std::tan(h), 0.0f, 1.0f));
}

} // namespace

float4 YawOnly(const float4& q)
{
    const float4 u = Rotate(q, float4(0.0f, 1.0f, 0.0f, 0.0f));
    const float length = lengthfrom(dot3(u, u));
    // The shortest turn from the tilted up axis u back to +y: its vector part is u × y and its w
    // is u · y plus the length of u. With the tilt undone, what remains of q is a turn about y.
    const float4 r = normalize(float4(-u.z(), 0.0f, u.x(), u.y() + length));
    return normalize(quatMul(r, q));
}

xform MotionRelative(const xform& a, const xform& b)
{
    xform x;
    const float4 inverse = quatConj(a.q);
    // The conjugate is the inverse for a unit a.q. A step of 2 along x while a is turned 90
    // degrees about y becomes (0, 0, 2).
    x.t = Rotate(inverse, b.t - a.t);
    x.q = quatMul(inverse, b.q);
    x.s = a.s;
    return x;
}

xform MotionApply(const xform& a, const xform& b)
{
    xform x;
    x.t = Vector(a.t + Rotate(a.q, a.s * b.t));
    x.q = quatMul(a.q, b.q);
    x.s = a.s;
    return x;
}

void ApplyMotionSettings(const ClipMuscleConstant& constant, MotionFrame& frame)
{
    xform* const all[] = {&frame.current, &frame.previous, &frame.start, &frame.stop};
    for (xform* x : all)
        x->q = YawOnly(x->q);
    // Copied before the loop below moves the start. With m_Level 0.2 and a start at y = 1 the kept
    // offset is −0.8, so the start lands at 0.2.
    const float4 originalStart = frame.start.t;
    float offsetY = constant.m_Level;
    if (constant.m_KeepOriginalPositionY)
        offsetY = constant.m_Level - originalStart.y();
    const float offsetX = constant.m_KeepOriginalPositionXZ ? -originalStart.x() : 0.0f;
    const float offsetZ = constant.m_KeepOriginalPositionXZ ? -originalStart.z() : 0.0f;
    const float4 offset(offsetX, offsetY, offsetZ, 0.0f);
    float4 turn = OrientationOffset(constant.m_OrientationOffsetY);
    // Cancels the start's heading, so the start ends up turned by the clip's orientation offset
    // alone.
    if (constant.m_KeepOriginalOrientation)
        turn = quatMul(turn, quatConj(frame.start.q));
    for (xform* x : all) {
        x->t = x->t + offset;
        x->q = normalize(quatMul(turn, x->q));
    }
    const xform& start = frame.start;
    // The holds copy the start after it was shifted and turned; the start is left out because it
    // is their source.
    for (xform* x : {&frame.current, &frame.previous, &frame.stop}) {
        if (constant.m_LoopBlendOrientation)
            x->q = start.q;
        if (constant.m_LoopBlendPositionY)
            x->t = float4(x->t.x(), start.t.y(), x->t.z(), x->t.w());
        if (constant.m_LoopBlendPositionXZ)
            x->t = float4(start.t.x(), x->t.y(), start.t.z(), x->t.w());
    }
}

xform RootMotionDelta(const ClipMuscleConstant& constant, const ClipEvalRequest& request, const MotionFrame& frame,
                      float uc, float up, bool cleanUp)
{
    xform dx;
    const xform& c = frame.current;
    const xform& p = frame.previous;
    // A gap over half a cycle counts as a wrap, so a step has to stay shorter than that. From 0.9
    // to 0.1 the clip ran forward past its end, and the current transform is carried over from the
    // start onto the stop; from 0.1 to 0.9 it ran backward, and the carry goes from the stop onto
    // the start.
    if (constant.m_LoopTime && std::fabs(uc - up) > 0.5f) {
        dx = up > uc ? MotionRelative(p, MotionApply(frame.stop, MotionRelative(frame.start, c)))
                     : MotionRelative(p, MotionApply(frame.start, MotionRelative(frame.stop, c)));
    } else {
        const bool moved = constant.m_LoopTime ? uc != up
                                               : request.m_NormalizedTime != request.m_PreviousNormalizedTime;
        if (moved)
            dx = MotionRelative(p, c);
    }
    // MotionRelative hands on the previous transform's scale, which a delta must not carry.
    dx.s = float4(1.0f);
    if (!cleanUp)
        return dx;
    const float w = dx.q.w() == 0.0f ? 0.000001f : dx.q.w();
    dx.q = normalize(float4(0.0f, dx.q.y() / w, 0.0f, 1.0f));
    if (constant.m_LoopBlendPositionY)
        dx.t = float4(dx.t.x(), 0.0f, dx.t.z(), dx.t.w());
    if (constant.m_LoopBlendPositionXZ)
        dx.t = float4(0.0f, dx.t.y(), 0.0f, dx.t.w());
    if (constant.m_LoopBlendOrientation)
        dx.q = quatIdentity();
    return dx;
}

void EvaluateGenericRootMotion(const ClipMuscleConstant& constant, const ClipEvalRequest& request,
                               MotionOutput& output, ClipMemory& clipMemory)
{
    output.m_DX = xform{};
    output.m_MotionX = xform{};
    if (constant.m_IndexArray[kMotionSlot] == -1)
        return;
    const float offset = constant.m_CycleOffset + request.m_CycleOffset;
    float uc = 0.0f, up = 0.0f, cycles = 0.0f;
    const float tc = ComputeClipTime(constant.m_LoopTime, request.m_Reverse, request.m_NormalizedTime,
                                     constant.m_StartTime, constant.m_StopTime, offset, uc, cycles);
    const float tp = ComputeClipTime(constant.m_LoopTime, request.m_Reverse, request.m_PreviousNormalizedTime,
                                     constant.m_StartTime, constant.m_StopTime, offset, up, cycles);
    MotionFrame frame{SampleMotionX(constant, clipMemory, tc), SampleMotionX(constant, clipMemory, tp),
                      constant.m_MotionStartX, constant.m_MotionStopX};
    ApplyMotionSettings(constant, frame);
    output.m_MotionX = frame.current;
    output.m_MotionX.s = float4(1.0f);
    output.m_MotionStartX = frame.start;
    output.m_MotionStartX.s = constant.m_MotionStartX.s;
    output.m_MotionStopX = frame.stop;
    output.m_MotionStopX.s = constant.m_MotionStopX.s;
    output.m_DX = RootMotionDelta(constant, request, frame, uc, up, true);
}

} // namespace gaitwork
