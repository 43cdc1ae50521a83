/*
 * Connects the curves of an animation set to live objects and records the values they hold
 * beforehand. The hierarchy is first walked into a list of path hashes, and bindings find their
 * transforms or skeleton nodes through that list. From the matches CreateCache decides how many
 * transform bindings to keep, sizes its arrays, binds the targets and only then reads the default
 * values. The skeleton and exposed transform bindings use the same path list. Each result is
 * registered with the binding watch, and its destroy function must get the allocator that made it.
 */
#include "Runtime/animation/binding/AnimatorBindingCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/animation/binding/AnimatorBindingWatch.h"
#include "Runtime/animation/binding/PropertyBinding.h"
#include "Runtime/animation/controller/AnimationSetBindings.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Runtime/animation/evaluation/Skeleton.h"
#include "Runtime/animation/evaluation/ValueArray.h"
#include "Runtime/animation/evaluation/WellKnownValueIds.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/skinning/SkinnedMeshRenderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

using gaitwork::memory::Allocator;

namespace {

// Largest difference per component, in absolute terms, at which a constant curve still counts as
// equal to its target's value.
constexpr float kConstantTolerance = 1e-5f;

// Null means either a count of 0 or no memory, so callers test the count as well before they treat
// it as a failure. Elements start value-initialised, which leaves pointers null; the alignment is
// at least 8.
template <class T>
T* AllocateArray(std::size_t count, Allocator& allocator)
{
    if (count == 0)
        return nullptr;
    auto* array = static_cast<T*>(allocator.Allocate(sizeof(T) * count, alignof(T) < 8 ? 8 : alignof(T)));
    if (array != nullptr)
        std::fill(array, array + count, T{});
    return array;
}

// Returns the memory without running destructors, so it suits only plain records such as those
// AllocateArray fills.
template <class T>
void Free(T* pointer, Allocator& allocator)
{
    if (pointer != nullptr)
        allocator.Deallocate(pointer);
}

const gaitwork::Skeleton* AvatarSkeleton(const gaitwork::AvatarConstant* avatar)
{
    return avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
}

// Answers 0 without an avatar or skeleton, so that callers can skip node work on the count alone.
uint32_t SkeletonNodeCount(const gaitwork::AvatarConstant* avatar)
{
    const gaitwork::Skeleton* skeleton = AvatarSkeleton(avatar);
    return skeleton != nullptr ? skeleton->m_Count : 0;
}

int32_t FindNode(const gaitwork::AvatarConstant* avatar, uint32_t id)
{
    const gaitwork::Skeleton* skeleton = AvatarSkeleton(avatar);
    return skeleton != nullptr ? gaitwork::FindSkeletonNodeIndex(*skeleton, id) : -1;
}

// Answers the position of the id in the avatar's name id array, the first one if it occurs twice,
// or -1.
int32_t FindNameIndex(const gaitwork::AvatarConstant* avatar, uint32_t id)
{
    if (avatar == nullptr || avatar->m_SkeletonNameIDArray.IsNull())
        return -1;
    const uint32_t* ids = avatar->m_SkeletonNameIDArray.Get();
    for (uint32_t i = 0; i < avatar->m_SkeletonNameIDCount; ++i)
        if (ids[i] == id)
            return static_cast<int32_t>(i);
    return -1;
}

// A CRC can be continued from its last value, so the path text is never assembled. Below the root,
// "Hips" hashes as "Hips" alone, and its child "Spine" continues that value with "/" and "Spine",
// giving the hash of "Hips/Spine". The root's own name is not part of any path.
uint32_t ContinuePath(uint32_t parentHash, bool parentIsRoot, const char* name)
{
    uint32_t hash = parentHash;
    if (!parentIsRoot)
        hash = gaitwork::ContinueCrc32(hash, "/", 1);
    return gaitwork::ContinueCrc32(hash, name, static_cast<uint32_t>(std::strlen(name)));
}

void CollectChildren(Transform& transform, uint32_t hash, bool isRoot, const gaitwork::AvatarConstant* avatar,
                     bool useSkeletonIds, std::vector<TransformPathEntry>& list)
{
    const int32_t node = useSkeletonIds ? FindNode(avatar, hash) : FindNameIndex(avatar, hash);
    // Added before its children, so the list runs parent first, and searches that take the first
    // match prefer the earlier branch.
    list.push_back({hash, &transform, node});
    for (int i = 0; i < transform.GetChildCount(); ++i) {
        Transform* child = transform.ChildAt(i);
        // A child that does not name this transform as its parent is left out together with
        // everything below it.
        if (child == nullptr || child->GetParent() != &transform)
            continue;
        CollectChildren(*child, ContinuePath(hash, isRoot, child->GetName()), false, avatar, useSkeletonIds, list);
    }
}

// The path entries by hash in an open-addressed table (a path hash is a
// CRC, spread well enough to take its low bits as the slot), so that every
// binding finds the first entry of its path without a walk of the list.
class PathLookup {
public:
    explicit PathLookup(const std::vector<TransformPathEntry>& list) : m_List(list)
    {
        // The size stays a power of two so that the mask can replace a division, and at least
        // twice the entry count so that an empty slot always ends a search. For 20 entries it
        // grows from 16 over 32 to 64, as 32 is still below 40.
        std::size_t size = 16;
        while (size < 2 * list.size())
            size *= 2;
        m_Mask = size - 1;
        m_Slots.assign(size, 0);
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::size_t slot = list[i].pathHash & m_Mask;
            // Steps over slots taken by other hashes and stops at an empty slot or at an entry of
            // the same path.
            while (m_Slots[slot] != 0 && m_List[m_Slots[slot] - 1].pathHash != list[i].pathHash)
                slot = (slot + 1) & m_Mask;
            if (m_Slots[slot] == 0)  // an earlier entry of the same path keeps the slot
                m_Slots[slot] = static_cast<uint32_t>(i + 1);
        }
    }

