#pragma once

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/physics/Collider.h"

// A box-shaped collider (ClassID 65): its full size and its centre in the game
// object's local space, scaled by the transform's lossy scale into a kit box.
//
// Serialized after the Collider fields (class version 2): alignment,
// "m_Size" (Vector3f), "m_Center" (Vector3f).
class BoxCollider : public Collider {
public:
    // Both vectors zero until reset or loaded.
    BoxCollider(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // A live shape first takes the stored size and centre.
    void OnAwake(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // A unit box around the origin (written directly, no shape update).
    void Reset() override;
    // Fits the box to the local bounds of the game object's renderer; a unit
    // box around the origin without them.
    void ScriptReset() override;

    void BuildShape(Rigidbody* ignore) override;
    void ApplyScale() override;
    bool ComputeLocalPose(const Transform& collider, const Transform& body, Matrix4x4f& result) const override;
    void OnTransformChanged(int32_t mask) override;
    void SetStaticPose() override;
    // Eight corners of the scaled box at `scale`, twelve triangles.
    NxCCDSkeleton* MakeCCDSkeleton(float scale) override;

    // Stored when different; a live shape is resized (and the body's mass and
    // the CCD skeleton refreshed) in any case.
    void SetSize(const Vector3f& size);
    const Vector3f& GetSize() const { return m_Size; }
    // Stored when different; a live shape is posed again in any case.
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    // Per axis |size × lossy scale| / 2.
    Vector3f GetScaledHalfExtents() const;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    Vector3f m_Size;
    Vector3f m_Center;
};

// Register callback: ("BoxCollider", 65, base Collider).
void DeclareBoxColliderClass();
