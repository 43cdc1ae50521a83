#include "Platform/PhysicsKit/NxShape.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "Platform/PhysicsKit/BulletConvert.h"
#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxBoxShape.h"
#include "Platform/PhysicsKit/NxCapsuleShape.h"

using namespace bullet_convert;

NxShape::NxShape(NxActor& actor, const NxShapeDesc& desc, std::unique_ptr<btCollisionShape> shape)
    : userData(desc.userData), m_Actor(actor), m_Type(desc.getType()), m_BulletShape(std::move(shape)),
      m_LocalPose(desc.localPose), m_Flags(desc.shapeFlags), m_Group(desc.group), m_Material(desc.materialIndex),
      m_Skeleton(desc.ccdSkeleton), m_Density(desc.density), m_Mass(desc.mass), m_SkinWidth(desc.skinWidth)
{
    m_BulletShape->setUserPointer(this);
}

NxShape::~NxShape() = default;

NxBoxShape* NxShape::isBox() { return m_Type == NxShapeType::Box ? static_cast<NxBoxShape*>(this) : nullptr; }

NxCapsuleShape* NxShape::isCapsule()
{
    return m_Type == NxShapeType::Capsule ? static_cast<NxCapsuleShape*>(this) : nullptr;
}

void NxShape::setGroup(uint16_t group)
{
    if (group >= 32) {
        m_Actor.reportError(NxErrorInvalidParameter, "NxShape::setGroup: the group must be below 32", __FILE__,
                            __LINE__);
        return;
    }
    m_Group = group;
}

void NxShape::setFlag(uint32_t flag, bool value)
{
    m_Flags = value ? (m_Flags | flag) : (m_Flags & ~flag);
}

void NxShape::setCCDSkeleton(NxCCDSkeleton* skeleton)
{
    m_Skeleton = skeleton;
    m_Actor.updateContinuousCollision();
}

void NxShape::setLocalPose(const NxMat34& pose)
{
    if (!pose.isFinite()) {
        m_Actor.reportError(NxErrorInvalidParameter, "NxShape::setLocalPose: the pose is not finite", __FILE__,
                            __LINE__);
        return;
    }
    m_LocalPose = pose;
    m_Actor.shapeLayoutChanged();
}

void NxShape::setGlobalPose(const NxMat34& pose)
{
    if (!pose.isFinite()) {
        m_Actor.reportError(NxErrorInvalidParameter, "NxShape::setGlobalPose: the pose is not finite", __FILE__,
                            __LINE__);
        return;
    }
    const btTransform local = ToBullet(m_Actor.getGlobalPose()).inverse() * ToBullet(pose);
    setLocalPose(FromBullet(local));
}

NxMat34 NxShape::getGlobalPose() const
{
    return FromBullet(ToBullet(m_Actor.getGlobalPose()) * ToBullet(m_LocalPose));
}

void NxShape::getWorldBounds(NxBounds3& bounds) const
{
    btVector3 min, max;
    m_BulletShape->getAabb(ToBullet(getGlobalPose()), min, max);
    bounds.min = FromBullet(min);
    bounds.max = FromBullet(max);
}

void NxShape::replaceBulletShape(std::unique_ptr<btCollisionShape> shape)
{
    shape->setUserPointer(this);
    std::unique_ptr<btCollisionShape> old = std::move(m_BulletShape);
    m_BulletShape = std::move(shape);
    m_Actor.shapeLayoutChanged();
}
