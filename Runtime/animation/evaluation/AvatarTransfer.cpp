#include "Runtime/animation/evaluation/AvatarTransfer.h"

#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/persistence/FieldRenameRegistry.h"

namespace gaitwork {

namespace {

// After the rename registry, whose callback runs at order 0.
[[maybe_unused]] const bool s_RenameCallback =
    (AddRuntimeInitCleanupCallbacks(&RegisterAvatarConstantRenames, nullptr, 1), true);

} // namespace

void RegisterAvatarConstantRenames()
{
    RegisterFieldRename("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterFieldRename("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
}

} // namespace gaitwork
