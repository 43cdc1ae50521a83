#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/animation/binding/BoundProperty.h"
#include "Runtime/animation/evaluation/Allocator.h"
#include "Runtime/animation/evaluation/AnimatorEvaluationContext.h"

class AnimationBindingRegistry;
class Transform;
struct AnimationSet;
struct AnimationSetBindings;
namespace gaitwork {
struct AvatarConstant;
struct ControllerConstant;
struct SkeletonPose;
struct ValueArray;
struct ValueArrayConstant;
} // namespace gaitwork

// What an animator connects its evaluated values to, built once when it
// binds and walked every frame without a look-up: the skeleton nodes of its
// avatar to transforms, the transform, float and reference bindings of its
// controller's animation set to transforms and properties, and the values
// the evaluation starts from. Every structure comes from the animator's
// allocator and goes back to it.
//
// With a transform hierarchy the animator's transforms mirror the avatar
// skeleton and are found by path; without one (optimized) only the direct
// children of the animator's transform are exposed, placed by skeleton
// bones.
//
// A bound object that is destroyed leaves its entries unbound (each bound
// object carries one destroy callback of the structure that binds it);
// nothing is rebound until the next bind. Creation, destruction and every
// write-back but ApplySkeletonPoseToTransforms and ApplyTransformValues run
// on the main thread; those two run inside the animator's write-back job,
// writing only its own transforms' fields and change bits.

// The CRC-32 of the names below the root down to a transform, joined by "/";
// 0 for the root itself.
struct TransformPathEntry {
    uint32_t pathHash;
    Transform* transform;
    int32_t node;  // avatar skeleton node, or -1
};

// The root and its subtree, parents before children, root first. The node
// is the skeleton node with the path's id (useSkeletonIds) or the position
// of the path's id in the avatar's skeleton name ids; -1 when absent, or
// without an avatar.
void CollectTransformPaths(Transform& root, const gaitwork::AvatarConstant* avatar, bool useSkeletonIds,
                           std::vector<TransformPathEntry>& list);

// An exposed direct child of the animator (optimized variant).
struct ExposedTransform {
    Transform* transform;
    int32_t nameIndex;  // position of its name's id among the skeleton name ids, or -1
    int32_t boneIndex;  // the skeleton node whose global pose places it
};

// The bound flags when some node got a transform.
constexpr uint32_t kSkeletonTransformsBound = 3;

struct SkeletonTransformBinding {
    uint32_t m_NodeCount;       // the avatar skeleton's (0 in the optimized variant)
    Transform** m_Transforms;   // per node; null where unbound
    uint32_t m_BoundFlags;      // kSkeletonTransformsBound or 0
    uint64_t m_ExposedCount;    // optimized variant only
    ExposedTransform* m_Exposed;
};

struct BindingDefaults {
    // The first values of the animation set's binding table: every float and
    // reference binding and the kept transform bindings.
    gaitwork::ValueArrayConstant* m_ValueConstant;
    gaitwork::ValueArray* m_DefaultValues;
    // Per avatar skeleton node its position, rotation and scale value
    // (kNoBoundValue: none); null without skeleton nodes.
    gaitwork::AnimatorBoneBinding* m_NodeValueIndices;
    uint32_t m_LayerCount;
    // Per controller layer: its skeleton mask weighs the root motion node in.
    bool* m_LayerRootMotion;
    const gaitwork::AvatarConstant* m_AvatarConstant;
    const gaitwork::ControllerConstant* m_ControllerConstant;
    const AnimationSet* m_AnimationSet;
};

struct GenericBindingCache {
    // Kind 1 position, 2 rotation, 3 scale, the target the transform (null
    // when unbound, or since it was destroyed: the kind stays, as the
    // running value indices of the later entries count it); none in the
    // optimized variant. Float and reference entries of a destroyed target
    // become all zero.
    uint32_t m_TransformCount;
    BoundProperty* m_Transforms;
    uint64_t m_FloatCount;  // one per float binding, in order
    BoundProperty* m_Floats;
    uint64_t m_ReferenceCount;  // one per reference binding, in order
    BoundProperty* m_References;
    uint32_t m_TransformChangeMask;  // what the bound transforms may have pending
    uint8_t m_HasRectTransform;
    BindingDefaults* m_Defaults;
    // The constant transform optimisation dropped every constant transform
    // binding: clip memory may be sized by the used curve counts.
    uint8_t m_AllConstantsDropped;
    // Among the position (rotation, scale) bindings, the one driving the
    // animator's own transform; -1 none.
    int32_t m_RootPositionIndex;
    int32_t m_RootRotationIndex;
    int32_t m_RootScaleIndex;
};

