/*
 * Keeps the binding structures free of pointers to destroyed objects. Watching walks the bound
 * entries and attaches a destroy callback to their objects, with the structure's address as user
 * data. When an object goes, the callback finds the entries that point at it and clears them in
 * place, so the arrays keep their length and order. The structure must stay at the same address
 * until it is unwatched.
 */
#include "Runtime/animation/binding/AnimatorBindingWatch.h"

#include "Runtime/animation/binding/AnimatorBindingCache.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/scene/Transform.h"

namespace {

// Calls visit(object) for every object the structure binds, repeats included.
template <class Visit>
void ForEachSkeletonTarget(const SkeletonTransformBinding& binding, Visit visit)
{
    // The null test stands in the loop condition, so a binding without a transform array still
    // gets its exposed transforms visited.
    for (uint32_t i = 0; binding.m_Transforms != nullptr && i < binding.m_NodeCount; ++i)
        if (binding.m_Transforms[i] != nullptr)
            visit(static_cast<Object*>(binding.m_Transforms[i]));
    for (uint64_t i = 0; i < binding.m_ExposedCount; ++i)
        if (binding.m_Exposed[i].transform != nullptr)
            visit(static_cast<Object*>(binding.m_Exposed[i].transform));
}

template <class Visit>
void ForEachBound(BoundProperty* properties, uint64_t count, Visit visit)
{
    if (properties == nullptr)  // a cache whose making failed
        return;
    for (uint64_t i = 0; i < count; ++i)
        if (properties[i].targetObject != nullptr)
            visit(properties[i]);
}

template <class Visit>
void ForEachCacheProperty(GenericBindingCache& cache, Visit visit)
{
    ForEachBound(cache.m_Transforms, cache.m_TransformCount, visit);
    ForEachBound(cache.m_Floats, cache.m_FloatCount, visit);
    ForEachBound(cache.m_References, cache.m_ReferenceCount, visit);
}

void Watch(Object* object, ObjectEventCallback callback, void* owner)
{
    // One object often backs several entries: three floats on one component visit it three times,
    // and only the first visit attaches.
    if (!Object::HasEventCallback(object, callback, owner))
        Object::AttachEventCallback(object, callback, owner);
}

void SkeletonTargetDestroyed(void* userData, Object* sender, int32_t kind)
{
    if (kind != kObjectEventDestroyed)
        return;
    auto& binding = *static_cast<SkeletonTransformBinding*>(userData);
    // No early exit after a match, since the same transform may sit in more than one entry.
    for (uint32_t i = 0; i < binding.m_NodeCount; ++i)
        if (binding.m_Transforms[i] == sender)
            binding.m_Transforms[i] = nullptr;
    for (uint64_t i = 0; i < binding.m_ExposedCount; ++i)
        if (binding.m_Exposed[i].transform == sender)
            binding.m_Exposed[i].transform = nullptr;
}

void CacheTargetDestroyed(void* userData, Object* sender, int32_t kind)
{
    if (kind != kObjectEventDestroyed)
        return;
    auto& cache = *static_cast<GenericBindingCache*>(userData);
    for (uint32_t i = 0; i < cache.m_TransformCount; ++i)
        if (cache.m_Transforms[i].targetObject == sender)
            cache.m_Transforms[i].targetObject = nullptr;
    // The whole entry is reset, because valuePointer may lead into the destroyed object. The entry
    // keeps its place in the array, which ApplyPropertyValues also uses as the value index.
    auto unbind = [sender](BoundProperty& bound) {
        if (bound.targetObject == sender)
            bound = BoundProperty{};
    };
    ForEachBound(cache.m_Floats, cache.m_FloatCount, unbind);
    ForEachBound(cache.m_References, cache.m_ReferenceCount, unbind);
}

}  // namespace

void WatchSkeletonTransformBinding(SkeletonTransformBinding& binding)
{
    ForEachSkeletonTarget(binding, [&binding](Object* object) { Watch(object, &SkeletonTargetDestroyed, &binding); });
}

// Call this while the arrays still hold the watched pointers: an object whose entry was
// overwritten is no longer found here and keeps its callback.
void UnwatchSkeletonTransformBinding(SkeletonTransformBinding& binding)
{
    ForEachSkeletonTarget(binding, [&binding](Object* object) {
        Object::DetachEventCallback(object, &SkeletonTargetDestroyed, &binding);
    });
}

void WatchGenericBindingCache(GenericBindingCache& cache)
{
    ForEachCacheProperty(cache, [&cache](BoundProperty& bound) {
        Watch(bound.targetObject, &CacheTargetDestroyed, &cache);
    });
}

void UnwatchGenericBindingCache(GenericBindingCache& cache)
{
    ForEachCacheProperty(cache, [&cache](BoundProperty& bound) {
        Object::DetachEventCallback(bound.targetObject, &CacheTargetDestroyed, &cache);
    });
}
