// The scene's ray, sweep and overlap queries: Bullet's broadphase finds the
// actors, Bullet's single-shape ray, convex-sweep and closest-point tests
// answer for each of their shapes, except that rays strike boxes, spheres and
// capsules exactly (KitExactRay).
#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/PhysicsKit/BulletConvert.h"
#include "Platform/PhysicsKit/KitExactRay.h"
#include "Platform/PhysicsKit/KitDynamicsWorld.h"
#include "Platform/PhysicsKit/NxScene.h"
#include "Platform/PhysicsKit/NxShape.h"
#include "Platform/PhysicsKit/NxTriangleMesh.h"
#include "Platform/PhysicsKit/NxTriangleMeshShape.h"

using namespace bullet_convert;

namespace {

// The most shapes one onEvent call gets. 150 found shapes reach a report as 64, 64 and 22, the
// last group sent by ShapeGatherer::finish.
constexpr uint32_t kReportBatch = 64;
// linearCapsuleSweep casts its sweep flags straight to NxShapesType, which only selects the right
// actors while these bits agree.
static_assert(uint32_t(NxSweepStatics) == NxStaticShapes && uint32_t(NxSweepDynamics) == NxDynamicShapes,
              "sweep flags name the shape types");
// Longer rays are cut to where they can still reach a shape (and this much
// beyond), so that Bullet never works with lengths near the float range.
constexpr float kLongestUncutRay = 1.0e6f;
// Added past the far corner of a box so that a cut ray still crosses a surface lying on the
// bounds, and used again as a margin when a long ray's start is moved forward.
constexpr float kRayReach = 1.0f;

// The type is a bit mask, so one query can ask for static and dynamic actors together.
bool TypeLetsIn(const NxActor& actor, NxShapesType type)
{
    return (type & (actor.isDynamic() ? NxDynamicShapes : NxStaticShapes)) != 0;
}

// Bit n of the word stands for shape group n: a word of 5 (binary 101) lets in groups 0 and 2. The
// shift is defined only for groups 0 to 31.
bool GroupLetsIn(const NxShape& shape, uint32_t groups) { return ((groups >> shape.getGroup()) & 1u) != 0; }

// Boxes that merely share a face, edge or corner count as meeting, since the comparisons include
// equality.
bool BoxesMeet(const NxBounds3& a, const NxBounds3& b)
{
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// Compares the squared distance from the centre to the nearest point of the box with the squared
// radius, so a sphere that just touches counts.
bool SphereMeetsBox(const NxSphere& sphere, const NxBounds3& box)
{
    const NxVec3 c = sphere.center;
    // Distance outside the box along one axis, zero between its faces. For a centre at 5 and a box
    // from 0 to 3 the candidates are -5, 0 and 2, giving 2.
    const float dx = std::max({box.min.x - c.x, 0.0f, c.x - box.max.x});
    const float dy = std::max({box.min.y - c.y, 0.0f, c.y - box.max.y});
    const float dz = std::max({box.min.z - c.z, 0.0f, c.z - box.max.z});
    return dx * dx + dy * dy + dz * dz <= sphere.radius * sphere.radius;
}

// The farthest a ray from origin can usefully go to reach into the box.
float ReachInto(const NxVec3& origin, const NxBounds3& box)
{
    // On each axis the farther face counts, so together they give the distance to the farthest
    // corner: 3, 4 and 12 make 13, and the margin makes 14.
    const float dx = std::max(std::fabs(box.min.x - origin.x), std::fabs(box.max.x - origin.x));
    const float dy = std::max(std::fabs(box.min.y - origin.y), std::fabs(box.max.y - origin.y));
    const float dz = std::max(std::fabs(box.min.z - origin.z), std::fabs(box.max.z - origin.z));
    // Squares of far-away coordinates would overflow a float.
    return std::hypot(dx, dy, dz) + kRayReach;
}

// How far along a unit ray its line enters the box (slab test in double: the
// distances may be far beyond what a float can square); a negative value when
// the line starts inside, +inf when it misses the box.
double EntryDistance(const NxVec3& origin, const NxVec3& dir, const NxBounds3& box)
{
    // The line is inside the box where it is inside all three slabs at once: enter keeps the
    // latest entry and leave the earliest exit.
    double enter = -std::numeric_limits<double>::infinity();
    double leave = std::numeric_limits<double>::infinity();
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {dir.x, dir.y, dir.z};
    const float lo[3] = {box.min.x, box.min.y, box.min.z};
    const float hi[3] = {box.max.x, box.max.y, box.max.z};
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this pair of faces never crosses them. It either misses the box
        // altogether or the axis puts no limit on it, and dividing by zero is avoided.
        if (d[axis] == 0.0f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis])
                return std::numeric_limits<double>::infinity();
            continue;
        }
        double t0 = (double(lo[axis]) - o[axis]) / d[axis];
        double t1 = (double(hi[axis]) - o[axis]) / d[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    // An entry after the exit means the slabs are never shared, and a negative exit means the
    // whole box lies behind the origin; both count as a miss.
    return enter <= leave && leave >= 0.0 ? enter : std::numeric_limits<double>::infinity();
}

btTransform ShapeWorldTransform(const NxShape& shape) { return shape.bulletWorldTransform(); }

// What Bullet's single-shape tests are run against: a mesh shape's own Bullet
// shape adds nothing to the geometry of the mesh's tree, so they go to the
// tree directly, where Bullet has its fast paths.
const btCollisionShape* TestedShape(const NxShape& shape)
{
    // isTriangleMesh is not callable on a const shape, hence the cast; the shape is only read
    // here.
    if (const NxTriangleMeshShape* mesh = const_cast<NxShape&>(shape).isTriangleMesh())
        return &mesh->getTriangleMesh().bulletShape();
    return shape.bulletShape();
}

// The nearest hit of one shape.
struct ShapeRayResult final : btCollisionWorld::RayResultCallback {
    // Turns normals given in the shape's own space to world space. It comes from the shape's world
    // pose, as a shape may sit rotated within its actor.
    btMatrix3x3 shapeBasis;
    btVector3 normal{0, 0, 0};
    int triangle = -1;

