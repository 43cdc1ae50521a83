// The 2D world queries of Physics2DManager: segments, rays and points.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/physics/2d/Collider2D.h"
#include "Runtime/physics/2d/OverlapPointQuery2D.h"
#include "Runtime/physics/2d/Physics2DManager.h"
#include "Runtime/physics/2d/Raycast2DQuery.h"

namespace {

// How far a ray of infinite (or unusable) length reaches.
constexpr float kUnboundedRayLength = 100000.0f;
// GetRayIntersectionAll holds two quantities against this: the depth change over the ray's whole
// reach, and the depth change per unit along it.
constexpr float kFlatRay = 1e-6f;

// Negative infinity and NaN answer false here; EndOfRay handles them with its finiteness test
// instead.
bool IsPositiveInfinity(float distance) { return distance == std::numeric_limits<float>::infinity(); }

// The depths are taken by value, so normalising them leaves the caller's numbers alone. The
// trigger setting is read anew for each query, so a changed setting takes effect at the next one.
QueryFilter2D MakeFilter(int32_t layerMask, float minDepth, float maxDepth)
{
    NormaliseDepthRange(minDepth, maxDepth);
    return QueryFilter2D{layerMask, minDepth, maxDepth, QueryFilter2D::TriggersTakePart()};
}

// The ray's end: the direction normalised (a zero one stays zero), followed
// for `distance`, or 100000 units when that is +inf or the end would not be finite.
Vector2f EndOfRay(const Vector2f& origin, const Vector2f& direction, float distance)
{
    // Direction (3, 4) has length 5 and unit (0.6, 0.8); from the origin with distance 10 the end
    // is (6, 8).
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    const Vector2f unit = length > 0.0f ? Vector2f(direction.x / length, direction.y / length) : Vector2f();
    const float reach = IsPositiveInfinity(distance) ? kUnboundedRayLength : distance;
    Vector2f end(origin.x + unit.x * reach, origin.y + unit.y * reach);
    const float dx = end.x - origin.x;
    const float dy = end.y - origin.y;
    // Tests the squared length as well as the end itself: a distance of 1e20 gives a finite end,
    // but its square overflows a float, so the ray falls back to 100000 units. A NaN distance
    // takes the same way out.
    if (!std::isfinite(std::sqrt(dx * dx + dy * dy)))
        end = Vector2f(origin.x + unit.x * kUnboundedRayLength, origin.y + unit.y * kUnboundedRayLength);
    return end;
}

int RunSegment(const Vector2f& start, const Vector2f& end, const QueryFilter2D& filter,
               LabeledArray<RaycastHit2D>& hits)
{
    Raycast2DQuery query;
    query.filter = filter;
    query.start = start;
    query.end = end;
    query.results = &hits;
    return query.Run();
}

// Turns a fraction of the 100000 unit ray into units: 0.02 becomes 2000. It must run once per hit,
// since a second pass would scale the result again.
void ScaleFractions(RaycastHit2D* first, RaycastHit2D* last)
{
    for (; first != last; ++first)
        first->fraction *= kUnboundedRayLength;
}

}  // namespace

int Physics2DManager::Raycast(const Vector2f& origin, const Vector2f& direction, int32_t layerMask,
                              RaycastHit2D* hits, int capacity, float distance, float minDepth,
                              float maxDepth) const
{
    if (capacity <= 0)
        return 0;
    LabeledArray<RaycastHit2D> found{LabelAllocator<RaycastHit2D>(MemoryLabel::Physics)};
    RunSegment(origin, EndOfRay(origin, direction, distance), MakeFilter(layerMask, minDepth, maxDepth), found);
    // Nothing is sorted here: the nearest hits come first only because of the order in which the
    // query leaves them in the temporary array.
    const int count = std::min(static_cast<int>(found.size()), capacity);
    std::copy_n(found.begin(), count, hits);
    if (IsPositiveInfinity(distance))
        ScaleFractions(hits, hits + count);
    return count;
}

int Physics2DManager::RaycastAll(const Vector2f& origin, const Vector2f& direction, int32_t layerMask,
                                 LabeledArray<RaycastHit2D>& hits, float distance, float minDepth,
                                 float maxDepth) const
{
    // The array may already hold hits from earlier calls. Remembering its old size keeps their
    // fractions out of the scaling below, whose pointers are taken after the query because
    // appending can move the storage.
    const size_t before = hits.size();
    const int count =
        RunSegment(origin, EndOfRay(origin, direction, distance), MakeFilter(layerMask, minDepth, maxDepth), hits);
    if (IsPositiveInfinity(distance))
        ScaleFractions(hits.data() + before, hits.data() + hits.size());
    return count;
}

