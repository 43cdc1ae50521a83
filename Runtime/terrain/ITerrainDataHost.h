#pragma once

#include <cstdint>

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/InstanceID.h"

// What the splat, tree and detail databases need of the terrain data that
// owns them: its heightmap's size and surface queries, its identity for the
// reports they raise, and the notification of its users.
class ITerrainDataHost {
public:
    virtual ~ITerrainDataHost() = default;

    // The heightmap's world size (width, height, length).
    virtual Vector3f GetHeightmapSize() const = 0;
    // The height in world units at normalized (x, z), both 0 … 1.
    virtual float GetInterpolatedHeight(float x, float z) const = 0;
    // The unit surface normal at normalized (x, z).
    virtual Vector3f GetInterpolatedNormal(float x, float z) const = 0;

    // The terrain data's instance id (the context of reports) and name.
    virtual InstanceID GetHostInstanceID() const = 0;
    virtual const char* GetHostName() const = 0;
    // Sends "OnTerrainChanged" with the flags to every user of the terrain data.
    virtual void NotifyUsers(int flags) = 0;
};

// The flags of "OnTerrainChanged" that the databases raise.
enum TerrainChangedFlags : int {
    ChangedHeights = 1,
    ChangedTreeInstances = 2,
    ChangedHeightsDelayed = 4,
    FlushRenderers = 8,
    DropDirtyDetails = 16,
};

// Objects the databases make for themselves: hidden and never saved, and
// awoken as objects made from code.
constexpr uint32_t kTerrainHideAndDontSave = 13;
constexpr int32_t kTerrainAwakeFromCode = 4;
// Wrap mode clamp of the textures they make.
constexpr int32_t kTerrainWrapClamp = 1;