    const TransformPathEntry* Find(uint32_t hash) const
    {
        // Follows the same probe sequence as the constructor, so the first empty slot proves that
        // the hash is absent.
        for (std::size_t slot = hash & m_Mask; m_Slots[slot] != 0; slot = (slot + 1) & m_Mask)
            if (m_List[m_Slots[slot] - 1].pathHash == hash)
                return &m_List[m_Slots[slot] - 1];
        return nullptr;
    }

private:
    // Held by reference: the list must outlive the lookup and must not change, because the slots
    // store positions and Find returns pointers into it.
    const std::vector<TransformPathEntry>& m_List;
    std::vector<uint32_t> m_Slots;  // entry position + 1; 0 empty
    std::size_t m_Mask = 0;
};

const TransformPathEntry* FindPathOfNode(const std::vector<TransformPathEntry>& list, int32_t node)
{
    // Entries without a node carry -1 themselves, so searching for -1 would return an unrelated
    // transform.
    if (node < 0)
        return nullptr;
    for (const TransformPathEntry& entry : list)
        if (entry.node == node)
            return &entry;
    return nullptr;
}

// ---- Skeleton transforms ----

SkeletonTransformBinding* NewSkeletonTransformBinding(Allocator& allocator)
{
    auto* binding = static_cast<SkeletonTransformBinding*>(allocator.Allocate(sizeof(SkeletonTransformBinding), 8));
    // The blank binding is already a valid result: no nodes, no exposed transforms and no flags.
    if (binding != nullptr)
        *binding = SkeletonTransformBinding{0, nullptr, 0, 0, nullptr};
    return binding;
}

// The human bones and the ancestors of the first human node.
std::vector<uint8_t> MarkHumanNodes(const gaitwork::AvatarConstant& avatar, const gaitwork::Skeleton& skeleton)
{
    std::vector<uint8_t> marked(skeleton.m_Count, 0);
    const int32_t* human = avatar.m_HumanSkeletonIndexArray.Get();
    const uint32_t count = human != nullptr ? avatar.m_HumanSkeletonIndexCount : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t node = human[i];
        // A human bone that has no node in the avatar skeleton has a negative entry in the map and
        // marks nothing.
        if (node < 0 || static_cast<uint32_t>(node) >= skeleton.m_Count)
            continue;
        marked[node] = 1;
        // Only the first human node brings its ancestors along. If it is node 3 with the parents 1
        // and then 0, nodes 3, 1 and 0 are marked; the other bones mark just themselves.
        if (i == 0)
            for (int32_t up = gaitwork::SkeletonParent(skeleton, node); up >= 0;
                 up = gaitwork::SkeletonParent(skeleton, up))
                marked[up] = 1;
    }
    return marked;
}

// The node of the skinned mesh's root bone, when the child carries one.
int32_t SkinnedRootBoneNode(Transform& child, const gaitwork::AvatarConstant* avatar)
{
    GameObject* gameObject = child.GetGameObjectPtr();
    Component* component =
        gameObject != nullptr ? gameObject->QueryComponentDerived(ClassIDs::SkinnedMeshRenderer) : nullptr;
    if (component == nullptr)
        return -1;
    Mesh* mesh = static_cast<SkinnedMeshRenderer*>(component)->SharedMesh();
    // A hash of 0 is taken as a mesh without a root bone and is not looked up.
    if (mesh == nullptr || mesh->GetRootBoneNameHash() == 0)
        return -1;
    return FindNode(avatar, mesh->GetRootBoneNameHash());
}

// ---- Generic bindings ----

bool IsBound(const BoundProperty& bound) { return bound.kind != BoundProperty::kUnbound; }

// Both lists run parallel to the set's transform bindings, so index i means the same binding in
// all three.
struct TransformTargets {
    // Per transform binding the matched transform (null none) and its node.
    std::vector<Transform*> transforms;
    // -1 where the binding's path has no skeleton node.
    std::vector<int32_t> nodes;
};

