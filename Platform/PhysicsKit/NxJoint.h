#pragma once

#include <memory>

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

#include "Platform/PhysicsKit/KitMemory.h"
#include "Platform/PhysicsKit/NxJointDesc.h"

class NxD6Joint;
class NxDistanceJoint;
class NxRevoluteJoint;
class NxScene;
class btGeneric6DofSpring2Constraint;
class btTransform;

// A constraint between two actors of a scene (or an actor and the world),
// created by NxScene::createJoint from a descriptor and changed by the kind's
// loadFromDesc. A joint that breaks is announced through the scene's
// NxUserNotify; its user data comes back unchanged. A default-made joint
// belongs to no scene and constrains nothing.
class NxJoint : public NxKitObject {
public:
    NxJoint() = default;
    virtual ~NxJoint();
    NxJoint(const NxJoint&) = delete;
    NxJoint& operator=(const NxJoint&) = delete;

    void* userData = nullptr;

    NxJointType getType() const { return m_Common.getType(); }
    NxJointState getState() const { return m_State; }
    NxScene* getScene() const { return m_Scene; }
    void getActors(NxActor** actor0, NxActor** actor1) const;
    float getBreakForce() const { return m_Common.maxForce; }
    float getBreakTorque() const { return m_Common.maxTorque; }

    virtual NxD6Joint* isD6Joint() { return nullptr; }
    virtual NxRevoluteJoint* isRevoluteJoint() { return nullptr; }
    virtual NxDistanceJoint* isDistanceJoint() { return nullptr; }

    // Inside the kit.
    // After a step of dt: whether the reaction went over a break limit; the
    // joint then stops constraining and keeps the breaking impulse.
    bool checkBreak(float dt);
    float getBreakingImpulse() const { return m_BreakingImpulse; }
    // Before a step: frames follow actors whose centre of mass moved.
    void followMassFrames();
    // An actor leaves the scene: a joint on it stops constraining.
    void detachActor(const NxActor& actor);
    // Takes the constraint out of the world (the scene releases the joint).
    void removeConstraint();

protected:
    explicit NxJoint(NxScene& scene) : m_Scene(&scene) {}
    // Keeps the common part of a valid descriptor and rebuilds the Bullet
    // constraint of a simulating joint; a broken joint stays broken.
    void loadCommon(const NxJointDesc& desc);
    void saveCommon(NxJointDesc& desc) const;
    const NxJointDesc& common() const { return m_Common; }
    // The joint frame of side i in its Bullet body's frame (world frame for the world).
    btTransform frameInBody(int side) const;
    // The anchor of side i in its Bullet body's frame.
    btVector3 anchorInBody(int side) const;
    btRigidBody& bodyOf(int side) const;
    // A six-degree constraint between the two sides' frames, every degree free.
    std::unique_ptr<btGeneric6DofSpring2Constraint> makeSixAxis() const;
    // The soft-limit settings of degree `index` (0..2 linear, 3..5 angular).
    void applySoftLimit(btGeneric6DofSpring2Constraint& constraint, int index,
                        const NxJointLimitSoftDesc& limit) const;
    btTypedConstraint* constraint() const { return m_Constraint.get(); }
    // The Bullet constraint for the current descriptor.
    virtual std::unique_ptr<btTypedConstraint> makeConstraint() { return nullptr; }
    // Frames changed on a live constraint (centre of mass moved).
    virtual void refreshFrames() {}
    void rebuild();

private:
    // A descriptor part only its kind can make; used as a plain store here.
    struct CommonDesc : NxJointDesc {
        CommonDesc() : NxJointDesc(NxJointTypeD6) {}
        CommonDesc& operator=(const NxJointDesc& desc)
        {
            NxJointDesc::operator=(desc);
            return *this;
        }
    };

    NxScene* m_Scene = nullptr;
    CommonDesc m_Common;
    NxMat34 m_MassFrames[2];
    NxJointState m_State = NxJointStateUnbound;
    float m_BreakingImpulse = 0.0f;
    std::unique_ptr<btTypedConstraint> m_Constraint;
    btJointFeedback m_Feedback;
};
