/*
 * Describes the build to the rest of the runtime: which scenes it has, which file holds each one,
 * and which flags, version and class hashes it was made with. One field sequence serves reading,
 * writing and the type tree, so the three agree on order and names; only the class hashes are
 * handled apart. Reading fills the stored fields, and OnAwake then derives the level file names,
 * which the index lookups depend on. SetScenes derives them again for a new scene list. Other code
 * reaches the object through its manager slot.
 */
#include "Runtime/player/BuildSettings.h"

#include <algorithm>
#include <cassert>
#include <type_traits>

#include "Runtime/core/files/PathUtility.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/core/utility/VersionNumber.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

// Only the type tree carries this number; the binary read and write paths do not consult it.
constexpr int32_t kBuildSettingsVersion = 2;
// The version written by builds that did not record one.
constexpr const char* kDefaultVersion = "1.0.0";
constexpr const char* kFirstLevelFileName = "mainData";

bool IsValidIndex(int index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

// One flag byte, declared as "bool" but read and written as the byte it is.
template <class TransferT>
void TransferFlagByte(TransferT& transfer, uint8_t& value, const char* name)
{
    // The branch is picked at compile time, so only the type tree transfer needs a DeclareLeaf,
    // and the binary transfers only a plain Transfer.
    if constexpr (std::is_same_v<TransferT, TypeTreeTransfer>)
        transfer.DeclareLeaf(name, "bool", &value, 0, 1);
    else
        transfer.Transfer(value, name);
}

}  // namespace

BuildSettings::BuildSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Version(kDefaultVersion)
{
    // Keeps the packed number in step with the text from the start. The level file names stay
    // empty until OnAwake or SetScenes derives them.
    m_DataVersion = VersionStringToNumber(m_Version.c_str());
}

ClassID BuildSettings::GetClassID() const { return ClassIDs::BuildSettings; }

// The order of these calls is the stored byte order, reserved bytes included. Moving or dropping
// one shifts every flag after it in data already written.
template <class TransferT>
void BuildSettings::TransferFlags(TransferT& transfer)
{
    TransferFlagByte(transfer, m_HasRenderTexture, "hasRenderTexture");
    TransferFlagByte(transfer, m_ReservedA[0], "reserved0");
    TransferFlagByte(transfer, m_ReservedA[1], "reserved1");
    TransferFlagByte(transfer, m_ReservedA[2], "reserved2");
    TransferFlagByte(transfer, m_ReservedA[3], "reserved3");
    TransferFlagByte(transfer, m_IsEmbedded, "isEmbedded");
    TransferFlagByte(transfer, m_ReservedB, "reserved4");
    TransferFlagByte(transfer, m_HasShadows, "hasShadows");
    TransferFlagByte(transfer, m_HasSoftShadows, "hasSoftShadows");
    TransferFlagByte(transfer, m_HasLocalLightShadows, "hasLocalLightShadows");
    TransferFlagByte(transfer, m_ReservedC, "reserved5");
    TransferFlagByte(transfer, m_EnableDynamicBatching, "enableDynamicBatching");
    TransferFlagByte(transfer, m_IsDebugBuild, "isDebugBuild");
    TransferFlagByte(transfer, m_UsesOnMouseEvents, "usesOnMouseEvents");
    TransferFlagByte(transfer, m_HasOculusPlugin, "hasOculusPlugin");
    // Fifteen single bytes do not end on a 4-byte boundary if they began on one: one byte of
    // padding brings them to 16, where the version string starts.
    transfer.AlignTo4();
}

// Shared by all three transfers, so a field added here changes the binary layout and the type tree
// together. The class hashes are left to the callers because the type tree spells out their map by
// hand.
template <class TransferT>
void BuildSettings::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Levels, "levels");
    TransferFlags(transfer);
    transfer.Transfer(m_Version, "m_Version");
    transfer.Transfer(m_AuthToken, "m_AuthToken");
}

void BuildSettings::TransferWrite(BinaryWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    TransferFields(transfer);
    transfer.Transfer(m_RuntimeClassHashes, "runtimeClassHashes");
}

void BuildSettings::TransferRead(BinaryReadTransfer& transfer)
{
    // The base class's data comes first in the stream, as in TransferWrite; reading in another
    // order would take its bytes for the levels.
    GlobalGameManager::TransferRead(transfer);
    TransferFields(transfer);
    transfer.Transfer(m_RuntimeClassHashes, "runtimeClassHashes");
    // Lookups search the table, so it is kept in class-id order whatever the data holds.
    auto byClassID = [](const auto& a, const auto& b) { return a.first < b.first; };
    // std::unique drops only neighbouring duplicates, so the sort has to come first, and its
    // stability decides which duplicate survives. Entries (5, a), (3, b), (5, c) become (3, b),
    // (5, a), (5, c) and end as (3, b), (5, a).
    std::stable_sort(m_RuntimeClassHashes.begin(), m_RuntimeClassHashes.end(), byClassID);
    auto sameClassID = [](const auto& a, const auto& b) { return a.first == b.first; };
    m_RuntimeClassHashes.erase(std::unique(m_RuntimeClassHashes.begin(), m_RuntimeClassHashes.end(), sameClassID),
                               m_RuntimeClassHashes.end());
    m_DataVersion = VersionStringToNumber(m_Version.c_str());
}

