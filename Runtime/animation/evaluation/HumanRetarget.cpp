/*
 * Converts a human pose's muscles, root and goals into a local skeleton pose.
 * HumanPoseToSkeletonPose ties the steps together: it moves root and goals into avatar space,
 * folds the muscles of absent bones onto neighbours and poses the skeleton from its reference. It
 * then measures centre of mass and body orientation on the resulting global pose, places the hips
 * against them and writes the root last. global keeps the state used for that measurement, so it
 * must be recomputed from local before SolveHumanLookAtAndGoals can use it.
 */
#include "Runtime/animation/evaluation/HumanRetarget.h"

#include "Runtime/animation/evaluation/HumanPoseArithmetic.h"
#include "Runtime/animation/evaluation/MuscleSpace.h"

namespace gaitwork {

namespace {

constexpr float kThird = 0.33333334f;

const float4& BonePosition(const Human& human, const SkeletonPose& global, int bone)
{
    // The index is used unchecked, so callers have to filter out absent bones, whose index is
    // negative.
    return global.m_X[human.m_HumanBoneIndex[bone]].t;
}

float4 Mid(const float4& a, const float4& b) { return (a + b) * float4(0.5f); }

// value[to] += k · value[from]; value[from] = 0.
void Fold(float* dof, int from, int to, float k)
{
    // Clearing the source means that folding the same pose twice adds nothing the second time.
    dof[to] += k * dof[from];
    dof[from] = 0.0f;
}

float4 BoneMuscles(const HumanPose& pose, int bone)
{
    float m[3];
    for (int c = 0; c < 3; ++c) {
        // A component without a muscle has a negative index and contributes 0.
        const int32_t d = HumanBoneDoF(bone, c);
        m[c] = d >= 0 ? pose.m_DoFArray[d] : 0.0f;
    }
    return float4(m[0], m[1], m[2], 0.0f);
}

// Quaternion of the rotation matrix with columns x, y, z (trace method).
float4 QuatFromColumns(const float4& X, const float4& Y, const float4& Z)
{
    const float m00 = X.x(), m11 = Y.y(), m22 = Z.z();
    float4 q;
    // Picks the branch whose leading term is at least 1, so normalize never sees a quaternion near
    // zero. A half turn about x has m00 = 1 and m11 = m22 = -1: the second branch gives x = 4 and
    // zeros, normalized to (1, 0, 0, 0).
    if (m00 >= 0.0f) {
        if (m11 + m22 >= 0.0f)
            q = float4(Y.z() - Z.y(), Z.x() - X.z(), X.y() - Y.x(), 1.0f + m00 + m11 + m22);
        else
            q = float4(1.0f + m00 - m11 - m22, X.y() + Y.x(), Z.x() + X.z(), Y.z() - Z.y());
    } else if (m11 - m22 >= 0.0f) {
        q = float4(X.y() + Y.x(), 1.0f - m00 + m11 - m22, Y.z() + Z.y(), Z.x() - X.z());
    } else {
        q = float4(Z.x() + X.z(), Y.z() + Z.y(), 1.0f - m00 - m11 + m22, X.y() - Y.x());
    }
    return normalize(q);
}

} // namespace

void FoldMissingBoneDoFs(const Human& human, HumanPose& pose)
{
    float* dof = pose.m_DoFArray;
    // A missing neck hands its three muscles in full to the three after them, a missing chest to
    // the three before.
    if (!HumanHasBone(human, kNeck))
        for (int i = 0; i < 3; ++i)
            Fold(dof, 6 + i, 9 + i, 1.0f);
    if (!HumanHasBone(human, kChest))
        for (int i = 0; i < 3; ++i)
            Fold(dof, 3 + i, 0 + i, 1.0f);
    // Two shoulder muscles are passed on, each reduced: 0.4 in muscle 34 adds 0.06 to muscle 36.
    // The right side uses the same pairs nine places further on.
    if (!HumanHasBone(human, kLeftShoulder)) {
        Fold(dof, 34, 36, 0.15f);
        Fold(dof, 35, 37, 0.28125f);
    }
    if (!HumanHasBone(human, kRightShoulder)) {
        Fold(dof, 43, 45, 0.15f);
        Fold(dof, 44, 46, 0.28125f);
    }
}

void HumanDoFToSkeletonPose(const Human& human, const HumanPose& pose, SkeletonPose& local)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    // Starts at 1 because bone 0, the hips, is placed by HumanPoseToSkeletonPose instead.
    for (int bone = 1; bone < kHumanBoneCount; ++bone) {
        const int32_t node = human.m_HumanBoneIndex[bone];
        if (node >= 0)
            SkeletonSetDoF(skeleton, local, BoneMuscles(pose, bone), node);
    }
    if (human.m_HasLeftHand && !human.m_LeftHand.IsNull())
        HandPoseToSkeletonPose(*human.m_LeftHand, skeleton, pose.m_LeftHandPose, local);
    if (human.m_HasRightHand && !human.m_RightHand.IsNull())
        HandPoseToSkeletonPose(*human.m_RightHand, skeleton, pose.m_RightHandPose, local);
}

