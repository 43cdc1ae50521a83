#pragma once

#include "Runtime/animation/evaluation/BlockTransfer.h"
#include "Runtime/animation/evaluation/Human.h"

namespace gaitwork {

// Serialized forms of Human and HumanPose, written and described through the
// views below; ReadHuman builds a human block (with its skeleton, reference
// pose, hands, handles and colliders) and refuses one FindHumanFault rejects.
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

struct HumanTransfer {
    Human& human;
    static const char* GetTypeString() { return "Human"; }
    template <class TransferT>
    void Transfer(TransferT& transfer);
};

void WriteHuman(BinaryWriteTransfer& transfer, Human& human);
void WriteHumanPose(BinaryWriteTransfer& transfer, HumanPose& pose);
// Null (after one error naming the block and field) when damaged or out of memory.
Human* ReadHuman(BinaryReadTransfer& transfer, memory::Allocator& allocator);
void DestroyHuman(Human* human, memory::Allocator& allocator);
bool ReadHumanPose(BinaryReadTransfer& transfer, HumanPose& pose);

} // namespace gaitwork
