#pragma once

#include <cstdint>

#include "Runtime/core/managers/GlobalGameManager.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/player/QualitySetting.h"

// The project's named graphics quality levels and the index of the current
// one (ClassID 47, manager slot 11). Renderers, shadows, skinning, particles,
// cameras and the display surface read the current level whenever they need
// it; texture anisotropy and quality, LOD bias and maximum LOD level are
// pushed into their subsystems when a level is applied. A level chosen by a
// script is remembered in the player preference "OrvaneGraphicsQuality",
// which overrides the data file's level at the next start. Main thread only.
//
// Serialized (version 5): "m_CurrentQuality" (2048), "m_QualitySettings"
// (vector of QualitySetting, 2048), "m_StrippedMaximumLODLevel".
//
// The level list is never empty once made consistent: every operation that
// reads the current level first replaces an empty list by the "Good" level.
class QualitySettings : public GlobalGameManager {
public:
    using QualitySettingList = LabeledArray<QualitySetting>;

    // The preference that remembers the chosen level.
    static constexpr const char* kPreferenceKey = "OrvaneGraphicsQuality";
    // The index of "Good" among the default levels.
    static constexpr int32_t kDefaultLevel = 3;

    // Starts with no levels (made consistent before use).
    QualitySettings(MemoryLabel label, ObjectCreationMode mode);

    // Any mode: the preference overrides the current index (clamped), then the
    // level is applied (ApplySettings(-1, false)).
    void OnAwake(int32_t mode) override;
    // An empty list becomes the single "Good" level; every level is clamped
    // into its valid ranges; the current index is clamped into the list.
    void CheckConsistency() override;
    // The six default levels, "Good" current.
    void Reset() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    // Holds no references.
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // "Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic".
    static QualitySettingList MakeDefaultLevels();

    // The level at the current index.
    const QualitySetting& GetCurrent();
    int32_t GetCurrentIndex() const { return m_CurrentQuality; }
    // Selects index (clamped into the list), stores it in the preference, then
    // applies the level with the previous index.
    void SetCurrentIndex(int32_t index, bool applyExpensiveChanges);
    // Pushes the current level: texture anisotropy, texture quality, the LOD
    // manager's bias and maximum level (at least m_StrippedMaximumLODLevel).
    // With applyExpensiveChanges, when the level at previousIndex differs in
    // antiAliasing or vSyncCount, the screen resolution is requested again; a
    // previousIndex outside the list compares with nothing.
    void ApplySettings(int32_t previousIndex, bool applyExpensiveChanges);

    float GetShadowDistance();
    // Stores it in the current level only; negative values as 0.
    void SetShadowDistance(float distance);

    const QualitySettingList& GetQualitySettings() const { return m_QualitySettings; }
    // Replaces the levels as they are (CheckConsistency makes them valid).
    void SetQualitySettings(const QualitySettingList& levels);
    int32_t GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    void SetStrippedMaximumLODLevel(int32_t level) { m_StrippedMaximumLODLevel = level; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void EnsureLevels();
    int32_t ClampIndex(int32_t index) const;
    // Asks the screen manager to request its pending (else current) resolution again.
    static void ReapplyResolution();

    QualitySettingList m_QualitySettings;
    int32_t m_StrippedMaximumLODLevel = 0;
    int32_t m_CurrentQuality = 0;
};

// Register callback: ("QualitySettings", 47, base GlobalGameManager, concrete).
void DeclareQualitySettingsClass();

// The quality settings of manager slot 11. Precondition: the slot holds them.
QualitySettings& QualitySettingsInstance();
// The quality settings of manager slot 11, or null when none are loaded.
QualitySettings* QualitySettingsIfLoaded();
