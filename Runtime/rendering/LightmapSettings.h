#pragma once

#include <cstdint>

#include "Runtime/core/managers/LevelGameManager.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/devices/TextureID.h"
#include "Runtime/rendering/LightProbes.h"
#include "Runtime/scene/Behaviour.h"
#include "Runtime/textures/Texture2D.h"

// One lightmap: the lightmap and its optional indirect lightmap.
struct LightmapData {
    static constexpr const char* kTypeName = "LightmapData";
    static const char* GetTypeString() { return kTypeName; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }

    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;
};

// The scene's baked lighting (ClassID 157, manager slot 20): its lightmaps,
// the lightmaps mode, the colour space they were baked in and its light
// probes. Renderers name a lightmap by index; SetupLightmap binds it with the
// lightmap keywords when a lightmapped object is drawn. At most 254 lightmaps
// (renderer indices 254 and 255 mean something else). Main thread only.
class LightmapSettings : public LevelGameManager {
public:
    static constexpr int kMaxLightmaps = 254;
    enum LightmapsMode : int32_t { kSingle = 0, kDual = 1, kDirectional = 2, kRNM = 3 };

    LightmapSettings(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // Rebuilds the texture id cache.
    void OnAwake(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // For a lightmap index with a loaded lightmap: "LIGHTMAP_ON", the
    // directional keyword of the mode, the lightmap, the indirect lightmap (or
    // black) and black as the third, "orvane_LightmapST" = st and, when asked,
    // "orvane_LightmapMatrix" (scale on the diagonal, offset in column 3);
    // true. Otherwise "LIGHTMAP_OFF" and "DIRLIGHTMAP_OFF", nothing bound,
    // false.
    bool SetupLightmap(int index, const Vector4f& st, bool setMatrix) const;
    // Replaces the list.
    void SetLightmaps(const LabeledArray<LightmapData>& lightmaps);
    // Appends up to the 254 limit, reporting what does not fit.
    void AppendLightmaps(const LabeledArray<LightmapData>& lightmaps);
    const LabeledArray<LightmapData>& GetLightmaps() const { return m_Lightmaps; }

    int32_t GetLightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(int32_t mode) { m_LightmapsMode = mode; }
    int32_t GetBakedColorSpace() const { return m_BakedColorSpace; }
    void SetBakedColorSpace(int32_t space) { m_BakedColorSpace = space; }
    bool GetUseDualLightmapsInForwardField() const { return m_UseDualLightmapsInForward; }
    void SetUseDualLightmapsInForward(bool use) { m_UseDualLightmapsInForward = use; }
    // Dual mode with "m_UseDualLightmapsInForward" set.
    bool UseDualLightmapsInForward() const { return m_LightmapsMode == kDual && m_UseDualLightmapsInForward; }
    PPtr<LightProbes> GetLightProbesReference() const { return m_LightProbes; }
    void SetLightProbes(PPtr<LightProbes> probes) { m_LightProbes = probes; }

private:
    struct CachedLightmap {
        TextureID lightmap;
        TextureID indirect;
    };
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void RebuildTextureCache();

    LabeledArray<CachedLightmap> m_TextureCache;
    PPtr<LightProbes> m_LightProbes;
    LabeledArray<LightmapData> m_Lightmaps;
    int32_t m_LightmapsMode = kDual;
    int32_t m_BakedColorSpace = 0;
    bool m_UseDualLightmapsInForward = false;
};

// A light-probe group (ClassID 220): marks where probes were placed; nothing at
// run time.
class LightProbeGroup : public Behaviour {
public:
    LightProbeGroup(MemoryLabel label, ObjectCreationMode mode);
    ClassID GetClassID() const override;
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

// "Single Lightmaps", "Dual Lightmaps", "Directional Lightmaps" or "RNM" for a
// lightmaps mode; null for any other value.
const char* GetLightmapsModeName(int32_t mode);

// The lightmap settings of the loaded scene (manager slot 20), or null.
LightmapSettings* CurrentLightmapSettings();
// The light probes the scene's lightmap settings name, loaded on demand; null
// when none.
LightProbes* CurrentLightProbes();

// Register callbacks: ("LightmapSettings", 157, base LevelGameManager),
// ("LightProbeGroup", 220, base Behaviour).
void DeclareLightmapSettingsClass();
void DeclareLightProbeGroupClass();
