/*
 * Bends a local skeleton pose so that spine, chest, neck, head and eyes turn towards a look-at
 * target and the limbs reach their goals. SolveHumanLookAtAndGoals checks the human and its poses,
 * then runs one LookAtAndGoals pass, which looks first, then moves the limbs, then orients their
 * ends. The steps share the local and global poses: a turn writes its bone in both, but the global
 * transforms below that bone go stale. Later steps therefore rebuild the global chain they are
 * about to read from the local pose; without that they would aim from old positions.
 */
#include "Runtime/animation/evaluation/HumanIK.h"

#include <cmath>

#include "Runtime/animation/evaluation/LimbTwist.h"
#include "Runtime/animation/evaluation/MuscleSpace.h"
#include "Runtime/animation/evaluation/TwoBoneIK.h"

namespace gaitwork {

namespace {

constexpr int kHeadLookRounds = 3;
// LookAtRotation subtracts the rotated axis, so a look runs against the axis given: along -y of
// the axes frame for spine to head, along +x for the eyes.
const float4 kLookAxis(0.0f, 1.0f, 0.0f, 0.0f);
const float4 kEyeAxis(-1.0f, 0.0f, 0.0f, 0.0f);

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

float4 PostQ(const Human& human, int32_t node)
{
    // A node without axes gets the identity, so both axes conversions then only normalize their
    // input.
    const Axes* axes = SkeletonNodeAxes(*human.m_Skeleton, node);
    return axes != nullptr ? axes->m_PostQ : quatIdentity();
}

// One pass over the three poses; nodes are skeleton nodes of the human bones.
class LookAtAndGoals {
public:
    LookAtAndGoals(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                   SkeletonPose& scratch)
        : m_Human(human), m_Skeleton(*human.m_Skeleton), m_Pose(pose), m_Local(local), m_Global(global),
          m_Scratch(scratch)
    {
    }

    void Run()
    {
        // Lane x limits how far the target may lie from the look direction; y, z and w weigh body,
        // head and eyes. The target is clamped once, before any bone turns, so all three stages
        // aim at the same point.
        const float4 lanes = m_Pose.m_LookAtWeight;
        const float clamp = Clamp01(lanes.x()), body = Clamp01(lanes.y()), head = Clamp01(lanes.z()),
                    eyes = Clamp01(lanes.w());
        if (clamp > 0.0f || body > 0.0f || head > 0.0f || eyes > 0.0f) {
            const float4 target = clamp > 0.0f ? ClampedTarget(clamp) : m_Pose.m_LookAtPosition;
            if (body > 0.0f)
                TurnBody(target, body);
            if (head > 0.0f)
                TurnHead(target, head);
            if (eyes > 0.0f)
                TurnEyes(target, eyes);
        }
        for (int g = 0; g < kHumanGoalCount; ++g)
            if (m_Pose.m_GoalArray[g].m_WeightT > 0.0f)
                ReachGoal(g, Clamp01(m_Pose.m_GoalArray[g].m_WeightT));
        // Rotations wait until the limbs have reached: a goal rotation is stored relative to its
        // parent's global rotation, which ReachGoal can still change.
        for (int g = 0; g < kHumanGoalCount; ++g)
            if (m_Pose.m_GoalArray[g].m_WeightR > 0.0f)
                OrientGoal(g, Clamp01(m_Pose.m_GoalArray[g].m_WeightR));
    }

private:
    int32_t Node(int bone) const { return m_Human.m_HumanBoneIndex[bone]; }
    bool Has(int bone) const { return m_Human.m_HumanBoneIndex[bone] >= 0; }
    const xform& Global(int bone) const { return m_Global.m_X[Node(bone)]; }

    float4 HeadAxes() const { return BoneAxesRotation(m_Human, Node(kHead), Global(kHead).q); }

    float4 EyeCenter() const
    {
        const xform& head = Global(kHead);
        // Without both eyes the look starts at the head's origin. Otherwise the midpoint comes
        // from the eyes' reference translations, taken as offsets in the head's space, so turning
        // the eyes themselves does not move it.
        if (!Has(kLeftEye) || !Has(kRightEye))
            return head.t;
        const xform* reference = m_Human.m_SkeletonPose->m_X.Get();
        const float4 mid = (reference[Node(kLeftEye)].t + reference[Node(kRightEye)].t) * float4(0.5f);
        return head.t + quatRotate(head.q, head.s * mid);
    }

