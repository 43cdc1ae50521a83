#pragma once

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/physics/Collider.h"

// A collider that touches along a line (ClassID 140): a segment of `length`
// hanging down the transform's −y axis from the centre, as a simple wheel or
// leg would. The kit shape is a swept capsule of almost no radius (0.05 when
// a trigger) and height |length × lossy scale y|, at least 0.00001. Bodies
// leave it out of their mass distribution; it has no CCD skeleton.
//
// Serialized after the Collider fields: alignment, "m_Center" (Vector3f),
// "m_Length" (float).
class RaycastCollider : public Collider {
public:
    RaycastCollider(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // A live shape first takes the stored length and centre.
    void OnAwake(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // Length 1, centre zero (written directly).
    void Reset() override;
    // The half height and the centre of the game object's renderer's local
    // bounds; the reset values without them.
    void ScriptReset() override;

    // A live shape whose radius no longer suits the trigger flag is built again.
    void SetIsTrigger(bool value) override;
    void BuildShape(Rigidbody* ignore) override;
    // The shape's height from the length and the lossy scale.
    void ApplyScale() override;
    bool ComputeLocalPose(const Transform& collider, const Transform& body, Matrix4x4f& result) const override;
    // A shape on a body takes its new local pose (a non-finite one is refused
    // and the old kept); a static one is posed again; a scale change reaches the height.
    void OnTransformChanged(int32_t mask) override;
    void SetStaticPose() override;
    NxCCDSkeleton* MakeCCDSkeleton(float) override { return nullptr; }

    // Stored when different; a live shape takes the new height.
    void SetLength(float length);
    float GetLength() const { return m_Length; }
    // Stored when different; a live shape is posed again.
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }

    float GetScaledHeight() const;
    // The segment's world pose: its middle, with the kit capsule's y axis
    // turned onto the transform's −y; in the collider's own space while detached.
    Matrix4x4f GetWorldMatrix() const;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    float GetKitRadius() const;

    Vector3f m_Center;
    float m_Length = 1.0f;
};

// Register callback: ("RaycastCollider", 140, base Collider).
void DeclareRaycastColliderClass();
