#include "Scripts/Racing/Car/TerrainSurface.h"

#include <cstring>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Terrain.h"
#include "Scripts/EngineApi/TerrainData.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

namespace {

// The whole texel (toward zero) `offset` metres into an `extent` of `texels`;
// -1, which the alphamap query refuses, where that is no number of the int
// range (a terrain without size, a point far outside).
int32_t TexelOf(float offset, float extent, int32_t texels)
{
    const float at = offset / extent * static_cast<float>(texels);
    return at > -2147483520.0f && at < 2147483520.0f ? static_cast<int32_t>(at) : -1;
}

}  // namespace

Array<float>* TerrainSurface::GetTextureMix(float worldX, float worldZ)
{
    OrvaneEngine::Terrain* terrain = Required(OrvaneEngine::Terrain::get_activeTerrain());
    OrvaneEngine::TerrainData* data = Required(terrain->get_terrainData());
    const OrvaneEngine::Vector3 origin = terrain->GetPosition();
    const OrvaneEngine::Vector3 size = data->get_size();
    const int32_t mapX = TexelOf(worldX - origin.x, size.x, data->get_alphamapWidth());
    const int32_t mapZ = TexelOf(worldZ - origin.z, size.z, data->get_alphamapHeight());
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
        if ((*weights)[static_cast<uintptr_t>(i)] > bestWeight)
        {
            bestWeight = (*weights)[static_cast<uintptr_t>(i)];
            best = i;
        }
    }
    return best;
}

}  // namespace Racing
