#pragma once

#include <box2d/b2_polygon_shape.h>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/physics/2d/Collider2D.h"
#include "Runtime/physics/2d/Polygon2D.h"

// Base of the colliders whose outline is a Polygon2D (ClassID 69, abstract):
// one or more closed paths of any shape (concave, with holes, crossing
// themselves) cut into convex pieces under the odd winding rule, one polygon
// fixture per piece, all owned by this collider. No fields of its own.
class PolygonColliderBase2D : public Collider2D {
public:
    // Points of a path mapped closer than this (squared) to the previous kept one are dropped.
    static constexpr float kMinPointDistanceSq = 2.5e-5f;
    // A mapped point farther than this (squared) from the body's origin drops its whole path.
    static constexpr float kMaxPointDistanceSq = 1e12f;

    PolygonColliderBase2D(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // Nothing unless active in the hierarchy and the first path has at least
    // 3 points (the status then stays as it is). Otherwise one fixture per
    // convex piece in the chosen body's space, or status 1 and nothing when no
    // piece survives.
    void Create(const Rigidbody2D* excluded) override;

    // The outline to decompose.
    virtual const Polygon2D& GetPolygon() const = 0;

    // Cuts the paths of at least 3 points, mapped by `matrix`, into convex
    // pieces with the skin radius, appended to `pieces` in order; returns how
    // many. A piece that is no proper Box2D polygon after welding is dropped
    // and sets status 2; the rest still count. Nothing is logged.
    int DecomposePolygon(LabeledArray<b2PolygonShape>& pieces, const Matrix4x4f& matrix);

    // Maps the path's points as (x, y, 0, 1) and writes (x', y') of each,
    // skipping one within kMinPointDistanceSq of the previous written point.
    // A non-finite mapped point or one beyond kMaxPointDistanceSq (x'² + y'²
    // + z'²) writes nothing for the whole path. `output` holds path.size()
    // points; returns the number written.
    static int TransformPath(const Polygon2D::Path& path, const Matrix4x4f& matrix, Vector2f* output);
};

// Register callback: ("PolygonColliderBase2D", 69, base Collider2D, abstract).
void DeclarePolygonColliderBase2DClass();
