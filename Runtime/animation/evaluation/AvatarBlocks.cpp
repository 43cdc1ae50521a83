/*
 * Creates and destroys the blocks behind one avatar: the shared constant with its skeleton index
 * maps, and the input, memory, workspace and output of each animator. Creation starts from a
 * zeroed record, so a pointer not yet filled is null, and functions that make several parts pass a
 * half-built record to their own destroy function on failure. Whether the avatar is human, has
 * root motion or has neither decides which maps, poses and motion output exist. The workspace and
 * output are sized from the constant, so it has to be complete before them.
 */
#include "Runtime/animation/evaluation/AvatarBlocks.h"

#include <new>

#include "Runtime/animation/evaluation/BlockAllocation.h"

namespace gaitwork {

using memory::AllocateArray;
using memory::AllocateZeroedRecord;
using memory::DeallocateArray;

namespace {

// count entries of -1; true for a count of 0.
bool AllocateIndexMap(uint32_t& count, OffsetPtr<int32_t>& map, uint32_t size, memory::Allocator& allocator)
{
    count = size;
    return AllocateArray(map, size, int32_t(-1), alignof(int32_t), allocator);
}

// Call only when AvatarIsHuman holds, as the human and its skeleton are dereferenced unchecked.
// Without an avatar skeleton the forward map stays all -1 and the reverse map has no entries.
bool BuildHumanIndexMaps(AvatarConstant& avatar, memory::Allocator& allocator)
{
    const Skeleton& human = *avatar.m_Human->m_Skeleton;
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const uint32_t nodes = skeleton != nullptr ? skeleton->m_Count : 0;
    if (!AllocateIndexMap(avatar.m_HumanSkeletonIndexCount, avatar.m_HumanSkeletonIndexArray, human.m_Count,
                          allocator) ||
        !AllocateIndexMap(avatar.m_HumanSkeletonReverseIndexCount, avatar.m_HumanSkeletonReverseIndexArray, nodes,
                          allocator))
        return false;
    if (skeleton != nullptr) {
        BuildSkeletonIndexMap(avatar.m_HumanSkeletonIndexArray.Get(), human, *skeleton);
        // Reads the forward map filled just above, so the order matters. If human node 2 maps to
        // avatar node 5, entry 5 of the reverse map becomes 2.
        InvertSkeletonIndexMap(avatar.m_HumanSkeletonReverseIndexArray.Get(), avatar.m_HumanSkeletonIndexArray.Get(),
                               human, *skeleton);
    }
    return true;
}

// Needs a non-null root motion skeleton, which CreateAvatarConstant checks. Without an avatar
// skeleton all entries stay -1.
bool BuildRootMotionIndexMap(AvatarConstant& avatar, memory::Allocator& allocator)
{
    const Skeleton& rootMotion = *avatar.m_RootMotionSkeleton;
    if (!AllocateIndexMap(avatar.m_RootMotionSkeletonIndexCount, avatar.m_RootMotionSkeletonIndexArray,
                          rootMotion.m_Count, allocator))
        return false;
    if (const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get())
        BuildSkeletonIndexMap(avatar.m_RootMotionSkeletonIndexArray.Get(), rootMotion, *skeleton);
    return true;
}

// Poses of the skeleton into each of count pointers; false when one fails.
bool CreateSkeletonPoses(OffsetPtr<SkeletonPose>* poses, uint32_t count, const Skeleton& skeleton,
                         memory::Allocator& allocator)
{
    for (uint32_t i = 0; i < count; ++i) {
        poses[i] = CreateSkeletonPose(skeleton, allocator);
        // Stops at the first failure. Later slots keep their null and earlier poses stay in place
        // for the caller's destroy function to free.
        if (poses[i].IsNull())
            return false;
    }
    return true;
}

} // namespace

bool AvatarIsHuman(const AvatarConstant& avatar)
{
    const Human* human = avatar.m_Human.Get();
    // The order of the tests keeps each dereference valid. A human whose skeleton has 0 nodes
    // counts as generic.
    return human != nullptr && !human->m_Skeleton.IsNull() && human->m_Skeleton->m_Count > 0;
}

bool AvatarHasRootMotion(const AvatarConstant& avatar) { return avatar.m_RootMotionBoneIndex != -1; }

bool AvatarHasMotion(const AvatarConstant& avatar) { return AvatarIsHuman(avatar) || AvatarHasRootMotion(avatar); }

AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* skeletonPose, SkeletonPose* defaultPose,
                                     Human* human, Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const xform& rootMotionBoneX, memory::Allocator& allocator)
{
    auto* avatar = AllocateZeroedRecord<AvatarConstant>(allocator, alignof(AvatarConstant));
    if (avatar == nullptr)
        return nullptr;
    avatar->m_AvatarSkeleton = skeleton;
    avatar->m_AvatarSkeletonPose = skeletonPose;
    avatar->m_DefaultPose = defaultPose;
    avatar->m_Human = human;
    avatar->m_RootMotionBoneIndex = rootMotionBoneIndex;
    avatar->m_RootMotionBoneX = rootMotionBoneX;
    avatar->m_RootMotionSkeleton = rootMotionSkeleton;

    bool made = true;
    // Both tests read fields stored above, so the assignments come first. Human wins: a human
    // avatar that also has a root motion bone gets the human maps and no root motion map.
    if (AvatarIsHuman(*avatar))
        made = BuildHumanIndexMaps(*avatar, allocator);
    else if (AvatarHasRootMotion(*avatar) && rootMotionSkeleton != nullptr)
        made = BuildRootMotionIndexMap(*avatar, allocator);
    if (!made) {
        DestroyAvatarConstant(avatar, allocator);
        return nullptr;
    }
    return avatar;
}

