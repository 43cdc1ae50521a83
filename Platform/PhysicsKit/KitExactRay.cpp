/*
 * Finds where a ray first enters a box, sphere or capsule. hitShape picks the solver by shape
 * type; each solver moves the ray into the shape's frame with toLocal, finds the smallest
 * acceptable ray parameter, and turns the local normal back with toWorld. The direction is not
 * normalised, so parameters and m_Length share its units. Hit is written only when a solver
 * returns true.
 */
#include "Platform/PhysicsKit/KitExactRay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/PhysicsKit/NxBoxShape.h"
#include "Platform/PhysicsKit/NxCapsuleShape.h"
#include "Platform/PhysicsKit/NxSphereShape.h"

namespace {

double Dot(double ax, double ay, double az, double bx, double by, double bz) { return ax * bx + ay * by + az * bz; }

// The first t >= 0 at which o + t·d enters the centred sphere of radius r,
// when o starts outside it or on it heading in; negative when there is none.
// The root is taken in the form that keeps its digits when o is near the surface.
double EnterSphere(double ox, double oy, double oz, double dx, double dy, double dz, double r)
{
    const double a = Dot(dx, dy, dz, dx, dy, dz);
    const double b = Dot(ox, oy, oz, dx, dy, dz);
    const double c = Dot(ox, oy, oz, ox, oy, oz) - r * r;
    // A zero direction, a start inside, or a ray moving away from or square to the centre has no
    // entry. A start exactly on the surface has c = 0 and, when heading in, yields 0.
    if (a == 0.0 || c < 0.0 || b >= 0.0)
        return -1.0;
    const double discriminant = b * b - a * c;
    if (discriminant < 0.0)
        return -1.0;
    // For o = (-5, 0, 0), d = (1, 0, 0) and r = 1, b is -5, c is 24 and the discriminant is 1, so
    // the entry is 24 / (5 + 1) = 4. Both terms of the divisor are non-negative, so no digits
    // cancel.
    return c / (-b + std::sqrt(discriminant));
}

}  // namespace

KitExactRay::KitExactRay(const btVector3& origin, const btVector3& dir, float length)
    : m_Origin{origin.x(), origin.y(), origin.z()}, m_Dir{dir.x(), dir.y(), dir.z()}, m_Length(length)
{
}

bool KitExactRay::answersFor(const NxShape& shape)
{
    const NxShapeType type = shape.getType();
    return type == NxShapeType::Box || type == NxShapeType::Sphere || type == NxShapeType::Capsule;
}

bool KitExactRay::hitShape(const NxShape& shape, const btTransform& pose, Hit& hit) const
{
    NxShape& s = const_cast<NxShape&>(shape);
    if (const NxBoxShape* box = s.isBox()) {
        const NxVec3 half = box->getDimensions();
        return hitBox(btVector3(half.x, half.y, half.z), pose, hit);
    }
    if (const NxSphereShape* sphere = s.isSphere())
        return hitSphere(sphere->getRadius(), pose, hit);
    // hitCapsule measures its cylinder from the centre, hence half the height.
    if (const NxCapsuleShape* capsule = s.isCapsule())
        return hitCapsule(capsule->getRadius(), 0.5 * double(capsule->getHeight()), pose, hit);
    return false;
}

KitExactRay::LocalRay KitExactRay::toLocal(const btTransform& pose) const
{
    // The inverse rotation is the basis transposed: local axis i is column i.
    const btMatrix3x3& basis = pose.getBasis();
    const btVector3& p = pose.getOrigin();
    // The members are doubles, so this subtraction is done in double even though the pose holds
    // btScalar values.
    const Vec rel{m_Origin.x - p.x(), m_Origin.y - p.y(), m_Origin.z - p.z()};
    LocalRay local{};
    double* o[3] = {&local.o.x, &local.o.y, &local.o.z};
    double* d[3] = {&local.d.x, &local.d.y, &local.d.z};
    for (int axis = 0; axis < 3; ++axis) {
        const double cx = basis[0][axis], cy = basis[1][axis], cz = basis[2][axis];
        *o[axis] = Dot(cx, cy, cz, rel.x, rel.y, rel.z);
        *d[axis] = Dot(cx, cy, cz, m_Dir.x, m_Dir.y, m_Dir.z);
    }
    return local;
}

btVector3 KitExactRay::toWorld(const btTransform& pose, const Vec& localNormal)
{
    // The vector must not be zero, or the division below has no meaning. That is why the sphere
    // and capsule solvers replace the normal when the radius is zero.
    const double length = std::sqrt(Dot(localNormal.x, localNormal.y, localNormal.z, localNormal.x, localNormal.y,
                                        localNormal.z));
    const btVector3 unit(static_cast<btScalar>(localNormal.x / length), static_cast<btScalar>(localNormal.y / length),
                         static_cast<btScalar>(localNormal.z / length));
    return pose.getBasis() * unit;
}