TransformTargets MatchTransformBindings(const AnimationSetBindings& bindings, const PathLookup& paths,
                                        const gaitwork::AvatarConstant* avatar, bool optimized)
{
    TransformTargets targets;
    targets.transforms.assign(bindings.m_TransformBindingCount, nullptr);
    targets.nodes.assign(bindings.m_TransformBindingCount, -1);
    for (std::size_t i = 0; i < bindings.m_TransformBindingCount; ++i) {
        const uint32_t path = bindings.m_TransformBindings[i].path;
        // An optimized hierarchy is matched by skeleton node alone; the transforms stay null and
        // the later steps work from the nodes.
        if (optimized) {
            targets.nodes[i] = FindNode(avatar, path);
            continue;
        }
        // Position, rotation and scale bindings of one path each find the same entry and so share
        // its transform.
        if (const TransformPathEntry* entry = paths.Find(path)) {
            targets.transforms[i] = entry->transform;
            targets.nodes[i] = entry->node;
        }
    }
    return targets;
}

// The target's current value of the attribute as 3 or 4 floats; false
// without a target.
bool CurrentTransformValue(const TransformTargets& targets, std::size_t i, uint32_t attribute,
                           const gaitwork::AvatarConstant* avatar, bool optimized, float out[4])
{
    // With no transforms to read, the pose stored in the avatar supplies the current value.
    if (optimized) {
        const int32_t node = targets.nodes[i];
        const gaitwork::SkeletonPose* pose = avatar != nullptr ? avatar->m_AvatarSkeletonPose.Get() : nullptr;
        if (node < 0 || pose == nullptr || static_cast<uint32_t>(node) >= pose->m_Count)
            return false;
        const gaitwork::xform& x = pose->m_X[node];
        // Attribute 1 is the position, 2 the rotation, and what remains is the scale.
        const gaitwork::float4& v = attribute == 1 ? x.t : attribute == 2 ? x.q : x.s;
        for (int k = 0; k < 4; ++k)
            out[k] = v[k];
        return true;
    }
    const Transform* transform = targets.transforms[i];
    if (transform == nullptr)
        return false;
    if (attribute == 2) {
        const Quaternionf& q = transform->GetLocalRotation();
        out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
        return true;
    }
    const Vector3f& v = attribute == 1 ? transform->GetLocalPosition() : transform->GetLocalScale();
    // The fourth float only fills the array; positions and scales are compared on three.
    out[0] = v.x, out[1] = v.y, out[2] = v.z, out[3] = 0.0f;
    return true;
}

// Every transform binding up to the last constant one that would change its
// target; the constant ones after it already hold their values.
std::size_t CountKeptTransformBindings(const AnimationSetBindings& bindings, const TransformTargets& targets,
                                       const gaitwork::AvatarConstant* avatar, bool optimized)
{
    // The result is a length, not a selection. With 2 animated bindings and constants at 2, 3 and
    // 4 of which only 3 differs from its target, it becomes 4: binding 2 is kept although it
    // matches, and binding 4 is dropped.
    std::size_t kept = bindings.m_AnimatedTransformCount;
    std::size_t offset = 0;
    for (std::size_t i = bindings.m_AnimatedTransformCount; i < bindings.m_TransformBindingCount; ++i) {
        const uint32_t attribute = bindings.m_TransformBindings[i].attribute;
        const uint32_t k = TransformBindingFloatCount(attribute);
        float current[4];
        // A constant without a target, or whose floats would run past the value array, does not
        // raise the count.
        if (offset + k <= bindings.m_ConstantValueCount &&
            CurrentTransformValue(targets, i, attribute, avatar, optimized, current)) {
            const float* constant = bindings.m_ConstantValues + offset;
            // Written as a negated "less than" so that a NaN on either side counts as a difference
            // and keeps the binding.
            for (uint32_t c = 0; c < k; ++c)
                if (!(std::fabs(current[c] - constant[c]) < kConstantTolerance))
                    kept = i + 1;
        }
        // The constants lie packed end to end, so the offset moves on even for a binding without a
        // target. A position followed by a rotation occupies floats 0-2 and 3-6.
        offset += k;
    }
    return kept;
}

// Returns the field itself so that the caller can assign to it; CreateCache starts all three at
// -1, meaning the root is not animated in that way.
int32_t& RootIndexOfKind(GenericBindingCache& cache, uint32_t attribute)
{
    return attribute == 1 ? cache.m_RootPositionIndex
                          : attribute == 2 ? cache.m_RootRotationIndex : cache.m_RootScaleIndex;
}

