/*
 * Checks how baked occlusion data is loaded, written back, handed to the renderer scene and
 * released, and how occlusion portals are stored. A block encoded by StandInRuntime enters a
 * SceneSettings object directly or through a stream, and the scene picks it up when it rebuilds
 * after OnAwake. The settings arrays turn the user indices in the block into renderers and
 * portals. The installed occlusion runtime and the manager slot are global, so the fixture sets
 * them up and clears them around each test.
 */
#include "Runtime/rendering/SceneSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Platform/OcclusionRuntime/OcclusionStandIn.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/rendering/OcclusionPortal.h"
#include "Runtime/rendering/RendererScene.h"
#include "tests/rendering/OcclusionRuntimeDouble.h"
#include "tests/rendering/RendererTestSupport.h"
#include "tests/shading/ObjectStream.h"

namespace {

using occlusion::StandInRuntime;

// A baked record with the given user index. The box is the same for all records, since the tests
// tell them apart by index alone.
StandInRuntime::Record Box(int user)
{
    return {{Vector3f(-1, -1, -1), Vector3f(1, 1, 1)}, user};
}

// Fixture with its own occlusion runtime. Members are constructed before SetUp runs, so that
// runtime is already installed when StartRendererRuntime starts, and start-up has no need to
// install the built-in one.
class SceneSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { StartRendererRuntime(); }
    // The slot outlives the fixture; left set, it would hand this test's settings to the next one.
    void TearDown() override { SetManagerSlot(kSceneSettingsSlot, nullptr); }

    static SceneSettings* MakeSettings() { return CreateSceneObject<SceneSettings>(ClassIDs::SceneSettings); }
    RendererScene& Scene() { return *CurrentRendererScene(); }

    StandInRuntime runtime;
    // Must be declared after runtime: members are destroyed in reverse order, so the runtime is
    // still alive when this one goes.
    ScopedOcclusionRuntime installed{runtime};
};

TEST_F(SceneSettingsTest, TheBlockIsWrittenBackAsItWasLoadedAndAnEmptyOneLoadsNothing)
{
    SceneSettings* empty = MakeSettings();
    // Three empty arrays: no data writes an empty "m_PVSData".
    const std::vector<uint8_t> nothing = WriteObjectBytes(*empty);
    // The three zeros are the element counts of the data, object and portal arrays.
    EXPECT_EQ(nothing, StreamBuilder().U32(0).U32(0).U32(0).bytes);
    ReadObjectBytes(*empty, nothing);
    EXPECT_EQ(empty->GetOcclusionData(), nullptr);

    // Two objects and one portal, with the portal's user index counting on after the objects.
    const std::vector<uint8_t> block = StandInRuntime::Encode({Box(0), Box(1)}, {Box(2)});
    SceneSettings* baked = MakeSettings();
    baked->SetOcclusionData(block.data(), block.size());
    ASSERT_NE(baked->GetOcclusionData(), nullptr);
    const std::vector<uint8_t> stream = WriteObjectBytes(*baked);
    SceneSettings* loaded = MakeSettings();
    ReadObjectBytes(*loaded, stream);
    ASSERT_NE(loaded->GetOcclusionData(), nullptr);
    // Two, not three: the portal is not counted as an object.
    EXPECT_EQ(runtime.GetObjectCount(loaded->GetOcclusionData()), 2);
    // Writing the loaded object must give the same bytes, so loading may not change the block.
    EXPECT_EQ(WriteObjectBytes(*loaded), stream);
}

TEST_F(SceneSettingsTest, DeprecatedOrDamagedBlocksLeaveNoDataWithAWarning)
{
    const std::vector<uint8_t> old = StandInRuntime::Encode({Box(0)}, {}, StandInRuntime::kDeprecatedVersion);
    std::vector<uint8_t> cut = StandInRuntime::Encode({Box(0)}, {});
    // One byte less is enough for the block to count as damaged.
    cut.pop_back();
    struct Case {
        std::vector<uint8_t> block;
        const char* warning;
    };
    const Case cases[] = {
        {old, "Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data."},
        {cut, "Occlusion data is truncated or damaged; culling by frustum only"},
    };
    for (const Case& c : cases) {
        SceneSettings* settings = MakeSettings();
        StreamBuilder stream;
        // The length written is that of the block as it is, cut or not. The stream itself
        // therefore reads correctly and only the contents of the block are refused.
        stream.U32(static_cast<uint32_t>(c.block.size()));
        stream.bytes.insert(stream.bytes.end(), c.block.begin(), c.block.end());
        // Pads the byte array before the next count, then adds the empty object and portal arrays.
        stream.Align().U32(0).U32(0);
        ConsoleCapture console;
        ReadObjectBytes(*settings, stream.bytes);
        EXPECT_EQ(settings->GetOcclusionData(), nullptr) << c.warning;
        EXPECT_EQ(ConsoleCapture::Count(c.warning), 1u) << c.warning;
        // A refused block is not kept: the settings write the same bytes as settings that never
        // had data.
        EXPECT_EQ(WriteObjectBytes(*settings), StreamBuilder().U32(0).U32(0).U32(0).bytes);
    }
}

