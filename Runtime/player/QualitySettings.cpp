/*
 * Keeps the list of quality levels and the current index, and pushes the chosen level into
 * textures, LOD and, when asked, the screen. Waking and selecting a level both make sure the list
 * has an entry, clamp the index and end in ApplySettings; other readers go through GetCurrent,
 * which makes the same guarantee. The player preference is read on waking and written on
 * selection. Reading, writing and type tree generation share TransferFields, so the three agree on
 * field order.
 */
#include "Runtime/player/QualitySettings.h"

#include <algorithm>
#include <type_traits>

#include "Platform/Foundation/PlayerPrefs.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/rendering/LODGroupManager.h"
#include "Runtime/textures/TextureQualityLimits.h"

namespace {

constexpr int32_t kQualitySettingsVersion = 5;
constexpr int32_t kLevelMetaFlags = 2048;

QualitySettings::QualitySettingList NewLevelList()
{
    return QualitySettings::QualitySettingList(LabelAllocator<QualitySetting>(MemoryLabel::Manager));
}

// The fields of a level that differ from "Fastest".
struct DefaultLevel {
    const char* name;
    int32_t pixelLightCount;
    int32_t shadows;
    int32_t shadowResolution;
    int32_t shadowCascades;
    float shadowDistance;
    int32_t blendWeights;
    int32_t textureQuality;
    int32_t anisotropicTextures;
    int32_t antiAliasing;
    int32_t vSyncCount;
    bool softParticles;
    bool softVegetation;
    float lodBias;
    int32_t particleRaycastBudget;
};

// Rows are filled by position, so they must follow the member order of DefaultLevel; two swapped
// integers would still compile. Row order matters too, because kDefaultLevel (3) indexes this
// table and must stay on "Good". Each row already lies within the ranges of QualitySetting::Clamp,
// so Reset can use the rows without a consistency pass.
constexpr DefaultLevel kDefaultLevels[] = {
    {"Fastest", 0, 0, 0, 1, 15.0f, 1, 1, 0, 0, 0, false, false, 0.3f, 4},
    {"Fast", 0, 0, 0, 1, 20.0f, 2, 0, 0, 0, 0, false, false, 0.4f, 16},
    {"Simple", 1, 1, 0, 1, 20.0f, 2, 0, 1, 0, 0, false, false, 0.7f, 64},
    {"Good", 2, 2, 1, 2, 40.0f, 2, 0, 1, 0, 1, false, true, 1.0f, 256},
    {"Beautiful", 3, 2, 2, 2, 70.0f, 4, 0, 2, 2, 1, true, true, 1.5f, 1024},
    {"Fantastic", 4, 2, 2, 4, 150.0f, 4, 0, 2, 2, 1, true, true, 2.0f, 4096},
};

QualitySetting MakeLevel(const DefaultLevel& row)
{
    // Starts from the struct's own defaults, so the fields without a column keep them:
    // shadowProjection stays 1 and maximumLODLevel stays 0.
    QualitySetting level;
    level.name = row.name;
    level.pixelLightCount = row.pixelLightCount;
    level.shadows = row.shadows;
    level.shadowResolution = row.shadowResolution;
    level.shadowCascades = row.shadowCascades;
    level.shadowDistance = row.shadowDistance;
    level.blendWeights = row.blendWeights;
    level.textureQuality = row.textureQuality;
    level.anisotropicTextures = row.anisotropicTextures;
    level.antiAliasing = row.antiAliasing;
    level.vSyncCount = row.vSyncCount;
    level.softParticles = row.softParticles;
    level.softVegetation = row.softVegetation;
    level.lodBias = row.lodBias;
    level.particleRaycastBudget = row.particleRaycastBudget;
    return level;
}

}  // namespace

QualitySettings::QualitySettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_QualitySettings(NewLevelList())
{
}

ClassID QualitySettings::GetClassID() const { return ClassIDs::QualitySettings; }

QualitySettings::QualitySettingList QualitySettings::MakeDefaultLevels()
{
    QualitySettingList levels = NewLevelList();
    for (const DefaultLevel& row : kDefaultLevels)
        levels.push_back(MakeLevel(row));
    return levels;
}

void QualitySettings::Reset()
{
    GlobalGameManager::Reset();
    m_QualitySettings = MakeDefaultLevels();
    m_CurrentQuality = kDefaultLevel;
}

// Leaves m_CurrentQuality alone even if the new list is shorter. Later reads clamp it: index 5
// with two levels reads level 1. An empty list is accepted here and filled with "Good" on the next
// use.
void QualitySettings::SetQualitySettings(const QualitySettingList& levels)
{
    m_QualitySettings.assign(levels.begin(), levels.end());
}

int32_t QualitySettings::ClampIndex(int32_t index) const
{
    // The list must not be empty: the upper bound would be -1, below the lower bound 0, which
    // std::clamp does not permit. With six levels, 9 gives 5 and -2 gives 0.
    return std::clamp(index, 0, static_cast<int32_t>(m_QualitySettings.size()) - 1);
}

void QualitySettings::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    // Must come before ClampIndex, which needs at least one level. After this refill the index
    // always ends at 0, the only entry, even if it was 3.
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(MakeLevel(kDefaultLevels[kDefaultLevel]));
    for (QualitySetting& level : m_QualitySettings)
        level.Clamp();
    m_CurrentQuality = ClampIndex(m_CurrentQuality);
}

// Tests only for emptiness, so frequent reads stay cheap; levels in a non-empty list are not
// clamped here.
void QualitySettings::EnsureLevels()
{
    if (m_QualitySettings.empty())
        CheckConsistency();
}