    explicit ShapeRayResult(const btMatrix3x3& basis) : shapeBasis(basis) {}

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        // Bullet compares further hits on the same shape, such as other triangles of a mesh, with
        // this fraction, so lowering it leaves the nearest hit at the end.
        m_closestHitFraction = result.m_hitFraction;
        // hasHit() looks at this pointer, so without it every ray would seem to miss.
        m_collisionObject = result.m_collisionObject;
        normal = normalInWorldSpace ? result.m_hitNormalLocal : shapeBasis * result.m_hitNormalLocal;
        // Bullet passes shape info only for shapes made of parts; -1 marks a hit without a
        // triangle.
        triangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return result.m_hitFraction;
    }
};

// The first touch of a swept shape against one shape.
struct ShapeSweepResult final : btCollisionWorld::ConvexResultCallback {
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
    int triangle = -1;
    bool hit = false;

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        m_closestHitFraction = result.m_hitFraction;
        // Despite the member's name, Bullet hands sweep hit points over in world space, so no
        // transform is applied.
        point = result.m_hitPointLocal;
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                          result.m_hitNormalLocal;
        triangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        hit = true;
        return result.m_hitFraction;
    }
};

// Whether Bullet's closest-point test finds the two touching.
struct TouchResult final : btManifoldResult {
    bool touching = false;

    TouchResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) : btManifoldResult(a, b)
    {
        // With no distance allowed between the surfaces, a near miss does not count as a touch.
        m_closestPointDistanceThreshold = 0.0f;
    }
    // Takes the place of Bullet's own handling, which would store the point in a manifold. Only
    // the sign of the depth matters: negative is penetration, zero is bare contact.
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override
    {
        touching = touching || depth <= 0.0f;
    }
};

