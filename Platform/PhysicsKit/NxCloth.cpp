/*
 * Simulates a cloth as particles joined by distance constraints, solved on their positions. The
 * constructor derives masses, constraints and the rest volume from the cooked mesh; step then
 * splits the time into substeps, and each predicts positions, places attached particles, repeats
 * the constraint and collision solvers and takes the velocities from the distance moved. The
 * solvers correct m_Pos in place, so their order matters. Tearing adds particles, so the
 * per-particle arrays have to grow together. After the substeps come the sleep test, the normals
 * and the write to the caller's buffers.
 */
#include "Platform/PhysicsKit/NxCloth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include <BulletCollision/CollisionDispatch/SphereTriangleDetector.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "Platform/PhysicsKit/BulletConvert.h"
#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxBoxShape.h"
#include "Platform/PhysicsKit/NxCapsuleShape.h"
#include "Platform/PhysicsKit/NxClothMesh.h"
#include "Platform/PhysicsKit/NxClothMeshDesc.h"
#include "Platform/PhysicsKit/NxHeightFieldShape.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxScene.h"
#include "Platform/PhysicsKit/NxSphereShape.h"
#include "Platform/PhysicsKit/NxUserOutputStream.h"

namespace {

float ClothDot(const NxVec3& a, const NxVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
NxVec3 ClothCross(const NxVec3& a, const NxVec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
NxVec3 ClothRotate(const NxMat33& m, const NxVec3& v)
{
    return {m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z, m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
            m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z};
}
// Multiplies by the transpose, which undoes ClothRotate as long as the matrix is a pure rotation;
// with a scaled one a point would not come back to its place.
NxVec3 ClothRotateBack(const NxMat33& m, const NxVec3& v)
{
    return {m.m[0][0] * v.x + m.m[1][0] * v.y + m.m[2][0] * v.z, m.m[0][1] * v.x + m.m[1][1] * v.y + m.m[2][1] * v.z,
            m.m[0][2] * v.x + m.m[1][2] * v.y + m.m[2][2] * v.z};
}
NxVec3 ClothToWorld(const NxMat34& pose, const NxVec3& v) { return ClothRotate(pose.M, v) + pose.t; }
NxVec3 ClothToLocal(const NxMat34& pose, const NxVec3& v) { return ClothRotateBack(pose.M, v - pose.t); }

// Moves a point of the shape's frame out of the shape to `radius` from its
// surface; the outward direction is written to normal. False when the point
// is already that far away (or the shape is of a kind cloth does not meet).
bool ClothPushOutLocal(const NxShape& shape, NxVec3& p, float radius, NxVec3& normal)
{
    // The round cases share this: closest is the nearest point of the shape's core and reach the
    // distance to keep from it. A sphere of radius 1 with thickness 0.1 takes a point at (0.5, 0,
    // 0) to (1.1, 0, 0). At the core itself no direction exists, so up is chosen.
    auto fromPoint = [&](const NxVec3& closest, float reach) {
        const NxVec3 d = p - closest;
        const float distanceSq = ClothDot(d, d);
        if (distanceSq >= reach * reach)
            return false;
        const float distance = std::sqrt(distanceSq);
        normal = distance > 1e-6f ? d * (1.0f / distance) : NxVec3(0.0f, 1.0f, 0.0f);
        p = closest + normal * reach;
        return true;
    };
    switch (shape.getType()) {
    case NxShapeType::Sphere:
        return fromPoint(NxVec3(), static_cast<const NxSphereShape&>(shape).getRadius() + radius);
    case NxShapeType::Capsule: {
        const auto& capsule = static_cast<const NxCapsuleShape&>(shape);
        // The core is the segment between the cap centres; clamping y onto it handles the cylinder
        // and the caps alike.
        const float half = capsule.getHeight() * 0.5f;
        return fromPoint(NxVec3(0.0f, std::clamp(p.y, -half, half), 0.0f), capsule.getRadius() + radius);
    }
    case NxShapeType::Box: {
        const NxVec3 h = static_cast<const NxBoxShape&>(shape).getDimensions();
        // Clamping changes a point only when it is outside, so q == p means inside or on a face.
        // Outside, keeping a distance from the nearest point q rounds the corners.
        const NxVec3 q(std::clamp(p.x, -h.x, h.x), std::clamp(p.y, -h.y, h.y), std::clamp(p.z, -h.z, h.z));
        if (!(q == p))
            return fromPoint(q, radius);
        // Inside: out through the nearest face.
        const float gaps[3] = {h.x - std::fabs(p.x), h.y - std::fabs(p.y), h.z - std::fabs(p.z)};
        // Half extents 1, 2, 3 and a point at (0.5, 0, 0) leave gaps of 0.5, 2 and 3, so the point
        // leaves through +x and lands at x = 1.1 for a radius of 0.1.
        const int axis = gaps[0] <= gaps[1] ? (gaps[0] <= gaps[2] ? 0 : 2) : (gaps[1] <= gaps[2] ? 1 : 2);
        float* coordinates[3] = {&p.x, &p.y, &p.z};
        const float half[3] = {h.x, h.y, h.z};
        const float sign = *coordinates[axis] < 0.0f ? -1.0f : 1.0f;
        normal = NxVec3();
        *(&normal.x + axis) = sign;
        *coordinates[axis] = sign * (half[axis] + radius);
        return true;
    }
    // Other solid kinds have their own paths in solveCollisions; for attachToShape this result
    // means that they capture no particle.
    default:
        return false;
    }
}

bool ClothPushOut(const NxShape& shape, const NxMat34& pose, NxVec3& p, float radius, NxVec3& normal)
{
    // Works in the shape's frame and returns to the world only on contact, so p and normal stay
    // untouched when the result is false.
    NxVec3 local = ClothToLocal(pose, p);
    NxVec3 localNormal;
    if (!ClothPushOutLocal(shape, local, radius, localNormal))
        return false;
    p = ClothToWorld(pose, local);
    normal = ClothRotate(pose.M, localNormal);
    return true;
}

// Moves a world point out of a convex hull to `radius` from its surface,
// with Bullet's signed distance (GJK outside, EPA inside).
bool ClothPushOutOfConvex(const btConvexShape& hull, const btTransform& pose, NxVec3& p, float radius, NxVec3& normal)
{
    const btVector3 at = bullet_convert::ToBullet(p);
    btGjkEpaSolver2::sResults result;
    const btScalar distance = btGjkEpaSolver2::SignedDistance(at, 0.0f, &hull, pose, result);
    // Negated so that a distance that is not a number also counts as no contact.
    if (!(distance < radius))
        return false;
    // witnesses[0] is the nearest point of the hull's surface, inside or out.
    const btVector3 surface = result.witnesses[0];
    // Both branches point outwards: from the surface to an outside point, or from an inside point
    // to the surface. On the surface itself the difference vanishes and the solver's normal takes
    // over.
    btVector3 out = distance >= 0.0f ? at - surface : surface - at;
    if (out.length2() < 1e-12f)
        out = result.normal;
    if (out.length2() < 1e-12f)
        return false;
    out.normalize();
    normal = bullet_convert::FromBullet(out);
    p = bullet_convert::FromBullet(surface + out * radius);
    return true;
}

// A particle against the triangles of a mesh shape, found through the mesh's
// own bounding-volume tree. A particle whose motion this substep passes
// through a triangle goes back to the side it came from; one that ends within
// `radius` of a triangle moves out to `radius` on its side. Triangle meshes
// are open surfaces: both sides of every triangle repel.
class ClothMeshContact : public btTriangleCallback {
public:
    ClothMeshContact(const btConcaveShape& mesh, const btTransform& pose, float radius)
        : m_Mesh(mesh), m_Pose(pose), m_Inverse(pose.inverse()), m_Radius(radius), m_Sphere(radius)
    {
    }

    bool pushOut(NxVec3& p, const NxVec3& previous, NxVec3& normal)
    {
        // Works in the mesh's frame. The mesh hands the triangles near the whole path, grown by
        // the radius, to processTriangle, which moves m_At; a later triangle therefore tests the
        // position already corrected by earlier ones.
        m_At = m_Inverse * bullet_convert::ToBullet(p);
        m_From = m_Inverse * bullet_convert::ToBullet(previous);
        m_Moved = false;
        const btVector3 margin(m_Radius, m_Radius, m_Radius);
        btVector3 low = m_At, high = m_At;
        low.setMin(m_From);
        high.setMax(m_From);
        m_Mesh.processAllTriangles(this, low - margin, high + margin);
        if (!m_Moved)
            return false;
        p = bullet_convert::FromBullet(m_Pose * m_At);
        normal = bullet_convert::FromBullet(m_Pose.getBasis() * m_Normal);
        return true;
    }

    void processTriangle(btVector3* corners, int, int) override
    {
        btVector3 n = (corners[1] - corners[0]).cross(corners[2] - corners[0]);
        if (n.length2() < 1e-12f)
            return;
        n.normalize();
        const btScalar from = (m_From - corners[0]).dot(n), to = (m_At - corners[0]).dot(n);
        // Ending on the plane counts as crossing it: the side is the one it came from.
        if ((from > 0.0f && to <= 0.0f) || (from < 0.0f && to >= 0.0f)) {
            // The distances have opposite signs, so the fraction lies in 0..1: going from 0.3 to
            // -0.1 crosses at 0.3 / 0.4 = 0.75 of the path. The particle is then set down on the
            // side it came from.
            const btVector3 crossing = m_From + (m_At - m_From) * (from / (from - to));
            if (inside(corners, n, crossing)) {
                const btVector3 side = from > 0.0f ? n : -n;
                moveTo(crossing + side * m_Radius, side);
                return;
            }
        }
        // Reached when the path did not pass through the triangle: a sphere of the cloth's
        // thickness at the end point finds contact with its face, edges or corners.
        btTriangleShape triangle(corners[0], corners[1], corners[2]);
        SphereTriangleDetector detector(&m_Sphere, &triangle, 0.0f);
        btVector3 point, out;
        btScalar depth = 0.0f, timeOfImpact = 0.0f;
        if (detector.collide(m_At, point, out, depth, timeOfImpact, 0.0f))
            moveTo(point + out * m_Radius, out);
    }

private:
    static bool inside(const btVector3* corners, const btVector3& n, const btVector3& q)
    {
        for (int e = 0; e < 3; ++e) {
            const btVector3& a = corners[e];
            const btVector3& b = corners[(e + 1) % 3];
            // The point is inside when it lies on the inner side of each edge, seen along n. A
            // point right on an edge counts as inside, so a path through the seam between two
            // triangles is caught.
            if ((b - a).cross(q - a).dot(n) < 0.0f)
                return false;
        }
        return true;
    }
    void moveTo(const btVector3& at, const btVector3& normal)
    {
        m_At = at;
        m_Normal = normal;
        m_Moved = true;
    }

    const btConcaveShape& m_Mesh;
    btTransform m_Pose, m_Inverse;
    float m_Radius;
    btSphereShape m_Sphere;
    btVector3 m_At, m_From, m_Normal;
    bool m_Moved = false;
};

// An offset brought back within `radius` (scaled towards the centre).
NxVec3 ClothIntoSphere(const NxVec3& d, float radius)
{
    const float lengthSq = ClothDot(d, d);
    if (lengthSq <= radius * radius)
        return d;
    return lengthSq > 1e-18f ? d * (radius / std::sqrt(lengthSq)) : NxVec3();
}

// An offset brought back within the ellipsoid of semi-axis `along` on the
// unit axis n and `across` about it (scaled towards the centre); a zero
// semi-axis leaves nothing of the offset in its directions.
NxVec3 ClothIntoEllipsoid(const NxVec3& d, const NxVec3& n, float along, float across)
{
    float normal = ClothDot(d, n);
    NxVec3 tangent = d - n * normal;
    if (along <= 0.0f)
        normal = 0.0f;
    if (across <= 0.0f)
        tangent = NxVec3();
    // Measures the offset in units of the semi-axes. With along 1 and across 2, an offset of 1
    // along n and 2 across it gives 1 + 1 = 2 and is scaled by 0.707.
    const float a = along > 0.0f ? normal / along : 0.0f;
    const float t = across > 0.0f ? tangent.magnitude() / across : 0.0f;
    const float extent = a * a + t * t;
    const float scale = extent > 1.0f ? 1.0f / std::sqrt(extent) : 1.0f;
    return (n * normal + tangent) * scale;
}

// The smaller index goes into the high half, so that 3-7 and 7-3 are one edge whichever way a
// triangle winds.
uint64_t ClothEdgeKey(uint32_t a, uint32_t b) { return (uint64_t(std::min(a, b)) << 32) | std::max(a, b); }

template <class T>
void ClothWriteStrided(void* begin, uint32_t stride, const T* values, size_t count)
{
    auto* at = static_cast<uint8_t*>(begin);
    // Packed buffers take one copy. With a wider stride only the value's own bytes are written,
    // and the gaps keep the interleaved data the caller has there; memcpy asks for no alignment.
    if (stride == sizeof(T)) {
        std::memcpy(at, values, sizeof(T) * count);
        return;
    }
    for (size_t i = 0; i < count; ++i)
        std::memcpy(at + i * stride, &values[i], sizeof(T));
}

void ClothReadStrided(const void* begin, uint32_t stride, std::vector<NxVec3>& out, size_t count)
{
    out.resize(count);
    const auto* at = static_cast<const uint8_t*>(begin);
    for (size_t i = 0; i < count; ++i)
        std::memcpy(&out[i], at + i * stride, sizeof(NxVec3));
}

// A cell of the self-collision grid. Coordinates are clamped well inside the
// int32 range, so that particles far out (or no longer finite) land on the
// grid's edge instead of overflowing it.
using ClothCell = std::array<int32_t, 3>;
// Exactly representable as a float, so the range test below is exact, and one cell beyond it still
// fits in an int32.
constexpr int32_t kClothCellLimit = 1 << 30;

int32_t ClothCellCoordinate(float coordinate, float inverseCell)
{
    const float cell = std::floor(coordinate * inverseCell);
    if (cell >= float(-kClothCellLimit) && cell <= float(kClothCellLimit))
        return static_cast<int32_t>(cell);
    return cell > 0.0f ? kClothCellLimit : -kClothCellLimit;  // NaN goes to the low edge
}

bool ClothCellInRange(const ClothCell& cell)
{
    auto inside = [](int32_t c) { return c >= -kClothCellLimit && c <= kClothCellLimit; };
    return inside(cell[0]) && inside(cell[1]) && inside(cell[2]);
}

uint32_t ClothCellHash(const ClothCell& cell)
{
    // Unsigned products wrap, which also makes negative coordinates well defined. Different cells
    // may get the same value, so solveSelfCollision compares the cells too.
    return (uint32_t(cell[0]) * 73856093u) ^ (uint32_t(cell[1]) * 19349663u) ^ (uint32_t(cell[2]) * 83492791u);
}

}  // namespace

NxCloth::NxCloth(NxScene& scene, const NxClothDesc& desc)
    : userData(desc.userData),
      m_Scene(scene),
      m_Mesh(desc.clothMesh),
      m_MeshData(desc.meshData),
      m_Thickness(desc.thickness),
      m_SelfThickness(desc.selfCollisionThickness),
      m_Density(desc.density),
      m_Bending(desc.bendingStiffness),
      m_Stretching(desc.stretchingStiffness),
      m_Damping(desc.dampingCoefficient),
      m_Friction(desc.friction),
      m_Pressure(desc.pressure),
      m_TearFactor(desc.tearFactor),
      m_AttachmentTearFactor(desc.attachmentTearFactor),
      m_CollisionResponse(desc.collisionResponseCoefficient),
      m_AttachmentResponse(desc.attachmentResponseCoefficient),
      m_ExternalAcceleration(desc.externalAcceleration),
      m_SleepSpeed(desc.sleepLinearVelocity >= 0.0f
                       ? desc.sleepLinearVelocity
                       : std::sqrt(scene.getPhysicsSDK().getParameter(NxDefaultSleepLinearVelocitySq))),
      m_WakeCounter(desc.wakeUpCounter),
      m_Iterations(std::max<uint32_t>(1, desc.solverIterations)),
      m_Flags(desc.flags),
      m_Group(desc.collisionGroup)
{
    // Held until the destructor, since setFlags and substep still read the mesh's flags.
    m_Mesh->addReference();
    const uint32_t count = m_Mesh->getNbVertices();
    // Rest positions stay in the mesh's frame while m_Pos carries the pose; rest lengths fit both
    // as long as the pose only turns and shifts.
    m_Rest.assign(m_Mesh->getVertices(), m_Mesh->getVertices() + count);
    m_Pos.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        m_Pos[i] = ClothToWorld(desc.globalPose, m_Rest[i]);
    m_Prev = m_Pos;
    m_Vel.assign(count, NxVec3());
    m_Pinned.assign(count, 0);
    m_Parents.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        m_Parents[i] = i;
    m_OriginalVertices = count;
    m_Indices.assign(m_Mesh->getTriangles(), m_Mesh->getTriangles() + 3 * size_t(m_Mesh->getNbTriangles()));
    // Order matters from here on: masses and constraints need the rest positions and triangles,
    // the volume needs the world positions, and the write needs the normals.
    computeMasses();
    buildConstraints();
    // Taken without its sign, as a mesh that winds inwards has a negative volume.
    m_RestVolume = std::fabs(volume());
    m_Sleeping = m_WakeCounter <= 0.0f;
    computeNormals();
    writeMeshData();
}

NxCloth::~NxCloth() { m_Mesh->removeReference(); }

bool NxCloth::refuse(bool ok, const char* message) const
{
    // Returns true when the value is bad, so a setter stores only on false and otherwise keeps its
    // old value. The 0..1 tests fail for NaN by themselves; those without an upper bound need the
    // isfinite part.
    if (!ok)
        m_Scene.reportError(NxErrorInvalidParameter, message, __FILE__, __LINE__);
    return !ok;
}

// ---- Parameters ----

void NxCloth::setThickness(float value)
{
    if (!refuse(std::isfinite(value) && value >= 0.0f, "NxCloth::setThickness: the value must be 0 or more"))
        m_Thickness = value;
}

void NxCloth::setSelfCollisionThickness(float value)
{
    if (!refuse(std::isfinite(value) && value >= 0.0f,
                "NxCloth::setSelfCollisionThickness: the value must be 0 or more"))
        m_SelfThickness = value;
}

void NxCloth::setBendingStiffness(float value)
{
    if (!refuse(value >= 0.0f && value <= 1.0f, "NxCloth::setBendingStiffness: the value must be in 0..1"))
        m_Bending = value;
}

void NxCloth::setStretchingStiffness(float value)
{
    if (!refuse(value >= 0.0f && value <= 1.0f, "NxCloth::setStretchingStiffness: the value must be in 0..1"))
        m_Stretching = value;
}

void NxCloth::setDampingCoefficient(float value)
{
    if (!refuse(value >= 0.0f && value <= 1.0f, "NxCloth::setDampingCoefficient: the value must be in 0..1"))
        m_Damping = value;
}

void NxCloth::setFriction(float value)
{
    if (!refuse(value >= 0.0f && value <= 1.0f, "NxCloth::setFriction: the value must be in 0..1"))
        m_Friction = value;
}

void NxCloth::setPressure(float value)
{
    if (!refuse(std::isfinite(value) && value >= 0.0f, "NxCloth::setPressure: the value must be 0 or more"))
        m_Pressure = value;
}

void NxCloth::setTearFactor(float value)
{
    // An edge at rest has a ratio of 1, so the factor has to lie above it, or cloth without load
    // would tear.
    if (!refuse(std::isfinite(value) && value > 1.0f, "NxCloth::setTearFactor: the value must be above 1"))
        m_TearFactor = value;
}

void NxCloth::setAttachmentTearFactor(float value)
{
    if (!refuse(std::isfinite(value) && value > 1.0f, "NxCloth::setAttachmentTearFactor: the value must be above 1"))
        m_AttachmentTearFactor = value;
}

void NxCloth::setCollisionResponseCoefficient(float value)
{
    if (!refuse(std::isfinite(value) && value >= 0.0f,
                "NxCloth::setCollisionResponseCoefficient: the value must be 0 or more"))
        m_CollisionResponse = value;
}

void NxCloth::setAttachmentResponseCoefficient(float value)
{
    if (!refuse(value >= 0.0f && value <= 1.0f,
                "NxCloth::setAttachmentResponseCoefficient: the value must be in 0..1"))
        m_AttachmentResponse = value;
}

void NxCloth::setExternalAcceleration(const NxVec3& value)
{
    if (!refuse(value.isFinite(), "NxCloth::setExternalAcceleration: the value is not finite"))
        m_ExternalAcceleration = value;
}

void NxCloth::setFlags(uint32_t flags)
{
    // Only the tearable bit is dropped on refusal; the other flags still take effect.
    if ((flags & NxClothTearable) && !(m_Mesh->getFlags() & NxClothMeshTearable)) {
        m_Scene.reportError(NxErrorInvalidOperation, "NxCloth::setFlags: the cloth mesh was not cooked tearable",
                            __FILE__, __LINE__);
        flags &= ~uint32_t(NxClothTearable);
    }
    m_Flags = flags;
}

void NxCloth::putToSleep()
{
    m_Sleeping = true;
    m_WakeCounter = 0.0f;
    m_Vel.assign(m_Vel.size(), NxVec3());
}

void NxCloth::wakeUp(float wakeCounter)
{
    // A counter of 0 or less puts the cloth to sleep but, unlike putToSleep, leaves the velocities
    // as they are.
    m_WakeCounter = wakeCounter;
    m_Sleeping = wakeCounter <= 0.0f;
}

// ---- Attachments ----

void NxCloth::attachToShape(const NxShape& shape, uint32_t attachmentFlags)
{
    if (&shape.getActor().getScene() != &m_Scene) {
        m_Scene.reportError(NxErrorInvalidParameter, "NxCloth::attachToShape: the shape is of another scene",
                            __FILE__, __LINE__);
        return;
    }
    // Attaching again replaces the earlier attachment. Its pins have to be freed first, or the
    // loop below would skip those particles.
    detachFromShape(shape);
    Attachment attachment{&shape, attachmentFlags, {}, {}};
    const NxMat34 pose = shape.getGlobalPose();
    for (uint32_t i = 0; i < m_Pos.size(); ++i) {
        NxVec3 p = m_Pos[i], normal;
        // The push-out serves as a test alone: p is a copy, and the particle is held where it is
        // now. It catches particles inside the shape or closer to it than the thickness. One
        // already pinned stays with its attachment, so no particle has two owners and
        // detachFromShape can clear its pins freely.
        const bool inside = ClothPushOut(shape, pose, p, m_Thickness, normal);
        if (!inside || m_Pinned[i])
            continue;
        attachment.particles.push_back(i);
        attachment.local.push_back(ClothToLocal(pose, m_Pos[i]));
        m_Pinned[i] = 1;
    }
    // Kept even when it caught nothing, so it still counts for the getters by index. The shape is
    // held by address and has to be detached before it goes away.
    m_Attachments.push_back(std::move(attachment));
}

void NxCloth::detachFromShape(const NxShape& shape)
{
    for (auto it = m_Attachments.begin(); it != m_Attachments.end(); ++it)
        if (it->shape == &shape) {
            // The next substep moves these particles freely again, starting with the velocity they
            // took from following the shape.
            for (uint32_t particle : it->particles)
                m_Pinned[particle] = 0;
            m_Attachments.erase(it);
            return;
        }
}

const NxShape* NxCloth::getAttachmentShape(uint32_t index) const
{
    return index < m_Attachments.size() ? m_Attachments[index].shape : nullptr;
}

uint32_t NxCloth::getAttachmentFlags(uint32_t index) const
{
    return index < m_Attachments.size() ? m_Attachments[index].flags : 0;
}

uint32_t NxCloth::getNbAttachedParticles(uint32_t index) const
{
    return index < m_Attachments.size() ? static_cast<uint32_t>(m_Attachments[index].particles.size()) : 0;
}

// ---- Particle data ----

void NxCloth::setPositions(const void* data, uint32_t byteStride)
{
    // Needs one vector for each current particle, torn copies included. Velocities are cleared, so
    // the cloth starts from rest at the new place; attached particles return to their shapes in
    // the next substep.
    ClothReadStrided(data, byteStride, m_Pos, m_Pos.size());
    m_Prev = m_Pos;
    m_Vel.assign(m_Pos.size(), NxVec3());
    computeNormals();
    writeMeshData();
}

void NxCloth::getPositions(void* data, uint32_t byteStride) const
{
    ClothWriteStrided(data, byteStride, m_Pos.data(), m_Pos.size());
}

void NxCloth::setConstrainPositions(const void* data, uint32_t byteStride)
{
    ClothReadStrided(data, byteStride, m_ConstrainPositions, m_Pos.size());
}

void NxCloth::setConstrainNormals(const void* data, uint32_t byteStride)
{
    ClothReadStrided(data, byteStride, m_ConstrainNormals, m_Pos.size());
    for (NxVec3& n : m_ConstrainNormals) {
        const float length = n.magnitude();
        // Leaves unit length or exactly zero; keepNearTargets takes zero as no normal, which turns
        // off the bias and the collision sphere.
        n = length > 1e-12f && std::isfinite(length) ? n * (1.0f / length) : NxVec3();
    }
}

void NxCloth::setConstrainCoefficients(const NxClothConstrainCoefficients* data, uint32_t byteStride)
{
    m_Coefficients.resize(m_Pos.size());
    const auto* at = reinterpret_cast<const uint8_t*>(data);
    for (size_t i = 0; i < m_Coefficients.size(); ++i)
        std::memcpy(&m_Coefficients[i], at + i * byteStride, sizeof(NxClothConstrainCoefficients));
}

// ---- Set-up ----

void NxCloth::computeMasses()
{
    std::vector<float> mass(m_Rest.size(), 0.0f);
    // Written without a subtraction, as size() - 2 would wrap around on an empty list.
    for (size_t t = 0; t + 2 < m_Indices.size(); t += 3) {
        const uint32_t a = m_Indices[t], b = m_Indices[t + 1], c = m_Indices[t + 2];
        const float area = 0.5f * ClothCross(m_Rest[b] - m_Rest[a], m_Rest[c] - m_Rest[a]).magnitude();
        // Each corner carries a third of its triangle: an area of 0.5 at density 0.3 weighs 0.15,
        // so 0.05 a corner.
        const float share = area * m_Density / 3.0f;
        mass[a] += share, mass[b] += share, mass[c] += share;
    }
    m_InvMass.resize(mass.size());
    // The floor keeps the inverse mass finite for a vertex without any triangle, and the impulses
    // elsewhere divide by that inverse.
    for (size_t i = 0; i < mass.size(); ++i)
        m_InvMass[i] = 1.0f / std::max(mass[i], 1e-6f);
}

// Stretch constraints along the edges; bending constraints between the far
// corners of every two triangles sharing an edge.
void NxCloth::buildConstraints()
{
    m_Stretch.clear();
    m_Bend.clear();
    std::unordered_map<uint64_t, uint32_t> farCorner;  // edge -> the third corner of its first triangle
    farCorner.reserve(m_Indices.size());
    for (size_t t = 0; t + 2 < m_Indices.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
            const uint32_t a = m_Indices[t + e], b = m_Indices[t + (e + 1) % 3], c = m_Indices[t + (e + 2) % 3];
            if (a == b)
                continue;
            // The first triangle on an edge makes the stretch constraint and leaves its far
            // corner; a later one adds a bend from that corner to its own. Triangles 0 1 2 and 2 1
            // 3 give five edges and one bend, 0-3. A repeated triangle would bend a corner against
            // itself and is left out.
            auto [it, first] = farCorner.emplace(ClothEdgeKey(a, b), c);
            if (first)
                m_Stretch.push_back({a, b, (m_Rest[a] - m_Rest[b]).magnitude()});
            else if (it->second != c)
                m_Bend.push_back({it->second, c, (m_Rest[it->second] - m_Rest[c]).magnitude()});
        }
    }
}

float NxCloth::volume() const
{
    // Adds the signed tetrahedra from the world origin to each triangle; the triple product is six
    // times such a volume. For a closed surface the parts outside cancel, and the sign tells which
    // way it winds.
    float sum = 0.0f;
    for (size_t t = 0; t + 2 < m_Indices.size(); t += 3)
        sum += ClothDot(m_Pos[m_Indices[t]], ClothCross(m_Pos[m_Indices[t + 1]], m_Pos[m_Indices[t + 2]]));
    return sum / 6.0f;
}

// ---- Step ----

void NxCloth::step(float elapsedTime, uint32_t substeps, const NxVec3& gravity)
{
    // A cloth that does not move keeps its buffers as they are, and writes them only while
    // m_Written is still false.
    if (m_Sleeping || (m_Flags & NxClothStatic) || elapsedTime <= 0.0f) {
        if (!m_Written)
            writeMeshData();
        return;
    }
    const NxVec3 acceleration = m_ExternalAcceleration + ((m_Flags & NxClothGravity) ? gravity : NxVec3());
    const float dt = elapsedTime / float(substeps);
    for (uint32_t s = 0; s < substeps; ++s)
        substep(dt, acceleration);
    // Once per step, after the substeps: the sleep counter runs on the full elapsed time, and the
    // buffers receive the end state alone.
    updateSleep(elapsedTime);
    computeNormals();
    writeMeshData();
}

void NxCloth::substep(float dt, const NxVec3& acceleration)
{
    // The loss per substep grows with dt up to 0.1 s: damping 0.5 with dt 0.01 keeps 1 - 0.5 * 0.1
    // = 0.95, and from dt 0.1 on it keeps 0.5.
    const float keep = (m_Flags & NxClothDamping) ? std::max(0.0f, 1.0f - m_Damping * std::min(1.0f, dt * 10.0f)) : 1.0f;
    const size_t count = m_Pos.size();
    for (size_t i = 0; i < count; ++i) {
        // Taken for pinned particles too, so that the velocity pass at the end gives them the
        // speed of their shape.
        m_Prev[i] = m_Pos[i];
        if (m_Pinned[i])
            continue;
        m_Vel[i] = (m_Vel[i] + acceleration * dt) * keep;
        m_Pos[i] = m_Pos[i] + m_Vel[i] * dt;
    }
    solveAttachments(dt);
    // Stiffness per iteration so that the whole step gives the asked stiffness.
    const float iterations = float(m_Iterations);
    // The remaining error shrinks by the same factor in each pass: stiffness 0.75 over 2
    // iterations gives 1 - sqrt(0.25) = 0.5 a pass, which leaves 0.25 after both. A stiffness of 1
    // is passed on as exactly 1 below.
    const float stretch = 1.0f - std::pow(1.0f - std::min(m_Stretching, 0.999999f), 1.0f / iterations);
    const float bend = 1.0f - std::pow(1.0f - std::min(m_Bending, 0.999999f), 1.0f / iterations);
    const bool pressure = (m_Flags & NxClothPressure) && m_Pressure > 0.0f && m_RestVolume > 0.0f;
    for (uint32_t k = 0; k < m_Iterations; ++k) {
        solveEdges(m_Stretch, m_Stretching >= 1.0f ? 1.0f : stretch);
        if ((m_Flags & NxClothBending) && m_Bending > 0.0f)
            solveEdges(m_Bend, m_Bending >= 1.0f ? 1.0f : bend);
        if (pressure)
            solvePressure(m_Pressure * m_RestVolume);
        if ((m_Flags & NxClothSelfCollision) && m_SelfThickness > 0.0f)
            solveSelfCollision();
        keepNearTargets();
        // Last in the iteration, so that no other constraint of the same pass moves a particle
        // back into a shape afterwards.
        if (!(m_Flags & NxClothDisableCollision))
            solveCollisions(dt);
    }
    const float inverseDt = 1.0f / dt;
    // Velocity is the distance really covered, so whatever the solvers took away, such as motion
    // into a shape, is gone from it as well.
    for (size_t i = 0; i < count; ++i)
        m_Vel[i] = (m_Pos[i] - m_Prev[i]) * inverseDt;
    // Comes after the velocities, since splitting lengthens the arrays beyond count and copies the
    // finished velocity.
    if ((m_Flags & NxClothTearable) && (m_Mesh->getFlags() & NxClothMeshTearable))
        tear();
}

void NxCloth::solveEdges(const std::vector<Edge>& edges, float stiffness)
{
    for (const Edge& edge : edges) {
        // An inverse mass of 0 makes a pinned end immovable, and the other end takes the whole
        // correction.
        const float wa = m_Pinned[edge.a] ? 0.0f : m_InvMass[edge.a];
        const float wb = m_Pinned[edge.b] ? 0.0f : m_InvMass[edge.b];
        const float w = wa + wb;
        if (w <= 0.0f)
            continue;
        const NxVec3 d = m_Pos[edge.a] - m_Pos[edge.b];
        const float length = d.magnitude();
        if (length < 1e-9f)
            continue;
        // Each end moves by its share of the inverse mass: rest 1, length 1.2, equal masses and
        // stiffness 1 move both by 0.1. Moves are applied at once, so the next edge sees them.
        const NxVec3 correction = d * (stiffness * (length - edge.rest) / (length * w));
        m_Pos[edge.a] = m_Pos[edge.a] - correction * wa;
        m_Pos[edge.b] = m_Pos[edge.b] + correction * wb;
    }
}

// One volume constraint over the whole (closed) cloth.
void NxCloth::solvePressure(float targetVolume)
{
    std::vector<NxVec3> gradient(m_Pos.size(), NxVec3());
    for (size_t t = 0; t + 2 < m_Indices.size(); t += 3) {
        const uint32_t a = m_Indices[t], b = m_Indices[t + 1], c = m_Indices[t + 2];
        // How the volume changes as a corner moves: a sixth of the cross product of the other two.
        gradient[a] = gradient[a] + ClothCross(m_Pos[b], m_Pos[c]) * (1.0f / 6.0f);
        gradient[b] = gradient[b] + ClothCross(m_Pos[c], m_Pos[a]) * (1.0f / 6.0f);
        gradient[c] = gradient[c] + ClothCross(m_Pos[a], m_Pos[b]) * (1.0f / 6.0f);
    }
    float denominator = 0.0f;
    for (size_t i = 0; i < m_Pos.size(); ++i)
        if (!m_Pinned[i])
            denominator += m_InvMass[i] * ClothDot(gradient[i], gradient[i]);
    const float current = volume();
    const float sign = current < 0.0f ? -1.0f : 1.0f;  // triangles may wind inwards
    if (denominator <= 1e-12f)
        return;
    // One step towards the target, spread by inverse mass. The sign makes it act on the enclosed
    // space the same way for either winding. Pressure 1.5 on a rest volume of 2 aims at 3.
    const float lambda = -(std::fabs(current) - targetVolume) * sign / denominator;
    for (size_t i = 0; i < m_Pos.size(); ++i)
        if (!m_Pinned[i])
            m_Pos[i] = m_Pos[i] + gradient[i] * (lambda * m_InvMass[i]);
}

// Every particle of the cloth against every solid shape of the scene its
// group meets. A wheel has no solid (it finds its ground with a ray), so
// cloth passes through it as rigid bodies do.
void NxCloth::solveCollisions(float dt)
{
    // Meshes and height fields: their triangles, found through Bullet's own search.
    auto collideWithTriangles = [&](const NxShape& shape, const btConcaveShape& triangles, const btTransform& pose) {
        // One contact serves all particles for this shape; pushOut sets its state anew on each
        // call.
        ClothMeshContact contact(triangles, pose, m_Thickness);
        // Open triangles have no inside, so the end point alone cannot tell that a particle went
        // through; the path is tested as well.
        collideWithShape(shape, dt, true, [&](NxVec3& p, const NxVec3& previous, NxVec3& normal) {
            return contact.pushOut(p, previous, normal);
        });
    };
    NxActor* const* actors = m_Scene.getActors();
    for (uint32_t a = 0; a < m_Scene.getNbActors(); ++a) {
        NxActor& actor = *actors[a];
        for (uint32_t s = 0; s < actor.getNbShapes(); ++s) {
            const NxShape& shape = *actor.getShapes()[s];
            if (shape.isTrigger() || !m_Scene.getGroupCollisionFlag(m_Group, shape.getGroup()))
                continue;
            switch (shape.getType()) {
            case NxShapeType::Sphere:
            case NxShapeType::Box:
            case NxShapeType::Capsule: {
                const NxMat34 pose = shape.getGlobalPose();
                collideWithShape(shape, dt, false, [&](NxVec3& p, const NxVec3&, NxVec3& normal) {
                    return ClothPushOut(shape, pose, p, m_Thickness, normal);
                });
                break;
            }
            case NxShapeType::Convex: {
                const btTransform pose = shape.bulletWorldTransform();
                const auto& hull = *static_cast<const btConvexShape*>(shape.bulletShape());
                collideWithShape(shape, dt, false, [&](NxVec3& p, const NxVec3&, NxVec3& normal) {
                    return ClothPushOutOfConvex(hull, pose, p, m_Thickness, normal);
                });
                break;
            }
            case NxShapeType::TriangleMesh:
                collideWithTriangles(shape, *static_cast<const btConcaveShape*>(shape.bulletShape()),
                                     shape.bulletWorldTransform());
                break;
            case NxShapeType::HeightField: {
                const NxHeightFieldShape& field = *const_cast<NxShape&>(shape).isHeightField();
                collideWithTriangles(shape, field.bulletGrid(), field.bulletGridWorldTransform());
                break;
            }
            default:
                break;
            }
        }
    }
}

// The particles near the shape's bounds (or, with `swept`, whose motion this
// substep passes near them) go through `pushOut`; friction takes motion along
// the surface and, for two-way collision, the shape's dynamic actor takes the
// push back.
template <class PushOut>
void NxCloth::collideWithShape(const NxShape& shape, float dt, bool swept, PushOut&& pushOut)
{
    NxActor& actor = shape.getActor();
    const bool twoWay = (m_Flags & NxClothCollisionTwoWay) && m_CollisionResponse > 0.0f && actor.isDynamic();
    NxBounds3 bounds;
    shape.getWorldBounds(bounds);
    const float reach = m_Thickness;
    const NxVec3 low = bounds.min - NxVec3(reach, reach, reach), high = bounds.max + NxVec3(reach, reach, reach);
    auto outside = [&](const NxVec3& p, const NxVec3& q) {
        // Rejects only when both points lie beyond the same side, so a path that crosses the box
        // is kept. Without `swept` both arguments are the same point.
        return std::max(p.x, q.x) < low.x || std::max(p.y, q.y) < low.y || std::max(p.z, q.z) < low.z ||
               std::min(p.x, q.x) > high.x || std::min(p.y, q.y) > high.y || std::min(p.z, q.z) > high.z;
    };
    for (size_t i = 0; i < m_Pos.size(); ++i) {
        if (m_Pinned[i])
            continue;
        NxVec3& p = m_Pos[i];
        if (outside(p, swept ? m_Prev[i] : p))
            continue;
        const NxVec3 before = p;
        NxVec3 normal;
        if (!pushOut(p, m_Prev[i], normal))
            continue;
        // Friction: less of the motion along the surface survives.
        const NxVec3 moved = p - m_Prev[i];
        // The part of the substep's motion across the normal. Friction 0.25 on a slide of 0.04
        // leaves 0.03, and friction 1 leaves none; the velocity later follows from the shortened
        // path.
        const NxVec3 along = moved - normal * ClothDot(moved, normal);
        p = p - along * m_Friction;
        if (twoWay && m_InvMass[i] > 0.0f) {
            // Displacement over time and inverse mass is an impulse, and as this runs in each
            // iteration, each gives its part. With 0.01 moved, inverse mass 10, dt 0.01, 5
            // iterations and response 1 that is 0.01 / 0.5 = 0.02.
            const NxVec3 push = (before - p) * (m_CollisionResponse / (m_InvMass[i] * dt * float(m_Iterations)));
            actor.addForceAtPos(push, p, NxImpulse, true);
        }
    }
}

// Particles are sorted into a grid of cells as wide as the self-collision
// thickness, the cells hashed into twice as many buckets as particles (a
// counting sort into buffers kept from step to step); each particle then meets
// the particles of its own and the 26 neighbouring cells. Particles resting
// closer than the thickness in the rest shape are left as they are.
void NxCloth::solveSelfCollision()
{
    const float reach = m_SelfThickness;
    const float inverseCell = 1.0f / reach;
    const uint32_t count = static_cast<uint32_t>(m_Pos.size());
    SelfCollisionGrid& grid = m_SelfGrid;
    uint32_t buckets = 1;
    // Rounded up to a power of two, so that a mask can pick the bucket: 100 particles get 256
    // buckets.
    while (buckets < 2 * count)
        buckets <<= 1;
    const uint32_t mask = buckets - 1;
    grid.cells.resize(count);
    grid.bucketOf.resize(count);
    grid.sorted.resize(count);
    grid.bucketStart.assign(size_t(buckets) + 1, 0);
    for (uint32_t i = 0; i < count; ++i) {
        const NxVec3& p = m_Pos[i];
        const ClothCell cell{ClothCellCoordinate(p.x, inverseCell), ClothCellCoordinate(p.y, inverseCell),
                             ClothCellCoordinate(p.z, inverseCell)};
        grid.cells[i] = cell;
        grid.bucketOf[i] = ClothCellHash(cell) & mask;
        ++grid.bucketStart[grid.bucketOf[i]];
    }
    // Turns the counts into the end of each bucket; the filling loop then moves each end down to
    // its start. Counts 2, 0, 1 become 2, 2, 3 and finally 0, 2, 2. The extra last entry closes
    // the last bucket.
    for (uint32_t b = 1; b < buckets; ++b)
        grid.bucketStart[b] += grid.bucketStart[b - 1];
    grid.bucketStart[buckets] = count;
    for (uint32_t i = count; i-- > 0;)
        grid.sorted[--grid.bucketStart[grid.bucketOf[i]]] = i;

    // The cells stay as they were sorted although separateParticles moves particles meanwhile, so
    // both ends of a pair are looked up consistently. With cells as wide as the reach, partners
    // closer than it were at most one cell apart when sorted.
    for (uint32_t i = 0; i < count; ++i) {
        const ClothCell home = grid.cells[i];
        for (int32_t dx = -1; dx <= 1; ++dx)
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dz = -1; dz <= 1; ++dz) {
                    // The clamped edge of the grid has no cell beyond it.
                    const ClothCell cell{home[0] + dx, home[1] + dy, home[2] + dz};
                    if (!ClothCellInRange(cell))
                        continue;
                    const uint32_t bucket = ClothCellHash(cell) & mask;
                    for (uint32_t k = grid.bucketStart[bucket]; k < grid.bucketStart[bucket + 1]; ++k) {
                        const uint32_t j = grid.sorted[k];
                        // Buckets shared by several cells: each pair meets once, in its own cell.
                        if (j > i && grid.cells[j] == cell)
                            separateParticles(i, j, reach);
                    }
                }
    }
}

