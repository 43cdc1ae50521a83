#pragma once

#include <cstdint>
#include <memory>

#include "Platform/PhysicsKit/KitMemory.h"
#include "Platform/PhysicsKit/NxShapeDesc.h"

class NxActor;
class NxBoxShape;
class NxCapsuleShape;
class NxCCDSkeleton;
class NxConvexShape;
class NxHeightFieldShape;
class NxTriangleMeshShape;
class NxSphereShape;
class NxWheelShape;
class btCollisionShape;
class btTransform;
struct NxRay;
struct NxRaycastHit;
struct NxSphere;

// One collision shape of an actor, posed relative to it. Created and released
// through NxActor; the Bullet shape it owns is part of its actor's one Bullet
// object.
class NxShape : public NxKitObject {
public:
    virtual ~NxShape();
    NxShape(const NxShape&) = delete;
    NxShape& operator=(const NxShape&) = delete;

    void* userData = nullptr;

    NxActor& getActor() const { return m_Actor; }
    NxShapeType getType() const { return m_Type; }
    NxBoxShape* isBox();
    NxCapsuleShape* isCapsule();
    NxTriangleMeshShape* isTriangleMesh();
    NxConvexShape* isConvexMesh();
    NxSphereShape* isSphere();
    NxWheelShape* isWheel();
    NxHeightFieldShape* isHeightField();

    void setGroup(uint16_t group);  // 0..31; others are refused (error 1)
    uint16_t getGroup() const { return m_Group; }
    void setFlag(uint32_t flag, bool value);
    bool getFlag(uint32_t flag) const { return (m_Flags & flag) != 0; }
    uint32_t getFlags() const { return m_Flags; }
    bool isTrigger() const { return (m_Flags & NxShapeTrigger) != 0; }
    void setMaterial(uint16_t index);
    uint16_t getMaterial() const { return m_Material; }
    // The skeleton stays the caller's: it is released through the SDK after the shape lets go.
    void setCCDSkeleton(NxCCDSkeleton* skeleton);
    NxCCDSkeleton* getCCDSkeleton() const { return m_Skeleton; }
    float getDensity() const { return m_Density; }
    float getMass() const { return m_Mass; }
    float getSkinWidth() const { return m_SkinWidth; }

    void setLocalPose(const NxMat34& pose);
    NxMat34 getLocalPose() const { return m_LocalPose; }
    bool localPoseIsIdentity() const { return m_LocalPoseIsIdentity; }
    // World pose; setting it moves the shape relative to its actor.
    void setGlobalPose(const NxMat34& pose);
    NxMat34 getGlobalPose() const;
    void getWorldBounds(NxBounds3& bounds) const;

    // The shape's own ray test at its current pose, up to maxDist along the
    // ray; the hit fills the fields hintFlags (NxRaycastBit) ask for. Groups,
    // trigger and ray-cast flags play no part here.
    bool raycast(const NxRay& worldRay, float maxDist, uint32_t hintFlags, NxRaycastHit& hit) const;
    // Whether the shape at its current pose and the sphere share a point.
    bool checkOverlapSphere(const NxSphere& sphere) const;

    btCollisionShape* bulletShape() const { return m_BulletShape.get(); }
    // The world pose as Bullet's transform (inside the kit).
    btTransform bulletWorldTransform() const;
    // Volume and inertia about the shape's own centre for a mass, in its frame.
    virtual float volume() const = 0;
    virtual NxVec3 inertiaForMass(float mass) const = 0;
    // Where the mass sits in the shape's frame, and its whole inertia tensor
    // about there: the origin and the diagonal above unless a shape says otherwise.
    virtual NxVec3 massCentre() const { return {}; }
    virtual NxMat33 inertiaTensorForMass(float mass) const;

    // The shape a descriptor asks for, on the actor (the descriptor is valid).
    static NxShape* create(NxActor& actor, const NxShapeDesc& desc);

protected:
    NxShape(NxActor& actor, const NxShapeDesc& desc, std::unique_ptr<btCollisionShape> shape);
    // New geometry: the actor takes the new Bullet shape in place of the old.
    void replaceBulletShape(std::unique_ptr<btCollisionShape> shape);

private:
    NxActor& m_Actor;
    NxShapeType m_Type;
    std::unique_ptr<btCollisionShape> m_BulletShape;
    NxMat34 m_LocalPose;
    bool m_LocalPoseIsIdentity;
    uint32_t m_Flags;
    uint16_t m_Group;
    uint16_t m_Material;
    NxCCDSkeleton* m_Skeleton;
    float m_Density;
    float m_Mass;
    float m_SkinWidth;
};
