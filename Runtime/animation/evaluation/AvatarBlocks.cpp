#include "Runtime/animation/evaluation/AvatarBlocks.h"

namespace gaitwork {

bool AvatarIsHuman(const AvatarConstant&) { return false; }
bool AvatarHasRootMotion(const AvatarConstant&) { return false; }
bool AvatarHasMotion(const AvatarConstant&) { return false; }

AvatarConstant* CreateAvatarConstant(Skeleton*, SkeletonPose*, SkeletonPose*, Human*, Skeleton*, int32_t,
                                     const xform&, memory::Allocator&)
{
    return nullptr;
}
void DestroyAvatarConstant(AvatarConstant*, memory::Allocator&) {}

AvatarInput* CreateAvatarInput(memory::Allocator&) { return nullptr; }
void DestroyAvatarInput(AvatarInput*, memory::Allocator&) {}

AvatarMemory* CreateAvatarMemory(memory::Allocator&) { return nullptr; }
void DestroyAvatarMemory(AvatarMemory*, memory::Allocator&) {}

AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant&, memory::Allocator&) { return nullptr; }
void DestroyAvatarWorkspace(AvatarWorkspace*, memory::Allocator&) {}

AvatarOutput* CreateAvatarOutput(const AvatarConstant&, bool, memory::Allocator&) { return nullptr; }
void DestroyAvatarOutput(AvatarOutput*, memory::Allocator&) {}

} // namespace gaitwork
