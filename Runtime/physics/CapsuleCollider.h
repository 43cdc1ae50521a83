#pragma once

#include "Runtime/physics/Collider.h"

// A capsule-shaped collider (ClassID 136). Its height ("m_Height") is set
// through the physics module (IPhysics::SetCapsuleHeight), which also keeps
// the shape in step with it.
class CapsuleCollider : public Collider {
public:
    CapsuleCollider(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;

    // No shape yet: the geometry of this class is still to come.
    void BuildShape(Rigidbody* ignore) override;
    void ApplyScale() override {}
    bool ComputeLocalPose(const Transform& collider, const Transform& body, Matrix4x4f& result) const override;
    void OnTransformChanged(int32_t mask) override;
    void SetStaticPose() override {}
    NxCCDSkeleton* MakeCCDSkeleton(float) override { return nullptr; }

    float GetHeight() const { return m_Height; }
    // Stores the height only; callers go through the physics module.
    void SetHeightInternal(float height) { m_Height = height; }

private:
    float m_Height = 0.0f;
};

// Register callback: ("CapsuleCollider", 136, base Collider).
void DeclareCapsuleColliderClass();
