#pragma once

#include "Runtime/core/math/Vector2f.h"

class Collider2D;

// One hit of a 2D segment or ray query. The script value type has the same
// layout, the collider's place holding its script wrapper there.
struct RaycastHit2D {
    Vector2f centroid;  // where the segment met the collider (the point, for segment casts)
    Vector2f point;
    Vector2f normal;    // surface normal at the hit
    float distance = 0.0f;
    float fraction = 0.0f;  // 0 at the segment's start, 1 at its end
    Collider2D* collider = nullptr;
};
