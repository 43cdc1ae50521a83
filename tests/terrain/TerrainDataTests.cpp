/*
 * Checks the terrain data asset: how it is stored and read back, how it tells its users about
 * changes, and how its splat textures are prepared on awake. The storage tests write an asset to
 * memory, search or alter the bytes, and read them into a second asset while the console is
 * captured. The notification tests rely on a handler that turns each message into a line of the
 * shared event log. The rest call the awake steps by hand and look at the basemap and alphamap
 * weights that result.
 */
#include "Runtime/terrain/TerrainData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/textures/Texture2D.h"
#include "Tools/DataBuilder/TerrainBuilder.h"
#include "tests/ConsoleCapture.h"
#include "tests/scene/GameObjectTestSupport.h"
#include "tests/shading/ShaderBuildFixture.h"

namespace terrain_data_tests {

// What a user's handler saw of the asset when the message came: the game
// object, the flags, and the asset's heightmap width at that moment.
TerrainData* g_Watched = nullptr;

// Logs one line per message, such as "a 8", or "a 256 width 17" when an asset is watched. Reading
// the width inside the handler shows whether the asset still has its heightmap while the message
// is delivered.
void RecordTerrainChanged(Object* receiver, int32_t, MessagePayload& payload)
{
    auto* component = static_cast<Component*>(receiver);
    std::string line = std::string(component->GetName()) + " " + std::to_string(payload.value.intValue);
    if (g_Watched != nullptr)
        line += " width " + std::to_string(g_Watched->GetHeightmap().GetWidth());
    EventLog().push_back(line);
}

// A scene runtime on the null device whose recording components hear
// "OnTerrainChanged"; every object left at the end is destroyed.
class TerrainDataTest : public ShaderBuildTest {
protected:
    TerrainDataTest()
    {
        // The handler is registered from the callback given to the runtime start, with an int
        // payload, which is why the handler reads intValue.
        StartSceneRuntime([] {
            RegisterMessageHandler(RecordingComponent::kClassID, kOnTerrainChanged, &RecordTerrainChanged,
                                   kPayloadInt);
        });
        // The log and the watched pointer outlive a test, so each test begins by clearing both.
        EventLog().clear();
        g_Watched = nullptr;
    }
    ~TerrainDataTest() override
    {
        // A test may have destroyed the watched asset already, and the handler would then read
        // freed memory if a message came during the clean-up.
        g_Watched = nullptr;
        // The assets first: they destroy the textures they made themselves.
        DestroyAll(ClassIDs::TerrainData);
        DestroyAll(ClassIDs::Object);
    }
    static void DestroyAll(ClassID classID)
    {
        // The ids are collected before anything is destroyed, and each is looked up just before
        // use, because destroying one object can take others with it.
        LabeledArray<InstanceID> ids{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
        Object::FindInstanceIDsOfClass(classID, &ids, false);
        for (InstanceID id : ids)
            DestroyObjectAndFree(Object::FindInstanceID(id));
    }

    static TerrainData* MakeTerrain(const char* name)
    {
        auto* terrain = CreateSceneObject<TerrainData>(ClassIDs::TerrainData);
        // Reset comes before any content is set, so a test starts from the asset's default values.
        terrain->Reset();
        terrain->SetName(name);
        return terrain;
    }

    // The asset's serialized bytes.
    struct Stored {
        LabeledArray<uint8_t> data{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    };
    // Complete has to follow the transfer, so the bytes are looked at only after the cursor has
    // finished with the writer.
    static void Write(TerrainData& terrain, Stored& bytes)
    {
        MemoryCacheWriter writer(bytes.data);
        BinaryWriteTransfer write;
        write.GetCursor().Begin(writer);
        terrain.TransferWrite(write);
        write.GetCursor().Complete();
    }
    static void Read(TerrainData& terrain, Stored& bytes)
    {
        MemoryCacheReader reader(bytes.data);
        BinaryReadTransfer read;
        // The reader gets the whole range, from 0 to the stored size.
        read.GetCursor().Begin(reader, 0, bytes.data.size());
        terrain.TransferRead(read);
    }
};

// Names of the direct children in stored order; grandchildren are left out, so a test compares one
// level at a time.
std::vector<std::string> ChildNames(const TypeTree& node)
{
    std::vector<std::string> names;
    for (const TypeTree& child : node.m_Children)
        names.emplace_back(child.m_Name.c_str());
    return names;
}

const TypeTree& Child(const TypeTree& node, const char* name)
{
    for (const TypeTree& child : node.m_Children)
        if (child.m_Name == name)
            return child;
    // A miss fails the test but does not stop it. Returning the node itself keeps the reference
    // valid, so nested calls can go on.
    ADD_FAILURE() << "no child " << name;
    return node;
}

// Bytes of a little-endian int.
std::vector<uint8_t> IntBytes(int32_t value)
{
    // 13 gives 13, 0, 0, 0. Shifting out the bytes makes the result independent of the machine's
    // own byte order.
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

bool Contains(const LabeledArray<uint8_t>& data, const std::vector<uint8_t>& pattern)
{
    // Finds the pattern at any offset, so the tests need not know where a block starts.
    return std::search(data.begin(), data.end(), pattern.begin(), pattern.end()) != data.end();
}

TEST_F(TerrainDataTest, RoundTripsThroughWriterAndReaderWithPadding)
{
    TerrainData* terrain = MakeTerrain("Hills");
    // 289 heights of 2 bytes take 578 bytes, which is 2 short of a multiple of 4.
    std::vector<int16_t> heights(17 * 17);  // an odd count: 2 pad bytes follow
    for (size_t i = 0; i < heights.size(); ++i)
        heights[i] = int16_t(i * 3);
    terrain->GetHeightmap().SetData(17, 17, 0, {2, 600, 3}, heights);
    std::vector<int> stale;
    // Brings the patch errors up to date before writing, since they are stored and compared as
    // well.
    terrain->GetHeightmap().RefreshStalePatches(stale);
    terrain->GetSplatDatabase().GetSplatPrototypes().resize(3);
    terrain->GetSplatDatabase().GetSplatPrototypes()[1].tileSize = {7, 9};
    DetailDatabase& details = terrain->GetDetailDatabase();
    // Five prototypes, so that each of the layer indices 0 to 4 used below has one.
    details.GetDetailPrototypes().resize(5);
    details.GetDetailPrototypes()[4].maxHeight = 3.5f;
    details.ResetPatches(1, 1);
    details.GetPatches()[0].layerIndices = {0, 1, 2, 3, 4};  // 5 entries: 3 pad bytes follow
    details.GetPatches()[0].numberOfObjects = {9, 8, 7, 6, 5};
    TreeInstance tree;
    tree.position = {0.25f, 0, 0.75f};
    terrain->GetTreeDatabase().GetTreePrototypes().resize(1);
    terrain->GetTreeDatabase().GetInstances().push_back(tree);

    Stored bytes;
    Write(*terrain, bytes);
    // Expected bytes of the patch: the count 5, the five indices, 3 zero bytes up to a multiple of
    // 4, then the next count and its values. Without the padding the second count would sit 3
    // bytes earlier.
    std::vector<uint8_t> patch = IntBytes(5);
    patch.insert(patch.end(), {0, 1, 2, 3, 4, 0, 0, 0});
    const std::vector<uint8_t> counts = IntBytes(5);
    patch.insert(patch.end(), counts.begin(), counts.end());
    patch.insert(patch.end(), {9, 8, 7, 6, 5});
    EXPECT_TRUE(Contains(bytes.data, patch));
    // The last height is 288 * 3 = 864, stored as 96 and 3. Two pad bytes follow, and then the
    // count of the next array, the single patch error.
    std::vector<uint8_t> heightsEnd = {uint8_t(288 * 3), uint8_t((288 * 3) >> 8), 0, 0};
    const std::vector<uint8_t> errorCount = IntBytes(1);
    heightsEnd.insert(heightsEnd.end(), errorCount.begin(), errorCount.end());
    EXPECT_TRUE(Contains(bytes.data, heightsEnd));

    TerrainData* read = MakeTerrain("");
    {
        ConsoleCapture console;
        // The capture covers just this read: well-formed bytes must pass the checks without a
        // message.
        Read(*read, bytes);
        EXPECT_EQ(ConsoleCapture::Text(), "");
    }
    EXPECT_STREQ(read->GetName(), "Hills");
    EXPECT_EQ(read->GetHeightmap().GetHeights(), heights);
    EXPECT_EQ(read->GetHeightmap().GetPrecomputedErrors(), terrain->GetHeightmap().GetPrecomputedErrors());
    EXPECT_FLOAT_EQ(read->GetHeightmap().GetScale().y, 600.0f);
    ASSERT_EQ(read->GetSplatDatabase().GetSplatPrototypes().size(), 3u);
    EXPECT_FLOAT_EQ(read->GetSplatDatabase().GetSplatPrototypes()[1].tileSize.y, 9.0f);
    ASSERT_EQ(read->GetDetailDatabase().GetPatches().size(), 1u);
    EXPECT_EQ(read->GetDetailDatabase().GetPatches()[0].numberOfObjects, (std::vector<uint8_t>{9, 8, 7, 6, 5}));
    EXPECT_FLOAT_EQ(read->GetDetailDatabase().GetDetailPrototypes()[4].maxHeight, 3.5f);
    ASSERT_EQ(read->GetTreeDatabase().GetInstances().size(), 1u);
    EXPECT_FLOAT_EQ(read->GetTreeDatabase().GetInstances()[0].position.z, 0.75f);
    // Writing the copy again and comparing catches fields that the checks above do not name. The
    // four-iterator form of equal also fails when the lengths differ.
    Stored again;
    Write(*read, again);
    EXPECT_TRUE(std::equal(bytes.data.begin(), bytes.data.end(), again.data.begin(), again.data.end()));

    TypeTree tree_;
    TypeTreeTransfer types(tree_, 0, nullptr, 0);
    // The asset's fields need a parent node, so the root is opened by hand and closed after the
    // transfer.
    types.OpenNode("Base", "TerrainData", nullptr, 0);
    terrain->TransferTypeTree(types);
    types.CloseNode();
    // There is no block for the trees: their instances and prototypes are stored inside
    // m_DetailDatabase, as the last list in this test shows.
    EXPECT_EQ(ChildNames(tree_),
              (std::vector<std::string>{"m_Name", "m_SplatDatabase", "m_DetailDatabase", "m_Heightmap"}));
    for (const char* block : {"m_SplatDatabase", "m_DetailDatabase", "m_Heightmap"})
        EXPECT_EQ(Child(tree_, block).m_MetaFlag & 1, 1) << block;
    EXPECT_EQ(Child(tree_, "m_Heightmap").m_Type, "Heightmap");
    // The aligned arrays and the small vector values are flagged as such.
    EXPECT_NE(Child(Child(tree_, "m_Heightmap"), "m_Heights").m_MetaFlag & kMetaAlignAfter, 0);
    EXPECT_NE(Child(Child(tree_, "m_Heightmap"), "m_Scale").m_MetaFlag & kMetaVectorValue, 0);
    EXPECT_NE(Child(tree_, "m_DetailDatabase").m_MetaFlag & kMetaAnyChildAligns, 0);
    EXPECT_EQ(ChildNames(Child(tree_, "m_DetailDatabase")),
              (std::vector<std::string>{"m_Patches", "m_DetailPrototypes", "m_PatchCount", "m_PatchSamples",
                                        "m_RandomRotations", "WavingGrassTint", "m_WavingGrassStrength",
                                        "m_WavingGrassAmount", "m_WavingGrassSpeed", "m_TreeInstances",
                                        "m_TreePrototypes", "m_PreloadTextureAtlasData"}));
}

TEST_F(TerrainDataTest, ARefusedHeightmapLeavesAUsableFlatTerrainWithOneError)
{
    TerrainData* terrain = MakeTerrain("Broken");
    // The stored heights are 100, so the zeros read later show that the refused samples were
    // dropped.
    terrain->GetHeightmap().SetData(17, 17, 0, {1, 1, 1}, std::vector<int16_t>(17 * 17, 100));
    Stored bytes;
    Write(*terrain, bytes);
    // m_Levels is the int before the scale, 12 bytes from the end: claim 13.
    const std::vector<uint8_t> levels = IntBytes(13);
    // The scale's three floats are the last 12 bytes, which puts the level count at 16 from the
    // end. Overwriting it in place keeps the length and everything else intact.
    std::copy(levels.begin(), levels.end(), bytes.data.end() - 16);

    TerrainData* read = MakeTerrain("");
    ConsoleCapture console;
    Read(*read, bytes);
    // The message carries the asset's name, which is possible because m_Name is read before the
    // heightmap.
    EXPECT_EQ(ConsoleCapture::Count("Broken"), 1u) << ConsoleCapture::Text();
    EXPECT_EQ(read->GetHeightmap().GetLevels(), 0);
    EXPECT_EQ(read->GetHeightmap().GetWidth(), 17);
    EXPECT_FLOAT_EQ(read->GetInterpolatedHeight(0.5f, 0.5f), 0.0f);
    // Coordinates far outside the 17 x 17 grid must also give a height, not a read beyond the
    // samples.
    EXPECT_FLOAT_EQ(read->GetHeightmap().GetHeight(-5, 10000), 0.0f);
    // Awake must still work on the flat replacement and produce a basemap.
    read->OnAwake(0);
    EXPECT_NE(read->GetSplatDatabase().GetBasemap(), nullptr);
}

TEST_F(TerrainDataTest, UsersAreASetByInstanceID)
{
    TerrainData* terrain = MakeTerrain("Hills");
    GameObject* a = MakeGameObject("a");
    EventLog().clear();
    EXPECT_FALSE(terrain->HasUser(a));
    terrain->AddUser(a);
    // The second add changes nothing: a single remove below is enough to drop the user.
    terrain->AddUser(a);
    EXPECT_TRUE(terrain->HasUser(a));
    terrain->RemoveUser(a);
    EXPECT_FALSE(terrain->HasUser(a));
    EXPECT_FALSE(terrain->HasUser(nullptr));
    // A null user is accepted and found again, although there is no object to notify.
    terrain->AddUser(nullptr);
    EXPECT_TRUE(terrain->HasUser(nullptr));
    terrain->NotifyUsers(4);  // the null user resolves to nothing and is skipped
    EXPECT_TRUE(EventLog().empty());
}

TEST_F(TerrainDataTest, UsersHearFlushTwicePerAwakeAndDestructionBeforeAnyRelease)
{
    TerrainData* terrain = MakeTerrain("Hills");
    terrain->GetHeightmap().SetData(17, 17, 0, {1, 1, 1}, std::vector<int16_t>(17 * 17, 0));
    GameObject* b = MakeGameObject("b");
    GameObject* a = MakeGameObject("a");
    // b is added first on purpose: messages go out by ascending instance id, not in the order of
    // adding, so the expected order is worked out from the ids.
    terrain->AddUser(b);
    terrain->AddUser(a);
    const std::string first = b->GetInstanceID() < a->GetInstanceID() ? "b" : "a";
    const std::string second = first == "a" ? "b" : "a";
    for (int mode : {0, 2}) {
        // Creating objects or the previous round may have left lines in the log.
        EventLog().clear();
        terrain->OnAwake(mode);
        // Each awake sends flag 8 in two full rounds, first user then second user, whichever mode
        // is given.
        EXPECT_EQ(EventLog(), (std::vector<std::string>{first + " 8", second + " 8", first + " 8", second + " 8"}))
            << mode;
    }
    EventLog().clear();
    // Watched from here on, so that the destruction lines carry a width. Seeing 17 for both users
    // means the heightmap was still there when the last of them was told.
    g_Watched = terrain;
    DestroyObjectAndFree(terrain);
    EXPECT_EQ(EventLog(), (std::vector<std::string>{first + " 256 width 17", second + " 256 width 17"}));
}

TEST_F(TerrainDataTest, ThreadedLoadComputesTheBasemapThereAndAwakeOnlyUploadsIt)
{
    TerrainData* terrain = MakeTerrain("Hills");
    terrain->GetHeightmap().SetData(17, 17, 0, {1, 1, 1}, std::vector<int16_t>(17 * 17, 0));
    SplatDatabase& splats = terrain->GetSplatDatabase();
    ASSERT_TRUE(splats.IsBasemapDirty());
    // Called directly on the test's own thread; what matters is the split of work between this
    // step and the awake that follows.
    terrain->OnAwakeThreaded();
    EXPECT_FALSE(splats.IsBasemapDirty());
    Texture2D* basemap = splats.GetBasemap();
    ASSERT_NE(basemap, nullptr);
    EXPECT_EQ(basemap->GetInstanceID(), 0);  // computed, not yet registered or uploaded
    terrain->OnAwake(TerrainData::kAwakeThreaded);
    // The same texture object must come back, since a new one would mean the awake had computed
    // the basemap again.
    EXPECT_EQ(splats.GetBasemap(), basemap);
    EXPECT_NE(basemap->GetInstanceID(), 0);
    EXPECT_FALSE(splats.IsBasemapDirty());
}

TEST_F(TerrainDataTest, MainThreadAwakeRecomputesADirtyBasemap)
{
    TerrainData* terrain = MakeTerrain("Hills");
    terrain->GetHeightmap().SetData(17, 17, 0, {1, 1, 1}, std::vector<int16_t>(17 * 17, 0));
    // No threaded step ran before, so this awake has to compute the basemap itself and clear the
    // dirty state.
    terrain->OnAwake(0);
    EXPECT_FALSE(terrain->GetSplatDatabase().IsBasemapDirty());
    EXPECT_NE(terrain->GetSplatDatabase().GetBasemap(), nullptr);
}

TEST_F(TerrainDataTest, BuilderDescriptionsSurviveTheReadChecks)
{
    TerrainData* terrain = MakeTerrain("Hills");
    const TerrainDescription description = HillsTerrainDescription();
    ASSERT_TRUE(DescribeTerrainData(*terrain, description));
    const Heightmap& heightmap = terrain->GetHeightmap();
    EXPECT_EQ(heightmap.GetWidth(), 33);
    // Sample 8 of the 32 cells is the fraction 0.25, and the description's heights are multiplied
    // by 40. The tolerance leaves room for rounding to stored steps of roughly 40 / 32766, about
    // 0.0012.
    EXPECT_NEAR(heightmap.GetHeight(8, 0), description.height(0.25f, 0.0f) * 40.0f, 0.01f);
    // The fractions 0.25 and 0.5 fall on samples 8 and 16, so interpolation adds no error of its
    // own.
    EXPECT_NEAR(terrain->GetInterpolatedHeight(0.25f, 0.5f), description.height(0.25f, 0.5f) * 40.0f, 0.01f);
    ASSERT_EQ(terrain->GetDetailDatabase().GetPatches().size(), 4u);
    EXPECT_EQ(terrain->GetDetailDatabase().GetPatches()[3].numberOfObjects.size(), 32u);  // 2 layers of 4 x 4 cells

    Stored bytes;
    Write(*terrain, bytes);
    TerrainData* read = MakeTerrain("");
    ConsoleCapture console;
    Read(*read, bytes);
    // Runs the check once more on the finished asset, within the same capture, so it must be
    // silent too.
    read->CheckConsistency();
    EXPECT_EQ(ConsoleCapture::Text(), "");
    EXPECT_EQ(read->GetHeightmap().GetHeights(), heightmap.GetHeights());
    EXPECT_EQ(read->GetDetailDatabase().GetPatches().size(), 4u);
    EXPECT_EQ(read->GetTreeDatabase().GetInstances().size(), 4u);

    TerrainDescription refused = description;
    refused.levels = Heightmap::kMaxLevels + 1;
    EXPECT_FALSE(DescribeTerrainData(*read, refused));
    // Starting again from the good description leaves the missing detail count as the one fault in
    // the second attempt.
    refused = description;
    refused.detailCounts.pop_back();
    EXPECT_FALSE(DescribeTerrainData(*read, refused));
    // The refused descriptions were applied to an asset that already had content; its width must
    // be unchanged.
    EXPECT_EQ(read->GetHeightmap().GetWidth(), 33);
}

TEST_F(TerrainDataTest, OneSampleAlphamapReadsFollowDestroyedAndReplacedTextures)
{
    TerrainData* terrain = MakeTerrain("Hills");
    SplatDatabase& splats = terrain->GetSplatDatabase();
    splats.SetAlphamapResolution(16);
    // Three layers fit into the channels of one alpha texture, so slot 0 is the one the reads
    // below depend on.
    splats.GetSplatPrototypes().resize(3);
    terrain->OnAwake(0);
    float weights[3] = {};
    // Reads a single sample with one weight per layer. After awake the first layer has full weight
    // and the others none.
    splats.GetAlphamaps(4, 5, 1, 1, weights);
    EXPECT_EQ(std::vector<float>(weights, weights + 3), (std::vector<float>{1, 0, 0}));

    DestroyObjectAndFree(splats.GetAlphaTexture(0));
    {
        ConsoleCapture console;
        splats.GetAlphamaps(4, 5, 1, 1, weights);
        EXPECT_EQ(ConsoleCapture::Count("splatdatabase alphamap 0 is null"), 1u) << ConsoleCapture::Text();
    }
    // The weights must be written as zeros; left untouched, the array would still hold the 1 from
    // the first read.
    EXPECT_EQ(std::vector<float>(weights, weights + 3), (std::vector<float>{0, 0, 0}));

    Texture2D* green = splats.CreateAlphaTexture(ColorRGBA(0, 1, 0, 0));
    // Creating the texture does not put it in the slot, so the test does that itself. Green is the
    // channel of the second layer, hence 0, 1, 0.
    splats.GetAlphaTextures()[0] = PPtr<Texture2D>(green);
    splats.GetAlphamaps(4, 5, 1, 1, weights);
    EXPECT_EQ(std::vector<float>(weights, weights + 3), (std::vector<float>{0, 1, 0}));
    Texture2D* blue = splats.CreateAlphaTexture(ColorRGBA(0, 0, 1, 0));
    splats.GetAlphaTextures()[0] = PPtr<Texture2D>(blue);  // replaced, nothing destroyed
    // The green texture still exists here, so a read that held on to it would give 0, 1, 0. The
    // result must follow what the slot refers to now.
    splats.GetAlphamaps(4, 5, 1, 1, weights);
    EXPECT_EQ(std::vector<float>(weights, weights + 3), (std::vector<float>{0, 0, 1}));
}

}  // namespace terrain_data_tests