AvatarConstant* CreateEmptyAvatarConstant(memory::Allocator& allocator, std::size_t alignment)
{
    auto* avatar = AllocateZeroedRecord<AvatarConstant>(allocator, alignment);
    if (avatar == nullptr)
        return nullptr;
    // The zeroed record would hold 0 here, which AvatarHasRootMotion takes for a real bone.
    avatar->m_RootMotionBoneIndex = -1;
    avatar->m_RootMotionBoneX = xform{};
    return avatar;
}

void DestroyAvatarConstant(AvatarConstant* avatar, memory::Allocator& allocator)
{
    if (avatar == nullptr)
        return;
    DeallocateArray(avatar->m_HumanSkeletonIndexArray, allocator);
    DeallocateArray(avatar->m_HumanSkeletonReverseIndexArray, allocator);
    DeallocateArray(avatar->m_RootMotionSkeletonIndexArray, allocator);
    allocator.Deallocate(avatar);
}

AvatarInput* CreateAvatarInput(memory::Allocator& allocator)
{
    auto* input = AllocateZeroedRecord<AvatarInput>(allocator, 8);
    if (input == nullptr)
        return nullptr;
    input->m_TargetIndex = -1;
    input->m_TargetNormalizedTime = 1.0f;
    input->m_FeetPivotWeight = 1.0f;
    return input;
}

void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator)
{
    if (input == nullptr)
        return;
    // The goto requests are made elsewhere, when a controller is bound, but the input owns them.
    DeallocateArray(input->m_GotoStateInfos, allocator);
    allocator.Deallocate(input);
}

AvatarMemory* CreateAvatarMemory(memory::Allocator& allocator)
{
    auto* memory = AllocateZeroedRecord<AvatarMemory>(allocator, 16);
    if (memory == nullptr)
        return nullptr;
    // Zeroed transforms would not do: IntegrateRootMotion multiplies each step's scale and
    // rotation onto m_AvatarX, so a scale of 0 would stay 0 for good.
    memory->m_AvatarX = xform{};
    memory->m_LeftFootX = xform{};
    memory->m_RightFootX = xform{};
    memory->m_Pivot = float4(0.0f);
    // Halfway between the left foot at 0 and the right at 1.
    memory->m_PivotWeight = 0.5f;
    // While this is set, StabilizeFoot does not step from the remembered feet, which are still the
    // identity placeholders set above.
    memory->m_FirstEval = true;
    return memory;
}

void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator)
{
    if (memory != nullptr)
        allocator.Deallocate(memory);
}

AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& avatar, memory::Allocator& allocator)
{
    auto* workspace = AllocateZeroedRecord<AvatarWorkspace>(allocator, alignof(AvatarWorkspace));
    if (workspace == nullptr)
        return nullptr;
    workspace->m_PredictedBodyX = xform{};

    bool made = true;
    if (AvatarIsHuman(avatar)) {
        // Without its own skeleton a human avatar has nothing to retarget onto.
        if (!avatar.m_AvatarSkeleton.IsNull()) {
            made = CreateSkeletonPoses(workspace->m_HumanSkeletonPoses, kAvatarHumanSkeletonPoseCount,
                                       *avatar.m_Human->m_Skeleton, allocator);
            if (made) {
                // Made only after all skeleton poses succeeded. PrepareHumanIKPass uses it to hold
                // a copy of the limb pose while it overwrites the output's pose.
                workspace->m_HumanPose = CreateHumanPose(allocator);
                made = !workspace->m_HumanPose.IsNull();
            }
        }
    } else if (AvatarHasRootMotion(avatar) && !avatar.m_RootMotionSkeleton.IsNull()) {
        // Reached only by non-human avatars, so a workspace never holds both sets of poses.
        // RemoveRootMotionFromClipValues uses the first as local and the second as global.
        made = CreateSkeletonPoses(workspace->m_RootMotionSkeletonPoses, kAvatarRootMotionSkeletonPoseCount,
                                   *avatar.m_RootMotionSkeleton, allocator);
    }
    if (!made) {
        DestroyAvatarWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // Walks every slot of both arrays whatever the avatar's kind, since slots that were not made
    // are null. The controller workspace is not freed here and must be destroyed earlier, while
    // this record still holds its pointer.
    for (OffsetPtr<SkeletonPose>& pose : workspace->m_HumanSkeletonPoses)
        DestroySkeletonPose(pose.Get(), allocator);
    for (OffsetPtr<SkeletonPose>& pose : workspace->m_RootMotionSkeletonPoses)
        DestroySkeletonPose(pose.Get(), allocator);
    DestroyHumanPose(workspace->m_HumanPose.Get(), allocator);
    allocator.Deallocate(workspace);
}

AvatarOutput* CreateAvatarOutput(const AvatarConstant& avatar, bool skipSkeletonPose, memory::Allocator& allocator)
{
    auto* output = AllocateZeroedRecord<AvatarOutput>(allocator, alignof(AvatarOutput));
    if (output == nullptr)
        return nullptr;
    const bool human = AvatarIsHuman(avatar);
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();

    bool made = true;
    // The skip flag affects generic avatars only, because RetargetHumanPoseToSkeleton writes its
    // result into this pose. With 30 nodes and the flag set, a human avatar still gets a pose and
    // a generic one gets none.
    if (skeleton != nullptr && skeleton->m_Count > 0 && (human || !skipSkeletonPose)) {
        output->m_SkeletonPose = CreateSkeletonPose(*skeleton, allocator);
        made = !output->m_SkeletonPose.IsNull();
    }
    // Each stage runs only if the ones before it succeeded, so a later success cannot hide an
    // earlier failure.
    if (made && AvatarHasMotion(avatar)) {
        output->m_MotionOutput = CreateMotionOutput(allocator);
        made = !output->m_MotionOutput.IsNull();
    }
    if (made && human) {
        output->m_BodyHumanPose = CreateHumanPose(allocator);
        output->m_HumanPose = CreateHumanPose(allocator);
        // Both poses are requested before either is checked. If just one was made, the destroy
        // call below frees it.
        made = !output->m_BodyHumanPose.IsNull() && !output->m_HumanPose.IsNull();
    }
    if (!made) {
        DestroyAvatarOutput(output, allocator);
        return nullptr;
    }
    return output;
}

void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    // The values are not made by CreateAvatarOutput. They are null until the animator adds them,
    // and from then on are freed with the output.
    DestroyValueArray(output->m_Values.Get(), allocator);
    DestroySkeletonPose(output->m_SkeletonPose.Get(), allocator);
    DestroyMotionOutput(output->m_MotionOutput.Get(), allocator);
    DestroyHumanPose(output->m_BodyHumanPose.Get(), allocator);
    DestroyHumanPose(output->m_HumanPose.Get(), allocator);
    allocator.Deallocate(output);
}

} // namespace gaitwork