void BuildSettings::TransferTypeTree(TypeTreeTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    transfer.SetNodeVersion(kBuildSettingsVersion);
    TransferFields(transfer);
    TransferClassHashes(transfer);
}

// Declares the map as an array of pairs, each a 4-byte signed class id and a 4-byte unsigned hash,
// which must match the types in ClassHashTable. The inner nodes have no address because they
// describe an element's shape, not one particular element. Nodes close in the reverse order of
// opening.
void BuildSettings::TransferClassHashes(TypeTreeTransfer& transfer)
{
    transfer.OpenNode("runtimeClassHashes", "map", &m_RuntimeClassHashes, 0);
    transfer.OpenArrayNode("Array", "Array", nullptr, 0);
    transfer.OpenNode("data", "pair", nullptr, 0);
    transfer.DeclareLeaf("first", "int", nullptr, 0, 4);
    transfer.DeclareLeaf("second", "unsigned int", nullptr, 0, 4);
    transfer.CloseNode();
    transfer.CloseArrayNode();
    transfer.CloseNode();
}

void BuildSettings::OnAwake(int32_t mode)
{
    GlobalGameManager::OnAwake(mode);
    DeriveLevelFileNames();
    m_DataVersion = VersionStringToNumber(m_Version.c_str());
}

// Rebuilds the names from scratch, so it can run again after each change of scenes. Afterwards
// both lists have the same length, at least one, and one index serves both.
void BuildSettings::DeriveLevelFileNames()
{
    // The unnamed scene is added to m_Levels itself, so GetLevelCount reports 1 even after
    // SetScenes was given an empty list.
    if (m_Levels.empty())
        m_Levels.emplace_back();
    m_LevelFileNames.clear();
    m_LevelFileNames.reserve(m_Levels.size());
    m_LevelFileNames.emplace_back(kFirstLevelFileName);
    // Numbering lags the scene index by one because the first scene has its own file name: three
    // scenes give "mainData", "level0" and "level1", so scene 2 is in "level1".
    for (size_t i = 1; i < m_Levels.size(); ++i)
        m_LevelFileNames.push_back(PrintfToString("level%d", static_cast<int>(i - 1)));
}

void BuildSettings::SetScenes(const std::vector<CoreString>& scenes)
{
    m_Levels = scenes;
    DeriveLevelFileNames();
}

CoreString BuildSettings::GetLevelFileName(int index) const
{
    return IsValidIndex(index, m_LevelFileNames.size()) ? m_LevelFileNames[static_cast<size_t>(index)] : CoreString();
}

CoreString BuildSettings::GetSceneName(int index) const
{
    if (!IsValidIndex(index, m_Levels.size()))
        return CoreString();
    // A path such as "Levels/Intro.scene" gives "Intro".
    return StripPathExtension(PathLastComponent(m_Levels[static_cast<size_t>(index)]));
}

int BuildSettings::GetSceneIndex(const char* name) const
{
    if (name == nullptr)
        return -1;
    for (size_t i = 0; i < m_Levels.size(); ++i)
    {
        // Scenes in different folders can share a name; the one earlier in build order wins, and
        // the later one can be reached only by index.
        if (CompareIgnoreCaseAscii(GetSceneName(static_cast<int>(i)).c_str(), name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

uint32_t BuildSettings::GetRuntimeClassHash(int32_t classID) const
{
    // The binary search relies on the class-id order set up by TransferRead. It stops at the first
    // id not below the one asked for, which may be a different class or the end, hence both checks
    // below.
    auto found = std::lower_bound(m_RuntimeClassHashes.begin(), m_RuntimeClassHashes.end(), classID,
                                  [](const auto& entry, int32_t id) { return entry.first < id; });
    return found != m_RuntimeClassHashes.end() && found->first == classID ? found->second : 0;
}

void DeclareBuildSettingsClass()
{
    Object::DeclareBaseClass(ClassIDs::GlobalGameManager);
    Object::AddClassRecord(ClassIDs::BuildSettings, ClassIDs::GlobalGameManager, "BuildSettings",
                           sizeof(BuildSettings), &ProduceObject<BuildSettings>, false);
}

BuildSettings& BuildSettingsInstance()
{
    BuildSettings* settings = BuildSettingsIfLoaded();
    // The assert disappears where NDEBUG is defined, so code that may run before the settings are
    // loaded has to use BuildSettingsIfLoaded and test for null.
    assert(settings != nullptr && "manager slot 10 holds no build settings");
    return *settings;
}

BuildSettings* BuildSettingsIfLoaded()
{
    GameManager* manager = ManagerFromSlot(kBuildSettingsSlot);
    // The class id is compared before the downcast because static_cast does no check of its own; a
    // manager of another class in the slot counts as not loaded.
    if (manager == nullptr || manager->GetClassID() != ClassIDs::BuildSettings)
        return nullptr;
    return static_cast<BuildSettings*>(manager);
}
