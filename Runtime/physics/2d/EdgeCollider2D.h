#pragma once

#include "Runtime/core/math/Vector2f.h"
#include "Runtime/physics/2d/Collider2D.h"

// An open polyline (ClassID 68). Points closer than sqrt(5.025e-5) to the
// previous kept point after mapping are dropped; each remaining segment is
// one two-sided edge shape, so both sides collide.
// Serialized after the Collider2D fields: "m_Points" (vector of Vector2f).
class EdgeCollider2D : public Collider2D {
public:
    static constexpr float kMinPointDistanceSq = 5.025e-5f;

    EdgeCollider2D(MemoryLabel label, ObjectCreationMode mode);

    void Reset() override;
    // A horizontal line through the middle of the renderer's local bounds.
    void ScriptReset() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    void Create(const Rigidbody2D* excluded) override;

    // False (and nothing changes) for fewer than 2 points; otherwise replaces
    // the points and rebuilds.
    bool SetPoints(const Vector2f* points, int count);
    const LabeledArray<Vector2f>& GetPoints() const { return m_Points; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    LabeledArray<Vector2f> m_Points{LabelAllocator<Vector2f>(MemoryLabel::DynamicArray)};
};

// Register callback: ("EdgeCollider2D", 68, base Collider2D).
void DeclareEdgeCollider2DClass();
