#pragma once

#include <cstdint>

#include "Runtime/core/math/Ray.h"
#include "Runtime/core/math/Vector3f.h"

// A segment of a batch: the caller's own word (not read), then its two ends.
struct RaycastSegment {
    int32_t userField;
    Vector3f start;
    Vector3f end;
};
static_assert(sizeof(RaycastSegment) == 28);

// A hit of the ray-cast service: where, the surface normal, the collider's
// instance id and that of its rigid body (the collider's own when it has none).
struct RaycastServiceHit {
    Vector3f point;
    Vector3f normal;
    int32_t colliderInstanceID;
    int32_t bodyInstanceID;
};
static_assert(sizeof(RaycastServiceHit) == 32);

// One segment's hit in a batch: the segment's index in the batch, its hit.
struct BatchedRaycastResult {
    int32_t segmentIndex;
    RaycastServiceHit hit;
};
static_assert(sizeof(BatchedRaycastResult) == 36);

// Ray tests against the colliders of the main physics scene for engine code
// outside physics, reached through RaycastInterface() (null while the physics
// module is absent: callers then skip their tests).
class IRaycast {
public:
    virtual ~IRaycast() = default;

    // Intersects each segment with the colliders that are not triggers,
    // limited to the layer mask (and to static colliders when asked).
    // results needs room for one entry per segment; they are written in
    // segment order, one for each segment that hits, the nearest hit to its
    // start. Returns how many were written. May run on several threads at once.
    virtual int BatchIntersect(const RaycastSegment* segments, int count, BatchedRaycastResult* results,
                               uint32_t layerMask, bool staticOnly) = 0;
    // The closest hit along the ray (unit direction) within maxDistance, or
    // false with hit left as it was. Main thread.
    virtual bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastServiceHit& hit) = 0;
};