    // Draws a target further than (1 − K)·180° from the head's look direction towards it.
    float4 ClampedTarget(float clamp) const
    {
        const float4 target = m_Pose.m_LookAtPosition;
        const float4 source = EyeCenter();
        const float4 e = target - source;
        // l is the point straight ahead of the head at the target's distance, u the arc from there
        // to the target. u and -u are the same rotation; the one with w ≥ 0 has the cosine of half
        // the angle in w.
        const float4 l = quatRotate(HeadAxes(), float4(0.0f, -length3(e), 0.0f, 0.0f));
        float4 u = quatArc(l, e);
        if (u.w() < 0.0f)
            u = -u;
        // With clamp 0.5 the limit is 90° and c = cos 45° ≈ 0.707. A target directly behind has w
        // = 0, so a = 1 and keep = 0: u becomes the identity and the target lands straight ahead.
        // Up to 90° nothing changes. The branch needs c > w ≥ 0, so the division never meets zero.
        const float c = std::cos((1.0f - clamp) * 180.0f * 0.017453292f * 0.5f);
        if (c > u.w()) {
            const float a = (c - u.w()) / c;
            const float keep = 1.0f - a;
            u = float4(u.x() * keep, u.y() * keep, u.z() * keep, c + (1.0f - c) * a);
        }
        // −l + 2w(w·l + u × l) + 2u(u · l), with the unnormalized u.
        const float4 w(u.w());
        const float4 vector(u.x(), u.y(), u.z(), 0.0f);
        const float4 turned = (-l + float4(2.0f) * w * (w * l + cross(vector, l))) + float4(2.0f * dot3(vector, l)) * vector;
        return source + turned;
    }

    // Turns one bone's global rotation by the look rotation and updates its local rotation.
    void Turn(int bone, const float4& source, const float4& axesQ, const float4& axis, const float4& target, float k)
    {
        const int32_t node = Node(bone);
        xform& x = m_Global.m_X[node];
        const float4 r = LookAtRotation(x, source, axesQ, axis, target, float4(k));
        // r is a global rotation, so it multiplies from the left; the local rotation is then
        // derived from the corrected global one.
        x.q = normalize(quatMul(r, x.q));
        SkeletonPoseGlobalToLocalRotationChain(m_Skeleton, m_Global, m_Local, node, node);
    }

    void SpineToHead() { SkeletonPoseLocalToGlobalChain(m_Skeleton, m_Local, m_Global, Node(kHead), Node(kSpine)); }

    void TurnBody(const float4& target, float body)
    {
        // With a chest, the spine takes half the weight, and the chest then turns with the full
        // weight from wherever the spine left the head.
        const bool chest = Has(kChest);
        Turn(kSpine, Global(kHead).t, HeadAxes(), kLookAxis, target, chest ? body * 0.5f : body);
        if (!chest)
            return;
        SpineToHead();
        Turn(kChest, Global(kHead).t, HeadAxes(), kLookAxis, target, body);
    }

    void TurnHead(const float4& target, float head)
    {
        SpineToHead();
        if (Has(kNeck)) {
            Turn(kNeck, EyeCenter(), HeadAxes(), kLookAxis, target, head * 0.5f);
            // The head is read next: bring it under the turned neck.
            SkeletonPoseLocalToGlobalChain(m_Skeleton, m_Local, m_Global, Node(kHead), Node(kHead));
        }
        // The arc lines up directions seen from the head's pivot, while the look starts at the
        // eyes, so one turn leaves an error that further rounds shrink. The weight is squared:
        // head 0.5 gives 0.25 per round, after 0.25 for the neck.
        for (int round = 0; round < kHeadLookRounds; ++round) {
            Turn(kHead, EyeCenter(), HeadAxes(), kLookAxis, target, head * head);
            SkeletonPoseLocalToGlobalChain(m_Skeleton, m_Local, m_Global, Node(kHead), Node(kHead));
        }
    }

    void TurnEyes(const float4& target, float eyes)
    {
        for (int eye : {kLeftEye, kRightEye}) {
            if (!Has(eye))
                continue;
            // The chain starts at the spine because the body, neck and head turns all move the
            // eye. The eye aims from its own pivot, so one turn at full weight meets the target.
            SkeletonPoseLocalToGlobalChain(m_Skeleton, m_Local, m_Global, Node(eye), Node(kSpine));
            const xform& x = Global(eye);
            Turn(eye, x.t, BoneAxesRotation(m_Human, Node(eye), x.q), kEyeAxis, target, eyes);
        }
    }

    void HipsToEnd(int goal)
    {
        SkeletonPoseLocalToGlobalChain(m_Skeleton, m_Local, m_Global, Node(HumanGoalEnd(goal)), Node(kHips));
    }