void NxCloth::separateParticles(uint32_t i, uint32_t j, float reach)
{
    const float wi = m_Pinned[i] ? 0.0f : m_InvMass[i];
    const float wj = m_Pinned[j] ? 0.0f : m_InvMass[j];
    if (wi + wj <= 0.0f)
        return;
    const NxVec3 d = m_Pos[i] - m_Pos[j];
    const float lengthSq = ClothDot(d, d);
    if (!(lengthSq < reach * reach) || lengthSq < 1e-18f)
        return;
    const NxVec3 rest = m_Rest[i] - m_Rest[j];
    // This also exempts a vertex split by tear and its copy, which share one rest position.
    if (ClothDot(rest, rest) < reach * reach)
        return;
    const float length = std::sqrt(lengthSq);
    // Opens the distance to exactly the reach: two particles 0.06 apart with a reach of 0.1 and
    // equal masses move 0.02 each.
    const NxVec3 correction = d * ((reach - length) / (length * (wi + wj)));
    m_Pos[i] = m_Pos[i] + correction * wi;
    m_Pos[j] = m_Pos[j] - correction * wj;
}

// Attached particles follow their shapes; a tearable attachment lets a
// particle go when an edge from it stretches past the attachment tear
// factor; a two-way attachment pulls the shape's actor with the edges' pull.
void NxCloth::solveAttachments(float dt)
{
    if (m_Attachments.empty())
        return;
    // All attached particles are placed before the edges are measured below, as the lengths depend
    // on the poses of this substep.
    for (Attachment& attachment : m_Attachments) {
        const NxMat34 pose = attachment.shape->getGlobalPose();
        for (size_t k = 0; k < attachment.particles.size(); ++k)
            m_Pos[attachment.particles[k]] = ClothToWorld(pose, attachment.local[k]);
    }
    std::vector<uint8_t> release;
    std::vector<NxVec3> pull;
    const bool anyTwoWay = std::any_of(m_Attachments.begin(), m_Attachments.end(),
                                       [](const Attachment& a) { return a.flags & NxClothAttachmentTwoWay; });
    if (anyTwoWay)
        pull.assign(m_Pos.size(), NxVec3());
    release.assign(m_Pos.size(), 0);
    for (const Edge& edge : m_Stretch) {
        // Only an edge between an attached and a free particle loads an attachment; with both ends
        // pinned or both free it is passed over.
        if (m_Pinned[edge.a] == m_Pinned[edge.b])
            continue;
        const uint32_t pinned = m_Pinned[edge.a] ? edge.a : edge.b;
        const uint32_t free = pinned == edge.a ? edge.b : edge.a;
        const NxVec3 d = m_Pos[free] - m_Pos[pinned];
        const float length = d.magnitude();
        // With a factor of 1.5 and a rest length of 0.5 the particle lets go beyond 0.75.
        if (edge.rest > 0.0f && length > m_AttachmentTearFactor * edge.rest)
            release[pinned] = 1;
        // Slack edges do not push. The pull points to the free particle and is as long as the
        // stretch: rest 0.5 at length 0.6 adds 0.1.
        if (anyTwoWay && length > edge.rest && length > 1e-9f)
            pull[pinned] = pull[pinned] + d * ((length - edge.rest) / length);
    }
    for (Attachment& attachment : m_Attachments) {
        NxActor& actor = attachment.shape->getActor();
        const bool twoWay = (attachment.flags & NxClothAttachmentTwoWay) && actor.isDynamic();
        const bool tearable = (attachment.flags & NxClothAttachmentTearable) != 0;
        for (size_t k = 0; k < attachment.particles.size();) {
            const uint32_t particle = attachment.particles[k];
            if (twoWay && m_AttachmentResponse > 0.0f)
                actor.addForceAtPos(pull[particle] * (m_AttachmentResponse / (m_InvMass[particle] * dt)),
                                    m_Pos[particle], NxImpulse, true);
            // Comes after the pull, so a particle gives its last impulse before it goes. Erasing
            // shifts the next one into place k, so k stays; particles and local have to shrink
            // together.
            if (tearable && release[particle]) {
                m_Pinned[particle] = 0;
                attachment.particles.erase(attachment.particles.begin() + long(k));
                attachment.local.erase(attachment.local.begin() + long(k));
                continue;
            }
            ++k;
        }
    }
}