int Physics2DManager::LinecastAll(const Vector2f& start, const Vector2f& end, int32_t layerMask,
                                  LabeledArray<RaycastHit2D>& hits, float minDepth, float maxDepth) const
{
    // The caller gives both ends, so no length is substituted and the fractions stay as the query
    // reports them.
    return RunSegment(start, end, MakeFilter(layerMask, minDepth, maxDepth), hits);
}

int Physics2DManager::GetRayIntersectionAll(const Ray& ray, int32_t layerMask, LabeledArray<RaycastHit2D>& hits,
                                            float distance) const
{
    // Swapping with an empty array drops the old hits and their storage but keeps the allocator.
    // Done first, it leaves the array empty on each early return.
    LabeledArray<RaycastHit2D>(hits.get_allocator()).swap(hits);
    const Vector3f& o = ray.m_Origin;
    const Vector3f& v = ray.m_Direction;
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const Vector3f d = length > 0.0f ? v / length : Vector3f();
    const float reach = IsPositiveInfinity(distance) ? kUnboundedRayLength : distance;
    const float endDepth = o.z + d.z * reach;
    if (std::fabs(o.z - endDepth) < kFlatRay)
        return 0;
    LabeledArray<RaycastHit2D> crossed{LabelAllocator<RaycastHit2D>(MemoryLabel::Physics)};
    // Casts the ray's XY shadow to collect candidates. The depths are passed in ray order, so for
    // a ray towards -z the first is the greater one, and MakeFilter passes them through
    // NormaliseDepthRange.
    if (LinecastAll(Vector2f(o.x, o.y), Vector2f(o.x + d.x * reach, o.y + d.y * reach), layerMask, crossed, o.z,
                    endDepth) == 0)
        return 0;
    // The ray reaches greater depths first when it runs towards +z.
    const bool deeperFirst = d.z < 0.0f;
    // Candidates come ordered along the shadow, not by depth. For a ray from depth 10 towards -z,
    // colliders at 7 and 2 are visited in that order; towards +z the lower depth goes first.
    std::sort(crossed.begin(), crossed.end(), [deeperFirst](const RaycastHit2D& a, const RaycastHit2D& b) {
        const float za = a.collider->GetQueryDepth();
        const float zb = b.collider->GetQueryDepth();
        return deeperFirst ? za > zb : za < zb;
    });
    for (RaycastHit2D& hit : crossed) {
        // The earlier test covers the whole reach, this one a single unit. A d.z of 5e-7 over
        // 100000 units changes depth by 0.05 and passes the first, but is stopped here before the
        // division.
        if (std::fabs(d.z) < kFlatRay)
            break;
        const float t = (hit.collider->GetQueryDepth() - o.z) / d.z;
        // A collider exactly at the start depth has t = 0 and is left out, as is a NaN.
        if (!(t > 0.0f))
            continue;
        const Vector2f at(o.x + d.x * t, o.y + d.y * t);
        // Touching the shadow is not enough. A ray from the origin along (1, 0, 1) is at x = 5
        // when it reaches depth 5, so a collider there spanning x 8 to 10 is dropped although the
        // shadow crosses it.
        if (!hit.collider->OverlapPoint(at.x, at.y))
            continue;
        // The point, distance and fraction of the flat cast are replaced; the hit's other fields
        // stay as that cast set them. With distance 10, t = 4 is stored as 0.4.
        hit.point = at;
        hit.distance = hit.fraction = IsPositiveInfinity(distance) ? t : t / distance;
        hits.push_back(hit);
    }
    return static_cast<int>(hits.size());
}

int Physics2DManager::GetRayIntersection(const Ray& ray, int32_t layerMask, RaycastHit2D* hits, int capacity,
                                         float distance) const
{
    if (capacity <= 0)
        return 0;
    LabeledArray<RaycastHit2D> found{LabelAllocator<RaycastHit2D>(MemoryLabel::Physics)};
    // All intersections are found and tested before the cut to capacity, so a small capacity saves
    // copying but no query work.
    const int count = std::min(GetRayIntersectionAll(ray, layerMask, found, distance), capacity);
    std::copy_n(found.begin(), count, hits);
    return count;
}

Collider2D* Physics2DManager::OverlapPoint(const Vector2f& point, int32_t layerMask, float minDepth,
                                           float maxDepth) const
{
    LabeledArray<Collider2D*> found{LabelAllocator<Collider2D*>(MemoryLabel::Physics)};
    // The count is tested before front() is called, which an empty array does not allow. The
    // ascending depth order of OverlapPointAll makes the first entry the lowest.
    return OverlapPointAll(point, layerMask, found, minDepth, maxDepth) > 0 ? found.front() : nullptr;
}

int Physics2DManager::OverlapPointAll(const Vector2f& point, int32_t layerMask, LabeledArray<Collider2D*>& colliders,
                                      float minDepth, float maxDepth) const
{
    OverlapPointQuery2D query;
    query.point = point;
    query.filter = MakeFilter(layerMask, minDepth, maxDepth);
    query.results = &colliders;
    return query.Run();
}
