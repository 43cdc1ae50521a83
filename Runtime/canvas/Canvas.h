#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/MinMaxAABB.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/persistence/TransferTraits.h"
#include "Runtime/canvas/CanvasBatch.h"
#include "Runtime/canvas/CanvasElement.h"
#include "Runtime/scene/Behaviour.h"

class Camera;
class CanvasRenderer;
class Material;
class RectTransform;
class Transform;

// The camera reference is saved as "PPtr<Camera>".
template <>
inline const char* transfer_traits::ReferenceTargetName<Camera>()
{
    return "Camera";
}

// The root of a canvas UI hierarchy (ClassID 223, base Behaviour, version 2).
// It decides how its elements reach the screen (render mode), owns the element
// list and the batches, drives the rect transform of a root screen-space
// canvas to cover the screen or the camera view, and forms a tree with the
// canvases nested below it. Root canvases and nested canvases that override
// sorting are listed in the canvas registry while active and enabled.
//
// Serialized after the Behaviour fields: "m_RenderMode", "m_Camera",
// "m_PlaneDistance", "m_PixelPerfect", "m_ReceivesEvents",
// "m_OverrideSorting", "m_OverridePixelPerfect" (aligned to 4),
// "m_SortingLayerID", "m_SortingOrder". Main thread only.
class Canvas : public Behaviour {
public:
    enum RenderMode : int { kScreenSpaceOverlay = 0, kScreenSpaceCamera = 1, kWorldSpace = 2 };

    Canvas(MemoryLabel label, ObjectCreationMode mode);
    ~Canvas() override;

    void OnAwake(int32_t mode) override;
    // Scale factor at least 0.001; a render mode outside 0..2 becomes world
    // space and a non-finite plane distance 100. A nested canvas moves
    // between its parent's child list and the registry as its sorting
    // override says; an overlay re-sorts the registry.
    void CheckConsistency() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    // Reading repairs the stored values as the consistency check does.
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // ---- Modes and root values ----

    // The root's stored mode; a root camera canvas without a live camera
    // counts as an overlay.
    int GetRenderMode() const;
    // The root of the canvas tree (this canvas when it has no parent).
    Canvas* GetRootCanvas();
    const Canvas* GetRootCanvas() const;
    // The m_PixelPerfect of the nearest canvas upward that overrides pixel
    // perfect, or of the root.
    bool GetPixelPerfect() const;
    float GetScaleFactor() const { return GetRootCanvas()->m_ScaleFactor; }
    // On the root: at least 0.0001; NaN or an unchanged value is ignored;
    // otherwise the root rect is driven again and the subtree told.
    void SetScaleFactor(float factor);
    float GetReferencePixelsPerUnit() const { return GetRootCanvas()->m_ReferencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float pixelsPerUnit);
    // Product of the canvas groups up to the parent canvas, times the parent's
    // alpha (1 for a root).
    float CalculateCanvasAlpha();
    // Union of the batched meshes' bounds and the child canvases' combined
    // bounds, cached until the bounds-dirty flag is set.
    AABB GetCombinedBounds();
    void SetBoundsDirty() { m_BoundsDirty = true; }
    // Orthographic screen projection (pixels, depth -1000..1000) times the
    // canvas transform's local-to-world matrix.
    Matrix4x4f GetOverlayProjection();

    // Process-wide materials for "UI/Default" and "UI/Default Font", made on
    // first use.
    static Material* GetDefaultCanvasMaterial();
    static Material* GetDefaultCanvasTextMaterial();

    // ---- Tree ----

    // Finds the nearest active and enabled canvas above and moves this canvas
    // between the registry and the child lists accordingly.
    void UpdateParentCanvas();
    // Drives a root screen-space canvas's rect transform (anchors, pivot,
    // size, scale, and in overlay mode the position), then the children's.
    void UpdateCanvasRectTransform(bool withPosition);
    // Places a root camera canvas in front of its camera; returns the change
    // bits (0x01 position, 0x02 rotation).
    uint32_t PlaceInFrontOfCamera();
    // "OnTransformChanged" and "OnCanvasHierarchyChanged".
    void OnTransformChanged(uint32_t mask);
    void OnCanvasHierarchyChanged();
    // The child list's ordering relation (true when a sorts before b).
    static bool ChildCanvasLess(const Canvas* a, const Canvas* b);

    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    std::vector<Canvas*>& GetChildCanvases() { return m_ChildCanvases; }
    float GetHierarchyOrderIndex() const { return m_HierarchyOrderIndex; }
    void SetHierarchyOrderIndex(float index) { m_HierarchyOrderIndex = index; }
    CanvasData& GetCanvasData() { return m_Data; }
    CanvasBatches& GetBatches() { return m_Batches; }
    RectTransform* GetRectTransform() const;