bool KitExactRay::hitBox(const btVector3& halfExtents, const btTransform& pose, Hit& hit) const
{
    const LocalRay ray = toLocal(pose);
    const double o[3] = {ray.o.x, ray.o.y, ray.o.z};
    const double d[3] = {ray.d.x, ray.d.y, ray.d.z};
    // The ray is inside the box between the latest entry and the earliest exit over the three
    // slabs. With half extents 1, o = (-3, 0.5, 0) and d = (1, 0, 0), the x slab gives 2 and 4,
    // the others set no bound, and the hit is at 2 on the -x face.
    double enter = -std::numeric_limits<double>::infinity();
    double leave = std::numeric_limits<double>::infinity();
    int entryAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        const double h = halfExtents[axis];
        // A ray parallel to a slab either misses the box or is not limited by this axis. Skipping
        // the division also avoids 0 / 0 when the origin lies on a face.
        if (d[axis] == 0.0) {
            if (o[axis] < -h || o[axis] > h)
                return false;
            continue;
        }
        const double t0 = (-h - o[axis]) / d[axis];
        const double t1 = (h - o[axis]) / d[axis];
        // On ties the earlier axis names the face.
        if (const double near = std::min(t0, t1); near > enter) {
            enter = near;
            entryAxis = axis;
        }
        leave = std::min(leave, std::max(t0, t1));
    }
    // entryAxis stays -1 for a zero direction. A negative entry means the start is inside or the
    // box lies behind; an entry of exactly 0 is a hit.
    if (entryAxis < 0 || enter < 0.0 || enter > leave || enter > m_Length)
        return false;
    Vec normal{0, 0, 0};
    double* n[3] = {&normal.x, &normal.y, &normal.z};
    *n[entryAxis] = d[entryAxis] > 0.0 ? -1.0 : 1.0;
    hit.distance = enter;
    hit.normal = toWorld(pose, normal);
    return true;
}

bool KitExactRay::hitSphere(double radius, const btTransform& pose, Hit& hit) const
{
    const LocalRay ray = toLocal(pose);
    const double t = EnterSphere(ray.o.x, ray.o.y, ray.o.z, ray.d.x, ray.d.y, ray.d.z, radius);
    if (t < 0.0 || t > m_Length)
        return false;
    Vec normal{ray.o.x + t * ray.d.x, ray.o.y + t * ray.d.y, ray.o.z + t * ray.d.z};
    if (radius == 0.0)
        normal = {-ray.d.x, -ray.d.y, -ray.d.z};  // a point faces the ray
    hit.distance = t;
    hit.normal = toWorld(pose, normal);
    return true;
}

bool KitExactRay::hitCapsule(double radius, double halfHeight, const btTransform& pose, Hit& hit) const
{
    const LocalRay ray = toLocal(pose);
    const Vec& o = ray.o;
    const Vec& d = ray.d;
    // A start inside hits nothing; outside, the capsule's entry is the first
    // entry into its cylinder or either cap.
    const double nearestY = std::clamp(o.y, -halfHeight, halfHeight);
    // Compares squared distances from the start to the nearest point of the capsule's axis, so the
    // surface itself does not count as inside.
    if (Dot(o.x, o.y - nearestY, o.z, o.x, o.y - nearestY, o.z) < radius * radius)
        return false;
    double best = std::numeric_limits<double>::infinity();
    Vec normal{0, 0, 0};
    // The side: the quadratic in x and z alone, kept where y lies along the cylinder.
    const double side = EnterSphere(o.x, 0.0, o.z, d.x, 0.0, d.z, radius);
    if (side >= 0.0 && std::fabs(o.y + side * d.y) <= halfHeight) {
        best = side;
        normal = {o.x + side * d.x, 0.0, o.z + side * d.z};
    }
    // Whole spheres are tested without cutting off their inner halves. Those halves lie inside the
    // cylinder, so a ray reaching one from outside has already entered through the side or the
    // other cap, at a smaller parameter.
    for (const double capY : {halfHeight, -halfHeight}) {
        const double cap = EnterSphere(o.x, o.y - capY, o.z, d.x, d.y, d.z, radius);
        if (cap >= 0.0 && cap < best) {
            best = cap;
            normal = {o.x + cap * d.x, o.y - capY + cap * d.y, o.z + cap * d.z};
        }
    }
    // best is still infinite when neither the side nor a cap was entered, which a finite length
    // rejects.
    if (!(best <= m_Length))
        return false;
    if (radius == 0.0)
        normal = {-d.x, -d.y, -d.z};  // a segment faces the ray
    hit.distance = best;
    hit.normal = toWorld(pose, normal);
    return true;
}
