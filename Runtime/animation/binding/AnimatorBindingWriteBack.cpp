// The per-frame half of the animator binding cache: flat walks over the
// bound arrays with running value indices.

#include "Runtime/animation/binding/AnimatorBindingCache.h"
#include "Runtime/animation/binding/PropertyBinding.h"
#include "Runtime/animation/evaluation/Skeleton.h"
#include "Runtime/animation/evaluation/ValueArray.h"
#include "Runtime/scene/Transform.h"

namespace {

// Takes the first three components and drops the fourth.
Vector3f ToVector3(const gaitwork::float4& v) { return Vector3f(v[0], v[1], v[2]); }

// Pose and curve rotations both pass through this normalizing step before they reach a transform.
Quaternionf ToRotation(const gaitwork::float4& q)
{
    return NormalizeRotationOrIdentity(Quaternionf(q[0], q[1], q[2], q[3]));
}

// One bound transform value written: deferred (fields and change bits), or
// through the notifying setters under a rect transform.
void WriteTransformValue(Transform& transform, int32_t kind, const gaitwork::ValueArray& values, uint32_t index,
                         bool notify)
{
    // The index is checked against the count of its own value array, so an entry beyond the
    // evaluated values leaves the transform as it is. Other kinds write nothing.
    if (kind == BoundProperty::kTransformPosition && index < values.m_PositionCount) {
        const Vector3f position = ToVector3(values.m_PositionValues[index]);
        notify ? transform.SetLocalPosition(position) : transform.SetLocalPositionDeferred(position);
    } else if (kind == BoundProperty::kTransformRotation && index < values.m_QuaternionCount) {
        const Quaternionf rotation = ToRotation(values.m_QuaternionValues[index]);
        notify ? transform.SetLocalRotation(rotation) : transform.SetLocalRotationDeferred(rotation);
    } else if (kind == BoundProperty::kTransformScale && index < values.m_ScaleCount) {
        const Vector3f scale = ToVector3(values.m_ScaleValues[index]);
        notify ? transform.SetLocalScale(scale) : transform.SetLocalScaleDeferred(scale);
    }
}

// Writes every bound value and notifies each run of changes to one object once.
template <class Write>
void ApplyPropertyValues(const BoundProperty* properties, uint64_t count, Write write)
{
    // The object whose changes still await their notification. Changed entries on A, A, B, A give
    // the calls A, B, A: a run ends when another object changes, so an object split over two runs
    // is notified twice.
    Object* pending = nullptr;
    for (uint64_t i = 0; i < count; ++i) {
        const BoundProperty& bound = properties[i];
        // The write happens here, before the previous run is notified below. An unchanged entry
        // neither starts nor ends a run. An unbound entry is skipped but keeps its place, since i
        // is also the value index.
        if (bound.kind == BoundProperty::kUnbound || !write(bound, i))
            continue;
        if (pending != nullptr && pending != bound.targetObject)
            NotifyAnimatedObject(*pending);
        pending = bound.targetObject;
    }
    // The loop notifies only when the object changes, so the last run is still open here.
    if (pending != nullptr)
        NotifyAnimatedObject(*pending);
}

}  // namespace

void ApplySkeletonPoseToTransforms(const SkeletonTransformBinding* binding, const gaitwork::SkeletonPose& localPose)
{
    if (binding == nullptr)
        return;
    // The smaller count bounds both arrays: 60 nodes against a pose of 50 write nodes 1 to 49 at
    // most.
    const uint32_t count = binding->m_NodeCount < localPose.m_Count ? binding->m_NodeCount : localPose.m_Count;
    // Node 0 is not written by this walk.
    for (uint32_t i = 1; i < count; ++i) {
        Transform* transform = binding->m_Transforms[i];
        if (transform == nullptr)
            continue;
        const gaitwork::xform& x = localPose.m_X[i];
        // Only position and rotation are taken from the pose. The deferred setters leave the
        // changes pending for a flush such as FlushBoundTransformChanges.
        transform->SetLocalPositionDeferred(ToVector3(x.t));
        transform->SetLocalRotationDeferred(ToRotation(x.q));
    }
}

void ApplyGlobalPoseToExposedTransforms(const SkeletonTransformBinding* binding,
                                        const gaitwork::SkeletonPose& globalPose)
{
    if (binding == nullptr)
        return;
    for (uint64_t i = 0; i < binding->m_ExposedCount; ++i) {
        const ExposedTransform& exposed = binding->m_Exposed[i];
        // The negative test comes before the cast to unsigned. With a pose of 50, index 49 is
        // written, while -1 and 50 are skipped.
        if (exposed.transform == nullptr || exposed.boneIndex < 0 ||
            static_cast<uint32_t>(exposed.boneIndex) >= globalPose.m_Count)
            continue;
        const gaitwork::xform& x = globalPose.m_X[exposed.boneIndex];
        exposed.transform->SetPositionAndRotation(ToVector3(x.t), ToRotation(x.q));
    }
}

