/*
 * Turns a lightmap index into shader state and looks after the list of lightmaps behind it. The
 * list holds texture references; RebuildTextureCache resolves them into device texture IDs, and
 * SetupLightmap reads only that cache, so code that changes the list has to rebuild it, as
 * OnAwake, SetLightmaps and AppendLightmaps do. SetupLightmap edits the current keyword set first
 * and the device's built-in parameters after it. The free functions near the end find the current
 * settings and probes through the manager slot table and register the classes.
 */
#include "Runtime/rendering/LightmapSettings.h"

#include <algorithm>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/textures/BuiltinTextures.h"

namespace {

// The lightmap keywords.
struct LightmapKeywords {
    // SetupLightmap leaves exactly one keyword of each off/on pair set. GetLightmapKeywords fills
    // these fields by position, so their order must match its list.
    KeywordSet lightmapOff, lightmapOn, dirOff, dirOn;
};

LightmapKeywords GetLightmapKeywords()
{
    return {KeywordBit(GetShaderKeywordIndex("LIGHTMAP_OFF")), KeywordBit(GetShaderKeywordIndex("LIGHTMAP_ON")),
            KeywordBit(GetShaderKeywordIndex("DIRLIGHTMAP_OFF")), KeywordBit(GetShaderKeywordIndex("DIRLIGHTMAP_ON"))};
}

TextureID DeviceTextureOf(const PPtr<Texture2D>& reference)
{
    // A texture ID of 0 stands for "no texture" in the cache, and SetupLightmap tests for it.
    const Texture2D* texture = reference.Resolve();
    return texture != nullptr ? texture->GetTextureID() : TextureID(0);
}

void BindBuiltinTexture(GfxDevice& device, const char* name, TextureID texture)
{
    int index = -1;
    if (FindBuiltinTextureParam(name, &index))
        device.GetBuiltinParamValues().GetWritableTexture(index).texture = texture;
}

}  // namespace

LightmapSettings::LightmapSettings(MemoryLabel label, ObjectCreationMode mode)
    : LevelGameManager(label, mode),
      m_TextureCache(LabelAllocator<CachedLightmap>(label)),
      m_Lightmaps(LabelAllocator<LightmapData>(label))
{
}

ClassID LightmapSettings::GetClassID() const { return ClassIDs::LightmapSettings; }

void LightmapSettings::OnAwake(int32_t mode)
{
    LevelGameManager::OnAwake(mode);
    // Reading fills m_Lightmaps without touching the cache; this rebuild makes the loaded
    // lightmaps usable.
    RebuildTextureCache();
}

template <class TransferT>
void LightmapSettings::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
    transfer.Transfer(m_BakedColorSpace, "m_BakedColorSpace");
    transfer.Transfer(m_UseDualLightmapsInForward, "m_UseDualLightmapsInForward");
    transfer.AlignTo4();
}

void LightmapSettings::TransferWrite(BinaryWriteTransfer& transfer)
{
    LevelGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}

void LightmapSettings::TransferRead(BinaryReadTransfer& transfer)
{
    LevelGameManager::TransferRead(transfer);
    TransferFields(transfer);
}

void LightmapSettings::TransferReferences(ReferenceRemapTransfer& transfer)
{
    LevelGameManager::TransferReferences(transfer);
    // The references are listed by hand and plain values left out, so a reference added to
    // TransferFields has to be added here too.
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    for (LightmapData& data : m_Lightmaps) {
        transfer.Transfer(data.m_Lightmap, "m_Lightmap");
        transfer.Transfer(data.m_IndirectLightmap, "m_IndirectLightmap");
    }
}

