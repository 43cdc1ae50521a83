#pragma once

#include "Runtime/core/objects/NamedObject.h"

// The surface of 2D colliders (ClassID 62): a friction coefficient and a
// bounciness (Box2D restitution). Colliders copy both into their fixtures when
// they build them; later edits reach a collider only at its next rebuild.
//
// Serialized after the name: "friction" and "bounciness" (floats, meta flag
// 0x800), each kept in [0, 100000] by CheckConsistency.
class PhysicsMaterial2D : public NamedObject {
public:
    static constexpr const char* kTypeName = "PhysicsMaterial2D";
    static constexpr float kMaxValue = 100000.0f;

    PhysicsMaterial2D(MemoryLabel label, ObjectCreationMode mode);

    // Each value below 0 becomes 0, above 100000 becomes 100000.
    void CheckConsistency() override;
    // Friction 0.4, bounciness 0.
    void Reset() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    float GetFriction() const { return m_Friction; }
    float GetBounciness() const { return m_Bounciness; }
    // Stored as given: the fixtures built later take the value.
    void SetFriction(float friction) { m_Friction = friction; }
    void SetBounciness(float bounciness) { m_Bounciness = bounciness; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    float m_Friction = 0.4f;
    float m_Bounciness = 0.0f;
};

// Register callback: ("PhysicsMaterial2D", 62, base NamedObject).
void DeclarePhysicsMaterial2DClass();
