#pragma once

#include <list>
#include <vector>

#include "Runtime/terrain/ITerrainManager.h"

// The terrain module's one object behind ITerrainManager: the enabled
// terrain instances in registration order, the active one, and the culling
// and drawing of them all for each camera. Made by the TerrainData class's
// initialise callback, destroyed by its cleanup. Main thread only.
class TerrainManager final : public ITerrainManager {
public:
    TerrainManager() = default;
    ~TerrainManager() override = default;
    TerrainManager(const TerrainManager&) = delete;
    TerrainManager& operator=(const TerrainManager&) = delete;

    NxHeightField* GetPhysicsHeightField(Heightmap& heightmap) override;
    int GetDefaultPhysicMaterialIndex(const Heightmap& heightmap) override;
    Vector3f GetHeightmapSize(const Heightmap& heightmap) override;
    bool GetInterpolatedHeight(const Object* terrainData, const Vector3f& terrainPosition,
                               const Vector3f& worldPosition, float& height) override;
    // For the current camera: the mask's terrains are brought up to date,
    // their levels chosen and stitched to their neighbours, and each drawn:
    // heightmap, details, trees, one terrain after another.
    void CullAllTerrains(uint32_t cullingMask) override;
    void SetLightmapIndexOfAll(int index) override;
    void AddTerrainAndSetActive(TerrainInstance* terrain) override;
    void RemoveTerrain(TerrainInstance* terrain) override;
    TerrainInstance* GetActiveTerrain() const override { return m_ActiveTerrain; }
    const std::vector<TerrainInstance*>& GetActiveTerrains() const override { return m_Terrains; }
    void ReleaseAllVertexBuffers() override;
    void VisitHeightmapRenderers() override;
    void CollectTreeRenderers(std::vector<SceneNode>& renderers, std::vector<AABB>& bounds) override;

    // The terrains the last cull found in its mask.
    const std::vector<TerrainInstance*>& GetVisibleTerrains() const { return m_Visible; }

private:
    void PrepareTerrain(TerrainInstance& terrain);
    void LinkNeighbours(TerrainInstance& terrain);
    void DrawTerrain(TerrainInstance& terrain);

    std::vector<TerrainInstance*> m_Terrains;
    TerrainInstance* m_ActiveTerrain = nullptr;
    std::vector<TerrainInstance*> m_Visible;
};
