#pragma once

#include <cstdint>

#include "Runtime/animation/evaluation/Allocator.h"
#include "Runtime/animation/evaluation/AnimatorEvaluationContext.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"

namespace gaitwork {

// Every per-instance block of one animator, made when it binds an avatar and
// a controller, destroyed in reverse when it unbinds them.
struct AnimatorBlocks {
    AvatarConstant* m_EmptyAvatar;   // made when no avatar was given
    const AvatarConstant* m_Avatar;  // the given avatar, or m_EmptyAvatar
    AvatarMemory* m_Memory;
    AvatarInput* m_Input;
    AvatarWorkspace* m_Workspace;
    AvatarOutput* m_Output;
    const ControllerConstant* m_Controller;  // set while a controller is bound
    AnimatorClipList* m_ClipList;
};

// The avatar constant (an empty one when avatar is null), memory, input,
// workspace and output. False when an allocation fails: the blocks are then
// all released and null.
bool CreateAnimatorAvatarBlocks(AnimatorBlocks& blocks, const AvatarConstant* avatar, bool skipSkeletonPose,
                                memory::Allocator& allocator);
// Destroys the controller blocks first. Accepts blocks never made.
void DestroyAnimatorAvatarBlocks(AnimatorBlocks& blocks, memory::Allocator& allocator);

// The controller memory (into the avatar memory), the clip list, the
// controller workspace (into the avatar workspace), the output values of the
// bindings and a zeroed goto request per layer (into the input). False when
// an allocation fails or the avatar blocks are missing: nothing of the
// controller is left bound.
bool CreateAnimatorControllerBlocks(AnimatorBlocks& blocks, const ControllerConstant& controller,
                                    const ClipMuscleConstant* const* clips, uint32_t clipCount,
                                    const ValueArrayConstant& bindings, memory::Allocator& allocator);
void DestroyAnimatorControllerBlocks(AnimatorBlocks& blocks, memory::Allocator& allocator);

} // namespace gaitwork
