/*
 * Holds what shapes of every kind share: building the right kind from a descriptor, checked casts,
 * pose arithmetic and setters that keep the actor in step. A shape stores its pose relative to its
 * actor and works out its world pose on demand from the actor's Bullet body. Setters store the new
 * value first and then notify the actor, which must find the shape already up to date. Ray and
 * sphere tests are passed on to the actor's scene.
 */
#include "Platform/PhysicsKit/NxShape.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "Platform/PhysicsKit/BulletConvert.h"
#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxBoxShape.h"
#include "Platform/PhysicsKit/NxCapsuleShape.h"
#include "Platform/PhysicsKit/NxConvexShape.h"
#include "Platform/PhysicsKit/NxHeightFieldShape.h"
#include "Platform/PhysicsKit/NxScene.h"
#include "Platform/PhysicsKit/NxSphereShape.h"
#include "Platform/PhysicsKit/NxTriangleMeshShape.h"
#include "Platform/PhysicsKit/NxWheelShape.h"

using namespace bullet_convert;

NxShape::NxShape(NxActor& actor, const NxShapeDesc& desc, std::unique_ptr<btCollisionShape> shape)
    : userData(desc.userData), m_Actor(actor), m_Type(desc.getType()), m_BulletShape(std::move(shape)),
      m_LocalPose(desc.localPose), m_LocalPoseIsIdentity(desc.localPose.isIdentity()), m_Flags(desc.shapeFlags),
      m_Group(desc.group), m_Material(desc.materialIndex),
      m_Skeleton(desc.ccdSkeleton), m_Density(desc.density), m_Mass(desc.mass), m_SkinWidth(desc.skinWidth)
{
    // The back pointer leads from a Bullet shape to its owner, so each Bullet shape taken on later
    // needs it too, as in replaceBulletShape.
    m_BulletShape->setUserPointer(this);
}

// Wheels touching this shape let go of it.
NxShape::~NxShape() { m_Actor.getScene().forgetWheelContacts(*this); }

NxShape* NxShape::create(NxActor& actor, const NxShapeDesc& desc)
{
    // The downcasts rely on the type tag, which each descriptor's constructor fixes to match its
    // own struct.
    switch (desc.getType()) {
    case NxShapeType::Box: return new NxBoxShape(actor, static_cast<const NxBoxShapeDesc&>(desc));
    case NxShapeType::Capsule: return new NxCapsuleShape(actor, static_cast<const NxCapsuleShapeDesc&>(desc));
    case NxShapeType::TriangleMesh:
        return new NxTriangleMeshShape(actor, static_cast<const NxTriangleMeshShapeDesc&>(desc));
    case NxShapeType::Convex: return new NxConvexShape(actor, static_cast<const NxConvexShapeDesc&>(desc));
    case NxShapeType::Sphere: return new NxSphereShape(actor, static_cast<const NxSphereShapeDesc&>(desc));
    case NxShapeType::Wheel: return new NxWheelShape(actor, static_cast<const NxWheelShapeDesc&>(desc));
    case NxShapeType::HeightField:
        return new NxHeightFieldShape(actor, static_cast<const NxHeightFieldShapeDesc&>(desc));
    }
    // Reached only when the tag holds a value outside the enumeration.
    return nullptr;
}

NxMat33 NxShape::inertiaTensorForMass(float mass) const
{
    // The virtual call lets a kind that overrides only inertiaForMass get a matching tensor; just
    // the diagonal is written here.
    const NxVec3 diagonal = inertiaForMass(mass);
    NxMat33 tensor;
    tensor.m[0][0] = diagonal.x;
    tensor.m[1][1] = diagonal.y;
    tensor.m[2][2] = diagonal.z;
    return tensor;
}

NxTriangleMeshShape* NxShape::isTriangleMesh()
{
    // The type never changes after construction, so the tag alone decides the cast; other kinds
    // yield null, which callers must test for.
    return m_Type == NxShapeType::TriangleMesh ? static_cast<NxTriangleMeshShape*>(this) : nullptr;
}

NxConvexShape* NxShape::isConvexMesh()
{
    return m_Type == NxShapeType::Convex ? static_cast<NxConvexShape*>(this) : nullptr;
}

bool NxShape::raycast(const NxRay& worldRay, float maxDist, uint32_t hintFlags, NxRaycastHit& hit) const
{
    return m_Actor.getScene().raycastShape(*this, worldRay, maxDist, hintFlags, hit);
}

bool NxShape::checkOverlapSphere(const NxSphere& sphere) const
{
    return m_Actor.getScene().shapeOverlapsSphere(*this, sphere);
}

NxBoxShape* NxShape::isBox() { return m_Type == NxShapeType::Box ? static_cast<NxBoxShape*>(this) : nullptr; }