TEST_F(SceneSettingsTest, TheSceneRebuildsFromTheLevelDataAndDropsItBeforeTheDataGoes)
{
    std::vector<RendererObject> row;
    for (int i = 0; i < 3; ++i)
        row.push_back(MakeRendererObject(("R" + std::to_string(i)).c_str()));
    // Puts the three renderers in the scene before any occlusion data exists, so the later rebuild
    // has to reorder them.
    UpdateAllRenderers();
    // A closed portal on an inactive object counts as open.
    GameObject* door = MakeGameObject("door", false, false);
    auto* portal = CreateSceneObject<OcclusionPortal>(ClassIDs::OcclusionPortal);
    door->AddComponentInternal(portal);
    portal->SetOpen(false);
    EXPECT_TRUE(portal->IsEffectivelyOpen());

    // Object 0 selects renderer 1 and object 1 renderer 0 (renderer 2 stays
    // dynamic); the portal's user index counts after the two renderers.
    const std::vector<uint8_t> block = StandInRuntime::Encode({Box(1), Box(0)}, {Box(2)});
    SceneSettings* settings = MakeSettings();
    settings->SetOcclusionData(block.data(), block.size());
    settings->m_PVSObjectsArray.push_back(PPtr<Renderer>(row[0].renderer));
    settings->m_PVSObjectsArray.push_back(PPtr<Renderer>(row[1].renderer));
    settings->m_PVSPortalsArray.push_back(PPtr<OcclusionPortal>(portal));
    // GetSceneSettings reads this slot, so the settings are registered before they wake.
    SetManagerSlot(kSceneSettingsSlot, settings);
    EXPECT_EQ(GetSceneSettings(), settings);

    // Waking only marks the scene; the new data is taken over in RebuildIfNeeded.
    settings->OnAwake(0);
    ASSERT_TRUE(Scene().IsRebuildNeeded());
    Scene().RebuildIfNeeded();
    ASSERT_EQ(Scene().GetOcclusionData(), settings->GetOcclusionData());
    EXPECT_EQ(Scene().GetStaticCount(), 2);
    // Baked object 0 has user index 1, so m_PVSObjectsArray[1], row[1], gets handle 0. Object 1
    // has user index 0, so row[0] gets handle 1. Static nodes come first, which leaves handle 2
    // for the dynamic row[2].
    EXPECT_EQ(row[1].renderer->GetSceneHandle(), 0);
    EXPECT_EQ(row[0].renderer->GetSceneHandle(), 1);
    EXPECT_EQ(row[2].renderer->GetSceneHandle(), 2);
    // User index 2 less the two renderers is 0, the portal's place in m_PVSPortalsArray.
    EXPECT_EQ(portal->GetPortalIndex(), 0);

    // The settings hold the data the scene points at, so the scene must let go of data and query
    // while they are destroyed. The renderers stay in the scene: row[2] keeps handle 2 though no
    // node is static now.
    DestroyObjectAndFree(settings);
    SetManagerSlot(kSceneSettingsSlot, nullptr);
    EXPECT_EQ(Scene().GetOcclusionData(), nullptr);
    EXPECT_EQ(Scene().GetOcclusionQuery(), nullptr);
    EXPECT_EQ(Scene().GetStaticCount(), 0);
    EXPECT_EQ(row[2].renderer->GetSceneHandle(), 2);
}

// A plain TEST, because the fixture would install its own runtime and the fallback would not run.
TEST(SceneSettingsClassTest, StartUpInstallsTheBuiltInRuntimeWhenNoneIs)
{
    occlusion::SetRuntime(nullptr);
    StartRendererRuntime();
    // The cast gives null for a null runtime as well as for one of another type, so this covers
    // both.
    EXPECT_NE(dynamic_cast<StandInRuntime*>(occlusion::GetRuntime()), nullptr);
    EXPECT_NE(CurrentRendererScene(), nullptr);
}

TEST_F(SceneSettingsTest, PortalsKeepTheirOpenFlagThenTheirBox)
{
    GameObject* door = MakeGameObject("door", false, true);
    auto* portal = CreateSceneObject<OcclusionPortal>(ClassIDs::OcclusionPortal);
    door->AddComponentInternal(portal);
    // No rebuild has tied the portal to baked data, so it has no index.
    EXPECT_EQ(portal->GetPortalIndex(), -1);
    portal->SetOpen(false);
    // The object is active here, so the closed flag counts, unlike for the portal on an inactive
    // object above.
    EXPECT_FALSE(portal->IsEffectivelyOpen());
    portal->m_Center = Vector3f(1, 2, 3);
    const std::vector<uint8_t> stream = WriteObjectBytes(*portal);
    // The open flag as one byte, padding, the centre (1, 2, 3), then the size, left at its default
    // of 1 on each axis.
    const std::vector<uint8_t> fields =
        StreamBuilder().Value(uint8_t{0}).Align().F32(1).F32(2).F32(3).F32(1).F32(1).F32(1).bytes;
    ASSERT_GE(stream.size(), fields.size());
    // Only the tail is compared, because the component writes other data in front of these fields.
    // The size check above keeps the start of the tail within the stream.
    EXPECT_TRUE(std::equal(fields.begin(), fields.end(), stream.end() - static_cast<long>(fields.size())));
    auto* copy = CreateSceneObject<OcclusionPortal>(ClassIDs::OcclusionPortal);
    ReadObjectBytes(*copy, stream);
    EXPECT_FALSE(copy->GetOpen());
    EXPECT_EQ(copy->m_Center, Vector3f(1, 2, 3));
}

} // namespace