// Each particle stays within maxDistance of its target. With a constrain
// normal, maxDistanceBias (-1..1) reshapes that sphere: towards -1 it narrows
// into a line along the normal, towards 1 it flattens into a disc across it;
// and a collision sphere of collisionSphereRadius, its centre
// collisionSphereDistance behind the target along the normal, keeps the
// particle out (a sphere at distance 0 would sit on the target itself and
// acts not).
void NxCloth::keepNearTargets()
{
    // Without coefficients, or with targets for another number of particles, nothing is held.
    if (m_Coefficients.empty() || m_ConstrainPositions.size() != m_Pos.size())
        return;
    const bool haveNormals = m_ConstrainNormals.size() == m_Pos.size();
    const size_t count = std::min(m_Pos.size(), m_Coefficients.size());
    for (size_t i = 0; i < count; ++i) {
        const NxClothConstrainCoefficients& c = m_Coefficients[i];
        const NxVec3& target = m_ConstrainPositions[i];
        const NxVec3 n = haveNormals ? m_ConstrainNormals[i] : NxVec3();
        const bool oriented = ClothDot(n, n) > 0.25f;
        NxVec3& p = m_Pos[i];
        const float reach = std::max(0.0f, c.maxDistance);
        const float bias = oriented ? std::clamp(c.maxDistanceBias, -1.0f, 1.0f) : 0.0f;
        // Reach 0.4 with bias 0.5 gives 0.2 along the normal and 0.4 across it; with bias -1 it
        // gives 0.4 along and 0 across.
        if (bias != 0.0f)
            p = target + ClothIntoEllipsoid(p - target, n, reach * (1.0f - std::max(bias, 0.0f)),
                                            reach * (1.0f + std::min(bias, 0.0f)));
        else
            p = target + ClothIntoSphere(p - target, reach);
        // Comes after the distance limit and so wins where the two conflict.
        if (oriented && c.collisionSphereRadius > 0.0f && c.collisionSphereDistance > 0.0f) {
            const NxVec3 centre = target - n * c.collisionSphereDistance;
            const NxVec3 d = p - centre;
            const float lengthSq = ClothDot(d, d);
            const float radius = c.collisionSphereRadius;
            // A particle right at the centre has no direction of its own and leaves along the
            // normal, towards the target.
            if (lengthSq < radius * radius)
                p = centre + (lengthSq > 1e-18f ? d * (radius / std::sqrt(lengthSq)) : n * radius);
        }
    }
}

