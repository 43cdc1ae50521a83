#pragma once

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/physics/Collider.h"

// A box-shaped collider (ClassID 65): its size and centre in the game
// object's local space.
class BoxCollider : public Collider {
public:
    BoxCollider(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;

    // No shape yet: the geometry of this class is still to come.
    void BuildShape(Rigidbody* ignore) override;
    void ApplyScale() override {}
    bool ComputeLocalPose(const Transform& collider, const Transform& body, Matrix4x4f& result) const override;
    void OnTransformChanged(int32_t mask) override;
    void SetStaticPose() override {}
    NxCCDSkeleton* MakeCCDSkeleton(float) override { return nullptr; }
    // A unit box around the origin.
    void Reset() override;
    // Fits the box to the game object's local bounds (those of its renderer);
    // without bounds, or when detached, the box stays as it is.
    void ScriptReset() override;

    const Vector3f& GetSize() const { return m_Size; }
    const Vector3f& GetCenter() const { return m_Center; }

private:
    Vector3f m_Size{1.0f, 1.0f, 1.0f};
    Vector3f m_Center;
};

// Register callback: ("BoxCollider", 65, base Collider).
void DeclareBoxColliderClass();
