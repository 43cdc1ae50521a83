// A terrain's grass and detail objects for one camera: one cached mesh per
// patch and render mode, drawn as intermediate renderers of that camera.

#include "Runtime/terrain/DetailRenderer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/FrustumGeometry.h"
#include "Runtime/core/math/Intersection.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Plane.h"
#include "Runtime/core/memory/MemoryPool.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/IntermediateRenderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/PropertyBlock.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/terrain/ITerrainDataHost.h"
#include "Runtime/terrain/TerrainData.h"

namespace {

// Indexed by render mode, so the order has to match the values of DetailRenderMode.
constexpr const char* kDetailRendererShaderNames[DetailRenderer::kRenderModeCount] = {
    "Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
    "Hidden/TerrainEngine/Details/Vertexlit",
    "Hidden/TerrainEngine/Details/WavingDoublePass",
};
constexpr int kDetailRendererBillboardMode = 0;
constexpr int kDetailRendererVertexLitMode = 1;

struct DetailPropertyIds {
    int32_t cutoff, mainTex, maxDistanceSqr, cameraPosition, waveAndDistance, wavingTint, cameraRight, cameraUp;
};

// The names are looked up once, on the first call; InitializePropertyIds makes that call ahead of
// the first use.
const DetailPropertyIds& DetailIds()
{
    static const DetailPropertyIds ids{
        ShaderPropertyID::FromName("_Cutoff"),          ShaderPropertyID::FromName("_MainTex"),
        ShaderPropertyID::FromName("_maxDistanceSqr"),  ShaderPropertyID::FromName("_CameraPosition"),
        ShaderPropertyID::FromName("_WaveAndDistance"), ShaderPropertyID::FromName("_WavingTint"),
        ShaderPropertyID::FromName("_CameraRight"),     ShaderPropertyID::FromName("_CameraUp"),
    };
    return ids;
}

Shader* FindDetailShader(const char* name)
{
    ScriptMapper* mapper = CurrentScriptMapper();
    return mapper != nullptr ? mapper->FindShader(CoreString(name)) : nullptr;
}

// floor(v + 0.5), negative values truncated after subtracting 0.99999994.
int RoundToDetailPatch(float v)
{
    // For example, 2.5 becomes 3.0 and gives 3, while -1.3 becomes -0.8, then about -1.8, and
    // truncates to -1. A plain cast would give 0 there, as it rounds towards zero.
    v += 0.5f;
    return v < 0.0f ? int(v - 0.99999994f) : int(v);
}

// Vectors too short to have a reliable direction give zero instead of a division by nearly
// nothing.
Vector3f DetailNormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f(0, 0, 0);
}

// Without a time manager no time passes, and the wave clock stands still.
float DetailFrameDeltaTime()
{
    GameManager* manager = ManagerFromSlot(kTimeManagerSlot);
    return manager != nullptr ? static_cast<TimeManager*>(manager)->GetDeltaTime() : 0.0f;
}

struct DetailPatchRange {
    int minX, maxX, minZ, maxZ;
};

// Finds the rectangle of patches around the camera that can be within distance, both ends
// included. With 16 patches on 200 units, a camera at 100 and a distance of 30, the centre is 8
// and the radius ceil(2.4) + 1 = 4, so patches 4 to 12. Clamping leaves at least an edge patch for
// a camera far outside. There must be at least one patch, or the clamp's limits would be reversed.
DetailPatchRange ComputeDetailPatchRange(int patches, const Vector3f& relative, const Vector3f& size, float distance)
{
    const float p = float(patches);
    const int cx = RoundToDetailPatch(p * relative.x / size.x);
    const int cz = RoundToDetailPatch(p * relative.z / size.z);
    const int rx = int(std::ceil(p * distance / size.x) + 1.0f);
    const int rz = int(std::ceil(p * distance / size.z) + 1.0f);
    auto clamp = [&](int v) { return std::clamp(v, 0, patches - 1); };
    return DetailPatchRange{clamp(cx - rx), clamp(cx + rx), clamp(cz - rz), clamp(cz + rz)};
}

void AddDetailVector(PropertyBlock& block, int32_t id, float x, float y, float z, float w)
{
    const float value[4] = {x, y, z, w};
    block.AddVector(id, value);
}

constexpr size_t kDetailCacheBlockSize = 64;

