#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/terrain/TerrainData.h"

class DataBuilder;
class GameObject;
class ScriptBehaviour;

// What the data builder puts into a terrain data asset. The alphamaps are
// left to the asset, which makes the missing ones when it awakes.
struct TerrainDescription {
    // The heightmap has 16 x 2^levels + 1 samples a side.
    int levels = 1;
    Vector3f scale{1.0f, 50.0f, 1.0f};
    // Height as a fraction of scale.y (0 … 1) at normalized (x, z); null is flat.
    std::function<float(float, float)> height;
    std::vector<SplatPrototype> splats;
    int alphamapResolution = 16;
    int baseMapResolution = 16;
    std::vector<TreePrototype> treePrototypes;
    std::vector<TreeInstance> trees;
    std::vector<DetailPrototype> detailPrototypes;
    int detailPatchCount = 0;
    int detailPatchSamples = 8;
    // Instances per cell of every patch, one entry per detail prototype.
    std::vector<uint8_t> detailCounts;
};

// Gives the asset everything described, its patch errors computed. False
// (the asset untouched) when levels lie outside 0 … Heightmap::kMaxLevels,
// a count is missing for a detail prototype, or the patch grid is negative.
bool DescribeTerrainData(TerrainData& terrain, const TerrainDescription& description);

// A named terrain data asset in the file, as described; every splat layer
// without a texture gets a checker texture of its own in the same file.
// Null when the description is refused.
TerrainData* AddTerrainData(DataBuilder& builder, const std::string& fileName, const char* name,
                            TerrainDescription description);

// A terrain component (the script library's "OrvaneEngine"."Terrain") on the
// game object, its script asset in the same file, bound to the class so that
// its settings can be set before writing; they are written with it. Null
// when the class is not loaded.
ScriptBehaviour* AddTerrainComponent(DataBuilder& builder, const std::string& fileName, GameObject& gameObject);

// Rolling hills over three splat layers, two tree prototypes with a few
// trees and two detail layers over a 2 x 2 patch grid (tests and fuzz seeds).
TerrainDescription HillsTerrainDescription();
