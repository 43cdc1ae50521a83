#pragma once

#include "Runtime/core/math/Vector2f.h"
#include "Runtime/physics/2d/Collider2D.h"

// A rectangle (ClassID 61), built as one four-point polygon in body space.
// Serialized after the Collider2D fields: "m_Size", "m_Center" (Vector2f).
class BoxCollider2D : public Collider2D {
public:
    static constexpr float kMinSize = 0.0001f;

    BoxCollider2D(MemoryLabel label, ObjectCreationMode mode);

    // A non-finite size becomes (1, 1), otherwise each side at least 0.0001;
    // a non-finite centre becomes (0, 0).
    void CheckConsistency() override;
    void Reset() override;
    // Fits the box to the renderer's local bounds, (1, 1) around 0 without them.
    void ScriptReset() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    void Create(const Rigidbody2D* excluded) override;

    // Each side at least 0.0001; rebuilds unless equal to the current size.
    void SetSize(const Vector2f& size);
    void SetCenter(const Vector2f& center);
    const Vector2f& GetSize() const { return m_Size; }
    const Vector2f& GetCenter() const { return m_Center; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    Vector2f m_Size;
    Vector2f m_Center;
};

// Register callback: ("BoxCollider2D", 61, base Collider2D).
void DeclareBoxCollider2DClass();
