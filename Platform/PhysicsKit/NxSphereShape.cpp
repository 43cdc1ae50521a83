/*
 * Builds a new btSphereShape for the constructor and for each accepted setRadius, and works out
 * volume and inertia from m_Radius alone.
 */
#include "Platform/PhysicsKit/NxSphereShape.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <cmath>
#include <numbers>

#include "Platform/PhysicsKit/NxActor.h"

namespace {

std::unique_ptr<btCollisionShape> MakeSphere(float radius) { return std::make_unique<btSphereShape>(radius); }

}  // namespace

NxSphereShape::NxSphereShape(NxActor& actor, const NxSphereShapeDesc& desc)
    : NxShape(actor, desc, MakeSphere(desc.radius)), m_Radius(desc.radius)
{
}

void NxSphereShape::setRadius(float radius)
{
    // A refused value leaves the old radius and Bullet shape in place; zero is accepted.
    if (!std::isfinite(radius) || radius < 0.0f) {
        getActor().reportError(NxErrorInvalidParameter, "NxSphereShape::setRadius: invalid radius", __FILE__,
                               __LINE__);
        return;
    }
    m_Radius = radius;
    replaceBulletShape(MakeSphere(radius));
}

float NxSphereShape::volume() const { return 4.0f / 3.0f * std::numbers::pi_v<float> * m_Radius * m_Radius * m_Radius; }

NxVec3 NxSphereShape::inertiaForMass(float mass) const
{
    // A solid sphere's inertia is the same about each axis: mass 10 and radius 0.5 give 0.4 × 10 ×
    // 0.25 = 1.
    const float inertia = 0.4f * mass * m_Radius * m_Radius;
    return {inertia, inertia, inertia};
}