float4 HumanBoneMassCenter(const Human& human, const SkeletonPose& global, int bone)
{
    auto pos = [&](int b) -> const float4& { return BonePosition(human, global, b); };
    // Approximates where a bone's mass sits by averaging joint positions with weights that add up
    // to one.
    switch (bone) {
        case kHips: return ((pos(kLeftUpperLeg) + pos(kRightUpperLeg)) + pos(kSpine)) * float4(kThird);
        case kLeftUpperLeg: return Mid(pos(kLeftUpperLeg), pos(kLeftLowerLeg));
        case kRightUpperLeg: return Mid(pos(kRightUpperLeg), pos(kRightLowerLeg));
        case kLeftLowerLeg: return Mid(pos(kLeftLowerLeg), pos(kLeftFoot));
        case kRightLowerLeg: return Mid(pos(kRightLowerLeg), pos(kRightFoot));
        case kSpine:
            if (HumanHasBone(human, kChest))
                return Mid(pos(kSpine), pos(kChest));
            // The weights are 0.1 + 0.45 + 0.45, which moves the mass up towards the arms: with
            // the spine at height 1.0 and both upper arms at 1.4 the centre is at 1.36.
            return float4(0.1f) * pos(kSpine) + float4(0.45f) * (pos(kLeftUpperArm) + pos(kRightUpperArm));
        case kChest:
            // The four-point average needs neck and both shoulders; if one is absent, the upper
            // arms take their place.
            if (HumanHasBone(human, kNeck) && HumanHasBone(human, kLeftShoulder) && HumanHasBone(human, kRightShoulder))
                return (((pos(kChest) + pos(kNeck)) + pos(kLeftShoulder)) + pos(kRightShoulder)) * float4(0.25f);
            return ((pos(kChest) + pos(kLeftUpperArm)) + pos(kRightUpperArm)) * float4(kThird);
        case kNeck: return Mid(pos(kNeck), pos(kHead));
        case kLeftShoulder: return Mid(pos(kLeftShoulder), pos(kLeftUpperArm));
        case kRightShoulder: return Mid(pos(kRightShoulder), pos(kRightUpperArm));
        case kLeftUpperArm: return Mid(pos(kLeftUpperArm), pos(kLeftLowerArm));
        case kRightUpperArm: return Mid(pos(kRightUpperArm), pos(kRightLowerArm));
        case kLeftLowerArm: return Mid(pos(kLeftUpperArm), pos(kLeftHand));
        case kRightLowerArm: return Mid(pos(kRightLowerArm), pos(kRightHand));
        default: return pos(bone);
    }
}

float4 HumanCenterOfMass(const Human& human, const SkeletonPose& global)
{
    float4 sum(0.0f);
    float mass = 0.0f;
    for (int bone = 0; bone < kHumanBoneCount; ++bone) {
        if (!HumanHasBone(human, bone))
            continue;
        const float m = human.m_HumanBoneMass[bone];
        sum += float4(m) * HumanBoneMassCenter(human, global, bone);
        mass += m;
    }
    // Dividing by the mass of the present bones keeps absent ones from pulling the centre to the
    // origin. Without any mass the sum is returned undivided.
    return mass > 0.0f ? sum * float4(1.0f / mass) : sum;
}

