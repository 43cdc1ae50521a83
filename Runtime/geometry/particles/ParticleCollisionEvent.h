#pragma once

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/InstanceID.h"

// One particle hitting a collider: where, the surface normal there, the
// particle's velocity, the collider hit (never 0) and its body: the rigid
// body the collider belongs to, or the collider itself when it has none.
struct ParticleCollisionEvent {
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    InstanceID colliderInstanceID = 0;
    InstanceID bodyInstanceID = 0;
};