MemoryPool& DetailCachePool()
{
    static MemoryPool pool("mempoolalloc", kDetailCacheBlockSize, 64 * 1024, MemoryLabel::PoolAlloc);
    return pool;
}

}  // namespace

// Small requests share fixed 64-byte pool blocks and larger ones go to the heap. Exhaustion of the
// pool is reported by an exception, as operator new does, so callers need not test for null.
void* AllocateDetailCacheBlock(size_t bytes)
{
    if (bytes > kDetailCacheBlockSize)
        return ::operator new(bytes);
    void* block = DetailCachePool().AllocateBlock();
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

// The size alone tells where the block came from, so bytes must be the value given at allocation;
// another one could hand a heap block to the pool or the reverse.
void FreeDetailCacheBlock(void* block, size_t bytes)
{
    if (bytes > kDetailCacheBlockSize)
        ::operator delete(block);
    else
        DetailCachePool().Deallocate(block);
}

void DetailRenderer::InitializePropertyIds() { DetailIds(); }

// Creates one material per render mode. A missing shader is replaced by Diffuse, and the error is
// reported once after the loop however many modes were affected. A material can still be null,
// which later code checks before setting properties.
DetailRenderer::DetailRenderer(PPtr<TerrainData> terrainData, int lightmapIndex, const Vector3f& terrainPosition)
    : m_TerrainData(terrainData), m_LightmapIndex(lightmapIndex), m_TerrainPosition(terrainPosition)
{
    bool fallback = false;
    for (int mode = 0; mode < kRenderModeCount; ++mode) {
        Shader* shader = FindDetailShader(kDetailRendererShaderNames[mode]);
        if (shader == nullptr) {
            shader = FindDetailShader("Diffuse");
            fallback = true;
        }
        m_Materials[mode] = Material::NewFromShader(shader, kTerrainHideAndDontSave);
        if (m_Materials[mode] != nullptr)
            m_Materials[mode]->SetFloatProperty(DetailIds().cutoff, 0.375f);
    }
    if (fallback)
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse "
                    "shader in Graphics settings.");
}

DetailRenderer::~DetailRenderer()
{
    Cleanup();
    for (auto& cache : m_Caches)
        cache.clear();
}

// Frees the materials and meshes but keeps the cache entries, marked as not built so that
// GetPatchRender would build them anew. Clearing the pointers makes a repeated call harmless,
// which matters because the destructor calls this too.
void DetailRenderer::Cleanup()
{
    for (Material*& material : m_Materials) {
        if (material != nullptr)
            DestroyObjectAndFree(material);
        material = nullptr;
    }
    for (auto& cache : m_Caches)
        for (auto& [key, entry] : cache) {
            if (entry.mesh != nullptr)
                DestroyObjectAndFree(entry.mesh);
            entry.mesh = nullptr;
            entry.built = false;
        }
}

// The entries own their meshes, so these are destroyed before the map drops the only pointers to
// them.
void DetailRenderer::ClearCache(int mode)
{
    for (auto& [key, entry] : m_Caches[mode])
        if (entry.mesh != nullptr)
            DestroyObjectAndFree(entry.mesh);
    m_Caches[mode].clear();
}

// Also the way to make a new density take effect: GetPatchRender uses density only when it builds
// an entry, so cached meshes keep the one they were made with.
void DetailRenderer::ReloadAllDetails()
{
    for (int mode = 0; mode < kRenderModeCount; ++mode)
        ClearCache(mode);
}

