#pragma once

#include <cstdint>

#include "Runtime/rendering/BaseRenderer.h"
#include "Runtime/rendering/ObjectUserList.h"
#include "Runtime/shading/PropertyBlock.h"

class Camera;
class IntermediateRendererList;
class Mesh;

// A renderer without a component: one draw of a mesh (or of another
// subsystem's geometry) with a material, a fixed matrix, a layer and shadow
// flags, for one camera render or one frame. It lives in exactly one
// IntermediateRendererList, which destroys it when cleared. Its placement is
// fixed at creation: refreshing the transform info does nothing. Main thread.
class IntermediateRenderer : public BaseRenderer, public ObjectUser {
public:
    static constexpr int kLayerCount = 32;

    // The whole matrix is kept; the transform type is classified from its
    // axis lengths (tolerance 1e-5: 0 no scale, 1 uniform with its inverse
    // scale, 2 non-uniform) and the world bounds computed once. A layer
    // outside 0..31 becomes 0. The renderer starts visible.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, PPtr<Material> material, int layer,
                    bool castShadows, bool receiveShadows);

    void RefreshTransformInfo() override {}
    void NotifyBecameVisible() override { m_IsVisibleInScene = true; }
    void NotifyBecameInvisible() override { m_IsVisibleInScene = false; }
    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Material> GetMaterial(int /*slot*/) const override { return m_Material; }
    uint32_t GetLayerMask() const { return 1u << m_Layer; }

    // Sorting order in the high 16 bits, sorting layer index in the low 16,
    // as a component renderer composes its own.
    void SetSortingKey(uint32_t key) { m_SortingKey = key; }
    // Copies the block into the renderer's own and draws with it.
    void SetPropertyBlock(const PropertyBlock& block);

    // The layer kept for a requested one: 0 outside 0..31.
    static int SanitizeLayer(int layer) { return layer >= 0 && layer < kLayerCount ? layer : 0; }

protected:
    explicit IntermediateRenderer(RendererType type = kRendererIntermediate) : BaseRenderer(type) {}

    PPtr<Material> m_Material;
    PropertyBlock m_Properties;
    int m_Layer = 0;
};

// Draws one sub-mesh of a mesh. When the mesh is destroyed first the renderer
// stays, with no mesh, and draws nothing. Blocks come from a pool of their
// own (64 KiB chunks), made on first use and kept for the process.
class MeshIntermediateRenderer : public IntermediateRenderer {
public:
    // Makes one for the matrix and the mesh's local bounds (zero without a
    // mesh) and adds it to the camera's list, or to the renderer scene's when
    // no camera is given (or there is no scene: then it is destroyed again
    // and null returned).
    static MeshIntermediateRenderer* Create(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Material> material, int layer,
                                            bool castShadows, bool receiveShadows, int subMeshIndex,
                                            Camera* camera);

    MeshIntermediateRenderer() = default;
    ~MeshIntermediateRenderer() override = default;

    // Joins the mesh's user list (leaving any other first); a sub-mesh index
    // outside the mesh's sub-meshes becomes 0; then IntermediateRenderer's.
    void Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, PPtr<Material> material,
                    int layer, bool castShadows, bool receiveShadows, int subMeshIndex);

    // Nothing without a mesh; else the custom properties, then the sub-mesh.
    void Draw(int subsetIndex, const ChannelAssigns& channels) override;
    int GetSubsetIndex(int /*slot*/) const override { return m_SubMeshIndex; }

    void OnUsedObjectDeleted() override { m_Mesh = nullptr; }
    void OnUsedObjectBoundsChanged() override {}

    Mesh* GetMesh() const { return m_Mesh; }

    static void* operator new(size_t size);
    static void operator delete(void* block);

protected:
    Mesh* m_Mesh = nullptr;
    int m_SubMeshIndex = 0;
};

// A mesh intermediate renderer with a distance sorting order and local bounds
// given by its creator. Pooled apart from the plain one.
class MeshIntermediateRendererWithDistanceSortingOrder : public MeshIntermediateRenderer {
public:
    static MeshIntermediateRendererWithDistanceSortingOrder* Create(const Matrix4x4f& matrix, Mesh* mesh,
                                                                    uint16_t distanceSortingOrder,
                                                                    const AABB& localBounds, PPtr<Material> material,
                                                                    int layer, bool castShadows, bool receiveShadows,
                                                                    int subMeshIndex, Camera* camera);

    uint16_t GetDistanceSortingOrder() const override { return m_DistanceSortingOrder; }

    static void* operator new(size_t size);
    static void operator delete(void* block);

private:
    uint16_t m_DistanceSortingOrder = 0;
};

// The list the renderer of a camera (or, for null, of the whole frame) goes
// into: the camera's own, else the renderer scene's; null without a scene.
IntermediateRendererList* IntermediateRendererListFor(Camera* camera);

// Has the mesh drawn by the camera (every camera for null) in this frame's
// render, as any scene renderer would be: culled, lit, shadowed and sorted
// with the rest. The engine side of script mesh drawing: `properties`, when
// given, is copied. Nothing for a null mesh or when there is nowhere to put
// the renderer.
void DrawMeshWithIntermediateRenderers(Mesh* mesh, const Matrix4x4f& matrix, PPtr<Material> material, int layer,
                                       Camera* camera, int subMeshIndex, const PropertyBlock* properties,
                                       bool castShadows, bool receiveShadows);
