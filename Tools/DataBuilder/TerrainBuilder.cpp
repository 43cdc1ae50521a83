/*
 * Fills terrain data assets from a plain description and attaches terrain components to game
 * objects. The description is checked before the heightmap, splat layers, trees and detail patches
 * are written, so a refused one changes nothing. AddTerrainData first gives untextured layers a
 * checker texture, then shares the filling with DescribeTerrainData. The component is bound to its
 * script class here, but linking it to a terrain data asset is left to the caller.
 */
#include "Tools/DataBuilder/TerrainBuilder.h"

#include <algorithm>
#include <cmath>

#include "Runtime/scene/GameObject.h"
#include "Runtime/scripthost/ScriptAsset.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/textures/Texture2D.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/TextureBuilder.h"

namespace {

// The level cap bounds the shift in DescribeHeightmap, and the equal sizes give each detail
// prototype its one count. Zero patches or samples pass and describe a terrain without details.
bool IsValid(const TerrainDescription& description)
{
    return description.levels >= 0 && description.levels <= Heightmap::kMaxLevels &&
           description.detailCounts.size() == description.detailPrototypes.size() &&
           description.detailPatchCount >= 0 && description.detailPatchSamples >= 0;
}

void DescribeHeightmap(Heightmap& heightmap, const TerrainDescription& description)
{
    // One level gives 16 * 2 + 1 = 33 samples a side. The extra sample closes the far edge, so the
    // coordinates divide by side - 1 to reach exactly 1.
    const int side = 16 * (1 << description.levels) + 1;
    std::vector<int16_t> heights(size_t(side) * size_t(side), 0);
    if (description.height) {
        for (int x = 0; x < side; ++x)
            for (int y = 0; y < side; ++y) {
                const float h = description.height(float(x) / float(side - 1), float(y) / float(side - 1));
                // Samples with the same x lie together: x = 1, y = 2 on a 33-sample side is index
                // 35. The clamp keeps an overshooting height function inside the stored range.
                heights[size_t(x) * size_t(side) + size_t(y)] =
                    int16_t(std::lround(std::clamp(h, 0.0f, 1.0f) * Heightmap::kStoredFullHeight));
            }
    }
    heightmap.SetData(side, side, description.levels, description.scale, std::move(heights));
    std::vector<int> refreshed;
    heightmap.RefreshStalePatches(refreshed);
}

void DescribeDetails(DetailDatabase& details, const TerrainDescription& description)
{
    details.GetDetailPrototypes() = description.detailPrototypes;
    details.ResetPatches(description.detailPatchCount, description.detailPatchSamples);
    const size_t cells = size_t(description.detailPatchSamples) * size_t(description.detailPatchSamples);
    for (DetailPatch& patch : details.GetPatches())
        for (size_t layer = 0; layer < description.detailCounts.size(); ++layer) {
            // An empty layer takes no block of counts, so layerIndices has to say which layer each
            // block belongs to.
            if (description.detailCounts[layer] == 0)
                continue;
            patch.layerIndices.push_back(uint8_t(layer));
            // Blocks follow the order of layerIndices: 4 samples with counts {2, 1} give a patch
            // the indices {0, 1} and sixteen 2s followed by sixteen 1s.
            patch.numberOfObjects.insert(patch.numberOfObjects.end(), cells, description.detailCounts[layer]);
        }
}

}  // namespace

bool DescribeTerrainData(TerrainData& terrain, const TerrainDescription& description)
{
    if (!IsValid(description))
        return false;
    DescribeHeightmap(terrain.GetHeightmap(), description);
    SplatDatabase& splats = terrain.GetSplatDatabase();
    splats.GetSplatPrototypes() = description.splats;
    splats.SetAlphamapResolution(description.alphamapResolution);
    splats.SetBaseMapResolution(description.baseMapResolution);
    terrain.GetTreeDatabase().GetTreePrototypes() = description.treePrototypes;
    terrain.GetTreeDatabase().GetInstances() = description.trees;
    DescribeDetails(terrain.GetDetailDatabase(), description);
    return true;
}

TerrainData* AddTerrainData(DataBuilder& builder, const std::string& fileName, const char* name,
                            TerrainDescription description)
{
    // Checked before anything is created, so a refused description leaves no textures in the file
    // and the DescribeTerrainData call below cannot fail.
    if (!IsValid(description))
        return nullptr;
    for (size_t i = 0; i < description.splats.size(); ++i) {
        if (description.splats[i].texture.GetInstanceID() != 0)
            continue;
        const std::string layerName = std::string(name) + " layer " + std::to_string(i);
        description.splats[i].texture = PPtr<Texture2D>(AddCheckerTexture(builder, fileName, layerName.c_str(), 16, 16));
    }
    auto* terrain = builder.Create<TerrainData>(fileName, ClassIDs::TerrainData);
    if (terrain == nullptr)
        return nullptr;
    terrain->SetName(name);
    DescribeTerrainData(*terrain, description);
    return terrain;
}

ScriptBehaviour* AddTerrainComponent(DataBuilder& builder, const std::string& fileName, GameObject& gameObject)
{
    auto* script = builder.Create<ScriptAsset>(fileName, ClassIDs::ScriptAsset);
    script->Init(CoreString(), "Terrain", "OrvaneEngine", "OrvaneEngine.dll", false);
    script->Rebuild();
    auto* component = builder.Create<ScriptBehaviour>(fileName, ClassIDs::ScriptBehaviour);
    gameObject.AddComponentInternal(component);
    component->SetScript(script->GetInstanceID(), nullptr);
    // Without a script object the class was not bound; the script asset and the attached component
    // exist by then all the same.
    return component->GetScriptObject() != nullptr ? component : nullptr;
}

TerrainDescription HillsTerrainDescription()
{
    TerrainDescription description;
    description.levels = 1;
    description.scale = {2.0f, 40.0f, 2.0f};
    // One full wave each way between 0.25 and 0.75, which at scale.y = 40 makes hills from 10 to
    // 30 high.
    description.height = [](float x, float z) {
        return 0.5f + 0.25f * std::sin(x * 6.2831853f) * std::cos(z * 6.2831853f);
    };
    description.splats.resize(3);
    description.splats[1].tileSize = {8.0f, 8.0f};
    description.splats[2].tileOffset = {1.0f, 2.0f};
    description.treePrototypes.resize(2);
    description.treePrototypes[1].bendFactor = 0.5f;
    for (int i = 0; i < 4; ++i) {
        TreeInstance tree;
        tree.position = {0.2f * float(i + 1), 0.0f, 0.15f * float(i + 1)};
        tree.index = i % 2;
        description.trees.push_back(tree);
    }
    description.detailPrototypes.resize(2);
    description.detailPrototypes[1].renderMode = 1;
    description.detailPatchCount = 2;
    description.detailPatchSamples = 4;
    description.detailCounts = {2, 1};
    return description;
}
