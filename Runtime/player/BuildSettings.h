#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/core/managers/GlobalGameManager.h"
#include "Runtime/core/utility/CoreString.h"

// How the data was built (ClassID 141, manager slot 10): the scenes in build
// order, which give every level its index and file name, the build flags other
// subsystems consult, the version of the engine that wrote the data and the
// hashes of the classes as built.
//
// Serialized after the GlobalGameManager base (type tree version 2): "levels";
// fifteen flag bytes (six of them reserved, kept as they are) and alignment;
// "m_Version"; "m_AuthToken"; "runtimeClassHashes" (a map of class id to hash,
// in class-id order). The authorization token is carried byte for byte from
// read to write and has no accessor: it is never handed out or logged.
// Main thread only.
class BuildSettings : public GlobalGameManager {
public:
    // Class id and hash, in class-id order.
    using ClassHashTable = std::vector<std::pair<int32_t, uint32_t>>;

    BuildSettings(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // After loading: derives the level file names ("mainData" for the first
    // scene, "level0", "level1", ... for the others; a build without scenes has
    // one unnamed scene in "mainData") and the numeric data version.
    void OnAwake(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    // The class hashes read are put in class-id order (the first of equal ids stays).
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // ---- Levels ----

    // Number of scenes.
    int GetLevelCount() const { return static_cast<int>(m_Levels.size()); }
    // Replaces the scene paths (in build order) and derives their level files.
    void SetScenes(const std::vector<CoreString>& scenes);
    // The level file of the scene; empty out of range.
    CoreString GetLevelFileName(int index) const;
    // The scene's path reduced to its last component without extension; empty
    // out of range.
    CoreString GetSceneName(int index) const;
    // The first scene whose name (as GetSceneName) equals name ignoring ASCII
    // case; -1 when none does or name is null.
    int GetSceneIndex(const char* name) const;

    // ---- Build facts ----

    // The hash of the class as built; 0 when the table has none.
    uint32_t GetRuntimeClassHash(int32_t classID) const;
    const CoreString& GetVersion() const { return m_Version; }
    // m_Version packed as VersionStringToNumber does.
    int32_t GetDataVersion() const { return m_DataVersion; }
    bool HasRenderTexture() const { return m_HasRenderTexture != 0; }
    bool HasShadows() const { return m_HasShadows != 0; }
    bool HasSoftShadows() const { return m_HasSoftShadows != 0; }
    bool HasLocalLightShadows() const { return m_HasLocalLightShadows != 0; }
    bool IsDynamicBatchingEnabled() const { return m_EnableDynamicBatching != 0; }
    bool IsDebugBuild() const { return m_IsDebugBuild != 0; }
    bool UsesOnMouseEvents() const { return m_UsesOnMouseEvents != 0; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    template <class TransferT>
    void TransferFlags(TransferT& transfer);
    void TransferClassHashes(TypeTreeTransfer& transfer);
    void DeriveLevelFileNames();

    std::vector<CoreString> m_Levels;
    std::vector<CoreString> m_LevelFileNames;
    // The flag bytes are kept as bytes so that any stored value reads safely;
    // a flag is set when its byte is not 0.
    uint8_t m_HasRenderTexture = 1;
    uint8_t m_ReservedA[4] = {};
    uint8_t m_IsEmbedded = 0;
    uint8_t m_ReservedB = 0;
    uint8_t m_HasShadows = 1;
    uint8_t m_HasSoftShadows = 1;
    uint8_t m_HasLocalLightShadows = 1;
    uint8_t m_ReservedC = 0;
    uint8_t m_EnableDynamicBatching = 1;
    uint8_t m_IsDebugBuild = 1;
    uint8_t m_UsesOnMouseEvents = 1;
    uint8_t m_HasOculusPlugin = 0;
    CoreString m_Version;
    int32_t m_DataVersion = 0;
    CoreString m_AuthToken;
    ClassHashTable m_RuntimeClassHashes;
};

// Register callback: ("BuildSettings", 141, base GlobalGameManager, concrete).
void DeclareBuildSettingsClass();

// The build settings of manager slot 10. Precondition: the slot holds them.
BuildSettings& BuildSettingsInstance();
// The build settings of manager slot 10; null while none are loaded.
BuildSettings* BuildSettingsIfLoaded();
