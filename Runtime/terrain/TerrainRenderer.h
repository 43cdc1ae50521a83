#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/geometry/mesh/SubMesh.h"
#include "Runtime/terrain/Heightmap.h"

class Camera;
class Material;
class SplatMaterials;
class TerrainData;
class VBO;

// One patch of the terrain's level-of-detail quadtree: 17 x 17 vertices over
// 16 x 16 cells of its level (level 0 finest).
struct QuadTreeNode {
    enum State : int { kHidden = 0, kSplit = 1, kDrawn = 2 };
    // Flag bits.
    static constexpr uint8_t kNear = 1;             // within the base map distance of the camera
    static constexpr uint8_t kRebuildVertices = 2;  // the buffer's vertices must be filled again
    static constexpr uint8_t kRebuildIndices = 4;   // the buffer's index strip must be filled again

    VBO* vertexBuffer = nullptr;
    // What the buffer holds: local bounds set when the patch starts being
    // drawn, the rest by the heightmap's fills.
    SubMesh drawRange;
    int edgeMask = -1;
    // World-height error of drawing this patch at its level; +infinity asks
    // for the vertices again every frame.
    float maxHeightError = 1.0f;
    int state = kHidden;
    int previousState = kHidden;
    int x = 0, y = 0, level = 0;
    AABB worldBounds;
    uint8_t flags = 0;
};

// Draws the heightmap of one terrain for one camera. Each frame, for each
// camera: UpdateLOD picks for every region the coarsest patch whose height
// error projects below the pixel error; EnforceNeighbourLevels (after
// SetNeighbors on every terrain) keeps drawn neighbours, also across terrain
// seams, within one level of each other; Render submits one
// QuadTreeNodeRenderer per drawn patch and material pass to the camera: the
// splat passes within the base map distance, the base map material beyond.
// Patch vertex buffers are made on first draw and recycled, most recently
// released first, through a free list; they are deleted only by
// ReleaseAllVertexBuffers and the destructor. Main thread only.
class TerrainRenderer : public HeightmapNeighbours {
public:
    TerrainRenderer(PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex);
    // Deletes every patch buffer through the current graphics device.
    ~TerrainRenderer() override;
    TerrainRenderer(const TerrainRenderer&) = delete;
    TerrainRenderer& operator=(const TerrainRenderer&) = delete;

    // The renderers of the same camera for the terrains beside this one
    // (lower x, higher y, higher x, lower y); each may be null.
    void SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right, TerrainRenderer* bottom);

    // Chooses every patch's state for the camera. maxLOD is the finest level
    // allowed (negative acts as 0, above the level count as the root).
    void UpdateLOD(const Camera& camera, int maxLOD, float pixelError, float basemapDistance);
    // The same from the camera's position and distance factor: a patch is
    // split while its squared distance stays within (factor x error)^2.
    void UpdateLOD(const Vector3f& cameraPosition, float distanceFactor, int maxLOD, float basemapDistance);
    // Splits coarse patches until drawn neighbours differ by at most one level.
    void EnforceNeighbourLevels();
    // Walks the quadtree: frees buffers of patches no longer drawn, marks
    // what drawn patches must rebuild and submits their draws to the camera
    // (the whole scene's list for null) with the template's materials.
    void Render(Camera* camera, int layer, bool castShadows, Material* materialTemplate);

    // The patch at (x, y, level), stepping once into a neighbour renderer
    // when (x, y) lies one patch beyond an edge; null outside.
    QuadTreeNode* FindPatch(int x, int y, int level);
    // As FindPatch, also giving the renderer holding the patch.
    QuadTreeNode* FindPatchAndOwner(int x, int y, int level, TerrainRenderer*& owner);
    // A buffer from the end of the free list, else a new one from the device.
    VBO* GetPatchVertexBuffer();

    // Whether the heightmap still has the levels and size the patch array was
    // built for; until ReloadAll, a reshaped one is not read.
    bool HeightmapMatchesPatches() const;
    // Everything rebuilt after the heights changed.
    void ReloadAll();
    void RecomputePatchErrors();
    void RecomputePatchBounds();
    // Every buffer deleted; drawn patches will fill new ones.
    void ReleaseAllVertexBuffers();

    void SetLightmapIndex(int index) { m_LightmapIndex = index; }
    int GetLightmapIndex() const { return m_LightmapIndex; }
    PPtr<TerrainData> GetTerrainData() const { return m_TerrainData; }
    const Vector3f& GetPosition() const { return m_Position; }
    int GetLevels() const { return m_Levels; }
    std::vector<QuadTreeNode>& GetPatches() { return m_Patches; }
    const std::vector<VBO*>& GetFreeVertexBuffers() const { return m_FreeVertexBuffers; }
    SplatMaterials& GetSplatMaterials() { return *m_SplatMaterials; }

    // The heightmap links the patch vertex normals read across seams.
    const Heightmap* GetHeightmap() const override;
    const HeightmapNeighbours* GetNeighbour(Side side) const override;

private:
    TerrainData* ResolveTerrainData() const;
    void BuildPatches();
    int PatchIndex(int x, int y, int level) const;
    int PatchesPerSide(int level) const { return 1 << (m_Levels - level); }
    QuadTreeNode& Root() { return m_Patches.back(); }
    bool IsRoot(const QuadTreeNode& patch) const { return &patch == &m_Patches.back(); }
    QuadTreeNode* Child(const QuadTreeNode& patch, int index);
    QuadTreeNode* SameLevelNeighbour(const QuadTreeNode& patch, int index, TerrainRenderer*& owner);

    float SquaredDistanceTo(const QuadTreeNode& patch) const;
    void MarkDrawn(QuadTreeNode& patch, float squaredDistance);
    void HideDescendants(QuadTreeNode& patch);
    void VisitForLOD(QuadTreeNode& patch);
    void EnforceBelow(QuadTreeNode& patch);
    void CheckNeighbours(QuadTreeNode& patch);
    void SplitPatch(QuadTreeNode& patch);

    void RenderPatch(QuadTreeNode& patch);
    void PrepareDrawnPatch(QuadTreeNode& patch);
    int ComputeEdgeMask(const QuadTreeNode& patch);
    void SubmitDraws(QuadTreeNode& patch);
    void ReleaseVertexBuffer(QuadTreeNode& patch);
    void ReleaseSubtree(QuadTreeNode& patch);
    void DeleteAllVertexBuffers();

    TerrainRenderer* m_Neighbours[4] = {};  // indexed by HeightmapNeighbours::Side
    std::vector<QuadTreeNode> m_Patches;
    int m_Levels = 0;
    std::unique_ptr<SplatMaterials> m_SplatMaterials;
    Vector3f m_Position;

    // Of the current frame.
    Vector3f m_CameraPosition;
    int m_FinestLevel = 0;
    float m_DistanceFactor = 0.0f;
    float m_SquaredBasemapDistance = 0.0f;
    int m_Layer = 0;
    Camera* m_Camera = nullptr;
    bool m_CastShadows = false;
    Material* m_BasemapMaterial = nullptr;
    Material* const* m_SplatPassMaterials = nullptr;
    int m_SplatPassCount = 0;

    PPtr<TerrainData> m_TerrainData;
    int m_LightmapIndex = -1;
    std::vector<VBO*> m_FreeVertexBuffers;
};