// The reference points into m_QualitySettings, so it must not be kept across a call that replaces
// the levels. An index out of range is clamped for the lookup but not stored back.
const QualitySetting& QualitySettings::GetCurrent()
{
    EnsureLevels();
    return m_QualitySettings[static_cast<size_t>(ClampIndex(m_CurrentQuality))];
}

void QualitySettings::OnAwake(int32_t mode)
{
    GlobalGameManager::OnAwake(mode);
    EnsureLevels();
    // The loaded index is handed over as the fallback. The list has to be filled first, since the
    // result is clamped against its size.
    m_CurrentQuality = ClampIndex(PlayerPrefs::GetInt(kPreferenceKey, m_CurrentQuality));
    // -1 means there is no previous level, so waking never requests a resolution.
    ApplySettings(-1, false);
}

void QualitySettings::SetCurrentIndex(int32_t index, bool applyExpensiveChanges)
{
    EnsureLevels();
    // Has to be read before the index is overwritten, because ApplySettings compares the old level
    // with the new one.
    const int32_t previous = m_CurrentQuality;
    m_CurrentQuality = ClampIndex(index);
    // The clamped index is stored, not the argument: asking for 9 among six levels saves 5.
    PlayerPrefs::TrySetInt(kPreferenceKey, m_CurrentQuality);
    ApplySettings(previous, applyExpensiveChanges);
}

void QualitySettings::ApplySettings(int32_t previousIndex, bool applyExpensiveChanges)
{
    // GetCurrent also fills an empty list, so the size used for hasPrevious below is at least 1.
    const QualitySetting& level = GetCurrent();
    SetAnisotropicFilteringMode(level.anisotropicTextures, false);
    SetMasterTextureLimit(level.textureQuality, true);
    if (LODGroupManager* lod = GetLODGroupManagerPtr())
    {
        lod->SetLODBias(level.lodBias);
        // The larger value wins: a level asking for 0 with m_StrippedMaximumLODLevel at 2 sets 2.
        lod->SetMaximumLODLevel(std::max(level.maximumLODLevel, m_StrippedMaximumLODLevel));
    }

    const bool hasPrevious = previousIndex >= 0 && previousIndex < static_cast<int32_t>(m_QualitySettings.size());
    if (!applyExpensiveChanges || !hasPrevious)
        return;
    const QualitySetting& previous = m_QualitySettings[static_cast<size_t>(previousIndex)];
    // Selecting the level that is already current compares it with itself, so no resolution is
    // requested.
    if (previous.antiAliasing != level.antiAliasing || previous.vSyncCount != level.vSyncCount)
        ReapplyResolution();
}

// Each part falls back separately, so a request still waiting keeps the parts it had set and only
// its -1 parts take the current state. With nothing pending on a 1024 x 768 screen, 1024 x 768 is
// requested again. This only stores a request; the screen manager applies it later.
void QualitySettings::ReapplyResolution()
{
    ScreenManager& screen = ScreenManagerInstance();
    const ScreenManager::Resolution pending = screen.GetRequestedResolution();
    const ScreenManager::Resolution current = screen.GetCurrentResolution();
    const int pendingFullscreen = screen.GetRequestedFullscreen();
    screen.RequestResolution(pending.width != -1 ? pending.width : current.width,
                             pending.height != -1 ? pending.height : current.height,
                             pendingFullscreen != -1 ? pendingFullscreen : (screen.GetIsFullscreen() ? 1 : 0),
                             pending.refreshRate != -1 ? pending.refreshRate : current.refreshRate);
}

float QualitySettings::GetShadowDistance() { return GetCurrent().shadowDistance; }

void QualitySettings::SetShadowDistance(float distance)
{
    EnsureLevels();
    // The comparison is false for NaN, which therefore becomes 0 like a negative distance. The
    // value is written into the level itself, so it is also what TransferFields would serialize.
    m_QualitySettings[static_cast<size_t>(ClampIndex(m_CurrentQuality))].shadowDistance = distance >= 0.0f ? distance : 0.0f;
}

// The order of these calls is the serialized order. The callers run the base class's transfer
// first, so its fields precede these.
template <class TransferT>
void QualitySettings::TransferFields(TransferT& transfer)
{
    if constexpr (std::is_same_v<TransferT, TypeTreeTransfer>)
        transfer.SetNodeVersion(kQualitySettingsVersion);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kLevelMetaFlags);
    transfer.Transfer(m_QualitySettings, "m_QualitySettings", kLevelMetaFlags);
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}

void QualitySettings::TransferWrite(BinaryWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}

void QualitySettings::TransferRead(BinaryReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    TransferFields(transfer);
}

void QualitySettings::TransferReferences(ReferenceRemapTransfer& transfer)
{
    GlobalGameManager::TransferReferences(transfer);
    transfer.PushMetaFlags(kLevelMetaFlags);
    transfer.PopMetaFlags();
}

void QualitySettings::TransferTypeTree(TypeTreeTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void DeclareQualitySettingsClass()
{
    Object::DeclareBaseClass(ClassIDs::GlobalGameManager);
    Object::AddClassRecord(ClassIDs::QualitySettings, ClassIDs::GlobalGameManager, "QualitySettings",
                           sizeof(QualitySettings), &ProduceObject<QualitySettings>, false);
}

QualitySettings& QualitySettingsInstance() { return *QualitySettingsIfLoaded(); }

QualitySettings* QualitySettingsIfLoaded()
{
    GameManager* manager = ManagerFromSlot(kQualitySettingsSlot);
    // The class ID check is what makes the static_cast below valid: a different manager in the
    // slot is reported as null.
    if (manager == nullptr || manager->GetClassID() != ClassIDs::QualitySettings)
        return nullptr;
    return static_cast<QualitySettings*>(manager);
}