float4 HumanBodyOrientation(const Human& human, const SkeletonPose& global)
{
    auto pos = [&](int b) -> const float4& { return BonePosition(human, global, b); };
    const float4 half(0.5f);
    const float4 shoulders = (pos(kLeftUpperArm) + pos(kRightUpperArm)) * half;
    const float4 hips = (pos(kLeftUpperLeg) + pos(kRightUpperLeg)) * half;
    // Up runs from the middle of the hips to the middle of the shoulders. Lane w is set to 0 so
    // that it cannot count towards the length.
    const float4 u = normalize(float4((shoulders - hips).x(), (shoulders - hips).y(), (shoulders - hips).z(), 0.0f));
    const float4 side = (pos(kRightUpperLeg) - pos(kLeftUpperLeg)) + (pos(kRightUpperArm) - pos(kLeftUpperArm));
    const float4 r = normalize(float4(side.x(), side.y(), side.z(), 0.0f));
    // Up stays as measured. The side direction need not be perpendicular to it, so X is derived
    // again from up and Z.
    const float4 Z = cross(r, u);
    const float4 X = cross(u, Z);
    const float4 q = QuatFromColumns(X, u, Z);
    // Takes the reference orientation out on the right, so a body oriented as m_RootX.q yields the
    // identity.
    return normalize(quatMul(q, quatConj(human.m_RootX.q)));
}

bool HumanPoseToSkeletonPose(const Human& human, const HumanPose& source, const HumanPose* limbPose,
                             const xform& avatarX, HumanPose& output, SkeletonPose& local, SkeletonPose& global)
{
    if (!HumanReadyForEvaluation(human, local, global, "HumanPoseToSkeletonPose"))
        return false;
    const Skeleton& skeleton = *human.m_Skeleton;
    const float4 scale(human.m_Scale);
    // output must not be the object limbPose points to, because it is written before the limb
    // goals are read.
    const HumanPose& limbs = limbPose != nullptr ? *limbPose : source;

    CopyHumanPose(output, source, false);
    // Translations are stored relative to the human's scale: height 1.0 at m_Scale 0.9 becomes
    // 0.9, and an unrotated, unscaled avatar at height 2 puts it at 2.9.
    output.m_RootX.t = output.m_RootX.t * scale;
    output.m_RootX = HumanXformCompose(avatarX, output.m_RootX);
    for (int g = 0; g < kHumanGoalCount; ++g) {
        xform goal = limbs.m_GoalArray[g].m_X;
        goal.t = goal.t * scale;
        goal = HumanXformCompose(avatarX, goal);
        if (g < kLeftHandGoal) {
            const Axes* axes = SkeletonNodeAxes(skeleton, human.m_HumanBoneIndex[HumanGoalBone(g)]);
            // Foot goals shift by the bone's length along -x of their own frame: length 0.1 moves
            // an unrotated goal of unit scale by -0.1 in x. Without axes the goal stays where it
            // is.
            const float length = axes != nullptr ? axes->m_Length : 0.0f;
            goal.t = goal.t + quatRotate(goal.q, goal.s * float4(-length, 0.0f, 0.0f, 0.0f));
        }
        output.m_GoalArray[g].m_X = goal;
    }

    // Starting from the reference pose leaves nodes that no muscle drives at their reference
    // transform.
    CopySkeletonPose(*human.m_SkeletonPose, local);
    FoldMissingBoneDoFs(human, output);
    HumanDoFToSkeletonPose(human, output, local);
    SkeletonPoseLocalToGlobal(skeleton, local, global);

    const float4 center = HumanCenterOfMass(human, global);
    const float4 inverse = quatConj(HumanBodyOrientation(human, global));
    const int32_t hips = human.m_HumanBoneIndex[kHips];
    // Stores the hips relative to the body frame, which the root then positions. Without rotation,
    // hips at height 1.0 and a centre at 1.1 give -0.1, and a root at 1.1 puts the hips back at
    // 1.0. This works only with the hips directly under node 0.
    local.m_X[hips].t = quatRotate(inverse, global.m_X[hips].t - center);
    local.m_X[hips].q = normalize(quatMul(inverse, global.m_X[hips].q));
    local.m_X[hips].s = global.m_X[hips].s;

    if (limbPose != nullptr) {
        // limbPose comes in after the centre was measured, so its muscles do not shift the body.
        // They arrive unfolded, hence the second fold.
        CopyHumanPose(output, *limbPose, true);
        FoldMissingBoneDoFs(human, output);
        HumanDoFToSkeletonPose(human, output, local);
    }
    local.m_X[0] = output.m_RootX;
    return true;
}

} // namespace gaitwork