void BindTransformTargets(GenericBindingCache& cache, const AnimationSetBindings& bindings,
                          const TransformTargets& targets, const Transform& root)
{
    // One counter per kind, as values are stored in separate arrays by kind: the kinds position,
    // rotation, position get the indices 0, 0 and 1.
    int32_t running[3] = {0, 0, 0};
    for (uint32_t i = 0; i < cache.m_TransformCount; ++i) {
        const uint32_t attribute = bindings.m_TransformBindings[i].attribute;
        BoundProperty& bound = cache.m_Transforms[i];
        // Set even when no transform matched, because WriteTransformDefaults counts by kind and
        // would otherwise lose its place.
        bound.kind = static_cast<int32_t>(attribute);
        Transform* target = targets.transforms[i];
        bound.targetObject = target;
        // Advanced before the null test: an unmatched binding still owns its index in the value
        // array.
        const int32_t index = running[attribute - 1]++;
        if (target == nullptr)
            continue;
        if (target == &root)
            RootIndexOfKind(cache, attribute) = index;
        // Position and rotation bindings both raise the position and rotation flags; only a scale
        // binding adds the scale flag.
        cache.m_TransformChangeMask |= attribute == 3 ? (kPositionChanged | kRotationChanged | kScaleChanged)
                                                      : (kPositionChanged | kRotationChanged);
        if (target->GetClassID() == ClassIDs::RectTransform)
            cache.m_HasRectTransform = 1;
    }
}

// The float or reference binding's transform: by path, or (optimized) the
// first path entry of the skeleton node the path names.
Transform* PropertyTransform(const GenericBinding& binding, const std::vector<TransformPathEntry>& paths,
                             const PathLookup& lookup, const gaitwork::AvatarConstant* avatar, bool optimized)
{
    const TransformPathEntry* entry =
        optimized ? FindPathOfNode(paths, FindNode(avatar, binding.path)) : lookup.Find(binding.path);
    return entry != nullptr ? entry->transform : nullptr;
}

void BindProperties(AnimationBindingRegistry& registry, GenericBindingCache& cache,
                    const AnimationSetBindings& bindings, const std::vector<TransformPathEntry>& paths,
                    const PathLookup& lookup, const gaitwork::AvatarConstant* avatar, bool optimized)
{
    // A binding whose path leads to no transform keeps the blank entry from AllocateArray, and the
    // cache still has one entry per binding. Reference bindings are handled the same way.
    for (std::size_t i = 0; i < cache.m_FloatCount; ++i)
        if (Transform* transform = PropertyTransform(bindings.m_FloatBindings[i], paths, lookup, avatar, optimized))
            ResolveFloatBinding(registry, bindings.m_FloatBindings[i], *transform, cache.m_Floats[i]);
    for (std::size_t i = 0; i < cache.m_ReferenceCount; ++i)
        if (Transform* transform = PropertyTransform(bindings.m_PPtrBindings[i], paths, lookup, avatar, optimized))
            ResolveReferenceBinding(registry, bindings.m_PPtrBindings[i], *transform, cache.m_References[i]);
}

// ---- Defaults ----

bool LayerWeighsRootMotion(const gaitwork::LayerConstant* layer, uint32_t rootMotionId)
{
    const gaitwork::SkeletonMask* mask = layer != nullptr ? layer->m_SkeletonMask.Get() : nullptr;
    if (mask == nullptr || mask->m_Data.IsNull())
        return false;
    // The bone must be listed with a weight above 0; a missing mask, a missing entry or a weight
    // of 0 all answer false.
    for (uint32_t i = 0; i < mask->m_Count; ++i)
        if (mask->m_Data[i].m_PathHash == rootMotionId && mask->m_Data[i].m_Weight > 0.0f)
            return true;
    return false;
}

uint32_t RootMotionNodeId(const gaitwork::AvatarConstant* avatar)
{
    const gaitwork::Skeleton* skeleton = AvatarSkeleton(avatar);
    // An index of -1, or one past the skeleton's nodes, gives the id 0 instead of reading outside
    // the id array.
    if (skeleton == nullptr || avatar->m_RootMotionBoneIndex < 0 ||
        static_cast<uint32_t>(avatar->m_RootMotionBoneIndex) >= skeleton->m_Count)
        return 0;
    return skeleton->m_ID[avatar->m_RootMotionBoneIndex];
}

// Also takes apart a half-made record from CreateBindingDefaults. The avatar, controller and
// animation set it points to are borrowed and stay.
void DestroyBindingDefaults(BindingDefaults* defaults, Allocator& allocator)
{
    if (defaults == nullptr)
        return;
    gaitwork::DestroyValueArray(defaults->m_DefaultValues, allocator);
    gaitwork::DestroyValueArrayConstant(defaults->m_ValueConstant, allocator);
    Free(defaults->m_NodeValueIndices, allocator);
    Free(defaults->m_LayerRootMotion, allocator);
    allocator.Deallocate(defaults);
}

