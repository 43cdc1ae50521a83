/*
 * Finds the animator behind an object and turns its skeleton into what skinning needs: bone
 * matrices, a bone-to-node index map and a per-frame job. Matrices come from the animator's
 * current global pose, or else from a temporary copy of the avatar's default pose moved under the
 * game object's transform. The mapping turns name hashes into node indices, and SkinningPoseJob
 * later works from its request record alone, without touching the animator. Node indices are
 * checked against the pose's node count before a pose is read.
 */
#include "Runtime/animation/animator/GaitworkAnimation.h"

#include "Runtime/animation/animator/Animator.h"
#include "Runtime/animation/avatar/Avatar.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/GaitworkAllocator.h"
#include "Runtime/animation/evaluation/Skeleton.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

// Named for the unity build, which compiles this file with its neighbours.
namespace gaitwork_animation {

// Compares the exact class id, so an object of any other class gives null and the callers answer
// null or false.
Animator* AsAnimator(Object& object)
{
    return object.GetClassID() == ClassIDs::Animator ? static_cast<Animator*>(&object) : nullptr;
}

Matrix4x4f NodeMatrix(const gaitwork::xform& x)
{
    // Normalised because a matrix composed from a quaternion is a pure rotation only at unit
    // length.
    const gaitwork::float4 q = gaitwork::normalize(x.q);
    Matrix4x4f m;
    m.ComposeTRS(Vector3f(x.t.x(), x.t.y(), x.t.z()), Quaternionf(q.x(), q.y(), q.z(), q.w()),
                 Vector3f(x.s.x(), x.s.y(), x.s.z()));
    return m;
}

// False when an index lies outside the pose.
bool PoseMatrices(const gaitwork::SkeletonPose& pose, const uint16_t* indices, int count, Matrix4x4f* out)
{
    // All indices are checked before the first matrix is written, so a false answer leaves out
    // untouched.
    for (int i = 0; i < count; ++i)
        if (indices[i] >= pose.m_Count)
            return false;
    for (int i = 0; i < count; ++i)
        out[i] = NodeMatrix(pose.m_X[indices[i]]);
    return true;
}

// The avatar's default pose with its root at the transform, made global.
bool DefaultPoseMatrices(const gaitwork::AvatarConstant& avatar, const Transform* transform, const uint16_t* indices,
                         int count, Matrix4x4f* out)
{
    const gaitwork::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const gaitwork::SkeletonPose* defaults = avatar.m_DefaultPose.Get();
    // The defaults are copied into a pose of the skeleton's size, so both node counts must agree;
    // the count of at least 1 also makes the write to node 0 below valid.
    if (skeleton == nullptr || skeleton->m_Count == 0 || defaults == nullptr || defaults->m_Count != skeleton->m_Count)
        return false;
    gaitwork::memory::GaitworkAllocator temporary(MemoryLabel::TempAlloc);
    gaitwork::SkeletonPose* local = gaitwork::CreateSkeletonPose(*skeleton, temporary);
    gaitwork::SkeletonPose* global = gaitwork::CreateSkeletonPose(*skeleton, temporary);
    bool done = false;
    if (local != nullptr && global != nullptr) {
        // Works on a copy because the root is overwritten next and the default pose belongs to the
        // avatar's constant.
        gaitwork::CopySkeletonPose(*defaults, *local);
        if (transform != nullptr) {
            const Vector3f p = transform->GetPosition();
            const Quaternionf q = transform->GetRotation();
            const Vector3f s = transform->GetLossyScale();
            // Node 0 is the root. Replacing its local values with the transform's world values
            // before the conversion carries every node below it into world space.
            local->m_X[0].t = gaitwork::float4(p.x, p.y, p.z, 0.0f);
            local->m_X[0].q = gaitwork::float4(q.x, q.y, q.z, q.w);
            local->m_X[0].s = gaitwork::float4(s.x, s.y, s.z, 1.0f);
        }
        gaitwork::SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
        done = PoseMatrices(*global, indices, count, out);
    }
    // Reached after success and failure alike; the poses go back in the reverse order of their
    // creation.
    gaitwork::DestroySkeletonPose(global, temporary);
    gaitwork::DestroySkeletonPose(local, temporary);
    return done;
}

}  // namespace gaitwork_animation

