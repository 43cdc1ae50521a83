/*
 * Checks how build settings are read from stored bytes, how they answer lookups, and that they are
 * written back unchanged. StoredBuildSettings lays the bytes out by hand, without the transfer
 * code under test, and the fixture's Load reads them into the object and awakens it. SetUp makes a
 * new object for each test, so a test that skips Load sees the defaults. The type tree test then
 * compares the layout the class describes with the one written here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/utility/VersionNumber.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/player/BuildSettings.h"
#include "tests/ConsoleCapture.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

// The stored form of the build settings, written field by field as the data
// builder lays it out.
struct StoredBuildSettings {
    std::vector<std::string> levels;
    // One byte for each flag. The ones stand at positions 0, 7, 8, 9, 11, 12 and 13, the same
    // positions FlagsReadAsStored reads through getters.
    uint8_t flags[15] = {1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1, 0};
    std::string version = "1.0.0";
    std::string authToken;
    // A list of pairs and not a map, so that a test can store the ids out of order or twice.
    std::vector<std::pair<int32_t, uint32_t>> classHashes;

    // Writes level count and paths, flags, version, token, then hash count and pairs. With the
    // default values that is 4 + 16 + 12 + 4 + 4 = 40 bytes.
    LabeledArray<uint8_t> Bytes() const
    {
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        auto word = [&](uint32_t value) {
            uint8_t raw[4];
            std::memcpy(raw, &value, 4);
            bytes.insert(bytes.end(), raw, raw + 4);
        };
        // Pads with zeros to a multiple of 4 counted from the start of the buffer; nothing is
        // added when the size already is one.
        auto align = [&] {
            while (bytes.size() % 4 != 0)
                bytes.push_back(0);
        };
        // The length leaves out the padding: "1.0.0" is stored as the number 5, five characters
        // and three zeros. Going by size, it also keeps zero bytes inside the text.
        auto text = [&](const std::string& value) {
            word(static_cast<uint32_t>(value.size()));
            bytes.insert(bytes.end(), value.begin(), value.end());
            align();
        };
        word(static_cast<uint32_t>(levels.size()));
        for (const std::string& level : levels)
            text(level);
        // The fifteen flags lie side by side and are aligned once as a group, which adds a single
        // byte.
        bytes.insert(bytes.end(), flags, flags + 15);
        align();
        text(version);
        text(authToken);
        word(static_cast<uint32_t>(classHashes.size()));
        // A pair is two whole words, so no alignment is needed between them.
        for (const auto& [classID, hash] : classHashes)
        {
            word(static_cast<uint32_t>(classID));
            word(hash);
        }
        return bytes;
    }
};

class BuildSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The runtime has to be up before an object can be created by its class id.
        StartObjectRuntime();
        settings = static_cast<BuildSettings*>(Object::CreateByClassID(ClassIDs::BuildSettings, 0,
                                                                        MemoryLabel::BaseObject,
                                                                        ObjectCreationMode::Register));
        // A fatal failure in SetUp keeps the test body from running, so the tests use the pointer
        // without checking it.
        ASSERT_NE(settings, nullptr);
    }

    // Reads the stored form and awakens, as loading the main data file does.
    void Load(const StoredBuildSettings& stored)
    {
        ReadObjectFromBytes(*settings, stored.Bytes(), kSerializedFileData);
        settings->OnAwake(0);
    }

    BuildSettings* settings = nullptr;
};

TEST_F(BuildSettingsTest, ScenesGiveLevelFilesNamesAndIndices)
{
    StoredBuildSettings stored;
    stored.levels = {"Assets/A.x", "Assets/Sub/B.y", "C"};
    Load(stored);

    ASSERT_EQ(settings->GetLevelCount(), 3);
    // The first level lives in the main data file, so the number in a file name is one behind the
    // index: index 2 is level1.
    const char* files[] = {"mainData", "level0", "level1"};
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(settings->GetLevelFileName(i), files[i]);
        EXPECT_EQ(settings->GetSceneName(i), names[i]);
    }
    struct Lookup {
        const char* name;
        int index;
    };
    // Case does not matter, but the name must come without its extension: "b" finds index 1 and
    // "B.y" finds nothing. Empty and null names give -1 as well.
    const Lookup lookups[] = {{"b", 1}, {"B", 1}, {"a", 0}, {"c", 2}, {"B.y", -1}, {"D", -1}, {"", -1}, {nullptr, -1}};
    for (const Lookup& lookup : lookups)
    {
        SCOPED_TRACE(lookup.name == nullptr ? "(null)" : lookup.name);
        EXPECT_EQ(settings->GetSceneIndex(lookup.name), lookup.index);
    }
    // Just below the range, just past its end and far beyond it.
    for (int outside : {-1, 3, 1 << 30})
    {
        EXPECT_EQ(settings->GetLevelFileName(outside), "");
        EXPECT_EQ(settings->GetSceneName(outside), "");
    }
}

TEST_F(BuildSettingsTest, SceneNamesDropTheFolderAndOnlyTheLastExtension)
{
    StoredBuildSettings stored;
    // A dot in the folder is no extension, so "Track" stays whole. "Night.Race.scene" loses just
    // its last part, while a name that is all extension and a path ending in a slash both leave
    // nothing.
    stored.levels = {"Levels.v2/Track", "Scenes/Night.Race.scene", "Scenes/.hidden", "Scenes/Trailing/"};
    Load(stored);
    EXPECT_EQ(settings->GetSceneName(0), "Track");
    EXPECT_EQ(settings->GetSceneName(1), "Night.Race");
    EXPECT_EQ(settings->GetSceneName(2), "");
    EXPECT_EQ(settings->GetSceneName(3), "");
    EXPECT_EQ(settings->GetSceneIndex("night.race"), 1);
}

TEST_F(BuildSettingsTest, ABuildWithoutScenesHasOneUnnamedLevelInTheMainData)
{
    Load(StoredBuildSettings{});
    // The stored list is empty, yet loading makes it count as one level; DefaultsBeforeLoading
    // shows 0 for an object that was not loaded.
    EXPECT_EQ(settings->GetLevelCount(), 1);
    EXPECT_EQ(settings->GetLevelFileName(0), "mainData");
    EXPECT_EQ(settings->GetSceneName(0), "");
    EXPECT_EQ(settings->GetLevelFileName(1), "");
    // The name of a level's file is not a scene name and cannot be looked up as one.
    EXPECT_EQ(settings->GetSceneIndex("mainData"), -1);
}

TEST_F(BuildSettingsTest, ClassHashesAreFoundByClassIdWhateverTheStoredOrder)
{
    StoredBuildSettings stored;
    // The ids are unsorted, one is negative, and 1 is there twice: its first stored hash, 11, must
    // win over 99.
    stored.classHashes = {{114, 0xDEADBEEFu}, {1, 11u}, {4, 44u}, {1, 99u}, {-7, 7u}};
    Load(stored);
    EXPECT_EQ(settings->GetRuntimeClassHash(1), 11u);
    EXPECT_EQ(settings->GetRuntimeClassHash(4), 44u);
    EXPECT_EQ(settings->GetRuntimeClassHash(114), 0xDEADBEEFu);
    EXPECT_EQ(settings->GetRuntimeClassHash(-7), 7u);
    // These lie below, between, right beside and far above the stored ids; an unknown id gives 0,
    // not the hash of a neighbour.
    for (int absent : {0, 2, 113, 115, 1 << 30})
        EXPECT_EQ(settings->GetRuntimeClassHash(absent), 0u);
}

TEST_F(BuildSettingsTest, StoredDataIsWrittenBackByteForByteAndTheTokenNeverReachesTheLog)
{
    StoredBuildSettings stored;
    stored.levels = {"Assets/Menu.scene", "Assets/Track.scene"};
    // Reserved bytes and flag bytes other than 0 and 1 stay as they are.
    stored.flags[1] = 0x5A;
    stored.flags[6] = 0xFF;
    // Reads as true further down but must be written back as 2, so the stored byte may not be
    // reduced to 0 or 1.
    stored.flags[13] = 2;
    stored.version = "2.4.1p3";
    // The length is passed because a plain literal would stop at the zero byte; the 21 bytes
    // include what follows it.
    stored.authToken = std::string("tok\0en-\xff\xfe\n%s%n secret", 21);
    stored.classHashes = {{1, 10u}, {4, 40u}, {141, 0xFFFFFFFFu}};
    const LabeledArray<uint8_t> original = stored.Bytes();

    // Capturing starts before the load, so the text searched below covers both reading and
    // writing.
    ConsoleCapture log;
    Load(stored);
    LabeledArray<uint8_t> written{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*settings, written, kSerializedFileData);

    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()),
              std::vector<uint8_t>(original.begin(), original.end()));
    EXPECT_EQ(ConsoleCapture::Text().find("secret"), std::string::npos);
    EXPECT_TRUE(settings->UsesOnMouseEvents());
    EXPECT_EQ(settings->GetVersion(), "2.4.1p3");
    EXPECT_EQ(settings->GetDataVersion(), VersionStringToNumber("2.4.1p3"));
}

TEST_F(BuildSettingsTest, FlagsReadAsStored)
{
    StoredBuildSettings stored;
    // The struct's defaults hold ones, so they are cleared before the flags are read.
    std::fill(std::begin(stored.flags), std::end(stored.flags), 0);
    Load(stored);
    EXPECT_FALSE(settings->HasRenderTexture());
    EXPECT_FALSE(settings->HasShadows());
    EXPECT_FALSE(settings->HasSoftShadows());
    EXPECT_FALSE(settings->HasLocalLightShadows());
    EXPECT_FALSE(settings->IsDynamicBatchingEnabled());
    EXPECT_FALSE(settings->IsDebugBuild());
    EXPECT_FALSE(settings->UsesOnMouseEvents());

    // One flag at a time, at its own position.
    struct Flag {
        int position;
        bool (BuildSettings::*read)() const;
    };
    // The positions index StoredBuildSettings::flags. Those left out, 1 to 6, 10 and 14, are not
    // read through a getter here.
    const Flag flags[] = {{0, &BuildSettings::HasRenderTexture},      {7, &BuildSettings::HasShadows},
                          {8, &BuildSettings::HasSoftShadows},        {9, &BuildSettings::HasLocalLightShadows},
                          {11, &BuildSettings::IsDynamicBatchingEnabled}, {12, &BuildSettings::IsDebugBuild},
                          {13, &BuildSettings::UsesOnMouseEvents}};
    for (const Flag& flag : flags)
    {
        SCOPED_TRACE(flag.position);
        StoredBuildSettings one;
        std::fill(std::begin(one.flags), std::end(one.flags), 0);
        one.flags[flag.position] = 1;
        // The same object is loaded again in every round, so the flag set in the round before must
        // also go back to false.
        Load(one);
        // All seven getters are asked in each round and one may be true, which catches a getter
        // that reads its neighbour's byte.
        for (const Flag& other : flags)
            EXPECT_EQ((settings->*other.read)(), other.position == flag.position);
    }
}

TEST_F(BuildSettingsTest, DefaultsBeforeLoading)
{
    EXPECT_TRUE(settings->HasRenderTexture());
    EXPECT_TRUE(settings->HasShadows());
    EXPECT_TRUE(settings->IsDebugBuild());
    EXPECT_TRUE(settings->UsesOnMouseEvents());
    EXPECT_EQ(settings->GetLevelCount(), 0);
    EXPECT_FALSE(settings->GetVersion().empty());
    // The number must be derived from the default version text, even though nothing was loaded.
    EXPECT_EQ(settings->GetDataVersion(), VersionStringToNumber(settings->GetVersion().c_str()));
    EXPECT_NE(settings->GetDataVersion(), 0);
}

TEST_F(BuildSettingsTest, DamagedLevelCountReadsAsNoScenes)
{
    StoredBuildSettings stored;
    LabeledArray<uint8_t> bytes = stored.Bytes();
    const uint32_t huge = 0xFFFFFFF0u;
    // The level count is the first word of the stored form, so this replaces it with a count of
    // over four billion that the few bytes behind it cannot fill.
    std::memcpy(bytes.data(), &huge, 4);
    ConsoleCapture log;
    ReadObjectFromBytes(*settings, bytes, kSerializedFileData);
    settings->OnAwake(0);
    // The same result as for a stored list without scenes.
    EXPECT_EQ(settings->GetLevelCount(), 1);
    EXPECT_EQ(settings->GetLevelFileName(0), "mainData");
}

TEST_F(BuildSettingsTest, TypeTreeDescribesTheStoredLayout)
{
    TypeTree tree;
    BuildTypeTree(*settings, tree, 0);
    EXPECT_EQ(tree.m_Type, "BuildSettings");
    EXPECT_EQ(tree.m_Version, 2);

    const char* names[] = {"levels",       "hasRenderTexture", "reserved0",      "reserved1",
                           "reserved2",    "reserved3",        "isEmbedded",     "reserved4",
                           "hasShadows",   "hasSoftShadows",   "hasLocalLightShadows", "reserved5",
                           "enableDynamicBatching", "isDebugBuild", "usesOnMouseEvents", "hasOculusPlugin",
                           "m_Version",    "m_AuthToken",      "runtimeClassHashes"};
    // The loop steps through names and children together, so their numbers must agree before it
    // starts.
    ASSERT_EQ(tree.m_Children.size(), std::size(names));
    auto child = tree.m_Children.begin();
    for (size_t i = 0; i < std::size(names); ++i, ++child)
    {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(child->m_Name, names[i]);
        // Entries 1 to 15 are the fifteen flags, moved up by one because the levels come first:
        // entry 8, hasShadows, is flags[7].
        if (i >= 1 && i <= 15)
        {
            EXPECT_EQ(child->m_Type, "bool");
            EXPECT_EQ(child->m_ByteSize, 1);
            // Just the last flag asks for alignment, matching the single align call after the
            // flags in Bytes.
            EXPECT_EQ((child->m_MetaFlag & kMetaAlignAfter) != 0, i == 15);
        }
    }
    const TypeTree* levels = FindTypeTreeChild(tree, "levels");
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->m_Type, "vector");
    // The dotted path goes down one child at a time; "data" under "Array" describes one element.
    EXPECT_EQ(FindTypeTreeChild(tree, "levels.Array.data")->m_Type, "string");
    EXPECT_EQ(FindTypeTreeChild(tree, "m_AuthToken")->m_Type, "string");
    EXPECT_EQ(FindTypeTreeChild(tree, "runtimeClassHashes")->m_Type, "map");
    EXPECT_EQ(FindTypeTreeChild(tree, "runtimeClassHashes.Array.data")->m_Type, "pair");
    // The key is signed and the hash unsigned, like the pairs in StoredBuildSettings.
    EXPECT_EQ(FindTypeTreeChild(tree, "runtimeClassHashes.Array.data.first")->m_Type, "int");
    EXPECT_EQ(FindTypeTreeChild(tree, "runtimeClassHashes.Array.data.second")->m_Type, "unsigned int");
}

TEST_F(BuildSettingsTest, RegisteredAsTheGlobalManagerOfSlotTen)
{
    EXPECT_STREQ(Object::GetClassNameByID(ClassIDs::BuildSettings), "BuildSettings");
    EXPECT_EQ(Object::GetSuperClassID(ClassIDs::BuildSettings), ClassIDs::GlobalGameManager);
    // Creating the object in SetUp does not fill the slot, so the lookup gives null until the slot
    // is set below.
    EXPECT_EQ(BuildSettingsIfLoaded(), nullptr);
    SetManagerSlot(kBuildSettingsSlot, settings);
    EXPECT_EQ(BuildSettingsIfLoaded(), settings);
    EXPECT_EQ(&BuildSettingsInstance(), settings);
    EXPECT_STREQ(settings->GetName(), "BuildSettings");
}

}  // namespace
