#pragma once

#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/rendering/BaseRenderer.h"
#include "Runtime/scene/Component.h"

class GameObject;
class LODGroup;
class Material;
class PropertyBlock;
class Transform;

// Base of the components that draw something (ClassID 25, abstract). It keeps
// its BaseRenderer in step with its game object: it joins and leaves the
// renderer scene (through the pending list, applied once a frame by
// UpdateAllRenderers) as its enabled state and its game object's activity
// change, marks its bounds dirty when the transform or geometry changes,
// answers culling's visibility calls with "OnBecameVisible" and
// "OnBecameInvisible", and saves the fields all renderers share. Main thread,
// except a read on the loading thread (see TransferRead).
class Renderer : public Component, public BaseRenderer {
public:
    Renderer(MemoryLabel label, ObjectCreationMode mode, RendererType type = kRendererMesh);
    ~Renderer() override;

    // ---- Object and Component operations ----

    ClassID GetClassID() const override;
    // Scene and pending-list membership follow the game object's activity;
    // the sorting key is recomputed. Ends the wait of a loading-thread read.
    void OnAwake(int32_t mode) override;
    void CheckConsistency() override;
    // One empty material slot.
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    // A read on the loading thread (kLoadingThreadRead) leaves the renderer
    // waiting for its integration: until its next awake, on the main thread,
    // it belongs in no scene and never looks at its game object, which is
    // not integrated yet (what needs the game object waits for the awake).
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    void OnMessageMaskChanged(uint32_t mask) override;
    // Leaves the scene and the pending list.
    void Deactivate(int32_t mode) override;

    // Takes the saved fields of source as a write read back would.
    void CopyRendererFieldsFrom(const Renderer& source);

    // ---- BaseRenderer operations ----

    // Nothing to draw here; subclasses with geometry draw it.
    void Draw(int /*subsetIndex*/, const ChannelAssigns& /*channels*/) override {}
    void NotifyBecameVisible() override;
    void NotifyBecameInvisible() override;
    // The game object's layer (0 when detached).
    int GetLayer() const override;
    void RefreshTransformInfo() override;
    int GetMaterialCount() const override { return static_cast<int>(m_Materials.size()); }
    // The material of the slot; null outside the slots.
    PPtr<Material> GetMaterial(int slot) const override;
    // The sub-mesh drawn for the slot: the subset list's entry, or the slot.
    int GetSubsetIndex(int slot) const override;
    void SetSceneHandle(int handle) override { m_SceneHandle = handle; }

    // ---- Renderer operations ----

