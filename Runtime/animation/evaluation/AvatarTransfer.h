#pragma once

#include <type_traits>

#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/BlockTransfer.h"
#include "Runtime/animation/evaluation/HumanTransfer.h"

// The serialized form of the avatar constant through the write and type tree
// visitors: its fields in order, the skeletons, poses and human as "OffsetPtr"
// nodes holding their block as "data", a missing one written as an empty
// block (no nodes, or a human without skeleton nodes).
namespace gaitwork {

struct AvatarConstantTransfer {
    AvatarConstant& avatar;
    static const char* GetTypeString() { return "AvatarConstant"; }
    static constexpr int32_t kVersion = 3;
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        if constexpr (std::is_same_v<TransferT, TypeTreeTransfer>)
            transfer.SetNodeVersion(kVersion);
        Skeleton noSkeleton{};
        SkeletonPose noPose{};
        Human noHuman;
        InitHuman(noHuman);
        SkeletonTransfer skeleton{avatar.m_AvatarSkeleton.IsNull() ? noSkeleton : *avatar.m_AvatarSkeleton};
        SkeletonPoseTransfer skeletonPose{avatar.m_AvatarSkeletonPose.IsNull() ? noPose : *avatar.m_AvatarSkeletonPose};
        SkeletonPoseTransfer defaultPose{avatar.m_DefaultPose.IsNull() ? noPose : *avatar.m_DefaultPose};
        RelativeArrayView<uint32_t> nameIds(avatar.m_SkeletonNameIDCount, avatar.m_SkeletonNameIDArray);
        HumanTransfer human{avatar.m_Human.IsNull() ? noHuman : *avatar.m_Human};
        RelativeArrayView<int32_t> humanIndices(avatar.m_HumanSkeletonIndexCount, avatar.m_HumanSkeletonIndexArray);
        RelativeArrayView<int32_t> reverseIndices(avatar.m_HumanSkeletonReverseIndexCount,
                                                  avatar.m_HumanSkeletonReverseIndexArray);
        SkeletonTransfer rootSkeleton{avatar.m_RootMotionSkeleton.IsNull() ? noSkeleton : *avatar.m_RootMotionSkeleton};
        SkeletonPoseTransfer rootPose{avatar.m_RootMotionSkeletonPose.IsNull() ? noPose
                                                                               : *avatar.m_RootMotionSkeletonPose};
        RelativeArrayView<int32_t> rootIndices(avatar.m_RootMotionSkeletonIndexCount,
                                               avatar.m_RootMotionSkeletonIndexArray);
        OffsetPtrView<SkeletonTransfer> skeletonPointer{skeleton};
        OffsetPtrView<SkeletonPoseTransfer> skeletonPosePointer{skeletonPose};
        OffsetPtrView<SkeletonPoseTransfer> defaultPosePointer{defaultPose};
        OffsetPtrView<HumanTransfer> humanPointer{human};
        OffsetPtrView<SkeletonTransfer> rootSkeletonPointer{rootSkeleton};
        OffsetPtrView<SkeletonPoseTransfer> rootPosePointer{rootPose};
        transfer.Transfer(skeletonPointer, "m_AvatarSkeleton");
        transfer.Transfer(skeletonPosePointer, "m_AvatarSkeletonPose");
        transfer.Transfer(defaultPosePointer, "m_DefaultPose");
        transfer.Transfer(nameIds, "m_SkeletonNameIDArray");
        transfer.Transfer(humanPointer, "m_Human");
        transfer.Transfer(humanIndices, "m_HumanSkeletonIndexArray");
        transfer.Transfer(reverseIndices, "m_HumanSkeletonReverseIndexArray");
        transfer.Transfer(avatar.m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
        transfer.Transfer(avatar.m_RootMotionBoneX, "m_RootMotionBoneX");
        transfer.Transfer(rootSkeletonPointer, "m_RootMotionSkeleton");
        transfer.Transfer(rootPosePointer, "m_RootMotionSkeletonPose");
        transfer.Transfer(rootIndices, "m_RootMotionSkeletonIndexArray");
        transfer.AlignTo4();
    }
};

// Gives each null record of the constant (its skeletons, poses, human, and
// the human's skeleton, pose and hands) an empty one from the allocator,
// which stays in the constant: skeletons (alignment 8) and poses (16) zeroed,
// a human (16) with InitHuman's defaults, hands (4) of -1 indices. False when
// an allocation fails; what was given until then stays.
bool FillAvatarRecords(AvatarConstant& avatar, memory::Allocator& allocator);

// Reads a constant into an existing record, every part taken from the
// allocator and every empty record kept, so that all its pointers are set
// afterwards. An empty stored human index map is accepted (the avatar's
// consistency check rebuilds it); everything else is checked as
// ReadAvatarConstant checks it, and a human without skeleton nodes must name
// no node. False when refused, after one error naming block (the owner, as
// "Avatar 'name'"), for a nested block also the constant's field holding it,
// then the field at fault; the record then holds what was read so far, all
// of it in the allocator.
bool ReadAvatarConstantInto(BinaryReadTransfer& transfer, memory::Allocator& allocator, AvatarConstant& avatar,
                            const char* block);

// Builds an avatar written through the view in the caller's allocator, with
// every part it stores; an empty skeleton, pose or human reads as none.
// Refused (null, after one error naming the block and the field) when the
// data is truncated or a count runs past the bytes left; when a pose does not
// hold one transform per node of its skeleton, or the name ids one id per
// node; when an index map does not hold one entry per node of its skeleton or
// names a node the other skeleton lacks; when the root motion bone is neither
// -1 nor a node; when a nested block (skeleton, pose, human) is refused; or
// when an allocation fails. Nothing half-built is kept.
AvatarConstant* ReadAvatarConstant(BinaryReadTransfer& transfer, memory::Allocator& allocator);
// Releases an avatar ReadAvatarConstant built together with the parts it
// read (DestroyAvatarConstant leaves them to their maker); null is accepted.
void DestroyReadAvatarConstant(AvatarConstant* avatar, memory::Allocator& allocator);

// Records with the field rename registry that "AvatarConstant" data may store
// "m_AvatarSkeleton" as "m_Skeleton" and "m_AvatarSkeletonPose" as
// "m_SkeletonPose". A runtime initialise callback runs it once the registry
// exists.
void RegisterAvatarConstantRenames();

} // namespace gaitwork
