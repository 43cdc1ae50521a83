#pragma once

// The serialized form of the avatar constant.
namespace gaitwork {

// Records with the field rename registry that "AvatarConstant" data may store
// "m_AvatarSkeleton" as "m_Skeleton" and "m_AvatarSkeletonPose" as
// "m_SkeletonPose". A runtime initialise callback runs it once the registry
// exists.
void RegisterAvatarConstantRenames();

} // namespace gaitwork