using namespace gaitwork_animation;

const void* GaitworkAnimation::GetGlobalSkeletonPose(Object& object)
{
    Animator* animator = AsAnimator(object);
    return animator != nullptr ? animator->GetGlobalSkeletonPose() : nullptr;
}

bool GaitworkAnimation::ComputeBoneMatrices(Object& object, const uint16_t* indices, int count, Matrix4x4f* out)
{
    Animator* animator = AsAnimator(object);
    if (animator == nullptr || count < 0)
        return false;
    // A current pose decides alone: an index outside it gives false and does not fall back to the
    // default pose.
    if (const gaitwork::SkeletonPose* pose = animator->GetGlobalSkeletonPose())
        return PoseMatrices(*pose, indices, count, out);
    const gaitwork::AvatarConstant* avatar = animator->GetAvatarConstant();
    // The animator's own constant comes first, the avatar asset's only when the animator has none.
    if (avatar == nullptr)
        if (Avatar* asset = animator->GetAvatar())
            avatar = asset->GetAvatarConstant();
    if (avatar == nullptr)
        return false;
    GameObject* gameObject = animator->GetGameObjectPtr();
    // Without a game object the transform is null and the default pose keeps its own root.
    return DefaultPoseMatrices(*avatar, gameObject != nullptr ? gameObject->GetTransform() : nullptr, indices, count,
                               out);
}

IAnimation::SkinningPoseJob GaitworkAnimation::GetSkinningPoseJob()
{
    return &::SkinningPoseJob;
}

bool GaitworkAnimation::MapBonesToSkeleton(Object& object, const int32_t* hashes, int count, int16_t* out)
{
    Animator* animator = AsAnimator(object);
    if (animator == nullptr || animator->HasTransformHierarchy())
        return false;
    const gaitwork::AvatarConstant* avatar = animator->GetAvatarConstant();
    const gaitwork::Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton == nullptr || skeleton->m_Count == 0)
        return false;
    for (int i = 0; i < count; ++i) {
        // The hash keeps its bits and only changes sign type: -1 is looked up as 4294967295.
        out[i] = static_cast<int16_t>(gaitwork::FindSkeletonNodeIndex(*skeleton, static_cast<uint32_t>(hashes[i])));
        // On a miss out already holds the indices before i and -1 at i, so the array is of use
        // only after a true answer.
        if (out[i] != -1)
            continue;
        Avatar* asset = animator->GetAvatar();
        const CoreString message = PrintfToString(
            "The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the Avatar is generated in "
            "optimized mode, or if the Avatar is valid for the attached SkinnedMeshRenderer.",
            asset != nullptr ? asset->GetName() : "");
        ErrorString(message.c_str(), asset != nullptr ? asset->GetInstanceID() : 0);
        return false;
    }
    return true;
}

void* SkinningPoseJob(void* poseRequest)
{
    auto& request = *static_cast<AnimatorPoseRequest*>(poseRequest);
    const auto& pose = *static_cast<const gaitwork::SkeletonPose*>(request.poseSource);
    for (int i = 0; i < request.boneCount; ++i) {
        const uint16_t node = request.skeletonIndices[i];
        Matrix4x4f matrix = request.root;
        // A node outside the pose adds no matrix: its bone is placed by root × bind pose, and
        // output still gets one entry per bone.
        if (node < pose.m_Count)
            matrix *= NodeMatrix(pose.m_X[node]);
        matrix *= request.bindPoses[i];
        request.output[i] = matrix;
    }
    return nullptr;
}
