/*
 * Keeps the registered terrains, draws them for the current camera and answers height queries. A
 * cull makes four passes over the terrains in the mask: prepare, link neighbours, even out levels,
 * draw. Each pass ends for all of them before the next begins, since patches depend on the levels
 * chosen in the terrain beside them. Terrains are held as raw pointers and not deleted here, so
 * RemoveTerrain has to come before a terrain's destruction.
 */
#include "Runtime/terrain/TerrainManager.h"

#include <algorithm>
#include <limits>

#include "Runtime/core/objects/Object.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/shading/Material.h"
#include "Runtime/terrain/DetailRenderer.h"
#include "Runtime/terrain/Heightmap.h"
#include "Runtime/terrain/TerrainData.h"
#include "Runtime/terrain/TerrainInstance.h"
#include "Runtime/terrain/TerrainRenderer.h"
#include "Runtime/terrain/TreeRenderer.h"

namespace {

// Distances at or below this draw nothing.
constexpr float kMinimumDrawDistance = 0.001f;

// May be null; PrepareTerrain then leaves the levels as they are and DrawTerrain draws nothing.
Camera* CullingCamera()
{
    CameraRegistry* registry = CurrentCameraRegistry();
    return registry != nullptr ? registry->GetCurrentCamera() : nullptr;
}

bool DrawsHeightmap(const TerrainInstance& terrain)
{
    return (terrain.GetEditorRenderFlags() & TerrainInstance::kDrawHeightmap) != 0;
}

bool DrawsTrees(const TerrainInstance& terrain)
{
    return (terrain.GetEditorRenderFlags() & TerrainInstance::kDrawTrees) != 0 && terrain.GetDrawTreesAndFoliage() &&
           terrain.GetTreeDistance() > kMinimumDrawDistance;
}

bool DrawsDetails(const TerrainInstance& terrain)
{
    return (terrain.GetEditorRenderFlags() & TerrainInstance::kDrawDetails) != 0 &&
           terrain.GetDrawTreesAndFoliage() && terrain.GetDetailObjectDistance() > kMinimumDrawDistance;
}

// No neighbour and a neighbour without a renderer for this camera both give null, which
// SetNeighbors takes as an open side.
TerrainRenderer* RendererOf(const TerrainInstance* terrain)
{
    return terrain != nullptr ? terrain->GetRendererForCurrentCamera() : nullptr;
}

}  // namespace

NxHeightField* TerrainManager::GetPhysicsHeightField(Heightmap& heightmap)
{
    return heightmap.GetPhysicsHeightField();
}

int TerrainManager::GetDefaultPhysicMaterialIndex(const Heightmap& heightmap)
{
    return heightmap.GetDefaultMaterialIndex();
}

Vector3f TerrainManager::GetHeightmapSize(const Heightmap& heightmap) { return heightmap.GetSize(); }

// Maps the world position to 0..1 across the terrain and samples there. For a terrain at x 100
// that is 200 wide, world x 150 gives u = 0.25. Points on the borders count as inside, and height
// is written only when the result is true.
bool TerrainManager::GetInterpolatedHeight(const Object* object, const Vector3f& terrainPosition,
                                           const Vector3f& worldPosition, float& height)
{
    if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), ClassIDs::TerrainData))
        return false;
    const Heightmap& heightmap = static_cast<const TerrainData*>(object)->GetHeightmap();
    const Vector3f size = heightmap.GetSize();
    const float u = (worldPosition.x - terrainPosition.x) * (1.0f / size.x);
    // Negated so that NaN is rejected too: a terrain of zero width queried at its own x gives 0
    // times infinity, and NaN fails this comparison.
    if (!(u <= 1.0f))
        return false;
    const float v = (worldPosition.z - terrainPosition.z) * (1.0f / size.z);
    if (!(u >= 0.0f) || !(v <= 1.0f) || !(v >= 0.0f))
        return false;
    height = terrainPosition.y + heightmap.GetInterpolatedHeight(u, v);
    return true;
}

void TerrainManager::CullAllTerrains(uint32_t cullingMask)
{
    m_Visible.clear();
    // The layer is reduced to 0..31 because shifting a 32-bit value by 32 or more is undefined;
    // layer 33 would test bit 1.
    for (TerrainInstance* terrain : m_Terrains)
        if ((cullingMask & (1u << (uint32_t(terrain->GetLayer()) & 31u))) != 0) {
            m_Visible.push_back(terrain);
            PrepareTerrain(*terrain);
        }
    // Linking waits for the whole loop above, because PrepareTerrain may flush or create the
    // renderers being linked.
    for (TerrainInstance* terrain : m_Visible)
        LinkNeighbours(*terrain);
    // Levelling one terrain can split patches in its neighbours, so it is finished everywhere
    // before DrawTerrain computes the first edge mask.
    for (TerrainInstance* terrain : m_Visible)
        if (TerrainRenderer* renderer = DrawsHeightmap(*terrain) ? terrain->GetRendererForCurrentCamera() : nullptr)
            renderer->EnforceNeighbourLevels();
    for (TerrainInstance* terrain : m_Visible)
        DrawTerrain(*terrain);
}

