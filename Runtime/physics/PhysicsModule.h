#pragma once

#include "Runtime/physics/IPhysics.h"

// The physics module's implementation of IPhysics: no data of its own; it
// works on the physics manager, the kit and the objects passed in. Created by
// the module's start-up and installed as the physics interface, freed again
// at the module's clean-up.
class PhysicsModule : public IPhysics {
public:
    void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) override;
    void GetRigidbodyState(const Rigidbody& body, RigidbodyState& state) override;
    Vector3f GetRigidbodyVelocity(const Rigidbody& body) override;
    Vector3f GetGravity() override;
    void* CreateKitMeshFromStream(bool convex, NxStream& stream) override;
    void ReleaseTriangleMesh(void* mesh) override;
    void ReleaseConvexMesh(void* mesh) override;
    void SetCapsuleColliderHeight(CapsuleCollider& capsule, float height) override;
    // MakeScriptCollision of the ContactRecord; null for a null record.
    ScriptObject* CreateScriptCollision(void* record) override;
    PPtr<PhysicMaterial> GetColliderMaterial(const Collider& collider) override;
    PPtr<Mesh> GetMeshColliderSharedMesh(const MeshCollider& collider) override;
    bool CookMesh(Mesh& mesh, bool convex, const Matrix4x4f& transform, uint32_t flags, NxStream& out) override;
    void* CreateKitMeshFromMesh(Mesh& mesh, bool convex, const Matrix4x4f& transform, uint32_t flags) override;
    NxStream* CookMeshToNewStream(Mesh& mesh, bool convex) override;
    void DeleteStream(NxStream* stream) override;
    // Height fields go to the kit's SDK (null without one). Cloth input goes
    // to the skinned cloth.
    void ReleaseHeightField(NxHeightField& heightField) override;
    NxHeightField* CreateHeightField(const NxHeightFieldDesc& desc) override;
    void SetSkinnedClothInput(SkinnedCloth& cloth, const Vector3f* positions, const Vector3f* normals,
                              const float* tangents, int32_t strideBytes) override;
};

// Creates the module object (memory label "Physics") and installs it as the
// physics interface.
void CreatePhysicsModule();
// Installs null as the physics interface and frees the module object.
void DestroyPhysicsModule();
