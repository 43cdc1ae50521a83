// The physics manager's scene queries: closest and all-hits ray casts, the
// capsule sweep and the sphere overlap, over the main scene's shapes.
#include <limits>
#include <vector>

#include "Platform/PhysicsKit/NxScene.h"
#include "Platform/PhysicsKit/NxSceneQuery.h"
#include "Platform/PhysicsKit/NxShape.h"
#include "Runtime/physics/Collider.h"
#include "Runtime/physics/PhysicsConversions.h"
#include "Runtime/physics/PhysicsManager.h"

namespace {

// Each query fetches the main scene anew, turns engine values into kit types, makes one kit call
// and turns the answer back, finding the collider in the shape's userData. Raycast and CapsuleCast
// fill the caller's hit only on success. RaycastAll and OverlapSphere clear a reused list, let a
// report object on the stack append to it during the kit call, and return a reference to it.
// Without a scene the answer is false or an empty list.
constexpr float kLargestRayDistance = 3.4028235e38f;
constexpr float kLongestSweep = 1000000.0f;
constexpr uint32_t kAllHitFields = 0xFFFFFFFF;

NxRay ToKitRay(const Ray& ray) { return {ToNx(ray.m_Origin), ToNx(ray.m_Direction)}; }

// Only positive infinity is replaced, by the largest finite float; 50 stays 50.
float RayDistance(float maxDistance)
{
    return maxDistance == std::numeric_limits<float>::infinity() ? kLargestRayDistance : maxDistance;
}

RaycastHit HitFromNx(const NxRaycastHit& kitHit, const NxShape& shape)
{
    RaycastHit hit;
    hit.point = FromNx(kitHit.worldImpact);
    hit.normal = FromNx(kitHit.worldNormal);
    hit.faceID = kitHit.faceID;
    hit.distance = kitHit.distance;
    hit.u = kitHit.u;
    hit.v = kitHit.v;
    // The cast is unchecked, so a shape's userData must hold a Collider pointer or null.
    hit.collider = static_cast<Collider*>(shape.userData);
    return hit;
}

// The all-hits list, reused from call to call.
std::vector<RaycastHit>& SharedRaycastHits()
{
    static std::vector<RaycastHit> hits;
    return hits;
}

// Appends one record per shape the kit reports and lets the cast go on.
class RaycastCollector final : public NxUserRaycastReport {
public:
    explicit RaycastCollector(std::vector<RaycastHit>& hits) : m_Hits(hits) {}

    bool onHit(const NxRaycastHit& hit) override
    {
        m_Hits.push_back(HitFromNx(hit, *hit.shape));
        return true;
    }

private:
    std::vector<RaycastHit>& m_Hits;
};

// Keeps the candidates whose volume really overlaps the sphere: the kit
// hands over every shape whose bounds meet it.
class CollideShapesReport final : public NxUserEntityReport<NxShape*> {
public:
    CollideShapesReport(const NxSphere& sphere, std::vector<Collider*>& colliders)
        : m_Sphere(sphere), m_Colliders(colliders)
    {
    }

    bool onEvent(uint32_t count, NxShape** shapes) override
    {
        // Adds to the current size because the kit may deliver the shapes in several batches, and
        // earlier results must stay.
        m_Colliders.reserve(m_Colliders.size() + count);
        // Example: a sphere shape of radius 1 at the origin and a query at (1.5, 1.5, 0) with
        // radius 0.8. The shape's box corner (1, 1, 0) is 0.71 away, so the bounds meet, but the
        // centres are 2.12 apart, more than 1.8, so it is dropped.
        for (uint32_t i = 0; i < count; ++i)
            if (shapes[i]->checkOverlapSphere(m_Sphere))
                m_Colliders.push_back(static_cast<Collider*>(shapes[i]->userData));
        return true;
    }

private:
    NxSphere m_Sphere;
    std::vector<Collider*>& m_Colliders;
};

}  // namespace

bool PhysicsManager::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask)
{
    NxScene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return false;
    NxRaycastHit kitHit;
    const NxShape* shape = scene->raycastClosestShape(ToKitRay(ray), NxAllShapes, kitHit, layerMask,
                                                      RayDistance(maxDistance), kAllHitFields);
    if (shape == nullptr)
        return false;
    hit = HitFromNx(kitHit, *shape);
    return true;
}

const std::vector<RaycastHit>& PhysicsManager::RaycastAll(const Ray& ray, uint32_t layerMask, float maxDistance)
{
    std::vector<RaycastHit>& hits = SharedRaycastHits();
    // Clearing before the scene check keeps an earlier call's hits from being returned when there
    // is no scene.
    hits.clear();
    if (NxScene* scene = GetPhysicsScene()) {
        RaycastCollector collector(hits);
        scene->raycastAllShapes(ToKitRay(ray), collector, NxAllShapes, layerMask, RayDistance(maxDistance),
                                kAllHitFields);
    }
    return hits;
}

bool PhysicsManager::CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius,
                                 const Vector3f& direction, RaycastHit& hit, uint32_t layerMask, float maxDistance)
{
    NxScene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return false;
    // The sweep is passed as direction times distance, and infinity times a zero component is NaN,
    // so a finite length is needed.
    if (maxDistance == std::numeric_limits<float>::infinity())
        maxDistance = kLongestSweep;
    const NxCapsule capsule{ToNx(point1), ToNx(point2), radius};
    NxSweepQueryHit sweepHit;
    // There is room for one hit; a count of 0 means that nothing was touched and sweepHit holds no
    // result.
    if (scene->linearCapsuleSweep(capsule, ToNx(direction * maxDistance), NxSweepStatics | NxSweepDynamics, 1,
                                  &sweepHit, layerMask) == 0)
        return false;
    hit.point = FromNx(sweepHit.point);
    hit.normal = FromNx(sweepHit.normal);
    hit.faceID = sweepHit.faceID;
    // t is the fraction of the sweep covered: 0.25 of a sweep of 8 gives 2. This is a true
    // distance only if the direction has unit length.
    hit.distance = maxDistance * sweepHit.t;
    // A sweep hit supplies no u and v here; zeroing them keeps a reused hit from showing those of
    // an earlier ray cast.
    hit.u = 0.0f;
    hit.v = 0.0f;
    hit.collider = static_cast<Collider*>(sweepHit.hitShape->userData);
    return true;
}

const std::vector<Collider*>& PhysicsManager::OverlapSphere(const Vector3f& centre, float radius, uint32_t layerMask)
{
    m_OverlapResults.clear();
    if (NxScene* scene = GetPhysicsScene()) {
        const NxSphere sphere{ToNx(centre), radius};
        CollideShapesReport report(sphere, m_OverlapResults);
        // No result buffer is given (size 0, null), so the shapes arrive through the report alone.
        scene->overlapSphereShapes(sphere, NxAllShapes, 0, nullptr, &report, layerMask, false);
    }
    return m_OverlapResults;
}