// Hierarchy variant: the human bones and the ancestors of the first human
// node of a humanoid bound by path (a generic avatar binds nothing).
// Optimized variant: the direct children named after a skeleton node, or
// carrying a skinned mesh whose root bone is one. Null only when the
// allocator fails; both accept a null avatar (nothing bound).
SkeletonTransformBinding* CreateSkeletonTransformBinding(Transform& root, const gaitwork::AvatarConstant* avatar,
                                                         gaitwork::memory::Allocator& allocator);
SkeletonTransformBinding* CreateExposedTransformBinding(Transform& root, const gaitwork::AvatarConstant* avatar,
                                                        gaitwork::memory::Allocator& allocator);
// Detaches from every remaining transform; accepts null.
void DestroySkeletonTransformBinding(SkeletonTransformBinding* binding, gaitwork::memory::Allocator& allocator);

// Binds the animation set's properties under the root and fills the
// defaults from the objects as they stand. With allowConstantOptimization
// the trailing constant transform bindings whose targets already hold their
// values are dropped. Null when the allocator fails, and when the bindings
// carry no animation set or a value table that does not hold one value per
// binding; the avatar and the controller may be null.
GenericBindingCache* CreateGenericBindingCache(AnimationBindingRegistry& registry,
                                               const AnimationSetBindings& bindings, Transform& root,
                                               const gaitwork::AvatarConstant* avatar,
                                               const gaitwork::ControllerConstant* controller,
                                               bool allowConstantOptimization,
                                               gaitwork::memory::Allocator& allocator);
// The same without transform targets; floats and references are found
// through the avatar skeleton (a path naming no node stays unbound).
GenericBindingCache* CreateOptimizedGenericBindingCache(AnimationBindingRegistry& registry,
                                                        const AnimationSetBindings& bindings, Transform& root,
                                                        const gaitwork::AvatarConstant* avatar,
                                                        const gaitwork::ControllerConstant* controller,
                                                        bool allowConstantOptimization,
                                                        gaitwork::memory::Allocator& allocator);
// Detaches from every remaining target and frees the defaults; accepts null.
void DestroyGenericBindingCache(GenericBindingCache* cache, gaitwork::memory::Allocator& allocator);

// ---- Write-back (every function accepts null structures) ----

// Nodes 1 on (the root is left alone): local position and normalised
// rotation from the pose; change bits set, no notification.
void ApplySkeletonPoseToTransforms(const SkeletonTransformBinding* binding, const gaitwork::SkeletonPose& localPose);
// Each exposed transform placed at its bone's global pose, notified once.
void ApplyGlobalPoseToExposedTransforms(const SkeletonTransformBinding* binding,
                                        const gaitwork::SkeletonPose& globalPose);
// Every bound transform but the root from the values; change bits set and
// the notification left to FlushBoundTransformChanges (under a rect
// transform the notifying setters are used).
void ApplyTransformValues(const GenericBindingCache* cache, const gaitwork::ValueArray& values, const Transform& root);
bool HasRootTransformBindings(const GenericBindingCache* cache);
// The root's bound values, then its pending changes sent.
void ApplyRootTransformValues(const GenericBindingCache* cache, const gaitwork::ValueArray& values, Transform& root);
// Sends the pending changes of the root's hierarchy when anything is bound to it.
void FlushBoundTransformChanges(Transform& root, const SkeletonTransformBinding* binding,
                                const GenericBindingCache* cache);
// The same from the animator's write-back job, when the flush sends no
// message (Transform::FlushPendingChangesQuietly): false, nothing changed,
// when it would; then FlushBoundTransformChanges stays the main thread's.
bool FlushBoundTransformChangesQuietly(Transform& root, const SkeletonTransformBinding* binding,
                                       const GenericBindingCache* cache);
// Asks the memory system for the change fields of every bound transform
// (Transform::FetchChangeFields), or for their child entries
// (Transform::FetchChildEntries), ahead of a change notification that will
// reach them; a hint only.
void FetchBoundTransforms(const SkeletonTransformBinding* binding, const GenericBindingCache* cache,
                          bool childEntries);
// Writes the bound floats (references); each run of changed values of one
// object notifies that object once.
void ApplyFloatValues(const GenericBindingCache* cache, const gaitwork::ValueArray& values);
void ApplyReferenceValues(const GenericBindingCache* cache, const gaitwork::ValueArray& values);