void ApplyTransformValues(const GenericBindingCache* cache, const gaitwork::ValueArray& values, const Transform& root)
{
    if (cache == nullptr)
        return;
    // One counter per kind, as positions, rotations and scales lie in separate value arrays.
    // Entries of kinds position, rotation, position, position read position 0, rotation 0,
    // position 1 and position 2.
    uint32_t running[3] = {0, 0, 0};
    for (uint32_t i = 0; i < cache->m_TransformCount; ++i) {
        const BoundProperty& bound = cache->m_Transforms[i];
        if (bound.kind < BoundProperty::kTransformPosition || bound.kind > BoundProperty::kTransformScale)
            continue;
        // Counted before the null and root tests, because an entry that is not written still owns
        // its value. Without that, a destroyed second position would hand its value to the third.
        const uint32_t index = running[bound.kind - 1]++;
        auto* transform = static_cast<Transform*>(bound.targetObject);
        // The root is left to ApplyRootTransformValues, which finds its values by stored index
        // instead of counting.
        if (transform != nullptr && transform != &root)
            WriteTransformValue(*transform, bound.kind, values, index, cache->m_HasRectTransform != 0);
    }
}

bool HasRootTransformBindings(const GenericBindingCache* cache)
{
    // An index of -1 marks a root channel that is not bound; one bound channel is enough.
    return cache != nullptr &&
           (cache->m_RootPositionIndex != -1 || cache->m_RootRotationIndex != -1 || cache->m_RootScaleIndex != -1);
}

void ApplyRootTransformValues(const GenericBindingCache* cache, const gaitwork::ValueArray& values, Transform& root)
{
    if (!HasRootTransformBindings(cache))
        return;
    const bool notify = cache->m_HasRectTransform != 0;
    const int32_t indices[3] = {cache->m_RootPositionIndex, cache->m_RootRotationIndex, cache->m_RootScaleIndex};
    // The loop variable doubles as the BoundProperty kind: 1, 2 and 3 are position, rotation and
    // scale, the same order as in indices.
    for (int32_t kind = 1; kind <= 3; ++kind)
        if (indices[kind - 1] >= 0)
            WriteTransformValue(root, kind, values, static_cast<uint32_t>(indices[kind - 1]), notify);
    // Publishes the deferred writes above. A cache without root bindings has returned earlier and
    // flushes nothing here.
    root.FlushPendingChanges();
}

namespace {

// A null structure counts as having nothing bound, so callers may pass either one alone.
bool HasBoundTransforms(const SkeletonTransformBinding* binding, const GenericBindingCache* cache)
{
    const bool cacheBound = cache != nullptr && cache->m_TransformChangeMask != 0;
    const bool skeletonBound = binding != nullptr && binding->m_BoundFlags != 0;
    return cacheBound || skeletonBound;
}

}  // namespace

void FlushBoundTransformChanges(Transform& root, const SkeletonTransformBinding* binding,
                                const GenericBindingCache* cache)
{
    if (HasBoundTransforms(binding, cache))
        root.FlushPendingChanges();
}

bool FlushBoundTransformChangesQuietly(Transform& root, const SkeletonTransformBinding* binding,
                                       const GenericBindingCache* cache)
{
    // Answers true without touching the root when nothing is bound; otherwise the result is that
    // of the quiet flush.
    return !HasBoundTransforms(binding, cache) || root.FlushPendingChangesQuietly();
}

// Calls one of two fetch methods on the node and cache transforms, chosen by childEntries. Exposed
// transforms are not visited, and a transform bound by several entries is fetched once for each of
// them.
void FetchBoundTransforms(const SkeletonTransformBinding* binding, const GenericBindingCache* cache,
                          bool childEntries)
{
    const auto fetch = [childEntries](const Transform& transform) {
        childEntries ? transform.FetchChildEntries() : transform.FetchChangeFields();
    };
    if (binding != nullptr) {
        for (uint32_t i = 0; i < binding->m_NodeCount; ++i)
            if (const Transform* transform = binding->m_Transforms[i])
                fetch(*transform);
    }
    if (cache != nullptr) {
        for (uint32_t i = 0; i < cache->m_TransformCount; ++i)
            if (const auto* transform = static_cast<const Transform*>(cache->m_Transforms[i].targetObject))
                fetch(*transform);
    }
}

void ApplyFloatValues(const GenericBindingCache* cache, const gaitwork::ValueArray& values)
{
    if (cache == nullptr)
        return;
    // Value i belongs to entry i, so the walk stops at the end of the shorter array.
    const uint64_t count = cache->m_FloatCount < values.m_FloatCount ? cache->m_FloatCount : values.m_FloatCount;
    ApplyPropertyValues(cache->m_Floats, count, [&values](const BoundProperty& bound, uint64_t i) {
        return WriteBoundFloat(bound, values.m_FloatValues[i]);
    });
}

void ApplyReferenceValues(const GenericBindingCache* cache, const gaitwork::ValueArray& values)
{
    if (cache == nullptr)
        return;
    // Referenced objects travel as instance ids among the integer values, hence the integer count
    // as the limit.
    const uint64_t count = cache->m_ReferenceCount < values.m_IntCount ? cache->m_ReferenceCount : values.m_IntCount;
    ApplyPropertyValues(cache->m_References, count, [&values](const BoundProperty& bound, uint64_t i) {
        return WriteBoundReference(bound, values.m_IntValues[i]);
    });
}
