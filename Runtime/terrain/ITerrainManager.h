#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/rendering/SceneNode.h"

class Heightmap;
class NxHeightField;
class Object;
class TerrainInstance;

// The terrain module's services to the rest of the engine, installed through
// SetTerrainManagerInterface while the module is loaded. Every caller tests
// the interface for null. Main thread only.
class ITerrainManager {
public:
    virtual ~ITerrainManager() = default;

    // The heightmap's kit height field, built on first request (null without physics).
    virtual NxHeightField* GetPhysicsHeightField(Heightmap& heightmap) = 0;
    // The kit index of the heightmap's default physic material, 0 without one.
    virtual int GetDefaultPhysicMaterialIndex(const Heightmap& heightmap) = 0;
    // The heightmap's size in world units.
    virtual Vector3f GetHeightmapSize(const Heightmap& heightmap) = 0;
    // The world height at `worldPosition` over the terrain data placed at
    // `terrainPosition`; false for an object that is no terrain data and for
    // positions beyond the terrain's extent (height then untouched).
    virtual bool GetInterpolatedHeight(const Object* terrainData, const Vector3f& terrainPosition,
                                       const Vector3f& worldPosition, float& height) = 0;
    // Culls and draws every terrain the current camera's mask sees.
    virtual void CullAllTerrains(uint32_t cullingMask) = 0;
    virtual void SetLightmapIndexOfAll(int index) = 0;
    // Registers the instance once; it becomes the active terrain either way.
    virtual void AddTerrainAndSetActive(TerrainInstance* terrain) = 0;
    // Unregisters it; the active terrain becomes none when it was this one.
    virtual void RemoveTerrain(TerrainInstance* terrain) = 0;
    virtual TerrainInstance* GetActiveTerrain() const = 0;
    // The registered terrains in registration order.
    virtual const std::vector<TerrainInstance*>& GetActiveTerrains() const = 0;
    virtual void ReleaseAllVertexBuffers() = 0;
    // A hook over every registered terrain's heightmap renderers; does nothing.
    virtual void VisitHeightmapRenderers() = 0;
    // Appends the renderers and world bounds of the near trees the current
    // camera sees, so they take part in its cull.
    virtual void CollectTreeRenderers(std::vector<SceneNode>& renderers, std::vector<AABB>& bounds) = 0;
};
