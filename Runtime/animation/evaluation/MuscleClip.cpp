/*
 * Maps a clip's curves onto transforms and human poses through the slot table in m_IndexArray, and
 * normalized time onto clip time. There are two routes to the values: the Sample functions
 * evaluate the needed curves at a time, while the HumanPoseFrom functions read values already laid
 * out by curve index. Both end in SlotTransform, so unbound lanes and rotations behave the same
 * either way. The reading paths do not check curve indices; FindClipMuscleConstantFault is the
 * test for a constant whose slots do not fit its clip.
 */
#include "Runtime/animation/evaluation/MuscleClip.h"

#include <cmath>
#include <cstring>

namespace gaitwork {

namespace {

// The unit rotation of four sampled lanes; lanes of no length (curves not
// keyed yet) give the identity, which dividing by their length would make
// not-a-number.
float4 UnitRotation(const float4& lanes)
{
    // The comparison is also false for a not-a-number length, so that case yields the identity
    // too.
    return dot(lanes, lanes) > 0.0f ? normalize(lanes) : quatIdentity();
}

// The seven lanes of a transform from the slots at first: sample(curve) for
// a bound slot, 0 (rotation w 1) for an unbound one.
template <class Sample>
xform SlotTransform(const ClipMuscleConstant& constant, int first, Sample sample)
{
    float lanes[kTransformSlotCount] = {0, 0, 0, 0, 0, 0, 1};
    // SampledTransform relies on sample being called once per bound lane, in ascending lane order;
    // changing this loop would hand its values to the wrong lanes.
    for (int lane = 0; lane < kTransformSlotCount; ++lane) {
        const int32_t curve = constant.m_IndexArray[first + lane];
        if (curve != -1)
            lanes[lane] = sample(static_cast<uint32_t>(curve));
    }
    xform x;
    x.t = float4(lanes[0], lanes[1], lanes[2], 0.0f);
    x.q = UnitRotation(float4(lanes[3], lanes[4], lanes[5], lanes[6]));
    x.s = float4(1.0f);
    return x;
}

// The bound slots' curves are sampled together, then taken in slot order.
xform SampledTransform(const ClipMuscleConstant& constant, ClipMemory& clipMemory, int first, float time)
{
    // Values are packed without gaps. If only lanes 0 and 2 are bound, values[0] belongs to lane 0
    // and values[1] to lane 2.
    uint32_t curves[kTransformSlotCount];
    float values[kTransformSlotCount] = {};
    uint32_t count = 0;
    for (int lane = 0; lane < kTransformSlotCount; ++lane) {
        const int32_t curve = constant.m_IndexArray[first + lane];
        if (curve != -1)
            curves[count++] = static_cast<uint32_t>(curve);
    }
    // Without a clip the values stay 0, so bound translation lanes read 0, and a rotation with all
    // lanes bound falls back to the identity.
    if (const Clip* clip = constant.m_Clip.Get())
        SampleClipCurves(*clip, clipMemory, curves, count, time, values);
    uint32_t next = 0;
    // The curve argument is ignored: the counter walks the packed values in the order in which the
    // loop above collected them.
    return SlotTransform(constant, first, [&](uint32_t) { return values[next++]; });
}

template <class Value>
void FillHumanPose(const ClipMuscleConstant& constant, Value value, HumanPose& pose)
{
    const xform root = SlotTransform(constant, kRootSlot, value);
    pose.m_RootX = root;
    for (int g = 0; g < kHumanGoalCount; ++g) {
        const xform goal = SlotTransform(constant, kGoalSlot + kTransformSlotCount * g, value);
        // Translation and rotation are assigned separately because copying the whole transform
        // would overwrite the goal's scale with 1.
        pose.m_GoalArray[g].m_X.t = goal.t;
        pose.m_GoalArray[g].m_X.q = goal.q;
    }
    auto muscle = [&](int slot) {
        const int32_t curve = constant.m_IndexArray[slot];
        // An unbound muscle is written as 0 rather than skipped, so no muscle keeps a value from
        // the pose's earlier use.
        return curve != -1 ? value(static_cast<uint32_t>(curve)) : 0.0f;
    };
    for (int i = 0; i < kHumanDoFCount; ++i)
        pose.m_DoFArray[i] = muscle(kBodyDoFSlot + i);
    for (int j = 0; j < kHandDoFCount; ++j) {
        pose.m_LeftHandPose.m_DoFArray[j] = muscle(kLeftHandDoFSlot + j);
        pose.m_RightHandPose.m_DoFArray[j] = muscle(kRightHandDoFSlot + j);
    }
}

} // namespace

void InitClipMuscleConstant(ClipMuscleConstant& constant)
{
    // The clearing must come first, since it would wipe out the identity transforms and the delta
    // pose set below.
    std::memset(static_cast<void*>(&constant), 0, sizeof constant);
    InitHumanPose(constant.m_DeltaPose);
    for (xform* x : {&constant.m_StartX, &constant.m_LeftFootStartX, &constant.m_RightFootStartX,
                     &constant.m_MotionStartX, &constant.m_MotionStopX})
        *x = xform{};
    // Zero is a valid curve index, so slots left cleared would all play curve 0.
    for (int32_t& slot : constant.m_IndexArray)
        slot = -1;
}

ClipMuscleConstant::ClipMuscleConstant()
{
    InitClipMuscleConstant(*this);
    // With the start time at 0, a stop time of 1 makes clip time equal to the mapped normalized
    // time.
    m_StopTime = 1.0f;
    m_KeepOriginalPositionY = true;
}

bool HasMotionCurves(const ClipMuscleConstant& constant)
{
    for (int slot = kMotionSlot; slot < kMotionSlot + kTransformSlotCount; ++slot) {
        if (constant.m_IndexArray[slot] != -1)
            return true;
    }
    return false;
}

uint32_t ClipCurveCount(const ClipMuscleConstant& constant)
{
    const Clip* clip = constant.m_Clip.Get();
    return clip != nullptr ? ClipCurveCount(*clip) : 0;
}

const char* FindClipMuscleConstantFault(const ClipMuscleConstant& constant)
{
    // Without a clip the count is 0, so any bound slot is a fault and the delta count must be 0 as
    // well. Slots are tested first, so a constant with both faults reports m_IndexArray.
    const uint32_t curves = ClipCurveCount(constant);
    for (int32_t curve : constant.m_IndexArray) {
        if (curve != -1 && (curve < 0 || static_cast<uint32_t>(curve) >= curves))
            return "m_IndexArray";
    }
    if (constant.m_ValueArrayDeltaCount != curves)
        return "m_ValueArrayDelta";
    return nullptr;
}

// Looping with n 2.25 and cycleOffset 0.5 gives 2.75: cycles is 2 and u 0.75, so a clip from 1 to
// 3 plays at 2.5, or at 1.5 with u 0.25 when reversed. At n 1 with no offset, a looping clip wraps
// to its start and another stays at its stop. Without looping the offset does not move the time
// but still counts in cycles.
float ComputeClipTime(bool loop, bool reverse, float n, float startTime, float stopTime, float cycleOffset,
                      float& u, float& cycles)
{
    const float shifted = n + cycleOffset;
    const float whole = std::trunc(shifted);
    cycles = whole;
    float mapped = loop ? shifted - whole : (n < 0.0f ? 0.0f : (n > 1.0f ? 1.0f : n));
    if (reverse)
        mapped = 1.0f - mapped;
    u = mapped;
    return startTime + (stopTime - startTime) * mapped;
}

xform SampleMotionX(const ClipMuscleConstant& constant, ClipMemory& clipMemory, float time)
{
    return SampledTransform(constant, clipMemory, kMotionSlot, time);
}

xform SampleRootX(const ClipMuscleConstant& constant, ClipMemory& clipMemory, float time)
{
    return SampledTransform(constant, clipMemory, kRootSlot, time);
}

xform SampleGoalX(const ClipMuscleConstant& constant, ClipMemory& clipMemory, int goal, float time)
{
    // An index past the last goal would land in the muscle slots: 14 + 7 * 4 is 42, the first body
    // muscle.
    if (goal < 0 || goal >= kHumanGoalCount)
        return xform{};
    return SampledTransform(constant, clipMemory, kGoalSlot + kTransformSlotCount * goal, time);
}

void SamplePreviousRootAndFeet(const ClipMuscleConstant& constant, const ClipEvalRequest& request,
                               MotionOutput& output, ClipMemory& clipMemory)
{
    float u = 0.0f;
    float cycles = 0.0f;
    // The clip's own cycle offset and the request's are added. The mapped u and cycle count are
    // required outputs of the call but are not used here.
    const float time = ComputeClipTime(constant.m_LoopTime, request.m_Reverse, request.m_PreviousNormalizedTime,
                                       constant.m_StartTime, constant.m_StopTime,
                                       constant.m_CycleOffset + request.m_CycleOffset, u, cycles);
    output.m_PrevRootX = SampleRootX(constant, clipMemory, time);
    output.m_PrevLeftFootX = SampleGoalX(constant, clipMemory, kLeftFootGoal, time);
    output.m_PrevRightFootX = SampleGoalX(constant, clipMemory, kRightFootGoal, time);
}

void HumanPoseFromCurveValues(const ClipMuscleConstant& constant, const float* values, HumanPose& pose)
{
    // The array must reach the highest bound curve index, as the lookup has no bounds test.
    FillHumanPose(constant, [values](uint32_t curve) { return values[curve]; }, pose);
}

void HumanPoseFromValueDeltaStart(const ClipMuscleConstant& constant, const ValueDelta* deltas, HumanPose& pose)
{
    FillHumanPose(constant, [deltas](uint32_t curve) { return deltas[curve].m_Start; }, pose);
}

} // namespace gaitwork