// Passes broadphase hits on as actors. This relies on the user pointer of each body found being
// its NxActor.
template <class Visit>
struct BoxVisitor final : btBroadphaseAabbCallback {
    Visit& visit;
    bool stopped = false;

    explicit BoxVisitor(Visit& v) : visit(v) {}
    bool process(const btBroadphaseProxy* proxy) override
    {
        // Once a visit has answered false, the flag keeps it from being called again, even if the
        // broadphase goes on offering proxies.
        stopped = stopped || !visit(*static_cast<NxActor*>(
                                 static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer()));
        return !stopped;
    }
};

// Fills in the slab-test values Bullet's broadphase reads from its ray callback, then passes each
// proxy met on as an actor.
template <class Visit>
struct RayVisitor final : btBroadphaseRayCallback {
    Visit& visit;

    RayVisitor(Visit& v, const btVector3& direction, float length) : visit(v)
    {
        for (int axis = 0; axis < 3; ++axis) {
            // A zero component gets a huge inverse in place of a division by zero. The sign tells
            // Bullet which of the box's two faces on that axis the ray reaches first.
            m_rayDirectionInverse[axis] = direction[axis] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[axis];
            m_signs[axis] = m_rayDirectionInverse[axis] < 0.0f;
        }
        m_lambda_max = length;
    }
    bool process(const btBroadphaseProxy* proxy) override
    {
        visit(*static_cast<NxActor*>(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer()));
        // The walk is never ended from here; a visitor that has had enough must ignore the
        // remaining actors itself, as raycastAllShapes does.
        return true;
    }
};

// Where (u, v) put the world point within the mesh triangle.
void TriangleCoordinates(const NxTriangleMeshShape& shape, uint32_t triangle, const btTransform& pose,
                         const NxVec3& worldPoint, float& u, float& v)
{
    // Solves d = u * e1 + v * e2 by dot products, so u weighs the second corner, v the third and 1
    // - u - v the first. With corners (0,0,0), (2,0,0), (0,4,0) and the point (1,1,0), the
    // denominator is 64, u is 32 / 64 = 0.5 and v is 16 / 64 = 0.25.
    const NxTriangleMesh& mesh = shape.getTriangleMesh();
    const uint32_t* corners = mesh.getTriangles() + size_t(triangle) * 3;
    const btVector3 p0 = ToBullet(mesh.getVertices()[corners[0]]);
    const btVector3 e1 = ToBullet(mesh.getVertices()[corners[1]]) - p0;
    const btVector3 e2 = ToBullet(mesh.getVertices()[corners[2]]) - p0;
    // Mesh vertices are in the shape's space, so the world point is brought there before it is
    // compared with them.
    const btVector3 d = pose.invXform(ToBullet(worldPoint)) - p0;
    const float d11 = e1.dot(e1), d12 = e1.dot(e2), d22 = e2.dot(e2);
    const float denominator = d11 * d22 - d12 * d12;
    // A triangle whose corners lie on one line has no unique coordinates; it gets zeros instead of
    // a division by zero.
    if (denominator == 0.0f) {
        u = v = 0.0f;
        return;
    }
    const float d1 = d.dot(e1), d2 = d.dot(e2);
    u = (d22 * d1 - d12 * d2) / denominator;
    v = (d11 * d2 - d12 * d1) / denominator;
}

}  // namespace

void NxScene::actorMoved(NxActor& actor)
{
    // A body without a broadphase handle is not in the broadphase, so it has no bounds there to
    // update.
    if (actor.bullet().getBroadphaseHandle() != nullptr)
        m_World->updateSingleAabb(&actor.bullet());
}

