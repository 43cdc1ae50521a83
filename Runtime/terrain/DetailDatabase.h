#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/RandomGenerator.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/terrain/TreeDatabase.h"
#include "Runtime/persistence/TransferFlags.h"

class GameObject;
class ITerrainDataHost;
class Mesh;
class Texture2D;

// Render modes of a detail prototype.
enum DetailRenderMode : int {
    kDetailBillboard = 0,   // camera-facing textured quads
    kDetailMeshLit = 1,     // copies of a mesh, vertex lit, not waving
    kDetailMeshGrass = 2,   // copies of a mesh, waving
};

// One kind of detail: a billboard texture or a mesh taken from an object.
struct DetailPrototype {
    PPtr<GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1.0f;
    float maxWidth = 2.0f;
    float minHeight = 1.0f;
    float maxHeight = 2.0f;
    float noiseSpread = 10.0f;
    float bendFactor = 1.0f;
    ColorRGBA healthyColor{67.0f / 255.0f, 249.0f / 255.0f, 42.0f / 255.0f, 1.0f};
    ColorRGBA dryColor{205.0f / 255.0f, 188.0f / 255.0f, 26.0f / 255.0f, 1.0f};
    float lightmapFactor = 1.0f;
    int32_t renderMode = kDetailMeshGrass;
    int32_t usePrototypeMesh = 0;

    // Run-time geometry of one instance, rebuilt by RefreshPrototypes; uvs
    // in atlas space. Empty vertices: the prototype draws nothing.
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> colors;
    std::vector<uint16_t> triangles;

    static const char* GetTypeString() { return "DetailPrototype"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        if constexpr (requires { transfer.SetNodeVersion(2); })
            transfer.SetNodeVersion(2);
        transfer.Transfer(prototype, "prototype");
        transfer.Transfer(prototypeTexture, "prototypeTexture");
        transfer.Transfer(minWidth, "minWidth");
        transfer.Transfer(maxWidth, "maxWidth");
        transfer.Transfer(minHeight, "minHeight");
        transfer.Transfer(maxHeight, "maxHeight");
        transfer.Transfer(noiseSpread, "noiseSpread");
        transfer.Transfer(bendFactor, "bendFactor");
        transfer.Transfer(healthyColor, "healthyColor", kMetaVectorValue);
        transfer.Transfer(dryColor, "dryColor", kMetaVectorValue);
        transfer.Transfer(lightmapFactor, "lightmapFactor");
        transfer.Transfer(renderMode, "renderMode");
        transfer.Transfer(usePrototypeMesh, "usePrototypeMesh");
    }
};

// One square of the detail grid: per layer slot, a prototype index and the
// instance count of each of its S x S cells (slot-major, then z, then x).
struct DetailPatch {
    AABB bounds;
    std::vector<uint8_t> layerIndices;
    std::vector<uint8_t> numberOfObjects;
    bool dirty = false;

    static const char* GetTypeString() { return "DetailPatch"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(bounds, "bounds");
        transfer.Transfer(layerIndices, "layerIndices");
        transfer.AlignTo4();
        transfer.Transfer(numberOfObjects, "numberOfObjects");
        transfer.AlignTo4();
    }
};

// The terrain's grass and small objects: prototypes, a patchCount x
// patchCount grid of patches (patch (x, z) at x + z * patchCount) of
// patchSamples x patchSamples cells, the waving-grass parameters, and at run
// time the prototypes' geometry, one atlas of their textures and the patch
// meshes built from them. Coordinates are not range-checked: callers stay
// inside 0 … patchCount - 1. Main thread, but for SetupPreloadTextureAtlas.
class DetailDatabase {
public:
    // At most this many vertices in one patch mesh.
    static constexpr int kMaxPatchVertices = 50000;

    DetailDatabase(ITerrainDataHost& owner, TreeDatabase* treeDatabase);
    ~DetailDatabase();
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;

    void SetDetailPrototypesDirty() { m_PrototypesDirty = true; }
    bool ArePrototypesDirty() const { return m_PrototypesDirty; }
    // RefreshPrototypes when the prototypes are dirty.
    void UpdateIfDirty();
    // Rebuilds every prototype's geometry (failures are reported and draw
    // nothing), packs or uploads the atlas, remaps the uvs into it.
    void RefreshPrototypes();
    // Packs the atlas from the preload list when every entry is a texture
    // (the loading thread's awake): the atlas stays unregistered, and the
    // first refresh registers and uploads it, keeping its rectangles.
    void SetupPreloadTextureAtlas();

    // Drops, with one error each, patches whose counts do not match their
    // layers or name a prototype that does not exist, and a patch list whose
    // size is not patchCount squared. Called after loading.
    void CheckPatches();