BindingDefaults* CreateBindingDefaults(const AnimationSetBindings& bindings, std::size_t keptTransforms,
                                       const gaitwork::AvatarConstant* avatar,
                                       const gaitwork::ControllerConstant* controller, Allocator& allocator)
{
    auto* defaults = static_cast<BindingDefaults*>(allocator.Allocate(sizeof(BindingDefaults), 8));
    if (defaults == nullptr)
        return nullptr;
    *defaults = BindingDefaults{nullptr, nullptr, nullptr, 0, nullptr, avatar, controller, bindings.m_AnimationSet};
    const gaitwork::ValueArrayConstant& table = *bindings.m_AnimationSet->m_BindingValues;
    // Takes the dropped transform bindings out of the total. A table of 15 values with 10
    // transforms of which 4 are kept gives 4 + 15 - 10 = 9: the 4 transforms and the 5 other
    // values. CreateCache has already made sure that the table counts every binding.
    const std::size_t count = keptTransforms + table.m_Count - bindings.m_TransformBindingCount;
    defaults->m_ValueConstant = gaitwork::CopyValueArrayConstant(table, static_cast<uint32_t>(count), allocator);
    if (defaults->m_ValueConstant != nullptr)
        defaults->m_DefaultValues = gaitwork::CreateValueArray(*defaults->m_ValueConstant, allocator);
    const uint32_t nodes = SkeletonNodeCount(avatar);
    // Nodes start with no bound value in any of the three fields; FillNodeValueIndices later sets
    // those that a kept binding drives.
    if (nodes > 0) {
        defaults->m_NodeValueIndices = AllocateArray<gaitwork::AnimatorBoneBinding>(nodes, allocator);
        if (defaults->m_NodeValueIndices != nullptr)
            std::fill(defaults->m_NodeValueIndices, defaults->m_NodeValueIndices + nodes,
                      gaitwork::AnimatorBoneBinding{gaitwork::kNoBoundValue, gaitwork::kNoBoundValue,
                                                    gaitwork::kNoBoundValue});
    }
    defaults->m_LayerCount = controller != nullptr ? controller->m_LayerCount : 0;
    defaults->m_LayerRootMotion = AllocateArray<bool>(defaults->m_LayerCount, allocator);
    const uint32_t rootMotionId = RootMotionNodeId(avatar);
    // Without a controller the layer count is 0, so the loop does not run and the null controller
    // is not read.
    for (uint32_t i = 0; defaults->m_LayerRootMotion != nullptr && i < defaults->m_LayerCount; ++i)
        defaults->m_LayerRootMotion[i] = LayerWeighsRootMotion(controller->m_LayerArray[i].Get(), rootMotionId);
    // Missing arrays count as failure only when they should have had elements. A failed value
    // table shows up here too, since the default values are then never created.
    const bool made = defaults->m_DefaultValues != nullptr && (nodes == 0 || defaults->m_NodeValueIndices != nullptr) &&
                      (defaults->m_LayerCount == 0 || defaults->m_LayerRootMotion != nullptr);
    if (made)
        return defaults;
    DestroyBindingDefaults(defaults, allocator);
    return nullptr;
}

// Returns the field by reference so that the caller can store the index in it.
uint32_t& NodeValueIndex(gaitwork::AnimatorBoneBinding& node, uint32_t attribute)
{
    return attribute == 1 ? node.m_PositionIndex : attribute == 2 ? node.m_RotationIndex : node.m_ScaleIndex;
}

void FillNodeValueIndices(BindingDefaults& defaults, const AnimationSetBindings& bindings,
                          const TransformTargets& targets, std::size_t keptTransforms)
{
    const uint32_t nodes = SkeletonNodeCount(defaults.m_AvatarConstant);
    if (defaults.m_NodeValueIndices == nullptr)
        return;
    uint32_t running[3] = {0, 0, 0};
    for (std::size_t i = 0; i < keptTransforms; ++i) {
        const uint32_t attribute = bindings.m_TransformBindings[i].attribute;
        // Counts as BindTransformTargets does, taking an index even without a node, so that a
        // node's entry points at the value its binding writes.
        const uint32_t index = running[attribute - 1]++;
        const int32_t node = targets.nodes[i];
        if (node >= 0 && static_cast<uint32_t>(node) < nodes)
            NodeValueIndex(defaults.m_NodeValueIndices[node], attribute) = index;
    }
}

gaitwork::float4 ToFloat4(const Vector3f& v) { return gaitwork::float4(v.x, v.y, v.z, 0.0f); }

void WriteTransformDefaults(const GenericBindingCache& cache, gaitwork::ValueArray& values)
{
    // Rebuilds the numbering of BindTransformTargets from the stored kinds, which puts each value
    // at the index its binding was given.
    uint32_t running[3] = {0, 0, 0};
    for (uint32_t i = 0; i < cache.m_TransformCount; ++i) {
        const BoundProperty& bound = cache.m_Transforms[i];
        const uint32_t index = running[bound.kind - 1]++;
        const auto* transform = static_cast<const Transform*>(bound.targetObject);
        // A binding without a transform leaves its value as it was created, but its index above
        // has been used up.
        if (transform == nullptr)
            continue;
        if (bound.kind == BoundProperty::kTransformPosition) {
            values.m_PositionValues[index] = ToFloat4(transform->GetLocalPosition());
        } else if (bound.kind == BoundProperty::kTransformRotation) {
            const Quaternionf& q = transform->GetLocalRotation();
            values.m_QuaternionValues[index] = gaitwork::float4(q.x, q.y, q.z, q.w);
        } else {
            values.m_ScaleValues[index] = ToFloat4(transform->GetLocalScale());
        }
    }
}

