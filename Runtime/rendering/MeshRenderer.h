#pragma once

#include <memory>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/UserListNode.h"

class Mesh;
struct BatchInstance;

// Draws the mesh of its game object's mesh filter (ClassID 23), one sub-mesh
// per material slot; the filter hands the mesh over whenever it changes.
//
// Local bounds come from the mesh: the whole mesh when it has no sub-meshes,
// else sub-mesh GetSubsetIndex(0) for one slot and the union of the slots'
// sub-meshes for more (a subset index past the last sub-mesh stands for the
// last one, as in drawing). Under a non-uniform scale the renderer draws a
// private copy of the mesh with the scale baked in, made once and rebuilt
// only when the scale moves by 1e-5 or more in some element or the mesh
// changed. Main thread.
class MeshRenderer : public Renderer {
public:
    MeshRenderer(MemoryLabel label, ObjectCreationMode mode);
    // Leaves the mesh's users and destroys the scaled copy.
    ~MeshRenderer() override;

    ClassID GetClassID() const override;
    // The Renderer's awake, then the mesh reference is resolved again.
    void OnAwake(int32_t mode) override;
    // The Renderer's, then the scaled copy goes.
    void Deactivate(int32_t mode) override;

    // ---- Mesh ----

    // Stores the reference and refreshes the mesh: a mesh other than the
    // cached one ends static batching, marks the bounds and transform dirty
    // and asks for a new scale check; the same mesh changes nothing.
    void SetMeshReference(PPtr<Mesh> mesh);
    PPtr<Mesh> GetMeshReference() const { return m_MeshReference; }
    InstanceID GetSharedMeshReference() const { return m_MeshReference.GetInstanceID(); }
    void SetSharedMeshReference(InstanceID mesh) { SetMeshReference(PPtr<Mesh>(mesh)); }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    void RefreshMesh();
    // The mesh to draw: the scaled copy under a non-uniform scale (checked
    // when a check is pending and the renderer is not statically batched),
    // else the cached mesh; null without a mesh.
    Mesh* GetMeshForRendering();
    // The scaled copy, when one exists (tests and the batch code).
    Mesh* GetScaledMesh() const;
    // Destroys the scaled copy; the next draw checks the scale again.
    void ReleaseScaledMesh();

    // ---- Renderer and BaseRenderer operations ----

    // The mesh's bounds as above; false without a mesh (nothing to draw yet).
    bool GetLocalBounds(AABB& bounds) const override;
    // The local bounds of the transform info: zero without a mesh.
    void UpdateLocalBounds() override;
    void SetSubsetIndex(int slot, int subsetIndex) override;
    // The renderer's custom properties, then the sub-mesh with the channels.
    void Draw(int subsetIndex, const ChannelAssigns& channels) override;
    // The cached (combined) mesh's instance id when statically batched, else 0.
    int GetStaticBatchMeshID() const override;
    int GetMeshSortID() const override;
    // Draws a run of two or more queued mesh-renderer instances of one applied
    // pass (DrawMeshBatch with each renderer's mesh for rendering).
    static void DrawBatch(const BatchInstance* instances, size_t count, const ChannelAssigns& channels);

    // ---- Messages ----

    // A scale change (bit 3) asks for a scale check; the bounds are dirty.
    void OnTransformChanged(int flags);
    void OnMeshBoundsChanged();
    void OnMeshDeleted() { m_CachedMesh = nullptr; }
    void OnMeshChanged();

    // A clone's direct copy: the renderer fields, as a write read back copies
    // them (this class transfers none of its own, and Component's only one,
    // the game object, is a hierarchy link, left out when cloning).
    void CopyClonedFieldsFrom(const MeshRenderer& source) { CopyRendererFieldsFrom(source); }

private:
    struct ScaledMeshRecord;

    void DestroyScaledCopy();

    UserListNode m_MeshUser{this};
    Mesh* m_CachedMesh = nullptr;
    PPtr<Mesh> m_MeshReference;
    ScaledMeshRecord* m_ScaledMesh = nullptr;
    bool m_ScaleCheckPending = true;
    bool m_MeshChanged = false;
};

// The batch collector's mesh lookup for the render loops: a mesh renderer's
// mesh for rendering (its scaled copy under a non-uniform scale); null for
// any other renderer.
Mesh* MeshForRendering(BaseRenderer& renderer);

// Register callback: ("MeshRenderer", 23, base Renderer).
void DeclareMeshRendererClass();
// Initialise callback: the transform and mesh change messages.
void InitializeMeshRendererClass();
