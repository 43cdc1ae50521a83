#pragma once

#include "Runtime/core/objects/PPtr.h"
#include "Runtime/physics/Collider.h"

class Mesh;

// A collider shaped by a mesh (ClassID 64).
class MeshCollider : public Collider {
public:
    MeshCollider(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;

    // No shape yet: the geometry of this class is still to come.
    void BuildShape(Rigidbody* ignore) override;
    void ApplyScale() override {}
    bool ComputeLocalPose(const Transform& collider, const Transform& body, Matrix4x4f& result) const override;
    void OnTransformChanged(int32_t mask) override;
    void SetStaticPose() override {}
    NxCCDSkeleton* MakeCCDSkeleton(float) override { return nullptr; }
    // Without a mesh of its own, takes the mesh of the game object's mesh filter.
    void Reset() override;

    InstanceID GetMeshReference() const { return m_Mesh.GetInstanceID(); }
    void SetMeshReference(InstanceID mesh) { m_Mesh.SetInstanceID(mesh); }

private:
    PPtr<Mesh> m_Mesh;
};

// Register callback: ("MeshCollider", 64, base Collider).
void DeclareMeshColliderClass();
