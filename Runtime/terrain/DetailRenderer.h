#pragma once

#include <cstddef>
#include <map>

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/PPtr.h"

class Camera;
class Material;
class Mesh;
class TerrainData;

// One patch's cached mesh of one render mode.
struct DetailPatchRender {
    Mesh* mesh = nullptr;  // owned; none when the patch has nothing of the mode
    bool visible = false;
    bool empty = false;
    bool built = false;
    int lastUsed = 0;
    int x = 0;
    int z = 0;
};

// The blocks of the detail caches' entries: one pool of 64-byte blocks shared
// by every detail renderer; larger requests go to the heap.
void* AllocateDetailCacheBlock(size_t bytes);
void FreeDetailCacheBlock(void* block, size_t bytes);

template <class T>
struct DetailCacheAllocator {
    using value_type = T;
    DetailCacheAllocator() = default;
    template <class U>
    DetailCacheAllocator(const DetailCacheAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(AllocateDetailCacheBlock(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { FreeDetailCacheBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const DetailCacheAllocator<U>&) const { return true; }
};

// A cache of one render mode, by patch key x + z · patch count.
using DetailPatchCache =
    std::map<int, DetailPatchRender, std::less<int>, DetailCacheAllocator<std::pair<const int, DetailPatchRender>>>;

// Draws a terrain's grass and detail objects for one camera: picks the
// detail patches near enough, builds and caches one mesh per patch and
// render mode, sets the waving-grass and billboard parameters and hands each
// visible patch mesh to the camera as an intermediate renderer. Main thread,
// inside camera rendering.
class DetailRenderer {
public:
    static constexpr int kRenderModeCount = 3;

    DetailRenderer(PPtr<TerrainData> terrainData, int lightmapIndex, const Vector3f& terrainPosition);
    ~DetailRenderer();
    DetailRenderer(const DetailRenderer&) = delete;
    DetailRenderer& operator=(const DetailRenderer&) = delete;

    void Render(Camera& camera, int layer, bool collectDetailPatches, float detailDistance, float detailDensity);
    // Empties the caches, destroying every cached mesh.
    void ReloadAllDetails();
    // Drops the cached entries of patches the detail database marks dirty.
    void RemoveDirtyPatches();
    // Destroys the materials and every cached mesh; entries stay, not built.
    void Cleanup();
    // The cache entry of the patch and mode (0 … 2), its mesh built on first
    // use while the terrain data resolves.
    DetailPatchRender& GetPatchRender(int x, int z, int mode, float density);

    int GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }
    Material* GetMaterial(int mode) const { return m_Materials[mode]; }
    const DetailPatchCache& GetCache(int mode) const { return m_Caches[mode]; }
    int GetRenderCount() const { return m_RenderCount; }
    float GetWaveClock() const { return m_WaveClock; }

    static void InitializePropertyIds();

private:
    void ClearCache(int mode);
    void UpdateVisibility(DetailPatchRender& entry, const Vector3f& relative, float distanceSqr,
                          const struct Plane* frustum) const;
    void Submit(Camera& camera, int layer, float distanceSqr, const Vector3f& relative, bool billboards);
    void PurgeUnused();

    Material* m_Materials[kRenderModeCount] = {nullptr, nullptr, nullptr};
    PPtr<TerrainData> m_TerrainData;
    Vector3f m_TerrainSize;
    int m_LightmapIndex = -1;
    DetailPatchCache m_Caches[kRenderModeCount];
    Vector3f m_TerrainPosition;
    int m_RenderCount = 0;
    float m_WaveClock = 0.0f;
};
