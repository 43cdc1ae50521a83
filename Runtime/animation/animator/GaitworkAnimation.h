#pragma once

#include <cstdint>

#include "Runtime/animation/IAnimation.h"

// The animation module's services to the skinned mesh renderers: an
// animator's skeleton read without the renderers knowing the animation
// system. One instance is registered as the process-wide animation module
// while the Animator class is initialised. Main thread, except the pose job.
class GaitworkAnimation final : public IAnimation {
public:
    // The animator's GetGlobalSkeletonPose.
    const void* GetGlobalSkeletonPose(Object& animator) override;
    // World matrices of the nodes from the current global pose; without one,
    // from the avatar's default pose placed under the game object's
    // transform. False without an avatar skeleton.
    bool ComputeBoneMatrices(Object& animator, const uint16_t* indices, int count, Matrix4x4f* out) override;
    SkinningPoseJob GetSkinningPoseJob() override;
    // False (silently) for an animator with a transform hierarchy or without
    // an avatar skeleton; true for no bones. A hash missing from the
    // skeleton stops the mapping with an error naming the avatar.
    bool MapBonesToSkeleton(Object& animator, const int32_t* hashes, int count, int16_t* out) override;
};

// The job record's work: output[i] = root × node(indices[i]) × bindPoses[i].
void* SkinningPoseJob(void* poseRequest);