void TerrainManager::PrepareTerrain(TerrainInstance& terrain)
{
    const Vector3f position = terrain.GetPosition();
    const Vector3f& cached = terrain.GetCachedPosition();
    // Renderers add the terrain position into their patch bounds, so a move has to go through
    // Flush. The comparison is exact, without tolerance.
    if (position.x != cached.x || position.y != cached.y || position.z != cached.z) {
        terrain.SetCachedPosition(position);
        terrain.Flush();
    }
    // Both calls precede the fetch, so that the set used below is not expired or changed after it
    // was obtained.
    terrain.ExpireRenderers();
    terrain.ApplyPendingChanges();
    TerrainRenderers* set = terrain.GetOrCreateRenderers();
    if (set == nullptr)
        return;
    if (TerrainData* data = terrain.GetTerrainData().Resolve())
        data->GetSplatDatabase().RecalculateBasemapIfDirty();
    Camera* camera = CullingCamera();
    if (!DrawsHeightmap(terrain) || camera == nullptr)
        return;
    // Heightmap drawing alone draws every patch with the splat passes.
    const float basemapDistance = terrain.GetEditorRenderFlags() == TerrainInstance::kDrawHeightmap
                                      ? std::numeric_limits<float>::max()
                                      : terrain.GetBasemapDistance();
    set->heightmap->UpdateLOD(*camera, terrain.GetHeightmapMaximumLOD(), terrain.GetHeightmapPixelError(),
                              basemapDistance);
}

void TerrainManager::LinkNeighbours(TerrainInstance& terrain)
{
    TerrainRenderer* renderer = DrawsHeightmap(terrain) ? terrain.GetRendererForCurrentCamera() : nullptr;
    if (renderer == nullptr)
        return;
    renderer->SetNeighbors(RendererOf(terrain.GetLeftNeighbor()), RendererOf(terrain.GetTopNeighbor()),
                           RendererOf(terrain.GetRightNeighbor()), RendererOf(terrain.GetBottomNeighbor()));
}

void TerrainManager::DrawTerrain(TerrainInstance& terrain)
{
    TerrainRenderers* set = terrain.GetOrCreateRenderers();
    Camera* camera = CullingCamera();
    if (set == nullptr || camera == nullptr)
        return;
    const int layer = terrain.GetLayer();
    if (DrawsHeightmap(terrain))
        set->heightmap->Render(camera, layer, terrain.GetCastShadows(), terrain.GetMaterialTemplate().Resolve());
    if (DrawsDetails(terrain))
        set->details->Render(*camera, layer, terrain.GetCollectDetailPatches(), terrain.GetDetailObjectDistance(),
                             terrain.GetDetailObjectDensity());
    if (DrawsTrees(terrain)) {
        LightManager* lights = GetLightManager();
        // Without a light manager the trees are still drawn, with an empty light list.
        const std::vector<Light*> directional =
            lights != nullptr ? lights->GetLights(kLightDirectional, layer) : std::vector<Light*>();
        set->trees->Render(*camera, directional, layer, terrain.GetTreeBillboardDistance(),
                           terrain.GetTreeDistance(), terrain.GetTreeCrossFadeLength());
    }
}

void TerrainManager::SetLightmapIndexOfAll(int index)
{
    for (TerrainInstance* terrain : m_Terrains)
        terrain->SetLightmapIndex(index);
}

// Adding a terrain again keeps its first place in the list but still makes it active.
void TerrainManager::AddTerrainAndSetActive(TerrainInstance* terrain)
{
    if (std::find(m_Terrains.begin(), m_Terrains.end(), terrain) == m_Terrains.end())
        m_Terrains.push_back(terrain);
    m_ActiveTerrain = terrain;
}

// Also drops it from the last cull's result, so GetVisibleTerrains stops returning it. No other
// terrain takes over as active.
void TerrainManager::RemoveTerrain(TerrainInstance* terrain)
{
    std::erase(m_Terrains, terrain);
    std::erase(m_Visible, terrain);
    if (m_ActiveTerrain == terrain)
        m_ActiveTerrain = nullptr;
}

// Covers each renderer set a terrain holds, not just the current camera's.
void TerrainManager::ReleaseAllVertexBuffers()
{
    for (TerrainInstance* terrain : m_Terrains)
        for (const TerrainRenderers& set : terrain->GetRendererSets())
            set.heightmap->ReleaseAllVertexBuffers();
}

void TerrainManager::VisitHeightmapRenderers() {}

// Goes through all registered terrains, not the last cull's, so neither the layer mask nor
// visibility matters here.
void TerrainManager::CollectTreeRenderers(std::vector<SceneNode>& renderers, std::vector<AABB>& bounds)
{
    for (TerrainInstance* terrain : m_Terrains) {
        if (!DrawsTrees(*terrain))
            continue;
        if (TerrainRenderers* set = terrain->GetOrCreateRenderers())
            set->trees->CollectTreeRenderers(renderers, bounds);
    }
}
