#pragma once

#include <cstdint>

#include "Runtime/core/math/Vector3f.h"

class Collider;

// One hit of a scene query, laid out as the script side's hit value: where,
// the surface normal, the mesh face, the distance along the ray or sweep, the
// face's (u, v) ((0, 0) for a sweep) and the collider hit.
struct RaycastHit {
    Vector3f point;
    Vector3f normal;
    uint32_t faceID = 0;
    float distance = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    Collider* collider = nullptr;
};
static_assert(sizeof(RaycastHit) == 48);
