#pragma once

struct GenericBindingCache;
struct SkeletonTransformBinding;

// The destroy callbacks of the animator binding cache: every object a
// structure binds carries one callback of that structure, which clears the
// object's entries when it is destroyed (a transform entry keeps its kind,
// so the running value indices of the others stay right). Unwatch detaches
// from every object still bound. Main thread.
void WatchSkeletonTransformBinding(SkeletonTransformBinding& binding);
void UnwatchSkeletonTransformBinding(SkeletonTransformBinding& binding);
void WatchGenericBindingCache(GenericBindingCache& cache);
void UnwatchGenericBindingCache(GenericBindingCache& cache);
