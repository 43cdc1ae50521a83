/*
 * Keeps a box's half extents and the Bullet shape built from them in step, and derives volume and
 * inertia from the half extents alone.
 */
#include "Platform/PhysicsKit/NxBoxShape.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <algorithm>

#include "Platform/PhysicsKit/BulletConvert.h"
#include "Platform/PhysicsKit/NxActor.h"

namespace {

// Bullet keeps its collision margin inside the box; a box thinner than the
// usual margin gets a margin of its own smallest half extent.
std::unique_ptr<btCollisionShape> MakeBox(const NxVec3& halfExtents)
{
    auto box = std::make_unique<btBoxShape>(bullet_convert::ToBullet(halfExtents));
    const float smallest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
    if (smallest < box->getMargin())
        box->setMargin(smallest);
    return box;
}

}  // namespace

NxBoxShape::NxBoxShape(NxActor& actor, const NxBoxShapeDesc& desc)
    : NxShape(actor, desc, MakeBox(desc.dimensions)), m_Dimensions(desc.dimensions)
{
}

void NxBoxShape::setDimensions(const NxVec3& halfExtents)
{
    // Rejected before anything is written, so a bad call leaves both the stored extents and the
    // Bullet shape as they were; zero extents pass.
    if (!halfExtents.isFinite() || halfExtents.x < 0.0f || halfExtents.y < 0.0f || halfExtents.z < 0.0f) {
        getActor().reportError(NxErrorInvalidParameter, "NxBoxShape::setDimensions: invalid dimensions", __FILE__,
                               __LINE__);
        return;
    }
    m_Dimensions = halfExtents;
    replaceBulletShape(MakeBox(halfExtents));
}

float NxBoxShape::volume() const { return 8.0f * m_Dimensions.x * m_Dimensions.y * m_Dimensions.z; }

NxVec3 NxBoxShape::inertiaForMass(float mass) const
{
    const NxVec3 d = m_Dimensions;
    // A solid box has mass / 12 times the squared full sides, which is mass / 3 times the squared
    // half extents: mass 3 with half extents 1, 2, 3 gives 13, 10, 5.
    const float k = mass / 3.0f;
    return {k * (d.y * d.y + d.z * d.z), k * (d.x * d.x + d.z * d.z), k * (d.x * d.x + d.y * d.y)};
}