    // Subclasses compute their local bounds here; the default takes
    // GetLocalBounds when it answers.
    virtual void UpdateLocalBounds();
    // The bounds of what the renderer draws, in its game object's space; false
    // when it has none (nothing here: geometry comes with the renderer classes).
    virtual bool GetLocalBounds(AABB& bounds) const;
    // Sets the slot's sub-mesh; an empty subset list is first filled with
    // 0..count-1. A slot outside the list changes nothing; the bounds are
    // marked dirty either way.
    virtual void SetSubsetIndex(int slot, int subsetIndex);
    // Joins, refreshes or leaves the renderer scene (called for renderers on
    // the pending list).
    virtual void UpdateRenderer();

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool value);
    // Sets the renderable gate (subclasses with nothing to draw clear it) and
    // brings scene membership in line; while waiting for integration the gate
    // is only stored.
    void UpdateVisibility(bool renderable);
    // Enabled, renderable and on an active game object; false while waiting
    // for integration, without looking at the game object.
    bool ShouldBeInScene();
    // Read on the loading thread and not awakened since.
    bool IsAwaitingIntegration() const { return m_AwaitingIntegration; }

    // Resizes the material list (new slots empty).
    void SetMaterialCount(int count);
    // Stores the material in the slot; a slot outside the list does nothing.
    void SetMaterialAt(int slot, PPtr<Material> material);
    // The renderer's own copy of the slot's material, made from the shared
    // one on first use ("<name> (Instance)"); null for an empty slot or one
    // outside the list.
    Material* InstantiateMaterialAt(int slot);
    void ClearSubsetIndices();
    const LabeledArray<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }

    PropertyBlock& GetOrCreatePropertyBlock();
    void ClearPropertyBlock();

    // -1: none; 0..255; anything else reports and stores none.
    void SetLightmapIndex(int index) { BaseRenderer::SetLightmapIndex(index); }

    void SetSortingOrder(int16_t order);
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    // The sorting layer's unique id (0 for the default layer).
    uint32_t GetSortingLayerID() const;
    void SetSortingLayerID(uint32_t id);

    bool GetUseLightProbes() const { return m_UseLightProbes; }
    void SetUseLightProbes(bool value) { m_UseLightProbes = value; }
    PPtr<Transform> GetLightProbeAnchor() const { return m_LightProbeAnchor; }
    void SetLightProbeAnchor(PPtr<Transform> anchor) { m_LightProbeAnchor = anchor; }
    Vector3f GetLightProbeSamplePosition(const Vector3f& fallback) const;
    // The light-probe cell found for this renderer last (-1: none), where the
    // next lookup starts.
    int GetLastLightProbeCell() const { return m_LastLightProbeCell; }
    void SetLastLightProbeCell(int cell) { m_LastLightProbeCell = cell; }
    // The LOD group that registered the renderer, or null.
    LODGroup* GetLODGroup() const { return m_LODGroup; }
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }
    PPtr<Transform> GetStaticBatchRoot() const { return m_StaticBatchRoot; }
    void SetStaticBatchRoot(PPtr<Transform> root) { m_StaticBatchRoot = root; }

    // The transform the renderer draws with: the static batch root (or none,
    // identity) when statically batched, else the game object's; null for
    // the identity.
    Transform* EffectiveTransform() const;
    bool IsVisible() const { return m_IsVisibleInScene; }
    int GetSceneHandle() const { return m_SceneHandle; }
    bool IsInScene() const { return m_SceneHandle != -1; }
    bool IsPending() const { return m_PendingLink.next != nullptr; }

    // The world bounds must be recomputed; the scene node joins the dirty list.
    void MarkBoundsDirty();
    // The transform changed: the world matrix too.
    void MarkTransformDirty();
    void RefreshLayer();

    // Applies the pending list: each renderer on it leaves it and updates
    // its scene membership.
    static void ProcessPendingRenderers();

protected:
    // Queues the renderer for the next refresh of the pending list.
    void LinkPending();
    // Leaves the pending list (nothing when not on it).
    void UnlinkPending();

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void SyncSubsetIndices();
    void RemoveFromScene();
    void UpdateSceneNode();
    void RecomputeSortingKey();

    int m_SceneHandle = -1;
    // Link in the pending list: a circular list through a process-wide head.
    struct PendingLink {
        PendingLink* previous = nullptr;
        PendingLink* next = nullptr;
        Renderer* owner = nullptr;
    };
    PendingLink m_PendingLink;
    static PendingLink* PendingListHead();
    LabeledArray<PPtr<Material>> m_Materials;
    // One flag per material slot: 1 for the renderer's own copy.
    LabeledArray<uint8_t> m_OwnMaterials;
    LabeledArray<uint32_t> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    LODGroup* m_LODGroup = nullptr;
    PropertyBlock* m_PropertyBlock = nullptr;
    bool m_Enabled = true;
    bool m_Renderable = true;
    bool m_AwaitingIntegration = false;
    bool m_UseLightProbes = false;
    PPtr<Transform> m_LightProbeAnchor;
    int m_LastLightProbeCell = -1;
    uint32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int16_t m_SortingLayerIndex = 0;
};

// The bounds of what the game object shows, in its own space (see
// Runtime/geometry/legacyparticles/RendererBounds.h).
bool GetRendererLocalBounds(GameObject& gameObject, AABB& bounds);

// Register callback: ("Renderer", 25, base Component, abstract).
void DeclareRendererClass();
// Initialise callback: the transform and layer change messages and the
// renderer animation bindings.
void InitializeRendererClass();
// Class clean-up: removes the renderer animation bindings.
void CleanupRendererClass();
