#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/persistence/TransferFlags.h"

class ITerrainDataHost;
class Texture2D;

// One painted layer: a texture tiled over the terrain every tileSize world
// units (x and z), shifted by tileOffset.
struct SplatPrototype {
    PPtr<Texture2D> texture;
    PPtr<Texture2D> normalMap;
    Vector2f tileSize{15.0f, 15.0f};
    Vector2f tileOffset{0.0f, 0.0f};

    static const char* GetTypeString() { return "SplatPrototype"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(texture, "texture");
        transfer.Transfer(normalMap, "normalMap");
        transfer.Transfer(tileSize, "tileSize", kMetaVectorValue);
        transfer.Transfer(tileOffset, "tileOffset", kMetaVectorValue);
    }
};

// How the terrain surface is painted: the layers and the alphamaps holding
// their weights, four layers per texture (layer 4t + c is channel c, r g b a,
// of alphamap t; sample (x, y) is pixel (x, y), x along the terrain's x, y
// along its z), and the base map, one texture of the blended surface for
// distant terrain. Missing or wrong-sized alphamaps read as zero weights,
// missing layer textures blend as white; every report but the one of
// CreateAlphaTexture names the owner. RecalculateBasemap (false) may run on
// the loading thread; everything else on the main thread.
class SplatDatabase {
public:
    explicit SplatDatabase(ITerrainDataHost& owner);
    ~SplatDatabase();
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;

    // Unless the flags hold 2 (after a threaded load): creates the missing
    // alphamaps (the first fully weighted to layer 0, the rest zero) and
    // marks the base map dirty.
    void Init(int awakeFlags);
    // Recomputes the base map's pixels and mips, uploads them when asked,
    // clears the dirty flag.
    void RecalculateBasemap(bool upload);
    // RecalculateBasemap (true) when dirty; whether it ran.
    bool RecalculateBasemapIfDirty();
    // Registers the base map on its first upload (hidden, clamped), then
    // uploads it.
    void UploadBasemap();
    // Every weight as bytes, layer by layer for each sample (row-major); the
    // resolution they were read at (the first alphamap's width when it
    // differs from the setting).
    int GetAlphamapWeights(std::vector<uint8_t>& weights) const;
    // The weights of the samples in the rectangle as floats 0 … 1, row by
    // row, layer by layer: out holds width * height * layers floats.
    void GetAlphamaps(int x, int y, int width, int height, float* out) const;
    // The error the script call raises for the request, or null: any
    // negative argument is refused.
    static const char* CheckAlphamapRequest(int x, int y, int width, int height);
    // Alphamap texture index, or null (also out of range). The texture is
    // kept as resolved while its reference stays the same and no object has
    // left the registry since.
    Texture2D* GetAlphaTexture(int index) const;
    Texture2D* GetBasemap() const { return m_BaseMap; }
    // A new alphamap of resolution x resolution filled with the colour.
    Texture2D* CreateAlphaTexture(const ColorRGBA& color);

    std::vector<SplatPrototype>& GetSplatPrototypes() { return m_Splats; }
    const std::vector<SplatPrototype>& GetSplatPrototypes() const { return m_Splats; }
    std::vector<PPtr<Texture2D>>& GetAlphaTextures() { return m_AlphaTextures; }
    int GetAlphamapResolution() const { return m_AlphamapResolution; }
    void SetAlphamapResolution(int resolution) { m_AlphamapResolution = resolution; }
    int GetBaseMapResolution() const { return m_BaseMapResolution; }
    void SetBaseMapResolution(int resolution) { m_BaseMapResolution = resolution; }
    bool IsBasemapDirty() const { return m_BaseMapDirty; }
    // Alphamap textures the layers need: ceil(layers / 4).
    int AlphamapTextureCount() const { return int((m_Splats.size() + 3) / 4); }

    static const char* GetTypeString() { return "SplatDatabase"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(m_Splats, "m_Splats");
        transfer.Transfer(m_AlphaTextures, "m_AlphaTextures");
        transfer.Transfer(m_AlphamapResolution, "m_AlphamapResolution");
        transfer.Transfer(m_BaseMapResolution, "m_BaseMapResolution");
    }

private:
    // Every layer's weight at one sample read straight from the alphamaps as
    // resolved; false when one of them has not been resolved since an object
    // last left the registry, or cannot be read that way.
    bool ReadOneSample(int x, int y, float* out) const;
    // GetAlphamaps through the textures' block reads.
    void ReadBlock(int x, int y, int width, int height, float* out) const;
    // Empties the resolved textures when an object has left the registry
    // since they were resolved, and gives every reference an entry.
    void ForgetResolvedAlphamapsIfStale() const;
    // Texture index (in range) through its entry, looked up when the entry
    // does not hold it.
    Texture2D* ResolvedAlphaTexture(size_t index) const;
    bool PrepareBasemap();
    int ValidatedAlphamapResolution() const;

    // An alphamap reference as last resolved (never null).
    struct ResolvedAlphamap {
        InstanceID id = 0;
        Texture2D* texture = nullptr;
    };

    std::vector<SplatPrototype> m_Splats;
    std::vector<PPtr<Texture2D>> m_AlphaTextures;
    // Valid while the registry's removal count stands at m_ResolvedAtRemovals.
    mutable std::vector<ResolvedAlphamap> m_ResolvedAlphamaps;
    mutable uint64_t m_ResolvedAtRemovals = 0;
    Texture2D* m_BaseMap = nullptr;
    ITerrainDataHost& m_Owner;
    int32_t m_AlphamapResolution = 512;
    int32_t m_BaseMapResolution = 512;
    bool m_BaseMapDirty = true;
};