NxCapsuleShape* NxShape::isCapsule()
{
    return m_Type == NxShapeType::Capsule ? static_cast<NxCapsuleShape*>(this) : nullptr;
}

NxSphereShape* NxShape::isSphere()
{
    return m_Type == NxShapeType::Sphere ? static_cast<NxSphereShape*>(this) : nullptr;
}

NxWheelShape* NxShape::isWheel() { return m_Type == NxShapeType::Wheel ? static_cast<NxWheelShape*>(this) : nullptr; }

NxHeightFieldShape* NxShape::isHeightField()
{
    return m_Type == NxShapeType::HeightField ? static_cast<NxHeightFieldShape*>(this) : nullptr;
}

void NxShape::setGroup(uint16_t group)
{
    // Group 31 passes; 32 is reported and the old group stays.
    if (group >= 32) {
        m_Actor.reportError(NxErrorInvalidParameter, "NxShape::setGroup: the group must be below 32", __FILE__,
                            __LINE__);
        return;
    }
    m_Group = group;
    m_Actor.refreshResponseKey();
}

void NxShape::setMaterial(uint16_t index)
{
    m_Material = index;
    m_Actor.refreshResponseKey();
}

void NxShape::setFlag(uint32_t flag, bool value)
{
    // The argument may combine bits. From 0x120008, setting 0x7 gives 0x12000F; clearing 0x1 then
    // leaves 0x12000E, which still counts as a trigger.
    m_Flags = value ? (m_Flags | flag) : (m_Flags & ~flag);
    if ((flag & NxShapeTrigger) != 0)
        m_Actor.refreshResponseKey();
}

void NxShape::setCCDSkeleton(NxCCDSkeleton* skeleton)
{
    m_Skeleton = skeleton;
    // Runs after the store so that the actor judges by the new skeleton, or by none when null was
    // given.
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
    // This cached answer must change together with the pose: bulletWorldTransform skips the local
    // pose whenever it is true.
    m_LocalPoseIsIdentity = pose.isIdentity();
    m_Actor.shapeLayoutChanged();
}

void NxShape::setGlobalPose(const NxMat34& pose)
{
    if (!pose.isFinite()) {
        m_Actor.reportError(NxErrorInvalidParameter, "NxShape::setGlobalPose: the pose is not finite", __FILE__,
                            __LINE__);
        return;
    }
    // A static actor's lone shape at the actor's own frame takes the actor
    // along: the Bullet body keeps the shape as its own, with no compound.
    if (!m_Actor.isDynamic() && m_Actor.getNbShapes() == 1 && m_LocalPoseIsIdentity) {
        // The local pose stays the identity, so the shape lands on the requested pose through its
        // actor.
        m_Actor.setGlobalPose(pose);
        return;
    }
    const NxMat34 actorPose = m_Actor.getGlobalPose();
    // At the actor's own pose exactly: the identity, not a near miss of it.
    if (pose.M == actorPose.M && pose.t == actorPose.t) {
        setLocalPose(NxMat34{});
        return;
    }
    // World = actor * local, so local = inverse(actor) * world. Unrotated, an actor at x = 10 and
    // a target of x = 12 give a local x of 2.
    const btTransform local = ToBullet(actorPose).inverse() * ToBullet(pose);
    setLocalPose(FromBullet(local));
}

NxMat34 NxShape::getGlobalPose() const { return FromBullet(bulletWorldTransform()); }

btTransform NxShape::bulletWorldTransform() const
{
    // Bullet places a body by its centre of mass, not by the actor's origin.
    const btTransform& centre = m_Actor.bullet().getWorldTransform();
    if (m_Actor.massFrameIsActorFrame())
        return m_LocalPoseIsIdentity ? centre : centre * ToBullet(m_LocalPose);
    // Undoing the mass frame first recovers the actor's frame. Unrotated, a body at x = 5 with its
    // mass centre at 1 and the shape at 3 gives 5 - 1 + 3 = 7.
    return centre * ToBullet(m_Actor.getCMassLocalPose()).inverse() * ToBullet(m_LocalPose);
}

void NxShape::getWorldBounds(NxBounds3& bounds) const
{
    btVector3 min, max;
    m_BulletShape->getAabb(bulletWorldTransform(), min, max);
    bounds.min = FromBullet(min);
    bounds.max = FromBullet(max);
}

void NxShape::replaceBulletShape(std::unique_ptr<btCollisionShape> shape)
{
    shape->setUserPointer(this);
    // The old shape lives until this function returns, because the actor's Bullet object may still
    // point to it until shapeLayoutChanged has run.
    std::unique_ptr<btCollisionShape> old = std::move(m_BulletShape);
    m_BulletShape = std::move(shape);
    m_Actor.shapeLayoutChanged();
}
