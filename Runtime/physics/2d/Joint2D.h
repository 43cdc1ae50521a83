#pragma once

#include <cstdint>

#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/physics/2d/Rigidbody2D.h"
#include "Runtime/scene/Behaviour.h"

class b2Body;
class b2Joint;
struct b2JointDef;

// Base of the 2D joints (ClassID 230, abstract). A joint links the
// Rigidbody2D of its own game object to a connected Rigidbody2D, or to the
// module's static ground body when there is none, through one Box2D joint.
// The component keeps only its serialized description: the Box2D joint is
// derived from it, exists only while the joint is enabled and its game
// object (and the connected one) active, and is destroyed and built anew on
// every change. The Box2D joint's user data is its component.
//
// A joint is refused, with a warning naming the game object, when its game
// object has no Rigidbody2D or when both ends are the same body.
//
// Serialized after the Behaviour fields: "m_CollideConnected" (bool,
// alignment), "m_ConnectedRigidBody" (PPtr<Rigidbody2D>). Main thread only,
// never during the world step.
class Joint2D : public Behaviour {
public:
    Joint2D(MemoryLabel label, ObjectCreationMode mode);
    // A joint still in the world (destroyed without being deactivated) is taken out.
    ~Joint2D() override;

    // After the Behaviour wake, modes 0 and those with bit 4 rebuild the
    // joint, unless joining the managers in that wake just built it.
    void OnAwake(int32_t mode) override;
    void Reset() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    // Destroys the joint (forgetting saved angles for modes 2 and 3), then
    // leaves the managers.
    void Deactivate(int32_t mode) override;
    // Rebuilds the joint.
    void AddToManager() override;
    // Destroys the joint.
    void RemoveFromManager() override;

    // Each kind fills its Box2D definition and hands it to CreateJointFromDefinition.
    virtual void Create() = 0;
    // Destroys the Box2D joint when there is one. `forget` matters to kinds
    // that keep their reference angle across rebuilds: with it they drop the
    // saved angle, without it they save the current one first.
    virtual void Destroy(bool forget);
    // Destroy, then Create when the game object is active and the joint enabled.
    void Recreate(bool forget);

    // The body of the own game object's Rigidbody2D (created on demand);
    // null without that component or without a world.
    b2Body* GetOwnBody() const;
    // The connected Rigidbody2D's body (created on demand), else the ground body.
    b2Body* GetConnectedBody() const;

    void SetConnectedRigidbody(PPtr<Rigidbody2D> body) { m_ConnectedRigidBody = body; }
    PPtr<Rigidbody2D> GetConnectedRigidbody() const { return m_ConnectedRigidBody; }
    void SetCollideConnected(bool collide) { m_CollideConnected = collide; }
    bool GetCollideConnected() const { return m_CollideConnected; }
    b2Joint* GetJoint() const { return m_Joint; }

protected:
    // Completes the definition (user data, bodies, collide-connected), has the
    // world create the joint and wakes both bodies. Refuses, with a warning,
    // a joint whose game object has no Rigidbody2D or that connects a body
    // to itself.
    void CreateJointFromDefinition(b2JointDef& definition);
    bool IsGameObjectActive() const;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    // Logs the refusal as a warning with the joint as context.
    void WarnRefused(const CoreString& message) const;

    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    bool m_CollideConnected = false;
    b2Joint* m_Joint = nullptr;
};

// Register callback: ("Joint2D", 230, base Behaviour, abstract).
void DeclareJoint2DClass();
// The component that made the Box2D joint; null for a joint of no component.
Joint2D* Joint2DOf(const b2Joint* joint);
