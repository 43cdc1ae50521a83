#pragma once

#include "Runtime/animation/evaluation/BlockTransfer.h"
#include "Runtime/animation/evaluation/Human.h"

namespace gaitwork {

// Serialized forms of Human and HumanPose through the write and type tree
// visitors. The human's skeleton, reference pose and hands are written as
// their targets, in field order; a null one is written as an empty block (no
// nodes, or a hand of -1 indices). ReadHuman builds the human and its blocks
// in the caller's allocator and refuses one FindHumanFault rejects.

struct HumanPoseTransfer {
    HumanPose& pose;
    static const char* GetTypeString() { return "HumanPose"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(pose.m_RootX, "m_RootX");
        transfer.Transfer(pose.m_LookAtPosition, "m_LookAtPosition");
        transfer.Transfer(pose.m_LookAtWeight, "m_LookAtWeight");
        TransferStaticVector(transfer, pose.m_GoalArray, "m_GoalArray");
        HandPoseTransfer left{pose.m_LeftHandPose};
        HandPoseTransfer right{pose.m_RightHandPose};
        transfer.Transfer(left, "m_LeftHandPose");
        transfer.Transfer(right, "m_RightHandPose");
        TransferStaticVector(transfer, pose.m_DoFArray, "m_DoFArray");
    }
};

// The tuning fields that close a human's serialized form, in order:
// visit(field, name) for each (eight floats, then two bools).
template <class Visit>
void VisitHumanTuning(Human& human, Visit visit)
{
    visit(human.m_Scale, "m_Scale");
    visit(human.m_ArmTwist, "m_ArmTwist");
    visit(human.m_ForeArmTwist, "m_ForeArmTwist");
    visit(human.m_UpperLegTwist, "m_UpperLegTwist");
    visit(human.m_LegTwist, "m_LegTwist");
    visit(human.m_ArmStretch, "m_ArmStretch");
    visit(human.m_LegStretch, "m_LegStretch");
    visit(human.m_FeetSpacing, "m_FeetSpacing");
    visit(human.m_HasLeftHand, "m_HasLeftHand");
    visit(human.m_HasRightHand, "m_HasRightHand");
}

struct HumanTransfer {
    Human& human;
    static const char* GetTypeString() { return "Human"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        Skeleton noSkeleton{};
        SkeletonPose noPose{};
        Hand noHand;
        InitHand(noHand);
        SkeletonTransfer skeleton{human.m_Skeleton.IsNull() ? noSkeleton : *human.m_Skeleton};
        SkeletonPoseTransfer pose{human.m_SkeletonPose.IsNull() ? noPose : *human.m_SkeletonPose};
        HandTransfer left{human.m_LeftHand.IsNull() ? noHand : *human.m_LeftHand};
        HandTransfer right{human.m_RightHand.IsNull() ? noHand : *human.m_RightHand};
        RelativeArrayView<Handle> handles(human.m_HandlesCount, human.m_Handles);
        RelativeArrayView<Collider> colliders(human.m_ColliderCount, human.m_ColliderArray);
        transfer.Transfer(human.m_RootX, "m_RootX");
        transfer.Transfer(skeleton, "m_Skeleton");
        transfer.Transfer(pose, "m_SkeletonPose");
        transfer.Transfer(left, "m_LeftHand");
        transfer.Transfer(right, "m_RightHand");
        transfer.Transfer(handles, "m_Handles");
        transfer.Transfer(colliders, "m_ColliderArray");
        TransferStaticVector(transfer, human.m_HumanBoneIndex, "m_HumanBoneIndex");
        TransferStaticVector(transfer, human.m_HumanBoneMass, "m_HumanBoneMass");
        TransferStaticVector(transfer, human.m_ColliderIndex, "m_ColliderIndex");
        VisitHumanTuning(human, [&](auto& value, const char* name) { transfer.Transfer(value, name); });
        transfer.AlignTo4();
    }
};

// Null (after one error naming the block and the field) when the data is
// damaged, the human fails FindHumanFault, or an allocation fails; nothing
// half-built is kept.
Human* ReadHuman(BinaryReadTransfer& transfer, memory::Allocator& allocator);
// As ReadHuman, for a field that may hold no human: one stored without
// skeleton nodes (as HumanTransfer writes a missing one) reads as none, null
// with true. False (after one error) when refused.
bool ReadOptionalHuman(BinaryReadTransfer& transfer, memory::Allocator& allocator, Human*& human);
// As ReadOptionalHuman, keeping a human stored without skeleton nodes (its
// bone and hand indices must then all be -1, its collider indices inside its
// colliders); null (after one error) when refused. The error names the block
// as given, the human's skeleton and pose as its fields within it.
Human* ReadHumanRecord(BinaryReadTransfer& transfer, memory::Allocator& allocator, const char* block = "Human");
// Releases a human ReadHuman built and every block it points to.
void DestroyHuman(Human* human, memory::Allocator& allocator);
// False (after one error) when the bytes cannot hold the pose; the pose is
// then left initialized. Its fixed tables (goals, degrees of freedom) take at
// most their capacity, keep their initial values past a shorter stored count
// and skip a longer one's surplus.
bool ReadHumanPose(BinaryReadTransfer& transfer, HumanPose& pose);

} // namespace gaitwork
