#pragma once

#include <cstdint>

#include "Runtime/core/objects/PPtr.h"
#include "Runtime/physics/Collider.h"
#include "Runtime/scene/UserListNode.h"

class Mesh;

// A collider shaped by the triangles of a mesh (ClassID 64): a kit
// triangle-mesh shape, or with m_Convex a convex shape around the mesh's hull.
//
// Cooking is the expensive step. On a hierarchy without scale the shape uses
// the mesh's shared cooked kit mesh (cooked once per kind for every collider
// on the mesh); with any world scale, or once the mesh's geometry changed
// after its shared kit meshes were cooked, the collider cooks a private kit
// mesh with the scale baked in and frees it with its shape. A change of
// attached body keeps the kit mesh; a change of scale, mesh, convexity or
// smooth-sphere flag cooks again. While it has a kit mesh the collider is one
// of the mesh's users and lets go of its shape when the mesh goes away
// ("OnDidModifyMeshDelete"); m_Mesh keeps the reference.
//
// No mesh, a mesh without vertices or triangles, or a failed cook: no shape,
// and no message from the collider (cooking reports its own errors).
//
// Serialized after the Collider fields (class version 2):
// "m_SmoothSphereCollisions" (bool), "m_Convex" (bool), alignment, "m_Mesh"
// (PPtr<Mesh>).
class MeshCollider : public Collider {
public:
    MeshCollider(MemoryLabel label, ObjectCreationMode mode);
    // Releases the shape and any private kit mesh, and leaves the mesh's users.
    ~MeshCollider() override;

    ClassID GetClassID() const override;
    // A live shape whose kind or smooth-sphere flag no longer matches the
    // stored fields is built again, as is one built from another mesh.
    void OnAwake(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    // Without a mesh of its own, takes the mesh of the game object's mesh
    // filter (building on an active, enabled collider); both flags false.
    void Reset() override;

    void BuildShape(Rigidbody* ignore) override;
    // The scale is baked into the kit mesh: a full build.
    void ApplyScale() override;
    // Also leaves the mesh's users and frees a private kit mesh.
    void ReleaseShape() override;
    // A new shape around the same kit mesh: no cooking.
    void RebuildShape() override;
    bool ComputeLocalPose(const Transform& collider, const Transform& body, Matrix4x4f& result) const override;
    // Without a shape, an active, enabled collider tries to build; with one,
    // the shape follows and a scale change builds it again.
    void OnTransformChanged(int32_t mask) override;
    void SetStaticPose() override;
    NxCCDSkeleton* MakeCCDSkeleton(float) override { return nullptr; }

    // A reference other than the one the shape was built from is stored and,
    // on an active, enabled collider, built.
    void SetMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    // A shape around the kit mesh (NxTriangleMesh, or NxConvexMesh when
    // m_Convex) with the stored flags; nothing for null.
    void BuildFromKitMesh(void* kitMesh, Rigidbody* ignore);
    // "OnDidModifyMeshDelete": the shape goes before the mesh's kit meshes.
    void OnMeshDeleted();

    bool GetConvex() const { return m_Convex; }
    bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions; }
    // True while the shape uses the mesh's shared kit mesh.
    bool UsesSharedKitMesh() const { return m_KitMeshShared; }
    // Instance id of the mesh the current shape was built from; 0 when none.
    InstanceID GetBuiltMeshID() const { return m_BuiltMeshID; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    // The shared kit mesh when the hierarchy has no scale and the mesh's
    // cache is fresh, else a private one cooked with the world scale.
    void* AcquireKitMesh(Mesh& mesh);
    void AttachAround(void* kitMesh, bool convex, Rigidbody* ignore);
    // A private kit mesh that no shape took is freed again.
    void ReleaseUnusedKitMesh(void* kitMesh, bool convex);

    bool m_SmoothSphereCollisions = false;
    bool m_Convex = false;
    bool m_KitMeshShared = false;
    PPtr<Mesh> m_Mesh;
    InstanceID m_BuiltMeshID = 0;
    UserListNode m_DependantLink{this};
};

// Register callback: ("MeshCollider", 64, base Collider).
void DeclareMeshColliderClass();
// Initialise callback: the handler of "OnDidModifyMeshDelete".
void InitializeMeshColliderClass();