// Splits the vertices of edges stretched past the tear factor, the most
// stretched first, while the receive buffers have room for more vertices.
void NxCloth::tear()
{
    struct Torn {
        float ratio;
        uint32_t a, b;
    };
    std::vector<Torn> torn;
    for (const Edge& edge : m_Stretch) {
        if (edge.rest <= 0.0f)
            continue;
        const float ratio = (m_Pos[edge.a] - m_Pos[edge.b]).magnitude() / edge.rest;
        if (ratio > m_TearFactor)
            torn.push_back({ratio, edge.a, edge.b});
    }
    if (torn.empty())
        return;
    std::sort(torn.begin(), torn.end(), [](const Torn& x, const Torn& y) { return x.ratio > y.ratio; });
    // Indices stay within 16 bits, which writeMeshData may have to write; the caller's vertex
    // buffer and, if given, its parent buffer limit the count further.
    uint32_t capacity = std::min<uint32_t>(m_MeshData.maxVertices, 0xFFFF);
    if (m_MeshData.parentIndicesBegin != nullptr)
        capacity = std::min(capacity, m_MeshData.maxParentIndices);
    bool split = false;
    for (const Torn& t : torn) {
        if (m_Pos.size() >= capacity)
            break;
        // The other end is tried only when the first cannot split, so an edge adds at most one
        // vertex and the capacity test before it is enough.
        split |= splitVertex(t.a, t.b) || splitVertex(t.b, t.a);
    }
    // Done once for all splits: constraints are found anew from the changed triangles, with
    // lengths from the rest shape rather than from the stretched one.
    if (split)
        buildConstraints();
}

