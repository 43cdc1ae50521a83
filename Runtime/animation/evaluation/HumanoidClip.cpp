/*
 * Turns a humanoid clip's curve values into a pose placed in the space of the clip's current
 * motion transform, with the motion delta and match target that go with it. EvaluateHumanoidClip
 * decodes the pose, Prepare maps the times and builds the motion frame from it, and the rest is
 * expressed relative to that frame. Prepare has to see the pose root and foot goals as the clip
 * stores them, so it runs before the loop blend and before the goals are moved. The work is done
 * unmirrored and mirrored at the end, except the target, which ClipTargetX mirrors itself.
 */
#include "Runtime/animation/evaluation/HumanoidClip.h"

#include <algorithm>

#include "Runtime/animation/evaluation/BlendRules.h"
#include "Runtime/animation/evaluation/HumanPoseArithmetic.h"
#include "Runtime/animation/evaluation/RootMotion.h"

namespace gaitwork {

namespace {

// What one evaluation works with: its times and the motion transforms.
struct HumanoidClipState {
    // Positions within the clip at the current and previous time; they weight the loop delta pose.
    float uc, up;
    // Cycle count at the current time; a match target counts the cycles ahead of it from here.
    float cyclesCurrent;
    bool hasMotion;
    bool mirror;
    xform stopRoot;  // B_e
    xform startMotion;  // the start motion before the clip settings
    MotionFrame frame;
};

// Keeps the full position, height included, but reduces the rotation to its yaw.
xform Heading(const xform& x)
{
    xform h;
    h.t = x.t;
    h.q = YawOnly(x.q);
    return h;
}

// The position is rotated back first and then divided by the scale: with no rotation, scale 2 and
// position (4, 0, 0) the result has scale 0.5 and position (-2, 0, 0). The scale is a divisor, so
// its lanes must not be zero.
xform Inverse(const xform& x)
{
    xform inverse;
    inverse.q = quatConj(x.q);
    inverse.s = float4(1.0f) / x.s;
    const float4 rotated = quatRotate(inverse.q, float4(x.t.x(), x.t.y(), x.t.z(), 0.0f));
    inverse.t = -(inverse.s * float4(rotated.x(), rotated.y(), rotated.z(), 0.0f));
    return inverse;
}

float4 WithHeight(const float4& t, float y) { return float4(t.x(), y, t.z(), t.w()); }

float LowerFoot(const xform& root, const xform& left, const xform& right)
{
    // Foot goals are relative to the body root, so both go through it before their heights can be
    // compared.
    return std::min(MotionApply(root, left).t.y(), MotionApply(root, right).t.y());
}

// Motion from a body root without motion curves: its position and heading,
// the height from the lower foot when the clip says so.
xform RootMotionFrom(const ClipMuscleConstant& constant, const xform& root, const xform& left, const xform& right)
{
    xform motion = Heading(root);
    if (constant.m_HeightFromFeet)
        motion.t = WithHeight(motion.t, LowerFoot(root, left, right));
    return motion;
}

// Reflects across the plane x = 0: position (1, 2, 3) becomes (-1, 2, 3), a turn about y or z
// changes direction and one about x stays.
xform Mirrored(const xform& x)
{
    xform m = x;
    m.t = flipsigns(x.t, true, false, false, false);
    m.q = flipsigns(x.q, false, true, true, false);
    return m;
}

// A goal's transform mirrored the way the pose mirrors its goals: it moves
// to the partner goal.
xform MirroredGoal(const xform& x, int goal)
{
    // Goes through a whole scratch pose so the result follows MirrorHumanPose exactly. Flipping
    // the lowest bit pairs goals 0 with 1 and 2 with 3.
    HumanPose scratch;
    InitHumanPose(scratch);
    scratch.m_GoalArray[goal].m_X = x;
    MirrorHumanPose(scratch);
    return scratch.m_GoalArray[goal ^ 1].m_X;
}

xform GoalAt(const ClipMuscleConstant& constant, ClipMemory& clipMemory, const xform& root, int goal, float time)
{
    return MotionApply(root, SampleGoalX(constant, clipMemory, goal, time));
}

// The target part at the target time, before it is seen from C.
xform TargetInClip(const ClipMuscleConstant& constant, const ClipEvalRequest& request, const HumanoidClipState& state,
                   ClipMemory& clipMemory, int kind, int goal)
{
    const MotionFrame& frame = state.frame;
    // A target time of exactly 1 is answered from the stop transforms, with goals sampled at the
    // stop time, so neither cycle offset nor reverse playback affects it.
    if (request.m_TargetTime == 1.0f) {
        if (kind == 0)
            return frame.stop;
        if (kind == 1)
            return state.stopRoot;
        return GoalAt(constant, clipMemory, state.stopRoot, goal, constant.m_StopTime);
    }
    float ut = 0.0f, cycles = 0.0f;
    const float time = ComputeClipTime(constant.m_LoopTime, request.m_Reverse, request.m_TargetTime,
                                       constant.m_StartTime, constant.m_StopTime,
                                       constant.m_CycleOffset + request.m_CycleOffset, ut, cycles);
    xform root = SampleRootX(constant, clipMemory, time);
    const bool loopBlend = constant.m_LoopTime && constant.m_LoopBlend;
    // The sampled root lacks the loop correction, so it gets the delta rotation weighted by the
    // target's own position ut, not the current one.
    if (loopBlend)
        root.q = normalize(quatMul(root.q, XformWeight(constant.m_DeltaPose.m_RootX, float4(ut)).q));
    xform x;
    if (kind == 0 && state.hasMotion) {
        x = SampleMotionX(constant, clipMemory, time);
    } else if (kind == 0) {
        // Without motion curves the motion is derived from the root and feet at the target time,
        // as Prepare does for the current time. It starts from startMotion because frame.start has
        // already been through the clip settings; the two empty transforms fill places whose
        // results are not read.
        MotionFrame target{RootMotionFrom(constant, root, SampleGoalX(constant, clipMemory, 0, time),
                                          SampleGoalX(constant, clipMemory, 1, time)),
                           xform{}, state.startMotion, xform{}};
        ApplyMotionSettings(constant, target);
        x = target.current;
    } else if (kind == 1) {
        x = root;
    } else {
        x = GoalAt(constant, clipMemory, root, goal, time);
        if (loopBlend)
            x = MotionApply(x, XformWeight(constant.m_DeltaPose.m_GoalArray[goal].m_X, float4(ut)));
    }
    // A target in a later cycle lies further along by the travel of each cycle between. With the
    // current time in cycle 1 and the target in cycle 3, k runs 2, 1 and the start-to-stop motion
    // is added twice; a target in the same or an earlier cycle gets none.
    if (loopBlend) {
        const xform cycle = MotionRelative(frame.start, frame.stop);
        for (float k = cycles - state.cyclesCurrent; k > 0.0f; k -= 1.0f)
            x = MotionApply(x, cycle);
    }
    return x;
}

xform ClipTargetX(const ClipMuscleConstant& constant, const ClipEvalRequest& request, const HumanoidClipState& state,
                  ClipMemory& clipMemory)
{
    // Kind 0 is the motion transform, 1 the body root and 2 to 5 are goals 0 to 3; an index
    // outside is clamped.
    const int kind = std::clamp(request.m_TargetIndex, 0, 5);
    int goal = kind - 2;
    // A mirrored clip finds the wanted goal on the other side: index 3 asks for goal 1, goal 0 is
    // read, and MirroredGoal below moves it back to goal 1.
    if (goal >= 0 && state.mirror)
        goal ^= 1;
    xform target = MotionRelative(state.frame.current, TargetInClip(constant, request, state, clipMemory, kind, goal));
    target.s = float4(1.0f);
    if (!state.mirror)
        return target;
    return goal < 0 ? Mirrored(target) : MirroredGoal(target, goal);
}

HumanoidClipState Prepare(const ClipMuscleConstant& constant, const ClipEvalRequest& request, const HumanPose& pose,
                          const MotionOutput& output, ClipMemory& clipMemory)
{
    HumanoidClipState state{};
    const float offset = constant.m_CycleOffset + request.m_CycleOffset;
    float cycles = 0.0f;
    const float tc = ComputeClipTime(constant.m_LoopTime, request.m_Reverse, request.m_NormalizedTime,
                                     constant.m_StartTime, constant.m_StopTime, offset, state.uc, state.cyclesCurrent);
    const float tp = ComputeClipTime(constant.m_LoopTime, request.m_Reverse, request.m_PreviousNormalizedTime,
                                     constant.m_StartTime, constant.m_StopTime, offset, state.up, cycles);
    state.hasMotion = HasMotionCurves(constant);
    // Mirroring in both the request and the clip cancels out.
    state.mirror = request.m_Mirror != constant.m_Mirror;
    // The delta pose root is the start root seen from the stop root, so composing the start with
    // its inverse gives the root at the clip's end.
    state.stopRoot = MotionApply(constant.m_StartX, Inverse(constant.m_DeltaPose.m_RootX));
    state.startMotion = Heading(constant.m_StartX);
    MotionFrame& frame = state.frame;
    if (state.hasMotion) {
        // Motion curves supply the whole frame, and the clip settings are not applied to it.
        frame = {SampleMotionX(constant, clipMemory, tc), SampleMotionX(constant, clipMemory, tp),
                 constant.m_MotionStartX, constant.m_MotionStopX};
        return state;
    }
    // Goals 0 and 1 are the feet, still relative to the body root here, as RootMotionFrom expects.
    frame.current = RootMotionFrom(constant, pose.m_RootX, pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
    frame.previous = RootMotionFrom(constant, output.m_PrevRootX, output.m_PrevLeftFootX, output.m_PrevRightFootX);
    frame.start = state.startMotion;
    frame.stop = Heading(state.stopRoot);
    ApplyMotionSettings(constant, frame);
    return state;
}

// Adds the delta pose weighted by the current mapped value (and corrects the
// previous feet by it at the previous one); the rotation the root gains.
float4 BlendLoopPose(const ClipMuscleConstant& constant, const HumanoidClipState& state, HumanPose& pose,
                     MotionOutput& output)
{
    HumanPose delta;
    InitHumanPose(delta);
    WeightHumanPose(delta, constant.m_DeltaPose, state.uc);
    // Adding the delta would change the root as well. It is put back, and the root's share is
    // returned so the caller can apply its tilt alone.
    const xform root = pose.m_RootX;
    AddHumanPose(pose, pose, delta);
    pose.m_RootX = root;
    const HumanGoal* goals = constant.m_DeltaPose.m_GoalArray;
    output.m_PrevLeftFootX = MotionApply(output.m_PrevLeftFootX, XformWeight(goals[0].m_X, float4(state.up)));
    output.m_PrevRightFootX = MotionApply(output.m_PrevRightFootX, XformWeight(goals[1].m_X, float4(state.up)));
    return delta.m_RootX.q;
}

} // namespace

void EvaluateHumanoidClip(const ClipMuscleConstant& constant, const ClipEvalRequest& request, const float* values,
                          MotionOutput& output, HumanPose& pose, ClipMemory& clipMemory)
{
    HumanPoseFromCurveValues(constant, values, pose);
    const HumanoidClipState state = Prepare(constant, request, pose, output, clipMemory);
    const MotionFrame& frame = state.frame;
    output.m_TargetX = ClipTargetX(constant, request, state, clipMemory);

    // The root in motion space; under loop blending it takes the tilt of the
    // weighted delta rotation, not its heading.
    xform root = MotionRelative(frame.current, pose.m_RootX);
    if (constant.m_LoopTime && constant.m_LoopBlend) {
        const float4 w = BlendLoopPose(constant, state, pose, output);
        // Taking the yaw of w out before applying w leaves its tilt: a w that is a pure 10 degree
        // turn about y cancels and the root stays as it was.
        root.q = normalize(quatMul(quatMul(root.q, quatConj(YawOnly(w))), w));
    }
    // Set before the goals go through the root, so a root scale does not stretch their positions.
    root.s = float4(1.0f);
    pose.m_RootX = root;
    for (HumanGoal& goal : pose.m_GoalArray) {
        const xform placed = MotionApply(root, goal.m_X);
        goal.m_X.t = placed.t;
        goal.m_X.q = normalize(placed.q);
    }

    // The previous feet are relative to the previous root, and under loop blending BlendLoopPose
    // has already corrected them there, so this step must follow it.
    const xform previousRoot = MotionRelative(frame.previous, output.m_PrevRootX);
    output.m_PrevLeftFootX = MotionApply(previousRoot, output.m_PrevLeftFootX);
    output.m_PrevRightFootX = MotionApply(previousRoot, output.m_PrevRightFootX);
    output.m_PrevLeftFootX.s = output.m_PrevRightFootX.s = float4(1.0f);
    output.m_MotionX = frame.current;
    output.m_MotionX.s = float4(1.0f);
    output.m_DX = RootMotionDelta(constant, request, frame, state.uc, state.up, !state.hasMotion);

    if (!state.mirror)
        return;
    MirrorHumanPose(pose);
    output.m_DX = Mirrored(output.m_DX);
    // The sides swap, so the left foot is saved before the right one overwrites it.
    const xform left = output.m_PrevLeftFootX;
    output.m_PrevLeftFootX = MirroredGoal(output.m_PrevRightFootX, 1);
    output.m_PrevRightFootX = MirroredGoal(left, 0);
}

} // namespace gaitwork