// Drops the cached meshes of changed patches in every mode; the next Render that visits them
// builds new ones. The dirty flags are only read here, so while a flag stays set, each call
// discards the patch's meshes again.
void DetailRenderer::RemoveDirtyPatches()
{
    TerrainData* data = m_TerrainData.Resolve();
    if (data == nullptr)
        return;
    const DetailDatabase& details = data->GetDetailDatabase();
    for (auto& cache : m_Caches)
        for (auto it = cache.begin(); it != cache.end();) {
            if (details.IsPatchDirty(it->second.x, it->second.z)) {
                if (it->second.mesh != nullptr)
                    DestroyObjectAndFree(it->second.mesh);
                // erase returns the following entry, so the iterator is advanced only in the other
                // branch; doing both would skip one.
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
}

DetailPatchRender& DetailRenderer::GetPatchRender(int x, int z, int mode, float density)
{
    // Without its terrain data an entry is never built: it draws nothing.
    TerrainData* data = m_TerrainData.Resolve();
    const int patches = data != nullptr ? data->GetDetailDatabase().GetPatchCount() : 0;
    // Uses the same numbering as the patch list, so the key is unique only while the patch count
    // stays the same. The lookup creates a missing entry.
    DetailPatchRender& entry = m_Caches[mode][x + z * patches];
    if (!entry.built && data != nullptr) {
        entry.mesh = data->GetDetailDatabase().BuildPatchMesh(x, z, mode, m_TerrainSize, density);
        // A null mesh is remembered as a finished result. Without built, a patch with nothing to
        // draw in this mode would be computed again at every visit.
        entry.empty = entry.mesh == nullptr;
        entry.x = x;
        entry.z = z;
        entry.built = true;
    }
    // This stamp protects the entry from PurgeUnused in the current call.
    entry.lastUsed = m_RenderCount;
    return entry;
}

// Tests distance first, then the frustum. The mesh bounds and relative are both measured from the
// terrain's origin, while the frustum planes are in world space, so the box is moved by the
// terrain's position only for the second test.
void DetailRenderer::UpdateVisibility(DetailPatchRender& entry, const Vector3f& relative, float distanceSqr,
                                      const Plane* frustum) const
{
    entry.visible = false;
    if (entry.mesh == nullptr)
        return;
    entry.visible = true;
    const AABB bounds = entry.mesh->GetBounds();
    if (bounds.SqrDistanceToPoint(relative) > distanceSqr) {
        entry.visible = false;
        return;
    }
    const AABB world(bounds.m_Center + m_TerrainPosition, bounds.m_Extent);
    if (!IntersectAABBFrustum(world, frustum))
        entry.visible = false;
}

// Brings shared state up to date, chooses and builds patches, then submits them. The terrain size
// must be stored before the first GetPatchRender, which scales new meshes by it.
void DetailRenderer::Render(Camera& camera, int layer, bool collectDetailPatches, float detailDistance,
                            float detailDensity)
{
    const float density = std::clamp(detailDensity, 0.0f, 1.0f);
    TerrainData* data = m_TerrainData.Resolve();
    if (data == nullptr)
        return;
    DetailDatabase& details = data->GetDetailDatabase();
    // Accumulates scaled time instead of multiplying total time by strength, so changing the
    // strength alters the speed without a jump in the waves. A step of 0.02 s at strength 0.5 adds
    // 0.0005.
    m_WaveClock += DetailFrameDeltaTime() * details.GetWavingGrassStrength() * 0.05f;
    ++m_RenderCount;
    m_TerrainSize = data->GetHeightmap().GetSize();
    const int patches = details.GetPatchCount();
    // Besides saving work, this protects the range computation below, which needs at least one
    // patch.
    if (patches == 0)
        return;
    // Has to come before the atlas is read and before meshes are built, since a refresh rebuilds
    // the prototypes' geometry and places their uvs in the atlas.
    details.UpdateIfDirty();
    for (Material* material : m_Materials)
        if (material != nullptr && material->HasProperty(DetailIds().mainTex))
            material->SetTextureProperty(DetailIds().mainTex, details.GetDetailAtlas());

    const Transform& transform = *camera.GetGameObject().GetTransform();
    const Vector3f relative = transform.GetPosition() - m_TerrainPosition;
    const DetailPatchRange range = ComputeDetailPatchRange(patches, relative, m_TerrainSize, detailDistance);
    Plane frustum[6];
    ExtractFrustumPlanes(camera.WorldToClipMatrix(), frustum);
    Shader* billboardShader = m_Materials[kDetailRendererBillboardMode] != nullptr
                                  ? m_Materials[kDetailRendererBillboardMode]->ShaderOrDefault()
                                  : nullptr;
    // When the billboard shader cannot run, that mode is neither built nor submitted; the two mesh
    // modes go on.
    const bool billboards = billboardShader != nullptr && billboardShader->IsSupported();
    const float distanceSqr = detailDistance * detailDistance;

    auto visit = [&](int x, int z, bool inRange) {
        if (details.IsPatchEmpty(x, z))
            return;
        for (int mode = 0; mode < kRenderModeCount; ++mode) {
            if (mode == kDetailRendererBillboardMode && !billboards)
                continue;
            DetailPatchRender& entry = GetPatchRender(x, z, mode, density);
            // The entry has already been built at this point, even when out of range; only its
            // visibility differs.
            if (inRange)
                UpdateVisibility(entry, relative, distanceSqr, frustum);
            else
                entry.visible = false;
        }
    };
    if (collectDetailPatches) {
        for (int z = range.minZ; z <= range.maxZ; ++z)
            for (int x = range.minX; x <= range.maxX; ++x)
                visit(x, z, true);
    } else {
        // Without collecting, every patch that is not empty gets its meshes built and kept,
        // trading memory for no rebuilding as the camera moves. With collecting, only the patches
        // near the camera are visited.
        for (int z = 0; z < patches; ++z)
            for (int x = 0; x < patches; ++x)
                visit(x, z, x <= range.maxX && z <= range.maxZ);
    }
    Submit(camera, layer, distanceSqr, relative, billboards);
    if (collectDetailPatches)
        PurgeUnused();
}

// Relies on Render having checked the terrain data, as it is used here without a null test.
void DetailRenderer::Submit(Camera& camera, int layer, float distanceSqr, const Vector3f& relative,
                            bool billboards)
{
    TerrainData* data = m_TerrainData.Resolve();
    const DetailDatabase& details = data->GetDetailDatabase();
    const Transform& transform = *camera.GetGameObject().GetTransform();
    // Keeps the part of world up that lies in the camera's view plane, so billboards stay upright
    // when the camera rolls. Looking straight up or down leaves nothing of it, and both up and
    // right become zero.
    Vector3f up = transform.InverseTransformDirection(Vector3f(0, 1, 0));
    up.z = 0.0f;
    up = DetailNormalizeOrZero(transform.TransformDirection(up));
    const Vector3f back = transform.TransformDirection(Vector3f(0, 0, -1));
    // The order of the factors sets the sign: for an unrotated camera, (0, 0, -1) x (0, 1, 0)
    // gives (1, 0, 0).
    const Vector3f right = DetailNormalizeOrZero(Cross(back, up));
    Matrix4x4f matrix;
    // A translation is enough, because the terrain's size is already in the vertices.
    matrix.MakeIdentity();
    matrix.Get(0, 3) = m_TerrainPosition.x;
    matrix.Get(1, 3) = m_TerrainPosition.y;
    matrix.Get(2, 3) = m_TerrainPosition.z;

    for (int mode = 0; mode < kRenderModeCount; ++mode) {
        if (mode == kDetailRendererBillboardMode && !billboards)
            continue;
        PropertyBlock block;
        block.AddFloat(DetailIds().maxDistanceSqr, distanceSqr);
        AddDetailVector(block, DetailIds().cameraPosition, relative.x, relative.y, relative.z, 1.0f / distanceSqr);
        // Packs clock, speed, amount and squared distance into one vector. The vertex-lit mode
        // gets an amount of 0, which keeps its meshes still; the default amount of 0.5 becomes 3
        // for the others.
        AddDetailVector(block, DetailIds().waveAndDistance, m_WaveClock, details.GetWavingGrassSpeed() * 0.4f,
                   mode == kDetailRendererVertexLitMode ? 0.0f : details.GetWavingGrassAmount() * 6.0f, distanceSqr);
        block.AddColor(DetailIds().wavingTint, details.GetWavingGrassTint());
        AddDetailVector(block, DetailIds().cameraRight, right.x, right.y, right.z, 0.0f);
        AddDetailVector(block, DetailIds().cameraUp, up.x, up.y, up.z, 0.0f);
        for (auto& [key, entry] : m_Caches[mode]) {
            if (!entry.visible || entry.mesh == nullptr)
                continue;
            MeshIntermediateRenderer* renderer = MeshIntermediateRenderer::Create(
                matrix, entry.mesh, PPtr<Material>(m_Materials[mode]), layer, false, true, 0, &camera);
            // A patch whose renderer could not be created is left out for this call and tried
            // again at the next.
            if (renderer == nullptr)
                continue;
            renderer->SetPropertyBlock(block);
            renderer->SetLightmapIndex(m_LightmapIndex);
        }
    }
}

void DetailRenderer::PurgeUnused()
{
    for (auto& cache : m_Caches)
        for (auto it = cache.begin(); it != cache.end();) {
            // Render raises the counter once per call and each visited entry takes its value, so a
            // lower stamp means the patch was not visited this time. If it comes back into range,
            // its mesh is rebuilt from the same seeds.
            if (it->second.lastUsed < m_RenderCount) {
                if (it->second.mesh != nullptr)
                    DestroyObjectAndFree(it->second.mesh);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
}
