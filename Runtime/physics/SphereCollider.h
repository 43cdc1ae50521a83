#pragma once

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/physics/Collider.h"

// A sphere-shaped collider (ClassID 135): a radius and a centre in the game
// object's local space. The kit sphere's radius is |radius| times the largest
// absolute component of the transform's lossy scale, at least 0.00001.
//
// Serialized after the Collider fields (class version 2): alignment,
// "m_Radius" (float), "m_Center" (Vector3f).
class SphereCollider : public Collider {
public:
    // The centre is cleared; the radius comes from reset or data.
    SphereCollider(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // A live shape first takes the stored radius and centre.
    void OnAwake(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // Radius 0.5, centre zero (written directly).
    void Reset() override;
    // Fits the sphere to the local bounds (c, e) of the game object's
    // renderer: radius the largest of e's components, centre c; the reset
    // values without them.
    void ScriptReset() override;

    // The box around the world centre with the scaled radius on every axis; the base without a shape.
    AABB GetWorldBounds() const override;
    void BuildShape(Rigidbody* ignore) override;
    void ApplyScale() override;
    bool ComputeLocalPose(const Transform& collider, const Transform& body, Matrix4x4f& result) const override;
    void OnTransformChanged(int32_t mask) override;
    void SetStaticPose() override;
    // An octahedron of the scaled radius at `scale`: six points, eight triangles.
    NxCCDSkeleton* MakeCCDSkeleton(float scale) override;

    // Stored when different; a live shape takes the new size (the body's mass
    // and the CCD skeleton refreshed) in any case.
    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    // Stored when different; a live shape is posed again in any case.
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    float GetScaledRadius() const;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    float m_Radius = 0.0f;
    Vector3f m_Center;
};

// Register callback: ("SphereCollider", 135, base Collider).
void DeclareSphereColliderClass();