void LightmapSettings::TransferTypeTree(TypeTreeTransfer& transfer)
{
    LevelGameManager::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void LightmapSettings::RebuildTextureCache()
{
    m_TextureCache.clear();
    m_TextureCache.reserve(m_Lightmaps.size());
    // Unresolved textures get an entry as well, since an index into the cache must mean the same
    // lightmap as in m_Lightmaps. The IDs are a snapshot that stays until the next rebuild.
    for (const LightmapData& data : m_Lightmaps)
        m_TextureCache.push_back({DeviceTextureOf(data.m_Lightmap), DeviceTextureOf(data.m_IndirectLightmap)});
}

bool LightmapSettings::SetupLightmap(int index, const Vector4f& st, bool setMatrix) const
{
    const LightmapKeywords keywords = GetLightmapKeywords();
    KeywordSet& set = Tintscript::CurrentKeywordSet();
    // The bounds tests come first and guard the array access. With 3 entries, indices -1 and 3
    // fail them; an entry whose lightmap ID is 0 fails the last test.
    const bool usable = index >= 0 && static_cast<size_t>(index) < m_TextureCache.size() &&
                        m_TextureCache[index].lightmap != 0;
    // Only keywords change on this path; the bound textures and the scale and offset keep their
    // earlier values.
    if (!usable) {
        set = (set | keywords.lightmapOff | keywords.dirOff) & ~(keywords.lightmapOn | keywords.dirOn);
        return false;
    }
    set = (set | keywords.lightmapOn) & ~keywords.lightmapOff;
    if (m_LightmapsMode == kDirectional)
        set = (set | keywords.dirOn) & ~keywords.dirOff;
    else
        set = (set | keywords.dirOff) & ~keywords.dirOn;

    GfxDevice* device = CurrentGfxDevice();
    // The keywords are already set, so the result is true even though nothing can be bound.
    if (device == nullptr)
        return true;
    const Texture* black = BuiltinBlackTexture();
    const TextureID blackID = black != nullptr ? black->GetTextureID() : TextureID(0);
    const CachedLightmap& cached = m_TextureCache[index];
    BindBuiltinTexture(*device, "orvane_Lightmap", cached.lightmap);
    // Black replaces a missing indirect map, so that one bound for an earlier lightmap does not
    // stay in place.
    BindBuiltinTexture(*device, "orvane_LightmapInd", cached.indirect != 0 ? cached.indirect : blackID);
    BindBuiltinTexture(*device, "orvane_LightmapThird", blackID);
    BuiltinShaderParamValues& params = device->GetBuiltinParamValues();
    int vectorIndex = -1;
    if (FindBuiltinVectorParam("orvane_LightmapST", &vectorIndex))
        params.GetWritableVector(vectorIndex) = st;
    int matrixIndex = -1;
    if (setMatrix && FindBuiltinOtherMatrixParam("orvane_LightmapMatrix", &matrixIndex)) {
        // The matrix form of st: scale on the diagonal, offset in the last column. With st = (0.5,
        // 0.5, 0.25, 0) the coordinate (1, 1) goes to (0.75, 0.5).
        Matrix4x4f& matrix = params.GetWritableMatrix(matrixIndex);
        matrix.MakeIdentity();
        matrix.Get(0, 0) = st.x;
        matrix.Get(1, 1) = st.y;
        matrix.Get(0, 3) = st.z;
        matrix.Get(1, 3) = st.w;
    }
    return true;
}

void LightmapSettings::SetLightmaps(const LabeledArray<LightmapData>& lightmaps)
{
    m_Lightmaps.assign(lightmaps.begin(), lightmaps.end());
    RebuildTextureCache();
}

void LightmapSettings::AppendLightmaps(const LabeledArray<LightmapData>& lightmaps)
{
    const int count = static_cast<int>(m_Lightmaps.size());
    const int wanted = static_cast<int>(lightmaps.size());
    int appended = wanted;
    // With room for two more and five wanted, two are appended and the error gives the numbers.
    // SetLightmaps applies no limit, so the list may already be longer than it; max then yields 0
    // instead of a negative count.
    if (wanted + count >= kMaxLightmaps + 1) {
        appended = std::max(kMaxLightmaps - count, 0);
        ErrorString(PrintfToString("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. "
                                   "Appending only %i lightmaps. Objects that use lightmaps past that limit won't "
                                   "get proper lightmaps.",
                                   wanted, kMaxLightmaps, appended)
                        .c_str());
    }
    if (appended == 0)
        return;
    // Adding at the end keeps the indices of the existing lightmaps valid.
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.begin() + appended);
    RebuildTextureCache();
}

// ---- LightProbeGroup ----

LightProbeGroup::LightProbeGroup(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

ClassID LightProbeGroup::GetClassID() const { return ClassIDs::LightProbeGroup; }

const char* GetLightmapsModeName(int32_t mode)
{
    static const char* const kNames[] = {"Single Lightmaps", "Dual Lightmaps", "Directional Lightmaps", "RNM"};
    // Names are found by position, and a mode outside 0 to 3 gives null.
    return mode >= 0 && mode < 4 ? kNames[mode] : nullptr;
}

LightmapSettings* CurrentLightmapSettings()
{
    GameManager* manager = ManagerFromSlot(kLightmapSettingsSlot);
    // The class ID is compared before the cast, so a slot holding a manager of another class gives
    // null, not a wrongly typed pointer.
    if (manager == nullptr || manager->GetClassID() != ClassIDs::LightmapSettings)
        return nullptr;
    return static_cast<LightmapSettings*>(manager);
}

LightProbes* CurrentLightProbes()
{
    const LightmapSettings* settings = CurrentLightmapSettings();
    // Null both without current settings and when the reference resolves to nothing, so callers
    // have to test the result.
    return settings != nullptr ? settings->GetLightProbesReference().Resolve() : nullptr;
}

void DeclareLightmapSettingsClass()
{
    Object::DeclareBaseClass(ClassIDs::LevelGameManager);
    Object::AddClassRecord(ClassIDs::LightmapSettings, ClassIDs::LevelGameManager, "LightmapSettings",
                           sizeof(LightmapSettings), &ProduceObject<LightmapSettings>, false);
}

void DeclareLightProbeGroupClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::LightProbeGroup, ClassIDs::Behaviour, "LightProbeGroup", sizeof(LightProbeGroup),
                           &ProduceObject<LightProbeGroup>, false, ComponentCallbackTraitsOf<LightProbeGroup>());
}