void WritePoseDefaults(const BindingDefaults& defaults, gaitwork::ValueArray& values)
{
    const gaitwork::AvatarConstant* avatar = defaults.m_AvatarConstant;
    const gaitwork::SkeletonPose* pose = avatar != nullptr ? avatar->m_AvatarSkeletonPose.Get() : nullptr;
    if (defaults.m_NodeValueIndices == nullptr || pose == nullptr)
        return;
    // Skeleton and pose carry their own counts; the smaller one keeps both arrays in range.
    const uint32_t nodes = std::min(SkeletonNodeCount(avatar), pose->m_Count);
    for (uint32_t n = 0; n < nodes; ++n) {
        const gaitwork::AnimatorBoneBinding& node = defaults.m_NodeValueIndices[n];
        const gaitwork::xform& x = pose->m_X[n];
        // Each index is checked against the array of its own kind, so only the parts of a node
        // that have a slot there are written.
        if (node.m_PositionIndex < values.m_PositionCount)
            values.m_PositionValues[node.m_PositionIndex] = x.t;
        if (node.m_RotationIndex < values.m_QuaternionCount)
            values.m_QuaternionValues[node.m_RotationIndex] = x.q;
        if (node.m_ScaleIndex < values.m_ScaleCount)
            values.m_ScaleValues[node.m_ScaleIndex] = x.s;
    }
}

// Each parameter driven by a float curve starts at its default.
void CopyParameterDefaults(const BindingDefaults& defaults, gaitwork::ValueArray& values)
{
    const gaitwork::ControllerConstant* controller = defaults.m_ControllerConstant;
    const gaitwork::ValueArrayConstant* parameters = controller != nullptr ? controller->m_Values.Get() : nullptr;
    const gaitwork::ValueArray* parameterDefaults = controller != nullptr ? controller->m_DefaultValues.Get() : nullptr;
    const AnimationSet* set = defaults.m_AnimationSet;
    if (parameters == nullptr || parameterDefaults == nullptr || set->m_ParameterSlots == nullptr)
        return;
    const uint32_t count = std::min(parameters->m_Count, set->m_ParameterCount);
    for (uint32_t p = 0; p < count; ++p) {
        // The slot is the parameter's place among the float values, while m_Index is its place
        // among the controller's defaults. A float parameter with slot 5 and m_Index 1 copies
        // default 1 to value 5.
        const int32_t slot = set->m_ParameterSlots[p];
        const gaitwork::ValueConstant& parameter = parameters->m_ValueArray[p];
        // Parameters without a slot, of a type other than float, or with an index outside either
        // array keep what the earlier steps wrote.
        if (slot < 0 || static_cast<uint32_t>(slot) >= values.m_FloatCount || parameter.m_Type != gaitwork::kFloatType ||
            parameter.m_Index >= parameterDefaults->m_FloatCount)
            continue;
        values.m_FloatValues[slot] = parameterDefaults->m_FloatValues[parameter.m_Index];
    }
}

void WriteDefaultValues(const GenericBindingCache& cache, bool optimized)
{
    BindingDefaults& defaults = *cache.m_Defaults;
    gaitwork::ValueArray& values = *defaults.m_DefaultValues;
    // The source follows the mode: an optimized hierarchy starts from the avatar's pose, any other
    // from the transforms as they stand now.
    if (optimized)
        WritePoseDefaults(defaults, values);
    else
        WriteTransformDefaults(cache, values);
    // Bounded by both counts, and unbound entries are skipped because they have no property to
    // read.
    for (std::size_t i = 0; i < cache.m_FloatCount && i < values.m_FloatCount; ++i)
        if (IsBound(cache.m_Floats[i]))
            values.m_FloatValues[i] = ReadBoundFloat(cache.m_Floats[i]);
    for (std::size_t i = 0; i < cache.m_ReferenceCount && i < values.m_IntCount; ++i)
        if (IsBound(cache.m_References[i]))
            values.m_IntValues[i] = ReadBoundReference(cache.m_References[i]);
    // Runs last, so a parameter's default replaces a value read from a bound property in the same
    // slot.
    CopyParameterDefaults(defaults, values);
}

