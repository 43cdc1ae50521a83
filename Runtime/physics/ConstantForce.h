#pragma once

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/scene/Behaviour.h"
#include "Runtime/scene/BehaviourListNode.h"

// Pushes the rigid body of its own game object with four fixed vectors on
// every fixed step (ClassID 75): a world force, a force in the body's local
// frame, a world torque and a torque in the local frame. It runs in the
// fixed-update list under execution order -1, so before the behaviours of the
// default order 0.
//
// Serialized after the Behaviour fields: "m_Force", "m_RelativeForce",
// "m_Torque", "m_RelativeTorque" (Vector3f each).
class ConstantForce : public Behaviour {
public:
    static constexpr int32_t kExecutionOrder = -1;

    // Enabled, all four vectors zero.
    ConstantForce(MemoryLabel label, ObjectCreationMode mode);
    // Leaves the fixed-update list.
    ~ConstantForce() override;

    ClassID GetClassID() const override;
    // All four vectors back to zero.
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // Without a Rigidbody on its own game object: logs "ConstantForce requires
    // a Rigidbody component, but non is present." and does nothing. Otherwise
    // AddForce, AddRelativeForce and AddTorque (force mode 0, each skipped by a
    // kinematic body), then the local torque straight on the body's actor
    // unless the actor is missing or kinematic. Zero vectors are applied too:
    // every call wakes the body.
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void SetForce(const Vector3f& value) { m_Force = value; }
    const Vector3f& GetForce() const { return m_Force; }
    void SetRelativeForce(const Vector3f& value) { m_RelativeForce = value; }
    const Vector3f& GetRelativeForce() const { return m_RelativeForce; }
    void SetTorque(const Vector3f& value) { m_Torque = value; }
    const Vector3f& GetTorque() const { return m_Torque; }
    void SetRelativeTorque(const Vector3f& value) { m_RelativeTorque = value; }
    const Vector3f& GetRelativeTorque() const { return m_RelativeTorque; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    Vector3f m_Force{0.0f, 0.0f, 0.0f};
    Vector3f m_RelativeForce{0.0f, 0.0f, 0.0f};
    Vector3f m_Torque{0.0f, 0.0f, 0.0f};
    Vector3f m_RelativeTorque{0.0f, 0.0f, 0.0f};
    BehaviourListNode m_FixedNode{this};
};

// Register callback: ("ConstantForce", 75, base Behaviour).
void DeclareConstantForceClass();
