/*
 * Finds the colliders under a point in two stages: the world's broad phase calls ReportFixture for
 * candidate fixtures, which adds matching colliders to the results array, and Run then sorts that
 * array. The results pointer must be set before Run.
 */
#include "Runtime/physics/2d/OverlapPointQuery2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "Runtime/physics/2d/Collider2D.h"
#include "Runtime/physics/2d/Physics2DModule.h"

int OverlapPointQuery2D::Run()
{
    LabeledArray<Collider2D*>& found = *results;
    LabeledArray<Collider2D*>(found.get_allocator()).swap(found);
    b2World* world = GetPhysics2DWorld();
    // A non-finite point would pass every box and shape test.
    if (world == nullptr || !std::isfinite(point.x) || !std::isfinite(point.y))
        return 0;
    const b2Vec2 at(point.x, point.y);
    // Broad-phase boxes are larger than the shapes in them, so a hit here is only a candidate
    // until TestPoint confirms it.
    world->QueryAABB(this, b2AABB{at, at});
    if (found.size() > 1)
        std::sort(found.begin(), found.end(), [](const Collider2D* a, const Collider2D* b) {
            return a->GetQueryDepth() < b->GetQueryDepth();
        });
    return static_cast<int>(found.size());
}

bool OverlapPointQuery2D::ReportFixture(b2Fixture* fixture)
{
    if (!filter.Accepts(fixture))
        return true;
    Collider2D* collider = ColliderOf(fixture);
    LabeledArray<Collider2D*>& found = *results;
    // A collider may own several fixtures. Once one has matched, the others are skipped; returning
    // true keeps the query going.
    if (std::find(found.begin(), found.end(), collider) != found.end())
        return true;
    if (fixture->TestPoint(b2Vec2(point.x, point.y)))
        found.push_back(collider);
    return true;
}
