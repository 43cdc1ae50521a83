#include "Runtime/animation/evaluation/AnimatorBlocks.h"

namespace gaitwork {

bool CreateAnimatorAvatarBlocks(AnimatorBlocks&, const AvatarConstant*, bool, memory::Allocator&) { return false; }
void DestroyAnimatorAvatarBlocks(AnimatorBlocks&, memory::Allocator&) {}

bool CreateAnimatorControllerBlocks(AnimatorBlocks&, const ControllerConstant&, const ClipMuscleConstant* const*,
                                    uint32_t, const ValueArrayConstant&, memory::Allocator&)
{
    return false;
}
void DestroyAnimatorControllerBlocks(AnimatorBlocks&, memory::Allocator&) {}

} // namespace gaitwork
