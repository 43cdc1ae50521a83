/*
 * Holds a capsule's radius and cylinder height with the matching Bullet shape, which a setter
 * rebuilds, and derives volume and inertia from the two sizes.
 */
#include "Platform/PhysicsKit/NxCapsuleShape.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <cmath>
#include <numbers>

#include "Platform/PhysicsKit/NxActor.h"

namespace {

std::unique_ptr<btCollisionShape> MakeCapsule(float radius, float height)
{
    // Bullet's height, like the kit's, is the distance between the half spheres' centres, so the
    // whole capsule is height + 2 * radius tall.
    return std::make_unique<btCapsuleShape>(radius, height);
}

bool IsValidSize(float value) { return std::isfinite(value) && value >= 0.0f; }

}  // namespace

NxCapsuleShape::NxCapsuleShape(NxActor& actor, const NxCapsuleShapeDesc& desc)
    : NxShape(actor, desc, MakeCapsule(desc.radius, desc.height)), m_Radius(desc.radius), m_Height(desc.height),
      m_CapsuleFlags(desc.flags)
{
}

void NxCapsuleShape::setRadius(float radius)
{
    if (!IsValidSize(radius)) {
        getActor().reportError(NxErrorInvalidParameter, "NxCapsuleShape::setRadius: invalid radius", __FILE__,
                               __LINE__);
        return;
    }
    m_Radius = radius;
    replaceBulletShape(MakeCapsule(m_Radius, m_Height));
}

void NxCapsuleShape::setHeight(float height)
{
    if (!IsValidSize(height)) {
        getActor().reportError(NxErrorInvalidParameter, "NxCapsuleShape::setHeight: invalid height", __FILE__,
                               __LINE__);
        return;
    }
    m_Height = height;
    replaceBulletShape(MakeCapsule(m_Radius, m_Height));
}

float NxCapsuleShape::volume() const
{
    const float r = m_Radius;
    return std::numbers::pi_v<float> * r * r * (m_Height + 4.0f / 3.0f * r);
}

// The cylinder and the two half spheres share the mass by volume.
NxVec3 NxCapsuleShape::inertiaForMass(float mass) const
{
    const float r = m_Radius, h = m_Height;
    const float total = volume();
    // A zero radius leaves no volume to share the mass by, and the division below needs one.
    if (total <= 0.0f)
        return {};
    const float cylinder = mass * std::numbers::pi_v<float> * r * r * h / total;
    const float spheres = mass - cylinder;
    const float axial = cylinder * r * r / 2.0f + spheres * 0.4f * r * r;
    // The h terms of the spheres account for their sitting half a height away from the centre.
    // With height 0 both results are 0.4 * mass * r * r, as for a solid ball.
    const float across =
        cylinder * (r * r / 4.0f + h * h / 12.0f) + spheres * (0.4f * r * r + h * h / 4.0f + 0.375f * h * r);
    return {across, axial, across};
}
