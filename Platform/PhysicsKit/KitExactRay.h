#pragma once

#include <LinearMath/btTransform.h>

class NxShape;

// A ray struck exactly against the kit's box, sphere and capsule shapes: the
// entry is solved in double in the shape's own frame (slabs for a box, the
// quadratic for a sphere, the cylinder and its two caps for a capsule), so its
// distance, point and normal do not lose precision as the shape grows, the way
// Bullet's iterative convex ray test does.
//
// The ray runs from `origin` along `dir` (distances are in units of `dir`, as
// for the kit's queries) up to `length`. A ray that starts inside a shape hits
// nothing, as with Bullet's test; one that starts on the surface heading in
// hits at 0.
class KitExactRay {
public:
    struct Hit {
        double distance = 0.0;
        btVector3 normal{0, 0, 0};  // unit, in the world
    };

    KitExactRay(const btVector3& origin, const btVector3& dir, float length);

    // Whether the shape is one this class answers for.
    static bool answersFor(const NxShape& shape);
    // The entry into a box, sphere or capsule shape at its world pose.
    bool hitShape(const NxShape& shape, const btTransform& pose, Hit& hit) const;

    bool hitBox(const btVector3& halfExtents, const btTransform& pose, Hit& hit) const;
    bool hitSphere(double radius, const btTransform& pose, Hit& hit) const;
    // A capsule along its local y axis: a cylinder of 2 × halfHeight capped by half spheres.
    bool hitCapsule(double radius, double halfHeight, const btTransform& pose, Hit& hit) const;

private:
    struct Vec {
        double x, y, z;
    };
    // The ray in the pose's frame.
    struct LocalRay {
        Vec o, d;
    };
    LocalRay toLocal(const btTransform& pose) const;
    static btVector3 toWorld(const btTransform& pose, const Vec& localNormal);

    Vec m_Origin;
    Vec m_Dir;
    double m_Length;
};