// The common path of both public create functions. It either returns a complete, watched cache or
// frees what it made and returns null.
GenericBindingCache* CreateCache(AnimationBindingRegistry& registry, const AnimationSetBindings& bindings,
                                 Transform& root, const gaitwork::AvatarConstant* avatar,
                                 const gaitwork::ControllerConstant* controller, bool allowConstantOptimization,
                                 bool optimized, Allocator& allocator)
{
    auto* cache = static_cast<GenericBindingCache*>(allocator.Allocate(sizeof(GenericBindingCache), 8));
    if (cache == nullptr)
        return nullptr;
    *cache = GenericBindingCache{0, nullptr, 0, nullptr, 0, nullptr, 0, 0, nullptr, 0, -1, -1, -1};
    // Bindings whose value table does not hold every binding were not made by the animation set.
    const AnimationSet* set = bindings.m_AnimationSet;
    if (set == nullptr || set->m_BindingValues == nullptr ||
        set->m_BindingValues->m_Count !=
            bindings.m_FloatBindingCount + bindings.m_PPtrBindingCount + bindings.m_TransformBindingCount) {
        // The counts are 0 and the pointers null at this point, so the destroy function finds no
        // arrays to free.
        DestroyGenericBindingCache(cache, allocator);
        return nullptr;
    }
    std::vector<TransformPathEntry> paths;
    CollectTransformPaths(root, avatar, !optimized, paths);
    // Refers to the list above, which is therefore complete before this line and not changed after
    // it.
    const PathLookup lookup(paths);
    const TransformTargets targets = MatchTransformBindings(bindings, lookup, avatar, optimized);
    // Without the optimisation every binding is kept. The count must be known here, as it sizes
    // both the transform array and the value table.
    const std::size_t kept = allowConstantOptimization
                                 ? CountKeptTransformBindings(bindings, targets, avatar, optimized)
                                 : bindings.m_TransformBindingCount;

    // Optimized caches bind no transforms, yet the kept count still goes into the defaults, where
    // nodes and values use it.
    cache->m_TransformCount = optimized ? 0 : static_cast<uint32_t>(kept);
    cache->m_FloatCount = bindings.m_FloatBindingCount;
    cache->m_ReferenceCount = bindings.m_PPtrBindingCount;
    cache->m_Transforms = AllocateArray<BoundProperty>(cache->m_TransformCount, allocator);
    cache->m_Floats = AllocateArray<BoundProperty>(cache->m_FloatCount, allocator);
    cache->m_References = AllocateArray<BoundProperty>(cache->m_ReferenceCount, allocator);
    cache->m_Defaults = CreateBindingDefaults(bindings, kept, avatar, controller, allocator);
    // A null array is an error only where its count is above 0, because AllocateArray also answers
    // null for an empty one.
    if ((cache->m_TransformCount > 0 && cache->m_Transforms == nullptr) ||
        (cache->m_FloatCount > 0 && cache->m_Floats == nullptr) ||
        (cache->m_ReferenceCount > 0 && cache->m_References == nullptr) || cache->m_Defaults == nullptr) {
        DestroyGenericBindingCache(cache, allocator);
        return nullptr;
    }
    if (!optimized)
        BindTransformTargets(*cache, bindings, targets, root);
    BindProperties(registry, *cache, bindings, paths, lookup, avatar, optimized);
    FillNodeValueIndices(*cache->m_Defaults, bindings, targets, kept);
    // Registered only once the arrays exist and are bound; the failure paths above return before
    // this.
    WatchGenericBindingCache(*cache);
    // Comes after the binding steps because it reads through the bound properties and the node
    // value indices.
    WriteDefaultValues(*cache, optimized);
    // Set to 1 only if no constant binding had to stay: with 6 animated bindings a kept count of 6
    // gives 1 and a count of 7 gives 0. A set without constant transform bindings also gives 1
    // when the optimisation is allowed.
    cache->m_AllConstantsDropped = allowConstantOptimization && kept == bindings.m_AnimatedTransformCount ? 1 : 0;
    return cache;
}

}  // namespace

void CollectTransformPaths(Transform& root, const gaitwork::AvatarConstant* avatar, bool useSkeletonIds,
                           std::vector<TransformPathEntry>& list)
{
    // The root stands for the empty path, whose CRC is 0. Entries are appended, so a list that is
    // not empty keeps what it holds.
    CollectChildren(root, 0, true, avatar, useSkeletonIds, list);
}

