/*
 * Creates and frees the blocks an animator is evaluated with, in two stages: the avatar blocks,
 * then the controller blocks, most of which hang inside them. Each stage is all or nothing, so a
 * failed allocation frees what the stage made and returns false. The struct records what has to be
 * freed, and the same allocator must be passed throughout. A given avatar or controller is only
 * pointed to and has to outlive the blocks.
 */
#include "Runtime/animation/evaluation/AnimatorBlocks.h"

#include "Runtime/animation/evaluation/BlockAllocation.h"
#include "Runtime/animation/evaluation/StateMachine.h"

namespace gaitwork {

bool CreateAnimatorAvatarBlocks(AnimatorBlocks& blocks, const AvatarConstant* avatar, bool skipSkeletonPose,
                                memory::Allocator& allocator)
{
    // Former pointers are overwritten, not freed, so earlier blocks must be destroyed before this
    // call.
    blocks = AnimatorBlocks{};
    if (avatar == nullptr) {
        blocks.m_EmptyAvatar = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, xform{}, allocator);
        avatar = blocks.m_EmptyAvatar;
    }
    blocks.m_Avatar = avatar;
    if (avatar != nullptr) {
        blocks.m_Memory = CreateAvatarMemory(allocator);
        blocks.m_Input = CreateAvatarInput(allocator);
        blocks.m_Workspace = CreateAvatarWorkspace(*avatar, allocator);
        blocks.m_Output = CreateAvatarOutput(*avatar, skipSkeletonPose, allocator);
    }
    // The avatar can be null here only when creating the empty one failed.
    if (avatar == nullptr || blocks.m_Memory == nullptr || blocks.m_Input == nullptr ||
        blocks.m_Workspace == nullptr || blocks.m_Output == nullptr) {
        DestroyAnimatorAvatarBlocks(blocks, allocator);
        return false;
    }
    return true;
}

void DestroyAnimatorAvatarBlocks(AnimatorBlocks& blocks, memory::Allocator& allocator)
{
    // Goes first because it reaches the controller parts through the memory, input, workspace and
    // output freed below.
    DestroyAnimatorControllerBlocks(blocks, allocator);
    DestroyAvatarOutput(blocks.m_Output, allocator);
    DestroyAvatarWorkspace(blocks.m_Workspace, allocator);
    DestroyAvatarInput(blocks.m_Input, allocator);
    DestroyAvatarMemory(blocks.m_Memory, allocator);
    DestroyAvatarConstant(blocks.m_EmptyAvatar, allocator);
    blocks = AnimatorBlocks{};
}

bool CreateAnimatorControllerBlocks(AnimatorBlocks& blocks, const ControllerConstant& controller,
                                    const ClipMuscleConstant* const* clips, uint32_t clipCount,
                                    const ValueArrayConstant& bindings, memory::Allocator& allocator)
{
    // Needs a completed avatar stage; otherwise nothing is touched.
    if (blocks.m_Avatar == nullptr || blocks.m_Memory == nullptr || blocks.m_Input == nullptr ||
        blocks.m_Workspace == nullptr || blocks.m_Output == nullptr)
        return false;
    // The former controller's blocks go before the new ones are tried, so a failure leaves no
    // controller blocks at all.
    DestroyAnimatorControllerBlocks(blocks, allocator);
    const AvatarConstant& avatar = *blocks.m_Avatar;
    blocks.m_Memory->m_ControllerMemory = CreateControllerMemory(controller, avatar, bindings, allocator);
    blocks.m_ClipList = CreateAnimatorClipList(clips, clipCount, allocator);
    blocks.m_Workspace->m_ControllerWorkspace =
        CreateControllerWorkspace(controller, avatar, clipCount, bindings, allocator);
    blocks.m_Output->m_Values = CreateValueArray(bindings, allocator);
    // The goto array comes last in the chain, so it is allocated only once the other parts exist.
    // It holds one entry per layer: three layers give three.
    if (blocks.m_Memory->m_ControllerMemory.IsNull() || blocks.m_ClipList == nullptr ||
        blocks.m_Workspace->m_ControllerWorkspace.IsNull() || blocks.m_Output->m_Values.IsNull() ||
        !memory::AllocateArray(blocks.m_Input->m_GotoStateInfos, controller.m_LayerCount, GotoStateInfo{},
                               alignof(GotoStateInfo), allocator)) {
        DestroyAnimatorControllerBlocks(blocks, allocator);
        return false;
    }
    // Set only on success, so a non-null m_Controller means that the whole stage is in place.
    blocks.m_Controller = &controller;
    return true;
}

void DestroyAnimatorControllerBlocks(AnimatorBlocks& blocks, memory::Allocator& allocator)
{
    // The guards let this run on partly built blocks, and resetting each pointer lets it run again
    // without freeing twice.
    if (blocks.m_Input != nullptr) {
        memory::DeallocateArray(blocks.m_Input->m_GotoStateInfos, allocator);
        blocks.m_Input->m_GotoStateInfos = nullptr;
    }
    if (blocks.m_Output != nullptr) {
        DestroyValueArray(blocks.m_Output->m_Values.Get(), allocator);
        blocks.m_Output->m_Values = nullptr;
    }
    if (blocks.m_Workspace != nullptr) {
        DestroyControllerWorkspace(blocks.m_Workspace->m_ControllerWorkspace.Get(), allocator);
        blocks.m_Workspace->m_ControllerWorkspace = nullptr;
    }
    DestroyAnimatorClipList(blocks.m_ClipList, allocator);
    blocks.m_ClipList = nullptr;
    if (blocks.m_Memory != nullptr) {
        DestroyControllerMemory(blocks.m_Memory->m_ControllerMemory.Get(), allocator);
        blocks.m_Memory->m_ControllerMemory = nullptr;
    }
    blocks.m_Controller = nullptr;
}

} // namespace gaitwork
