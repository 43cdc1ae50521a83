#include "Runtime/terrain/DetailRenderer.h"

#include "Runtime/terrain/TerrainData.h"

DetailRenderer::DetailRenderer(PPtr<TerrainData> terrainData, int lightmapIndex, const Vector3f& terrainPosition)
    : m_TerrainData(terrainData), m_LightmapIndex(lightmapIndex), m_TerrainPosition(terrainPosition)
{
}

DetailRenderer::~DetailRenderer() = default;

void DetailRenderer::Render(Camera&, int, bool, float, float) {}
void DetailRenderer::ReloadAllDetails() {}
void DetailRenderer::RemoveDirtyPatches() {}
void DetailRenderer::Cleanup() {}
DetailPatchRender& DetailRenderer::GetPatchRender(int x, int z, int mode, float)
{
    return m_Caches[mode][x + z];
}
void DetailRenderer::InitializePropertyIds() {}