    // ---- Element list, batching and drawing (the element list and batcher) ----

    // Links renderer into this canvas's data when it belongs here; returns
    // the renderer's canvas.
    Canvas* AttachRenderer(CanvasRenderer& renderer, bool usePopLink);
    void BuildElementList();
    // Element list, sync and batches for drawing; true when a batch has a run.
    bool Prepare();
    // Draws an overlay canvas's runs with the overlay projection, each nested
    // canvas in the place of its run.
    void DrawOverlay();
    // Hands a camera or world canvas's runs to the scene as intermediate
    // renderers for the camera (every camera for null); `counter` numbers
    // them in drawing order.
    void QueueForCamera(Camera* camera, uint16_t& counter);

    // ---- Serialized values ----

    int GetStoredRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    PPtr<Camera> GetCameraReference() const { return m_Camera; }
    void SetCamera(Camera* camera);
    Camera* GetCamera() const;
    float GetPlaneDistance() const { return m_PlaneDistance; }
    void SetPlaneDistance(float distance) { m_PlaneDistance = distance; }
    bool GetOwnPixelPerfect() const { return m_PixelPerfect; }
    void SetPixelPerfect(bool value) { m_PixelPerfect = value; }
    bool GetReceivesEvents() const { return m_ReceivesEvents; }
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool value) { m_OverrideSorting = value; }
    bool GetOverridePixelPerfect() const { return m_OverridePixelPerfect; }
    void SetOverridePixelPerfect(bool value) { m_OverridePixelPerfect = value; }
    uint32_t GetSortingLayerID() const { return m_SortingLayerID; }
    void SetSortingLayerID(uint32_t id) { m_SortingLayerID = id; }
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int16_t order) { m_SortingOrder = order; }
    int16_t GetCachedSortingLayerValue() const { return m_CachedSortingLayerValue; }
    // The index of m_SortingLayerID relative to the default layer (0 unknown).
    void RefreshCachedSortingLayerValue();

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    // Render mode and plane distance back to their defaults when out of range.
    void RepairStoredValues();
    // Root camera canvas: the unit scale of one canvas unit at the plane.
    float CameraUnitScale(const Camera& camera, float height) const;
    // Steps of UpdateCanvasRectTransform for a root screen-space canvas.
    void DriveRootRectTransform(RectTransform& rect, bool withPosition);
    void SendToSubtree(const class InternalMessageId& message);
    void MarkRenderersForRecheck();
    void ReleaseBatches();

    int m_RenderMode = kWorldSpace;
    PPtr<Camera> m_Camera;
    float m_PlaneDistance = 100.0f;
    bool m_PixelPerfect = false;
    bool m_ReceivesEvents = true;
    bool m_OverrideSorting = false;
    bool m_OverridePixelPerfect = false;
    uint32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;

    float m_ScaleFactor = 1.0f;
    float m_ReferencePixelsPerUnit = 100.0f;
    Canvas* m_ParentCanvas = nullptr;
    std::vector<Canvas*> m_ChildCanvases;
    float m_HierarchyOrderIndex = -1.0f;
    int16_t m_CachedSortingLayerValue = 0;
    MinMaxAABB m_CombinedBounds;
    bool m_BoundsDirty = true;
    CanvasData m_Data;
    CanvasBatches m_Batches;
};

// Register callback: ("Canvas", 223, base Behaviour).
void DeclareCanvasClass();
// Initialise callback: the canvas message handlers and the canvas registry.
void InitializeCanvasClass();
// Clean-up callback: destroys the canvas registry.
void CleanupCanvasClass();