// Gives the triangles around `vertex` that lie towards `towards` a copy of
// the vertex of their own. False when they are all or none of them.
bool NxCloth::splitVertex(uint32_t vertex, uint32_t towards)
{
    const NxVec3 direction = m_Pos[towards] - m_Pos[vertex];
    std::vector<size_t> moving;
    size_t around = 0;
    for (size_t t = 0; t + 2 < m_Indices.size(); t += 3) {
        int corner = -1;
        for (int c = 0; c < 3; ++c)
            if (m_Indices[t + c] == vertex)
                corner = c;
        if (corner < 0)
            continue;
        ++around;
        // The triangle's centre decides on which side it lies of the plane through the vertex,
        // square to the torn edge.
        const NxVec3 centre = (m_Pos[m_Indices[t]] + m_Pos[m_Indices[t + 1]] + m_Pos[m_Indices[t + 2]]) * (1.0f / 3.0f);
        if (ClothDot(centre - m_Pos[vertex], direction) > 0.0f)
            moving.push_back(t + size_t(corner));
    }
    // Moving none would leave the copy unused, and moving all would leave the old vertex without
    // triangles; neither opens a gap.
    if (moving.empty() || moving.size() == around)
        return false;
    const uint32_t added = static_cast<uint32_t>(m_Pos.size());
    for (size_t at : moving)
        m_Indices[at] = added;
    // Each per-particle array gets its entry, or the indices would no longer match. The copy
    // starts at the same place, with the same rest position, which keeps the rest lengths, and
    // without a pin even when the vertex is attached.
    m_Pos.push_back(m_Pos[vertex]);
    m_Prev.push_back(m_Prev[vertex]);
    m_Vel.push_back(m_Vel[vertex]);
    m_Rest.push_back(m_Rest[vertex]);
    m_InvMass.push_back(m_InvMass[vertex]);
    m_Pinned.push_back(0);
    m_Parents.push_back(vertex);
    m_Normals.push_back(m_Normals[vertex]);
    // The constraint arrays grow only if they were set; their sizes have to keep matching m_Pos
    // for keepNearTargets to go on.
    if (!m_ConstrainPositions.empty())
        m_ConstrainPositions.push_back(m_ConstrainPositions[vertex]);
    if (!m_ConstrainNormals.empty())
        m_ConstrainNormals.push_back(m_ConstrainNormals[vertex]);
    if (!m_Coefficients.empty())
        m_Coefficients.push_back(m_Coefficients[vertex]);
    return true;
}

