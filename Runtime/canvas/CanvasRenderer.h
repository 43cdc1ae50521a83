#pragma once

#include <cstdint>

#include "Runtime/canvas/CanvasElement.h"
#include "Runtime/canvas/UIVertex.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/scene/Component.h"

class Canvas;
class Material;
class Texture;

// Hide flags of the objects the canvas code makes for itself (materials,
// meshes): hidden, not saved, not editable.
inline constexpr uint32_t kCanvasObjectHideFlags = 13;

// Pending changes of a canvas renderer, copied into its elements once per frame.
enum CanvasRendererDirtyBits : uint16_t {
    kDirtyRect = 0x001,
    kDirtyMatrix = 0x002,
    kDirtyBounds = 0x004,
    kDirtyMaterial = 0x008,
    kDirtyMaskRole = 0x010,
    kDirtyVertices = 0x020,
    kDirtyColor = 0x040,
    kDirtyAlpha = 0x080,
    kDirtyOrder = 0x100,
    kSyncWhenInactive = 0x200,
    kGeometryChanged = 0x400,
};

// Hands the geometry of one UI element to its canvas (ClassID 222, base
// Component, no serialized fields of its own). The renderer keeps its own copy
// of vertices, colour, material and texture and a set of dirty bits; every
// change registers it dirty with the canvas registry for its canvas. A mask
// owns two extra materials that write and clear its stencil bit. Main thread
// only.
class CanvasRenderer : public Component {
public:
    CanvasRenderer(MemoryLabel label, ObjectCreationMode mode);
    // Unlinks both links, clears and leaves the registry.
    ~CanvasRenderer() override;

    // The Component awake; an active renderer that is not linked yet finds its
    // canvas (unless mode has bit 0x1).
    void OnAwake(int32_t mode) override;
    // Sets the hierarchy flag of the canvas of the primary link.
    void CheckConsistency() override;
    ClassID GetClassID() const override;

    // Stores the colour when a channel differs; always marks colour dirty.
    void SetColor(const ColorRGBA& color);
    const ColorRGBA& GetColor() const { return m_Color; }
    // Copies count records (a new count reallocates, 0 frees; a negative
    // count, or no records, is taken as 0).
    void SetVertices(const UIVertex* vertices, int count);
    // Null arguments give id 0. A new material recreates the stencil
    // materials of a mask.
    void SetMaterial(Material* material, Texture* texture);
    void SetIsMask(bool isMask);
    // Empties the renderer: no vertices, white, no material, no texture; the
    // element is emptied at the next sync even when the game object is inactive.
    void Clear();
    // The absolute depth of the primary link, -1 when unlinked.
    int GetAbsoluteDepth() const { return m_PrimaryLink.absoluteDepth; }

    // "OnTransformChanged".
    void OnTransformChanged(uint32_t mask);
    // "OnCanvasGroupChanged": marks the inherited alpha dirty.
    void OnCanvasGroupChanged();
    // Set by the canvas when its own transform changed: the next transform
    // change is checked against the canvas (a whole-canvas move re-syncs only
    // matrix and rectangle).
    void SetRecheckCanvas() { m_RecheckCanvas = true; }

    // Copies the pending dirty bits into the elements (the element list's sync).
    void SyncToElements();

    // Finds the nearest canvas on the game object or an ancestor (any enabled
    // state), stores it and returns it.
    Canvas* FindAndStoreCanvas();

    // ---- State ----

    const UIVertex* GetVertices() const { return m_Vertices; }
    int GetVertexCount() const { return m_VertexCount; }
    int GetMaterialID() const { return m_MaterialID; }
    int GetStencilPushMaterialID() const { return m_StencilPushMaterialID; }
    int GetStencilPopMaterialID() const { return m_StencilPopMaterialID; }
    int GetTextureID() const { return m_TextureID; }
    uint16_t GetDirtyBits() const { return m_DirtyBits; }
    void SetDirtyBits(uint16_t bits) { m_DirtyBits = bits; }
    void ClearDirtyBits() { m_DirtyBits = 0; }
    bool IsMask() const { return m_IsMask; }
    // The stored canvas while it lives (kept by instance id: a destroyed
    // canvas reads as none).
    Canvas* GetCanvas() const;
    void SetCanvas(Canvas* canvas);
    bool GetRecheckCanvas() const { return m_RecheckCanvas; }
    CanvasElementLink& GetPrimaryLink() { return m_PrimaryLink; }
    CanvasElementLink& GetSecondaryLink() { return m_SecondaryLink; }

    // Adds bits and registers dirty with the canvas registry (nothing is
    // registered without a canvas).
    void MarkDirty(uint16_t bits);

private:
    void FreeVertices();
    void CreateStencilMaterials();
    void DestroyStencilMaterials();
    // Sets the hierarchy flags after the canvas was found (awake, parent change).
    void AdoptCanvas(Canvas* canvas);
    // The hierarchy flag of the canvas owning the primary link's data.
    void SetPrimaryCanvasHierarchyDirty();

    ColorRGBA m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    UIVertex* m_Vertices = nullptr;
    int m_VertexCount = 0;
    int m_MaterialID = 0;
    int m_StencilPushMaterialID = 0;
    int m_StencilPopMaterialID = 0;
    int m_TextureID = 0;
    uint16_t m_DirtyBits = 0;
    bool m_IsMask = false;
    bool m_RecheckCanvas = false;
    InstanceID m_CanvasID = 0;
    CanvasElementLink m_PrimaryLink;
    CanvasElementLink m_SecondaryLink;
};

// Register callback: ("CanvasRenderer", 222, base Component).
void DeclareCanvasRendererClass();
// Initialise callback: the "OnTransformChanged" and "OnCanvasGroupChanged"
// handlers.
void InitializeCanvasRendererClass();
