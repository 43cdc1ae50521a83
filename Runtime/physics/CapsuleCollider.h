#pragma once

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/physics/Collider.h"

// A capsule-shaped collider (ClassID 136): a radius, a total height (caps
// included), an axis (0 local X, 1 local Y, 2 local Z) and a centre in the
// game object's local space. The kit capsule takes its radius scale from the
// larger of the X and Z scales and its height scale from Y, whatever the axis.
//
// Serialized after the Collider fields: alignment, "m_Radius", "m_Height"
// (floats), "m_Direction" (int), "m_Center" (Vector3f).
class CapsuleCollider : public Collider {
public:
    // The centre is cleared; radius, height and axis come from reset or data.
    CapsuleCollider(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // A live shape first takes the stored radius, height, centre and axis.
    void OnAwake(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // Radius 0.5, height 1, axis Y, centre zero (written directly).
    void Reset() override;
    // Fits the capsule to the local bounds (c, e) of the game object's
    // renderer: radius max(e.x, e.z), height 2 e.y, centre c; the reset values
    // without them. The axis is kept.
    void ScriptReset() override;

    // The box around both cap centres, grown by the radius; the base without a shape.
    AABB GetWorldBounds() const override;
    void BuildShape(Rigidbody* ignore) override;
    void ApplyScale() override;
    bool ComputeLocalPose(const Transform& collider, const Transform& body, Matrix4x4f& result) const override;
    void OnTransformChanged(int32_t mask) override;
    // Moves the collider's own static actor.
    void SetStaticPose() override;
    // Ten points of the scaled capsule at `scale` along the shape's Y axis, sixteen triangles.
    NxCCDSkeleton* MakeCCDSkeleton(float scale) override;

    // Each stores when different; a live shape takes the new size (the body's
    // mass and the CCD skeleton refreshed) or pose in any case.
    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetHeight(float height);
    float GetHeight() const { return m_Height; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    int32_t GetDirection() const { return m_Direction; }

    // The kit radius and cylinder height (between the cap centres), each at least 0.00001.
    void GetScaledRadiusAndHeight(float& radius, float& height) const;
    // World position of the centre and world rotation turned onto the axis,
    // without scale; in the collider's own space while detached.
    Matrix4x4f GetWorldMatrix() const;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    // The turn from the kit capsule's axis onto m_Direction.
    Quaternionf GetDirectionRotation() const;

    float m_Radius = 0.0f;
    float m_Height = 0.0f;
    int32_t m_Direction = 0;
    Vector3f m_Center;
};

// Register callback: ("CapsuleCollider", 136, base Collider).
void DeclareCapsuleColliderClass();
