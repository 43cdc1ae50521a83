#pragma once

#include <box2d/b2_world_callbacks.h>

#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/physics/2d/QueryFilter2D.h"
#include "Runtime/physics/2d/RaycastHit2D.h"

// The colliders a segment touches, one hit each at its nearest entry. Built
// on the stack for one call; main thread, outside the world step.
//
// With "m_RaycastsStartInColliders" on, the colliders containing the start
// come first: at the start, distance and fraction 0, the normal pointing back
// along the segment ((0, 0) for a segment of squared length 2^-46 or less).
// A longer segment is then cast through the world, never clipped: every
// collider along its whole length is reported, and a collider met twice (two
// shapes, or one it starts in) keeps its smaller fraction.
class Raycast2DQuery final : public b2RayCastCallback {
public:
    // Appends this run's hits to the results, sorted by fraction ascending
    // (hits of equal fraction in no set order); the array's earlier contents
    // stay as they are. Returns the number of hits in the array.
    int Run();

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override;

    QueryFilter2D filter;
    Vector2f start;
    Vector2f end;
    LabeledArray<RaycastHit2D>* results = nullptr;  // not owned

private:
    void AddStartHits(float lengthSquared);
    // Orders the hits the cast collected (in the order it met them, each
    // passing the filter, with its distance) by fraction and keeps one per
    // collider.
    void KeepAcceptedHits();
    // |point - start|, 0 at fraction 0.
    float DistanceFromStart(const Vector2f& point, float fraction) const;
    static bool FindHitOn(const Collider2D* collider, const RaycastHit2D* hits, size_t count);

    size_t m_First = 0;       // where this run's hits begin in the results
    size_t m_StartCount = 0;  // how many of them are start hits
    bool m_SeveralShapes = false;  // a collected hit is on a collider of several shapes
};
