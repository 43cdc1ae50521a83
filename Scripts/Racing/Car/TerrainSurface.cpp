/*
 * Reads the layer weights of the terrain texel under a world position and picks the strongest
 * layer. GetMainTexture chains the other two methods, and nothing is cached, so each lookup
 * queries the terrain data again.
 */
#include "Scripts/Racing/Car/TerrainSurface.h"

#include <cstring>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Terrain.h"
#include "Scripts/EngineApi/TerrainData.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

Array<float>* TerrainSurface::GetTextureMix(float worldX, float worldZ)
{
    OrvaneEngine::Terrain* terrain = Required(OrvaneEngine::Terrain::get_activeTerrain());
    OrvaneEngine::TerrainData* data = Required(terrain->get_terrainData());
    const OrvaneEngine::Vector3 origin = terrain->GetPosition();
    const OrvaneEngine::Vector3 size = data->get_size();
    // Whole texels, toward zero.
    const auto mapX = static_cast<int32_t>((worldX - origin.x) / size.x * static_cast<float>(data->get_alphamapWidth()));
    // With an origin of -500, a size of 1000 and 512 texels, a worldZ of 0 gives 500 / 1000 * 512
    // = texel 256.
    const auto mapZ = static_cast<int32_t>((worldZ - origin.z) / size.z * static_cast<float>(data->get_alphamapHeight()));
    // [1][1][layer]: the layers of the one texel, in order.
    ScriptArray* block = Required(data->GetAlphamaps(mapX, mapZ, 1, 1));
    auto* weights = Array<float>::New(static_cast<intptr_t>(block->Length()));
    if (block->Length() > 0)
        std::memcpy(weights->Data(), block->Data(), block->Length() * sizeof(float));
    return weights;
}

int32_t TerrainSurface::GetMainTexture(float worldX, float worldZ) { return MainLayerOf(GetTextureMix(worldX, worldZ)); }

int32_t TerrainSurface::MainLayerOf(Array<float>* weights)
{
    int32_t best = 0;
    float bestWeight = 0.0f;
    for (int32_t i = 0; i < CountOf(weights); ++i)
    {
        // The strict comparison keeps the earlier of equal weights: 0.4, 0.4, 0.2 gives layer 0.
        // An empty array also gives 0.
        if ((*weights)[static_cast<uintptr_t>(i)] > bestWeight)
        {
            bestWeight = (*weights)[static_cast<uintptr_t>(i)];
            best = i;
        }
    }
    return best;
}

}  // namespace Racing