    void ReachGoal(int goal, float w)
    {
        const int32_t top = Node(HumanGoalTop(goal)), mid = Node(HumanGoalMiddle(goal)), end = Node(HumanGoalEnd(goal));
        const float4 wanted = m_Pose.m_GoalArray[goal].m_X.t;
        // The stretch comes before the bend, so the two-bone solve works on the stretched limb. It
        // aims only w of the way: with w = 0.5, an end at x = 0 and a goal at x = 2, it aims at x
        // = 1.
        HipsToEnd(goal);
        const float4 p = m_Global.m_X[end].t;
        const float4 stretchTarget = p + (wanted - p) * float4(w);
        const float stretch = w * (goal < kLeftHandGoal ? m_Human.m_LegStretch : m_Human.m_ArmStretch);
        SkeletonLimbStretch(m_Skeleton, top, mid, end, stretchTarget, float4(stretch), m_Local, m_Global);
        SkeletonPoseLocalToGlobalChain(m_Skeleton, m_Local, m_Global, end, top);
        SkeletonTwoBoneIK(m_Skeleton, top, mid, end, wanted, m_Local, m_Global, float4(w));
    }

    void OrientGoal(int goal, float w)
    {
        HipsToEnd(goal);
        const int32_t node = Node(HumanGoalBone(goal));
        const float4 f = BoneAxesRotation(m_Human, node, m_Global.m_X[node].q);
        float4 g = m_Pose.m_GoalArray[goal].m_X.q;
        // Flipping g to f's side makes the blend take the shorter way, and with a dot product ≥ 0
        // the sum cannot vanish before normalize.
        if (dot(f, g) < 0.0f)
            g = -g;
        const float4 blended = normalize(f + (g - f) * float4(w));
        SetGoalBoneRotation(m_Human, BoneRotationFromAxes(m_Human, node, blended), goal, m_Local, m_Global, m_Scratch);
    }

    const Human& m_Human;
    const Skeleton& m_Skeleton;
    const HumanPose& m_Pose;
    SkeletonPose& m_Local;
    SkeletonPose& m_Global;
    SkeletonPose& m_Scratch;
};

} // namespace

float4 BoneAxesRotation(const Human& human, int32_t node, const float4& q)
{
    return normalize(quatMul(q, PostQ(human, node)));
}

// Undoes BoneAxesRotation: for a unit q, q ⊗ postQ ⊗ conj(postQ) is q again.
float4 BoneRotationFromAxes(const Human& human, int32_t node, const float4& q)
{
    return normalize(quatMul(q, quatConj(PostQ(human, node))));
}

float4 LookAtRotation(const xform& boneX, const float4& source, const float4& axesQ, const float4& axis,
                      const float4& target, const float4& weight)
{
    // Takes the point on the current aim at the target's distance and compares both points as seen
    // from the bone's pivot.
    const float d = length3(target - source);
    const float4 current = (source - quatRotate(axesQ, axis * float4(d))) - boneX.t;
    const float4 wanted = target - boneX.t;
    // The shortest arc; opposite vectors turn by π about a perpendicular axis
    // instead of normalizing a zero quaternion.
    const float4 r = quatArc(current, wanted);
    // Scaling the vector part multiplies the tangent of the half angle by k, not the angle. A 90°
    // arc has tan 45° = 1; at k = 0.5 that becomes 0.5, a turn of about 53°.
    const float k = weight.z();
    return normalize(float4(r.x() * k, r.y() * k, r.z() * k, r.w()));
}

void SetGoalBoneRotation(const Human& human, const float4& rotation, int goal, SkeletonPose& local,
                         SkeletonPose& global, SkeletonPose& scratch)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t node = human.m_HumanBoneIndex[HumanGoalBone(goal)];
    const int32_t parent = SkeletonParent(skeleton, node);
    // The parent's global rotation must be current here. Only local is written, so global keeps
    // the node's old rotation.
    const float4 parentQ = parent >= 0 ? global.m_X[parent].q : quatIdentity();
    local.m_X[node].q = normalize(quatMul(quatConj(parentQ), rotation));
    TransferGoalBoneTwist(human, local, scratch, HumanGoalMiddle(goal), HumanGoalEnd(goal));
}

bool SolveHumanLookAtAndGoals(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                              SkeletonPose& scratch)
{
    // Both checks run before any pose is touched, and || stops at the first refusal, so a call
    // reports no second error.
    if (!HumanReadyForEvaluation(human, local, global, "SolveHumanLookAtAndGoals") ||
        !HumanReadyForEvaluation(human, scratch, scratch, "SolveHumanLookAtAndGoals"))
        return false;
    LookAtAndGoals(human, pose, local, global, scratch).Run();
    return true;
}

} // namespace gaitwork
