#pragma once

#include "Runtime/core/math/Vector2f.h"
#include "Runtime/physics/2d/Collider2D.h"

// A circle (ClassID 58). Its radius is scaled by the larger of the
// transform's world x and y scale: a circle stays a circle.
// Serialized after the Collider2D fields: "m_Radius" (float), "m_Center".
class CircleCollider2D : public Collider2D {
public:
    CircleCollider2D(MemoryLabel label, ObjectCreationMode mode);

    // Radius into [0.0001, 1000000] (a NaN stays); a non-finite centre becomes (0, 0).
    void CheckConsistency() override;
    void Reset() override;
    // Fits the circle to the renderer's local bounds, radius 0.5 without them.
    void ScriptReset() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    void Create(const Rigidbody2D* excluded) override;

    float GetRadius() const { return m_Radius; }
    const Vector2f& GetCenter() const { return m_Center; }
    void SetRadius(float radius);

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    float m_Radius = 0.5f;
    Vector2f m_Center;
};

// Register callback: ("CircleCollider2D", 58, base Collider2D).
void DeclareCircleCollider2DClass();
