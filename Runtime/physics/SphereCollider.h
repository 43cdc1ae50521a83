#pragma once

#include "Runtime/physics/Collider.h"

// A sphere-shaped collider (ClassID 135). It keeps its defaults until the
// physics subsystem gives it a shape.
class SphereCollider : public Collider {
public:
    SphereCollider(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;

    // No shape yet: the geometry of this class is still to come.
    void BuildShape(Rigidbody* ignore) override;
    void ApplyScale() override {}
    bool ComputeLocalPose(const Transform& collider, const Transform& body, Matrix4x4f& result) const override;
    void OnTransformChanged(int32_t mask) override;
    void SetStaticPose() override {}
    NxCCDSkeleton* MakeCCDSkeleton(float) override { return nullptr; }
};

// Register callback: ("SphereCollider", 135, base Collider).
void DeclareSphereColliderClass();
