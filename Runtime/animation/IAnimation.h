#pragma once

#include <cstdint>

#include "Runtime/core/math/Matrix4x4f.h"

class Object;

// What a skinned mesh asks of an animator that drives its bones without
// transforms: one job record per renderer, handed to the module's skinning
// pose job. The job writes output[i] = root × (skeleton node of
// skeletonIndices[i] as a world matrix) × bindPoses[i] for every i below
// boneCount, reading only the pose.
struct AnimatorPoseRequest {
    const void* poseSource = nullptr;  // the animator's global skeleton pose
    const uint16_t* skeletonIndices = nullptr;
    Matrix4x4f root;
    int32_t boneCount = 0;
    const Matrix4x4f* bindPoses = nullptr;
    Matrix4x4f* output = nullptr;
};

// The animation module's services to other subsystems (AnimationInterface();
// none until the module registers one). Main thread, except the pose job.
class IAnimation {
public:
    using SkinningPoseJob = void* (*)(void* poseRequest);

    // The animator's global skeleton pose of this frame; null when it has
    // none ready.
    virtual const void* GetGlobalSkeletonPose(Object& animator) = 0;
    // World matrices of the skeleton nodes named by the indices; false when
    // the animator has no skeleton to take them from.
    virtual bool ComputeBoneMatrices(Object& animator, const uint16_t* indices, int count, Matrix4x4f* out) = 0;
    // The job that fills one AnimatorPoseRequest.
    virtual SkinningPoseJob GetSkinningPoseJob() = 0;
    // The skeleton node of each bone name hash; false (the error logged by
    // the module) when a bone is missing or the animator has no skeleton.
    virtual bool MapBonesToSkeleton(Object& animator, const int32_t* hashes, int count, int16_t* out) = 0;
    virtual ~IAnimation() = default;
};