void NxCloth::updateSleep(float dt)
{
    float fastest = 0.0f;
    for (const NxVec3& v : m_Vel)
        fastest = std::max(fastest, ClothDot(v, v));
    // Both sides are squared. One fast particle restores the counter to at least 0.4 s, and a
    // longer one stays; a cloth that then calms down sleeps after about 24 steps of 1/60 s.
    if (fastest > m_SleepSpeed * m_SleepSpeed) {
        m_WakeCounter = std::max(m_WakeCounter, 0.4f);
        return;
    }
    m_WakeCounter -= dt;
    if (m_WakeCounter <= 0.0f)
        putToSleep();
}

void NxCloth::computeNormals()
{
    m_Normals.assign(m_Pos.size(), NxVec3());
    for (size_t t = 0; t + 2 < m_Indices.size(); t += 3) {
        const uint32_t a = m_Indices[t], b = m_Indices[t + 1], c = m_Indices[t + 2];
        // Left at its own length, twice the triangle's area, so larger triangles weigh more in a
        // shared normal.
        const NxVec3 n = ClothCross(m_Pos[b] - m_Pos[a], m_Pos[c] - m_Pos[a]);
        m_Normals[a] = m_Normals[a] + n, m_Normals[b] = m_Normals[b] + n, m_Normals[c] = m_Normals[c] + n;
    }
    for (NxVec3& n : m_Normals) {
        const float length = n.magnitude();
        n = length > 1e-12f ? n * (1.0f / length) : NxVec3();
    }
}

