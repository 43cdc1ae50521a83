/*
 * Moves twist between a limb bone and its child without turning the child relative to the bone's
 * parent. Each transfer composes the two local rotations into one, picks a new rotation for the
 * bone, and lets SetAligned solve the child from both. The scratch pose carries the composed
 * rotations, so it must be a different pose from the local one.
 */
#include "Runtime/animation/evaluation/LimbTwist.h"

#include "Runtime/animation/evaluation/MuscleSpace.h"

namespace gaitwork {

namespace {

// The rotation of child relative to bone's parent: the scratch pose's parent
// rotation is set to the identity and the two rotations composed down from it.
float4 RotationBelowParent(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& scratch, int32_t bone,
                           int32_t child)
{
    const int32_t parent = SkeletonParent(skeleton, bone);
    // A negative index means the bone has no parent, so there is no slot to reset.
    if (parent >= 0)
        scratch.m_X[parent].q = quatIdentity();
    SkeletonPoseLocalToGlobalRotationChain(skeleton, local, scratch, child, bone);
    return scratch.m_X[child].q;
}

// bone takes rotation (turned to keep bone's length axis as under its current
// rotation); child keeps below's orientation relative to bone's parent.
void SetAligned(const Skeleton& skeleton, SkeletonPose& local, int32_t bone, int32_t child, float4 rotation,
                const float4& below)
{
    // Alignment comes first because it reads the bone's old rotation, which the next line
    // overwrites, and because the child must be solved from the aligned result. As below =
    // rotation * child, the child is conj(rotation) * below.
    SkeletonAlignAxis(skeleton, local.m_X[bone].q, rotation, bone);
    local.m_X[bone].q = rotation;
    local.m_X[child].q = normalize(quatMul(quatConj(rotation), below));
}

} // namespace

void DistributeBoneTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int bone, int childBone,
                         const float4& fraction)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t b = human.m_HumanBoneIndex[bone], c = human.m_HumanBoneIndex[childBone];
    const float4 below = RotationBelowParent(skeleton, local, scratch, b, c);
    float4 muscles = SkeletonGetDoF(skeleton, local, b);
    // With a fraction of 0.25, a twist muscle of 0.8 becomes 0.2; the other lanes pass through
    // unchanged.
    muscles = float4(muscles.x() * fraction.x(), muscles.y(), muscles.z(), muscles.w());
    // SkeletonSetDoF writes into a pose: build the rotation in the scratch slot of b.
    const float4 keep = scratch.m_X[b].q;
    SkeletonSetDoF(skeleton, scratch, muscles, b);
    const float4 rotation = scratch.m_X[b].q;
    scratch.m_X[b].q = keep;
    SetAligned(skeleton, local, b, c, rotation, below);
}

bool DistributeLimbTwists(const Human& human, SkeletonPose& local, SkeletonPose& scratch)
{
    if (!HumanReadyForEvaluation(human, local, scratch, "DistributeLimbTwists"))
        return false;
    struct Pair {
        int bone, child;
        float Human::*fraction;
    };
    // Order matters within a limb: the lower arm first hands its excess to the hand, then receives
    // the upper arm's. Run the other way, the upper arm's share would be scaled again by the
    // forearm fraction and partly pushed on to the hand.
    static const Pair pairs[] = {
        {kLeftLowerArm, kLeftHand, &Human::m_ForeArmTwist},     {kLeftUpperArm, kLeftLowerArm, &Human::m_ArmTwist},
        {kRightLowerArm, kRightHand, &Human::m_ForeArmTwist},   {kRightUpperArm, kRightLowerArm, &Human::m_ArmTwist},
        {kLeftLowerLeg, kLeftFoot, &Human::m_LegTwist},         {kLeftUpperLeg, kLeftLowerLeg, &Human::m_UpperLegTwist},
        {kRightLowerLeg, kRightFoot, &Human::m_LegTwist},       {kRightUpperLeg, kRightLowerLeg, &Human::m_UpperLegTwist},
    };
    for (const Pair& pair : pairs)
        DistributeBoneTwist(human, local, scratch, pair.bone, pair.child, float4(human.*pair.fraction));
    return true;
}

void TransferGoalBoneTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int middleBone,
                           int endBone)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t m = human.m_HumanBoneIndex[middleBone], e = human.m_HumanBoneIndex[endBone];
    const float4 below = RotationBelowParent(skeleton, local, scratch, m, e);
    const Axes* axes = SkeletonNodeAxes(skeleton, e);
    const float4 pre = axes != nullptr ? axes->m_PreQ : quatIdentity();
    const float4 post = axes != nullptr ? axes->m_PostQ : quatIdentity();
    // Chosen so that the end bone, solved as conj(rotation) * below, comes out as pre *
    // conj(post), its rotation at zero muscles. The alignment in SetAligned then restores the
    // middle bone's length axis, so whatever is not twist goes back to the end bone.
    const float4 rotation = normalize(quatMul(quatMul(below, post), quatConj(pre)));
    SetAligned(skeleton, local, m, e, rotation, below);
}

} // namespace gaitwork
