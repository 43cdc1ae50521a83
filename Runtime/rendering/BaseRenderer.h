#pragma once

#include <cstdint>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/core/objects/PPtr.h"

class ChannelAssigns;
class Material;
class PropertyBlock;

// What kind of renderer a BaseRenderer is; the render loops pick batched
// drawing by it.
enum RendererType : uint8_t {
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererCloth = 3,
    kRendererSprite = 4,
    kRendererLegacyParticle = 5,
    kRendererTrail = 6,
    kRendererLine = 7,
    kRendererParticleSystem = 8,
    kRendererIntermediate = 9,
};

// The world placement a renderer draws with: matrix, scale classification
// (TransformType bits), 1 / uniform scale, world and local bounds.
struct TransformInfo {
    Matrix4x4f worldMatrix;
    AABB worldAABB;
    AABB localAABB;
    float invScale = 1.0f;
    uint32_t transformType = 0;
};

// Everything culling and the render loops know of a drawable thing: its world
// placement and bounds, lightmap, shadow flags, material slots with the
// sub-mesh drawn for each, optional per-renderer property values and the
// packed sorting key. Main thread.
class BaseRenderer {
public:
    static constexpr uint8_t kNoLightmap = 255;
    static constexpr uint8_t kLightmapIndexNotLightmapped = 254;

    explicit BaseRenderer(RendererType type);
    virtual ~BaseRenderer();
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // Draws the geometry of one material slot.
    virtual void Draw(int subsetIndex, const ChannelAssigns& channels) = 0;
    // Recomputes the world matrix, transform type, inverse scale and bounds.
    virtual void RefreshTransformInfo() = 0;
    virtual void NotifyBecameVisible() {}
    virtual void NotifyBecameInvisible() {}
    virtual int GetLayer() const = 0;
    // Subtracted from the camera distance in sort keys.
    virtual float GetSortingDistanceBias() const { return 0.0f; }
    virtual int GetMaterialCount() const = 0;
    virtual PPtr<Material> GetMaterial(int slot) const = 0;
    virtual int GetSubsetIndex(int slot) const { return slot; }
    // The combined mesh's instance id when statically batched, else 0.
    virtual int GetStaticBatchMeshID() const { return 0; }
    virtual int GetMeshSortID() const { return 0; }
    virtual uint16_t GetDistanceSortingOrder() const { return 0; }
    // The renderer scene moved the renderer's node to another index.
    virtual void SetSceneHandle(int /*handle*/) {}

    RendererType GetRendererType() const { return m_RendererType; }

    // The world bounds, refreshed first when the transform or the local bounds
    // changed.
    void GetWorldAABB(AABB& out);
    // The transform info, refreshed first when stale.
    const TransformInfo& GetTransformInfo();
    bool IsTransformInfoDirty() const { return m_TransformDirty || m_BoundsDirty; }

    // -1 stores "no lightmap" (255); anything else outside 0..255 stores 255
    // and reports "Lightmap index must be less than 256".
    void SetLightmapIndex(int index);
    int GetLightmapIndex() const { return m_LightmapIndex; }
    // 255 reads as -1.
    int GetLightmapIndexInt() const { return m_LightmapIndex == kNoLightmap ? -1 : m_LightmapIndex; }
    bool IsLightmapped() const { return m_LightmapIndex < kLightmapIndexNotLightmapped; }
    bool HasLightmapIndex() const { return m_LightmapIndex != kNoLightmap; }
    const Vector4f& GetLightmapST() const { return m_LightmapST; }
    void SetLightmapST(const Vector4f& st) { m_LightmapST = st; }

    bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool value) { m_CastShadows = value; }
    bool GetReceiveShadows() const { return m_ReceiveShadows; }
    void SetReceiveShadows(bool value) { m_ReceiveShadows = value; }
    bool IsVisibleInScene() const { return m_IsVisibleInScene; }

    // Per-renderer shader values (owned by the subclass that created them).
    const PropertyBlock* GetCustomProperties() const { return m_CustomProperties; }
    uint32_t GetCustomPropertiesHash() const { return m_CustomPropertiesHash; }
    // Hashes the block's entries (ids and shapes) and values: blocks that
    // differ in either hash apart. 0 without a block.
    void UpdatePropertyBlockHash();

    // Sorting order in the high 16 bits, sorting layer index in the low 16.
    uint32_t GetSortingKey() const { return m_SortingKey; }

protected:
    Vector4f m_LightmapST{1.0f, 1.0f, 0.0f, 0.0f};
    RendererType m_RendererType;
    uint8_t m_LightmapIndex = kNoLightmap;
    bool m_CastShadows = true;
    bool m_ReceiveShadows = true;
    bool m_IsVisibleInScene = false;
    bool m_TransformDirty = true;
    bool m_BoundsDirty = true;
    TransformInfo m_TransformInfo;
    PropertyBlock* m_CustomProperties = nullptr;
    uint32_t m_CustomPropertiesHash = 0;
    uint32_t m_SortingKey = 0;
};
