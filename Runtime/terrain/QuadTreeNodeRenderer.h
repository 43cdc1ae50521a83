#pragma once

#include "Runtime/rendering/IntermediateRenderer.h"

class TerrainRenderer;
struct QuadTreeNode;

// One frame's draw of one terrain patch with one material: the patch's
// buffer is taken from its terrain renderer when it has none, and its
// vertices and indices are filled from the heightmap only when the patch's
// flags ask for it. Blocks come from the pool "QuadTreeNodeRenderer"; the
// intermediate list that holds the record destroys it. Main thread only.
class QuadTreeNodeRenderer : public MeshIntermediateRenderer {
public:
    // A record with no mesh and sub-mesh 0 in the camera's list (the scene's
    // for null); null when there is no such list.
    static QuadTreeNodeRenderer* Create(const Matrix4x4f& matrix, const AABB& localBounds, PPtr<Material> material,
                                        int layer, bool castShadows, bool receiveShadows, Camera* camera);

    // Neither is owned; both must outlive the frame's render.
    void SetPatch(TerrainRenderer* terrainRenderer, QuadTreeNode* patch)
    {
        m_TerrainRenderer = terrainRenderer;
        m_Patch = patch;
    }
    TerrainRenderer* GetTerrainRenderer() const { return m_TerrainRenderer; }
    QuadTreeNode* GetPatch() const { return m_Patch; }

    // Nothing without a terrain renderer and patch (or without a device), nor
    // when a refill is due and the heightmap no longer has the levels the
    // terrain renderer's quadtree was built for (it has not reloaded yet).
    void Draw(int subsetIndex, const ChannelAssigns& channels) override;

    static void* operator new(size_t size);
    static void operator delete(void* block);

private:
    TerrainRenderer* m_TerrainRenderer = nullptr;
    QuadTreeNode* m_Patch = nullptr;
};