    bool IsPatchEmpty(int x, int z) const { return GetPatch(x, z).numberOfObjects.empty(); }
    bool IsPatchDirty(int x, int z) const { return GetPatch(x, z).dirty; }
    const DetailPatch& GetPatch(int x, int z) const { return m_Patches[size_t(x + z * m_PatchCount)]; }

    // Upper bounds of the vertex and index counts of a patch's mesh for the
    // render mode at the density (0 … 1).
    void ComputePatchMeshSize(const DetailPatch& patch, int mode, float density, int& vertexCount,
                              int& indexCount) const;
    // A new mesh owned by the caller for patch (x, z), or null when it would
    // be empty. size: the terrain's (width, height, length).
    Mesh* BuildPatchMesh(int x, int z, int mode, const Vector3f& size, float density);
    // Fills mesh with the instances of patch (x, z); vertexCount and
    // indexCount bound what is written.
    void GeneratePatchMesh(Mesh& mesh, int x, int z, int mode, int vertexCount, int indexCount,
                           const Vector3f& size, float density);

    std::vector<DetailPatch>& GetPatches() { return m_Patches; }
    std::vector<DetailPrototype>& GetDetailPrototypes() { return m_DetailPrototypes; }
    const std::vector<DetailPrototype>& GetDetailPrototypes() const { return m_DetailPrototypes; }
    std::vector<PPtr<Texture2D>>& GetPreloadTextureAtlasData() { return m_PreloadTextureAtlasData; }
    const std::vector<Rectf>& GetAtlasRects() const { return m_AtlasRects; }
    Texture2D* GetDetailAtlas() const { return m_AtlasTexture; }
    // The generator the patch meshes scatter their instances with, reseeded
    // for every cell (seeded with 0 until the first).
    const RandomGenerator& GetRandom() const { return m_Random; }

    int GetPatchCount() const { return m_PatchCount; }
    void SetPatchCount(int count) { m_PatchCount = count; }
    int GetPatchSamples() const { return m_PatchSamples; }
    void SetPatchSamples(int samples) { m_PatchSamples = samples; }
    // Resizes the grid to count x count empty patches of samples cells.
    void ResetPatches(int count, int samples);

    ColorRGBA GetWavingGrassTint() const { return m_WavingGrassTint; }
    float GetWavingGrassStrength() const { return m_WavingGrassStrength; }
    float GetWavingGrassAmount() const { return m_WavingGrassAmount; }
    float GetWavingGrassSpeed() const { return m_WavingGrassSpeed; }

    // The saved fields, the tree database's among them.
    static const char* GetTypeString() { return "DetailDatabase"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(m_Patches, "m_Patches");
        transfer.Transfer(m_DetailPrototypes, "m_DetailPrototypes");
        transfer.Transfer(m_PatchCount, "m_PatchCount");
        transfer.Transfer(m_PatchSamples, "m_PatchSamples");
        transfer.Transfer(m_RandomRotations, "m_RandomRotations");
        transfer.Transfer(m_WavingGrassTint, "WavingGrassTint", kMetaVectorValue);
        transfer.Transfer(m_WavingGrassStrength, "m_WavingGrassStrength");
        transfer.Transfer(m_WavingGrassAmount, "m_WavingGrassAmount");
        transfer.Transfer(m_WavingGrassSpeed, "m_WavingGrassSpeed");
        if (m_TreeDatabase != nullptr)
            m_TreeDatabase->Transfer(transfer);
        transfer.Transfer(m_PreloadTextureAtlasData, "m_PreloadTextureAtlasData");
    }

private:
    // The texture the prototype draws with, or null; fails (reported,
    // geometry emptied) when it cannot be built.
    Texture2D* BuildPrototypeGeometry(DetailPrototype& prototype);
    void PackAtlas(const std::vector<Texture2D*>& textures, bool upload);
    void RemapUVs();
    void CreateAtlasTexture();
    void RegisterPreloadedAtlas();

    bool m_PrototypesDirty = true;
    std::vector<DetailPatch> m_Patches;
    std::vector<DetailPrototype> m_DetailPrototypes;
    ITerrainDataHost& m_Owner;
    TreeDatabase* m_TreeDatabase;
    int32_t m_PatchCount = 0;
    int32_t m_PatchSamples = 8;
    std::vector<Vector3f> m_RandomRotations;
    Texture2D* m_AtlasTexture = nullptr;
    ColorRGBA m_WavingGrassTint{0.7f, 0.6f, 0.5f, 0.0f};
    float m_WavingGrassStrength = 0.5f;
    float m_WavingGrassAmount = 0.5f;
    float m_WavingGrassSpeed = 0.5f;
    RandomGenerator m_Random;
    std::vector<PPtr<Texture2D>> m_PreloadTextureAtlasData;
    std::vector<Rectf> m_AtlasRects;
};
