#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/rendering/SceneNode.h"
#include "Runtime/shading/PropertyBlock.h"

class Camera;
class Light;
class Material;
class Mesh;
class TreeDatabase;
class TreeImposterTexture;
class TreeMeshIntermediateRenderer;
struct Plane;
struct TreeBillboardBatchNode;

// The distances of one frame after clamping: without imposters trees end at
// the billboard distance and nothing is drawn as a billboard.
struct TreeDistances {
    float billboard = 0.0f;    // b
    float tree = 0.0f;         // T
    float crossFade = 0.0f;    // c

    static TreeDistances Clamp(float billboard, float tree, float crossFade, bool imposters);
    float TreeSqr() const { return tree * tree; }
    float FadeEndSqr() const { return (billboard + crossFade) * (billboard + crossFade); }
};

// Draws one terrain's trees for each camera: near trees as their prefab
// meshes, one arena-held renderer record per sub-mesh with a per-tree
// property block (tint, scale, wind bend, the squash across the cross-fade
// band); far trees, up to the tree distance, as billboards mapped on the
// imposter pictures and batched by the billboard batch tree. It also feeds
// the tree shaders the four tree lights. Draws nothing when no prototype had
// materials at construction. Main thread.
class TreeRenderer {
public:
    static constexpr int kMaxTreeLights = 4;
    static constexpr size_t kArenaBlockSize = 8192;
    // The lightmap index tree meshes of a lightmapped terrain draw with.
    static constexpr int kTreeLightmapIndex = 254;

    TreeRenderer(TreeDatabase& database, const Vector3f& terrainPosition, int lightmapIndex);
    ~TreeRenderer();
    TreeRenderer(const TreeRenderer&) = delete;
    TreeRenderer& operator=(const TreeRenderer&) = delete;

    // One frame for one camera.
    void Render(Camera& camera, const std::vector<Light*>& lights, int layer, float billboardDistance,
                float treeDistance, float crossFadeLength);
    // Appends the renderers and world bounds of every near tree of the last
    // Render.
    void CollectTreeRenderers(std::vector<SceneNode>& renderers, std::vector<AABB>& bounds) const;
    // The database's last instance was just added.
    void OnTreeAdded();
    // The instances changed wholesale.
    void RebuildTrees();

    int GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }

    // What the last Render left, for its callers and tests.
    bool IsDrawing() const { return m_Database != nullptr; }
    const std::vector<int>& GetNearList() const { return m_NearList; }
    const std::vector<int>& GetSingleBillboards() const { return m_SingleBillboards; }
    const std::vector<TreeBillboardBatchNode*>& GetBatches() const { return m_Batches; }
    const TreeBillboardBatchNode* GetBatchTree() const { return m_BatchTree.get(); }
    TreeImposterTexture* GetImposter() const { return m_Imposter.get(); }
    Material* GetBillboardMaterial() const { return m_BillboardMaterial; }
    Mesh* GetSingleBillboardMesh() const { return m_SingleBillboardMesh; }
    const TreeDistances& GetDistances() const { return m_Distances; }
    TreeMeshIntermediateRenderer* GetTreeRenderer(int instance, int subMesh) const;

    // The shader property ids are looked up once.
    static void InitializePropertyIds();

private:
    struct Entry {
        TreeMeshIntermediateRenderer* renderer;
        int layer;
    };
    struct Range {
        int first = -1;
        int count = 0;
    };

    void AddRenderers(int instance);
    void DestroyRenderers();
    void* AllocateRenderer();
    void RebuildBatchTree();
    void DestroyAllBillboardMeshes();
    void CreateImposter();
    void AssignImposterTexture();
    void CollectFrame(const Vector3f& cameraPosition, const Plane* frustum);
    void SetTreeLights(const std::vector<Light*>& lights) const;
    void SetBillboardProperties(const Vector3f& cameraPosition);
    void DrawBillboardMesh(Camera& camera, Mesh& mesh, int layer);
    void DrawBillboards(Camera& camera, int layer);
    void UpdateNearTrees(const Vector3f& forward, int layer, bool imposters);
    void UpdateNearTree(int instance, const Vector3f& forward, float time, float squashBlend, int layer);

    TreeDatabase* m_Database = nullptr;
    Material* m_BillboardMaterial = nullptr;
    PropertyBlock m_BillboardProperties;
    PropertyBlock m_TreeProperties;
    Vector3f m_TerrainSize;
    Vector3f m_TerrainPosition;
    std::unique_ptr<TreeBillboardBatchNode> m_BatchTree;
    TreeDistances m_Distances;
    int m_LightmapIndex = -1;
    Mesh* m_SingleBillboardMesh = nullptr;
    std::vector<int> m_NearList;
    std::vector<int> m_SingleBillboards;
    std::vector<TreeBillboardBatchNode*> m_Batches;
    std::unique_ptr<TreeImposterTexture> m_Imposter;
    int m_ColorSpace = 0;
    // Arena blocks are kept across resets; the cursor counts those in use.
    std::vector<std::unique_ptr<std::max_align_t[]>> m_ArenaBlocks;
    size_t m_ArenaBlockCursor = 0;
    size_t m_ArenaUsed = kArenaBlockSize;
    std::vector<Entry> m_Renderers;
    std::vector<AABB> m_RendererBounds;
    std::vector<Range> m_Ranges;
};