void NxCloth::writeMeshData()
{
    m_Written = true;
    const NxMeshData& data = m_MeshData;
    // Writes no more than the caller has room for, and reports that number rather than the
    // particle count. Null pointers leave their part out.
    const uint32_t vertices = std::min<uint32_t>(static_cast<uint32_t>(m_Pos.size()), data.maxVertices);
    if (data.verticesPosBegin != nullptr)
        ClothWriteStrided(data.verticesPosBegin, data.verticesPosByteStride, m_Pos.data(), vertices);
    if (data.verticesNormalBegin != nullptr)
        ClothWriteStrided(data.verticesNormalBegin, data.verticesNormalByteStride, m_Normals.data(), vertices);
    if (data.numVerticesPtr != nullptr)
        *data.numVerticesPtr = vertices;
    const bool shortIndices = (data.flags & NxMeshData16BitIndices) != 0;
    const uint32_t indices = std::min<uint32_t>(static_cast<uint32_t>(m_Indices.size()), data.maxIndices);
    if (data.indicesBegin != nullptr) {
        auto* at = static_cast<uint8_t*>(data.indicesBegin);
        for (uint32_t i = 0; i < indices; ++i) {
            if (shortIndices) {
                const uint16_t index = static_cast<uint16_t>(m_Indices[i]);
                std::memcpy(at + size_t(i) * data.indicesByteStride, &index, sizeof(index));
            } else {
                std::memcpy(at + size_t(i) * data.indicesByteStride, &m_Indices[i], sizeof(uint32_t));
            }
        }
    }
    if (data.numIndicesPtr != nullptr)
        *data.numIndicesPtr = indices;
    // Parents of the vertices tearing made, numbered as the vertices are.
    const uint32_t parents = std::min<uint32_t>(vertices, data.maxParentIndices);
    if (data.parentIndicesBegin != nullptr) {
        auto* at = static_cast<uint8_t*>(data.parentIndicesBegin);
        for (uint32_t i = 0; i < parents; ++i) {
            if (shortIndices) {
                const uint16_t index = static_cast<uint16_t>(m_Parents[i]);
                std::memcpy(at + size_t(i) * data.parentIndicesByteStride, &index, sizeof(index));
            } else {
                std::memcpy(at + size_t(i) * data.parentIndicesByteStride, &m_Parents[i], sizeof(uint32_t));
            }
        }
    }
    if (data.numParentIndicesPtr != nullptr)
        *data.numParentIndicesPtr = data.parentIndicesBegin != nullptr ? parents : 0;
}