SkeletonTransformBinding* CreateSkeletonTransformBinding(Transform& root, const gaitwork::AvatarConstant* avatar,
                                                         Allocator& allocator)
{
    SkeletonTransformBinding* binding = NewSkeletonTransformBinding(allocator);
    const gaitwork::Skeleton* skeleton = AvatarSkeleton(avatar);
    // Null is returned only for lack of memory; an avatar without skeleton nodes gives an empty
    // binding.
    if (binding == nullptr || skeleton == nullptr || skeleton->m_Count == 0)
        return binding;
    binding->m_Transforms = AllocateArray<Transform*>(skeleton->m_Count, allocator);
    if (binding->m_Transforms == nullptr) {
        allocator.Deallocate(binding);
        return nullptr;
    }
    // Set once the array exists, so the count never promises transforms that are not there.
    binding->m_NodeCount = skeleton->m_Count;
    // A generic avatar marks no node: its hierarchy need not be walked.
    if (avatar->m_HumanSkeletonIndexCount == 0 || avatar->m_HumanSkeletonIndexArray.IsNull())
        return binding;
    std::vector<TransformPathEntry> paths;
    CollectTransformPaths(root, avatar, true, paths);
    const std::vector<uint8_t> marked = MarkHumanNodes(*avatar, *skeleton);
    for (const TransformPathEntry& entry : paths) {
        // Takes the first transform found for each marked node and ignores later ones with the
        // same node.
        if (entry.node < 0 || marked[entry.node] == 0 || binding->m_Transforms[entry.node] != nullptr)
            continue;
        binding->m_Transforms[entry.node] = entry.transform;
        // The flag appears only when at least one node received a transform.
        binding->m_BoundFlags = kSkeletonTransformsBound;
    }
    WatchSkeletonTransformBinding(*binding);
    return binding;
}

SkeletonTransformBinding* CreateExposedTransformBinding(Transform& root, const gaitwork::AvatarConstant* avatar,
                                                        Allocator& allocator)
{
    SkeletonTransformBinding* binding = NewSkeletonTransformBinding(allocator);
    if (binding == nullptr)
        return nullptr;
    std::vector<TransformPathEntry> paths;
    // Matched by name id. A direct child of the root has the CRC of its bare name as its path
    // hash, since the root adds neither text nor a slash.
    CollectTransformPaths(root, avatar, false, paths);
    std::vector<ExposedTransform> exposed;
    for (const TransformPathEntry& entry : paths) {
        // The list covers the whole hierarchy, but only direct children of the root can be
        // exposed.
        if (entry.transform->GetParent() != &root || entry.transform == &root)
            continue;
        int32_t bone = entry.node;
        const int32_t skinnedRoot = SkinnedRootBoneNode(*entry.transform, avatar);
        // The root bone of a skinned mesh takes precedence over the child's own match. A child at
        // 7 whose mesh names node 2 is stored with node 7 and bone 2; a child without a match is
        // still exposed through its mesh, with node -1.
        if (skinnedRoot >= 0)
            bone = skinnedRoot;
        if (bone >= 0)
            exposed.push_back({entry.transform, entry.node, bone});
    }
    // An empty list must skip the allocation, whose null result would otherwise look like a
    // failure.
    if (!exposed.empty()) {
        binding->m_Exposed = AllocateArray<ExposedTransform>(exposed.size(), allocator);
        if (binding->m_Exposed == nullptr) {
            // Nothing else is allocated and the watch has not begun, so returning the record
            // itself is enough.
            allocator.Deallocate(binding);
            return nullptr;
        }
        std::copy(exposed.begin(), exposed.end(), binding->m_Exposed);
        binding->m_ExposedCount = exposed.size();
    }
    WatchSkeletonTransformBinding(*binding);
    return binding;
}

void DestroySkeletonTransformBinding(SkeletonTransformBinding* binding, Allocator& allocator)
{
    if (binding == nullptr)
        return;
    // Taken off the watch first, while the arrays it refers to still exist.
    UnwatchSkeletonTransformBinding(*binding);
    Free(binding->m_Transforms, allocator);
    Free(binding->m_Exposed, allocator);
    allocator.Deallocate(binding);
}

GenericBindingCache* CreateGenericBindingCache(AnimationBindingRegistry& registry,
                                               const AnimationSetBindings& bindings, Transform& root,
                                               const gaitwork::AvatarConstant* avatar,
                                               const gaitwork::ControllerConstant* controller,
                                               bool allowConstantOptimization, Allocator& allocator)
{
    // The false selects binding to transforms, the true in the function below binding to skeleton
    // nodes; everything else is shared.
    return CreateCache(registry, bindings, root, avatar, controller, allowConstantOptimization, false, allocator);
}

GenericBindingCache* CreateOptimizedGenericBindingCache(AnimationBindingRegistry& registry,
                                                        const AnimationSetBindings& bindings, Transform& root,
                                                        const gaitwork::AvatarConstant* avatar,
                                                        const gaitwork::ControllerConstant* controller,
                                                        bool allowConstantOptimization, Allocator& allocator)
{
    return CreateCache(registry, bindings, root, avatar, controller, allowConstantOptimization, true, allocator);
}

void DestroyGenericBindingCache(GenericBindingCache* cache, Allocator& allocator)
{
    if (cache == nullptr)
        return;
    // Leaves the watch before any array is freed, as its entries refer to this cache.
    UnwatchGenericBindingCache(*cache);
    Free(cache->m_Transforms, allocator);
    Free(cache->m_Floats, allocator);
    Free(cache->m_References, allocator);
    // The defaults are a separate record with arrays of their own and must go before the pointer
    // to them is lost with the cache.
    DestroyBindingDefaults(cache->m_Defaults, allocator);
    allocator.Deallocate(cache);
}
