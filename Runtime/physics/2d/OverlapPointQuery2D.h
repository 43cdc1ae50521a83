#pragma once

#include <box2d/b2_world_callbacks.h>

#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/physics/2d/QueryFilter2D.h"

class Collider2D;

// The colliders containing a point: a broad-phase query with a zero-size box,
// each fixture it returns filtered and tested against the point under its
// body's transform. Built on the stack for one call; main thread, outside the
// world step.
class OverlapPointQuery2D final : public b2QueryCallback {
public:
    // The point's colliders, each once, sorted by depth (the world z of their
    // transforms) ascending, replace the array's contents (its storage is
    // released first). Returns their count; 0 without a world or
    // for a non-finite point.
    int Run();

    bool ReportFixture(b2Fixture* fixture) override;

    Vector2f point;
    QueryFilter2D filter;
    LabeledArray<Collider2D*>* results = nullptr;  // not owned
};