void NxScene::refreshBounds()
{
    // The usual case: nothing has stepped since the last refresh, and no lock is taken. The
    // acquire pairs with the release below, so a thread that reads false also sees the bounds
    // written before it.
    if (!m_BoundsStale.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(m_BoundsMutex);
    // Another query may have done the work while this one waited for the lock.
    if (!m_BoundsStale.load(std::memory_order_relaxed))
        return;
    // Static actors are left out, since a step does not move them.
    for (NxActor* actor : m_Actors)
        if (actor->isDynamic())
            actorMoved(*actor);
    // Must come after the loop: cleared earlier, it would let other threads query bounds that are
    // still being updated.
    m_BoundsStale.store(false, std::memory_order_release);
}

// The broadphase works with the bounds of whole actors, so visit also gets shapes that lie away
// from the box when another part of their actor meets it. Callers needing more must test each
// shape. As a template defined in this source file, it can be used only here.
template <class Visit>
void NxScene::forShapesInBox(const NxBounds3& box, NxShapesType type, uint32_t groups, Visit&& visit)
{
    refreshBounds();
    auto visitActor = [&](NxActor& actor) {
        if (!TypeLetsIn(actor, type))
            return true;
        for (uint32_t i = 0; i < actor.getNbShapes(); ++i) {
            NxShape& shape = *actor.getShapes()[i];
            if (GroupLetsIn(shape, groups) && !visit(shape))
                return false;
        }
        return true;
    };
    BoxVisitor<decltype(visitActor)> visitor(visitActor);
    m_Broadphase->aabbTest(ToBullet(box.min), ToBullet(box.max), visitor);
}

// Leaves rays of up to 1,000,000 as they are and never returns more than maxDist. A ray of 1e30 in
// a world reaching 5,000 away becomes 1,000,000; if the world reaches 3,000,000 away, it becomes
// 3,000,001.
float NxScene::cutToWorld(const NxRay& ray, float maxDist) const
{
    if (maxDist <= kLongestUncutRay)
        return maxDist;
    btVector3 worldMin, worldMax;
    m_Broadphase->getBroadphaseAabb(worldMin, worldMax);
    return std::max(kLongestUncutRay,
                    std::min(maxDist, ReachInto(ray.orig, {FromBullet(worldMin), FromBullet(worldMax)})));
}

// The length is fixed when the walk starts, so shortening the caller's own limit during the visits
// does not reduce the actors offered. The direction must be of unit length for it to be a
// distance.
template <class Visit>
void NxScene::forActorsOnRay(const NxRay& ray, float length, Visit&& visit)
{
    const btVector3 from = ToBullet(ray.orig);
    const btVector3 to = ToBullet(ray.orig + ray.dir * length);
    RayVisitor<Visit> visitor(visit, ToBullet(ray.dir), length);
    m_Broadphase->rayTest(from, to, visitor);
}

// Tests the one shape without regard to its group, its type or NxShapeDisableRaycasting. A long
// ray is cut by the shape's own bounds instead of the whole world's.
bool NxScene::raycastShape(const NxShape& shape, const NxRay& worldRay, float maxDist, uint32_t hintFlags,
                           NxRaycastHit& hit) const
{
    // Written as a negation so that a NaN distance is refused too. Infinity passes and is cut
    // below.
    if (!(maxDist >= 0.0f) || !worldRay.orig.isFinite() || !worldRay.dir.isFinite())
        return false;
    if (maxDist > kLongestUncutRay) {
        NxBounds3 bounds;
        shape.getWorldBounds(bounds);
        maxDist = std::max(kLongestUncutRay, std::min(maxDist, ReachInto(worldRay.orig, bounds)));
    }
    return raycastShapeWithin(shape, worldRay, maxDist, hintFlags, hit);
}

// Expects finite input and a unit direction, as checked or assumed by its callers, and writes hit
// only when the shape is struck.
bool NxScene::raycastShapeWithin(const NxShape& shape, const NxRay& worldRay, float length, uint32_t hintFlags,
                                 NxRaycastHit& hit)
{
    // Bullet's shape tests lose their footing over very long rays: a far
    // shape is tested along the part of the ray that starts just before it.
    float skipped = 0.0f;
    if (length > kLongestUncutRay) {
        NxBounds3 bounds;
        shape.getWorldBounds(bounds);
        const double entry = EntryDistance(worldRay.orig, worldRay.dir, bounds);
        // Covers both a line that misses the bounds, whose entry is infinite, and a box that
        // begins beyond the ray's end.
        if (!(entry <= length))
            return false;
        if (entry > kLongestUncutRay) {
            // Back off by a share of the distance: at such a reach one metre
            // may be below a float's resolution.
            skipped = static_cast<float>(entry * (1.0 - 1e-4)) - kRayReach;
            // The end of the ray stays where it was. With a length of 3,000,000 and an entry at
            // 2,000,000, the start moves 1,999,799 forward and 1,000,201 remain.
            length -= skipped;
        }
    }
    const NxVec3 start = skipped > 0.0f ? worldRay.orig + worldRay.dir * skipped : worldRay.orig;
    const btTransform pose = ShapeWorldTransform(shape);
    btTransform from = btTransform::getIdentity(), to = btTransform::getIdentity();
    from.setOrigin(ToBullet(start));
    to.setOrigin(ToBullet(start + worldRay.dir * length));
    ShapeRayResult result(pose.getBasis());
    float distance = 0.0f;
    if (KitExactRay::answersFor(shape)) {
        // Boxes, spheres and capsules are struck exactly, at any size.
        KitExactRay::Hit exact;
        if (!KitExactRay(from.getOrigin(), ToBullet(worldRay.dir), length).hitShape(shape, pose, exact))
            return false;
        // Measured from the moved start, like the distance in the other branch; the skipped part
        // is added back further down.
        distance = static_cast<float>(exact.distance);
        result.normal = exact.normal;
    } else {
        btCollisionWorld::rayTestSingle(from, to, &shape.getActor().bullet(), TestedShape(shape), pose, result);
        if (!result.hasHit())
            return false;
        // Bullet answers with a fraction of the segment from start to end, which spans length
        // because the direction is a unit vector.
        distance = result.m_closestHitFraction * length;
    }
    hit = NxRaycastHit{};
    hit.shape = const_cast<NxShape*>(&shape);
    hit.distance = skipped + distance;
    // Taken from the original origin, so that it agrees with the full distance reported.
    hit.worldImpact = worldRay.orig + worldRay.dir * hit.distance;
    hit.worldNormal = FromBullet(result.normal);  // unit length either way
    // Only meshes have faces to name; other shapes keep the default faceID, u and v of a fresh
    // hit.
    if (const NxTriangleMeshShape* mesh = const_cast<NxShape&>(shape).isTriangleMesh();
        mesh != nullptr && result.triangle >= 0) {
        hit.faceID = static_cast<uint32_t>(result.triangle);
        if (hintFlags & NxRaycastUV)
            TriangleCoordinates(*mesh, hit.faceID, pose, hit.worldImpact, hit.u, hit.v);
    }
    // Distance, impact and normal are filled in whether asked for or not; these bits just repeat
    // what the caller requested.
    hit.flags = hintFlags & (NxRaycastShape | NxRaycastImpact | NxRaycastNormal | NxRaycastFaceIndex |
                             NxRaycastDistance | NxRaycastUV);
    return true;
}

NxShape* NxScene::raycastClosestShape(const NxRay& worldRay, NxShapesType type, NxRaycastHit& hit, uint32_t groups,
                                      float maxDist, uint32_t hintFlags)
{
    if (!(maxDist >= 0.0f) || groups == 0 || !worldRay.orig.isFinite() || !worldRay.dir.isFinite())
        return nullptr;
    refreshBounds();
    // Shrinks with each hit, so that later shapes are tested only as far as the nearest one found
    // so far.
    float best = cutToWorld(worldRay, maxDist);
    NxShape* nearest = nullptr;
    auto visitActor = [&](NxActor& actor) {
        if (!TypeLetsIn(actor, type))
            return;
        for (uint32_t i = 0; i < actor.getNbShapes(); ++i) {
            NxShape& shape = *actor.getShapes()[i];
            NxRaycastHit candidate;
            // The cheap group and flag checks come before the ray test. The candidate is separate
            // from hit, which stays untouched if nothing is struck.
            if (GroupLetsIn(shape, groups) && !shape.getFlag(NxShapeDisableRaycasting) &&
                raycastShapeWithin(shape, worldRay, best, hintFlags, candidate) && candidate.distance <= best) {
                best = candidate.distance;
                hit = candidate;
                nearest = &shape;
            }
        }
    };
    forActorsOnRay(worldRay, best, visitActor);
    return nearest;
}

uint32_t NxScene::raycastAllShapes(const NxRay& worldRay, NxUserRaycastReport& report, NxShapesType type,
                                   uint32_t groups, float maxDist, uint32_t hintFlags)
{
    if (!(maxDist >= 0.0f) || groups == 0 || !worldRay.orig.isFinite() || !worldRay.dir.isFinite())
        return 0;
    refreshBounds();
    // Unlike in the closest-hit query, this stays the same for all shapes, since a nearer hit must
    // not hide a farther one.
    const float length = cutToWorld(worldRay, maxDist);
    uint32_t count = 0;
    bool stopped = false;
    auto visitActor = [&](NxActor& actor) {
        if (stopped || !TypeLetsIn(actor, type))
            return;
        for (uint32_t i = 0; i < actor.getNbShapes() && !stopped; ++i) {
            NxShape& shape = *actor.getShapes()[i];
            NxRaycastHit hit;
            if (GroupLetsIn(shape, groups) && !shape.getFlag(NxShapeDisableRaycasting) &&
                raycastShapeWithin(shape, worldRay, length, hintFlags, hit)) {
                // Counted before the report answers, so the hit at which it asks to stop is
                // included in the result.
                ++count;
                stopped = !report.onHit(hit);
            }
        }
    };
    forActorsOnRay(worldRay, length, visitActor);
    return count;
}

uint32_t NxScene::linearCapsuleSweep(const NxCapsule& capsule, const NxVec3& motion, uint32_t flags,
                                     uint32_t nbHits, NxSweepQueryHit* hits, uint32_t activeGroups)
{
    NxSweepQueryHit nearest;
    // No actor is ignored and triggers are not passed, so a trigger shape can be the first touch.
    if (!sweepCapsule(capsule, motion, static_cast<NxShapesType>(flags & NxAllShapes), activeGroups, nullptr, false,
                      nearest))
        return 0;
    // At most one hit is written however large nbHits is, and a touch still returns 1 when there
    // is no array to fill.
    if (nbHits > 0 && hits != nullptr)
        hits[0] = nearest;
    return 1;
}

bool NxScene::sweepCapsule(const NxCapsule& capsule, const NxVec3& motion, NxShapesType type, uint32_t groups,
                           const NxActor* ignore, bool passTriggers, NxSweepQueryHit& hit)
{
    if (!capsule.p0.isFinite() || !capsule.p1.isFinite() || !motion.isFinite() || !std::isfinite(capsule.radius) ||
        capsule.radius < 0.0f || groups == 0)
        return false;
    const btVector3 p0 = ToBullet(capsule.p0), p1 = ToBullet(capsule.p1);
    const btVector3 axis = p1 - p0;
    const float height = axis.length();
    btCapsuleShape capsuleShape(capsule.radius, height);
    btSphereShape sphereShape(capsule.radius);
    // Equal end points leave the capsule no axis to turn to, and dividing by its height would
    // fail, so a sphere is swept instead.
    const btConvexShape* swept = height > 0.0f ? static_cast<btConvexShape*>(&capsuleShape) : &sphereShape;
    // Bullet's capsule stands along Y around its centre, with its height measured between the cap
    // centres. For ends (0,0,0) and (4,0,0) the height is 4, the origin (2,0,0), and Y is turned
    // onto X.
    btTransform from(height > 0.0f ? shortestArcQuat(btVector3(0, 1, 0), axis / height) : btQuaternion::getIdentity(),
                     (p0 + p1) * 0.5f);
    // The rotation is the same at both ends, so the capsule slides without turning.
    btTransform to(from.getBasis(), from.getOrigin() + ToBullet(motion));

    NxBounds3 box;
    const float r = capsule.radius;
    // The path is straight, so the box around both ends at start and finish holds the whole sweep.
    // Ends (0,0,0) and (0,2,0) with radius 0.5 and motion (3,0,0) give (-0.5,-0.5,-0.5) to
    // (3.5,2.5,0.5). This relies on a new NxBounds3 starting out empty.
    for (const NxVec3& p : {capsule.p0, capsule.p1, capsule.p0 + motion, capsule.p1 + motion}) {
        box.min = {std::min(box.min.x, p.x - r), std::min(box.min.y, p.y - r), std::min(box.min.z, p.z - r)};
        box.max = {std::max(box.max.x, p.x + r), std::max(box.max.y, p.y + r), std::max(box.max.z, p.z + r)};
    }
    // Above any real fraction, so that a touch at the very end of the motion, at 1, would still
    // beat it. Bullet itself is given at most 1.
    float best = 2.0f;
    NxSweepQueryHit nearest;
    forShapesInBox(box, type, groups, [&](NxShape& shape) {
        // Answering true skips just this shape; false would end the whole search.
        if (&shape.getActor() == ignore || (passTriggers && shape.isTrigger()))
            return true;
        ShapeSweepResult result;
        result.m_closestHitFraction = std::min(best, 1.0f);
        btCollisionWorld::objectQuerySingle(swept, from, to, &shape.getActor().bullet(), TestedShape(shape),
                                            ShapeWorldTransform(shape), result, 0.0f);
        if (result.hit && result.m_closestHitFraction < best) {
            best = result.m_closestHitFraction;
            // A fraction of the motion and not a distance: 0.25 of a motion 8 long is a touch
            // after 2.
            nearest.t = best;
            nearest.hitShape = &shape;
            nearest.point = FromBullet(result.point);
            // A normal of almost no length is kept as it is, since normalizing it would divide by
            // nearly zero.
            nearest.normal = FromBullet(result.normal.fuzzyZero() ? result.normal : result.normal.normalized());
            nearest.faceID = result.triangle >= 0 && shape.isTriangleMesh() ? uint32_t(result.triangle) : 0;
        }
        return true;
    });
    if (nearest.hitShape == nullptr)
        return false;
    hit = nearest;
    return true;
}

namespace {

// Hands shapes to a report in batches and into an array up to its size.
class ShapeGatherer {
public:
    // Without an array the capacity is zero, so add never writes through the null pointer whatever
    // size the caller gave.
    ShapeGatherer(uint32_t capacity, NxShape** shapes, NxUserEntityReport<NxShape*>* report)
        : m_Capacity(shapes != nullptr ? capacity : 0), m_Shapes(shapes), m_Report(report)
    {
    }
    // False once the report asks to stop.
    bool add(NxShape& shape)
    {
        if (m_Found < m_Capacity)
            m_Shapes[m_Found] = &shape;
        // Goes on counting after the array is full, so a report still gets the shapes that no
        // longer fit.
        ++m_Found;
        if (m_Report == nullptr)
            return true;
        m_Batch[m_Batched++] = &shape;
        // Flushes only when the batch is full, which also keeps the next write within m_Batch.
        return m_Batched < kReportBatch || flush();
    }
    // How many were found, or with an array how many it holds.
    uint32_t finish()
    {
        // Hands over the last, partly filled batch. Its answer is ignored because the search is
        // already over.
        flush();
        // With 10 shapes found and room for 4 the result is 4; without an array it is 10.
        return m_Shapes != nullptr ? std::min(m_Found, m_Capacity) : m_Found;
    }

private:
    bool flush()
    {
        const uint32_t count = m_Batched;
        m_Batched = 0;
        // The count stays zero when there is no report, so the null pointer is never used.
        return count == 0 || m_Report->onEvent(count, m_Batch);
    }

    uint32_t m_Capacity;
    NxShape** m_Shapes;
    NxUserEntityReport<NxShape*>* m_Report;
    NxShape* m_Batch[kReportBatch];
    uint32_t m_Batched = 0;
    uint32_t m_Found = 0;
};

}  // namespace

uint32_t NxScene::overlapSphereShapes(const NxSphere& sphere, NxShapesType type, uint32_t nbShapes, NxShape** shapes,
                                      NxUserEntityReport<NxShape*>* report, uint32_t activeGroups,
                                      bool accurateCollision)
{
    if (!sphere.center.isFinite() || !std::isfinite(sphere.radius) || sphere.radius < 0.0f || activeGroups == 0)
        return 0;
    // The broadphase takes only boxes, so it is asked for the cube around the sphere and the
    // corners are sorted out per shape.
    const NxVec3 reach{sphere.radius, sphere.radius, sphere.radius};
    ShapeGatherer gatherer(nbShapes, shapes, report);
    forShapesInBox({sphere.center - reach, sphere.center + reach}, type, activeGroups, [&](NxShape& shape) {
        NxBounds3 bounds;
        shape.getWorldBounds(bounds);
        // The cheap bounds test goes first and spares far shapes the exact one. A unit sphere at
        // the origin and bounds starting at (0.9,0.9,0.9) meet as boxes, but 2.43 exceeds 1, so
        // the shape is passed over.
        if (!SphereMeetsBox(sphere, bounds) || (accurateCollision && !shape.checkOverlapSphere(sphere)))
            return true;
        return gatherer.add(shape);
    });
    return gatherer.finish();
}

uint32_t NxScene::overlapAABBShapes(const NxBounds3& box, NxShapesType type, uint32_t nbShapes, NxShape** shapes,
                                    NxUserEntityReport<NxShape*>* report, uint32_t activeGroups, bool)
{
    if (!box.min.isFinite() || !box.max.isFinite() || activeGroups == 0)
        return 0;
    ShapeGatherer gatherer(nbShapes, shapes, report);
    forShapesInBox(box, type, activeGroups, [&](NxShape& shape) {
        NxBounds3 bounds;
        shape.getWorldBounds(bounds);
        // The bounds of each shape are tested again because the broadphase only vouches for its
        // actor. Shapes outside the box answer true and the search goes on.
        return !BoxesMeet(box, bounds) || gatherer.add(shape);
    });
    return gatherer.finish();
}

// Asks Bullet's closest-point test about a temporary ball that is never added to the world, so
// neither the simulation nor other queries see it.
bool NxScene::shapeOverlapsSphere(const NxShape& shape, const NxSphere& sphere) const
{
    if (!sphere.center.isFinite() || !std::isfinite(sphere.radius) || sphere.radius < 0.0f)
        return false;
    btSphereShape ball(sphere.radius);
    btCollisionObject ballObject;
    ballObject.setCollisionShape(&ball);
    btTransform ballPose(btQuaternion::getIdentity(), ToBullet(sphere.center));
    ballObject.setWorldTransform(ballPose);
    const btCollisionObjectWrapper ballWrap(nullptr, &ball, &ballObject, ballPose, -1, -1);
    const btTransform shapePose = ShapeWorldTransform(shape);  // the wrappers keep references
    const btCollisionObjectWrapper shapeWrap(nullptr, TestedShape(shape), &shape.getActor().bullet(), shapePose, -1,
                                             -1);
    // No manifold is passed, as the answer goes to TouchResult. The dispatcher picks the algorithm
    // from the two shape kinds.
    btCollisionAlgorithm* algorithm =
        m_Dispatcher->findAlgorithm(&ballWrap, &shapeWrap, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    if (algorithm == nullptr)
        return false;
    TouchResult result(&ballWrap, &shapeWrap);
    algorithm->processCollision(&ballWrap, &shapeWrap, m_World->getDispatchInfo(), &result);
    // The algorithm was built in memory owned by the dispatcher, so it is destroyed by hand first
    // and its memory then given back; delete would not fit here.
    algorithm->~btCollisionAlgorithm();
    m_Dispatcher->freeCollisionAlgorithm(algorithm);
    return result.touching;
}
