// Navigation layers and the scene's navigation settings: reset values,
// costs, the layers' type tree, transfers and the baked connection edits.
#include <gtest/gtest.h>

#include <functional>

#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "tests/navigation/NavigationSceneSupport.h"

namespace navmesh_layers_tests {

using namespace navigation_test;
using navmesh_test::TwoTileLevel;

// The scene part brings `layers`, `settings` and the loaders; GoogleTest builds a fresh fixture
// per test, so edits to a layer don't reach the next one.
class NavMeshLayersTest : public ::testing::Test, public NavigationScene {
protected:
    // The two-tile level with one baked connection from the floor onto the platform.
    uint32_t LoadWithBakedLink()
    {
        NavMeshBakeSettings bake;
        NavMeshBakeLink link;
        const float start[3] = {14.0f, 0.0f, 5.0f};
        const float end[3] = {16.0f, 1.0f, 2.0f};
        std::copy(start, start + 3, link.start);
        std::copy(end, end + 3, link.end);
        bake.links.push_back(link);
        Load(TwoTileLevel(), bake);
        Navigation::TileMesh* runtime = RuntimeMesh();
        // Off-mesh polygons start at offMeshBase within a tile, so the tile's base reference
        // joined with that index names its first baked connection. Slots without a tile have a
        // null header and are passed over.
        for (int s = 0; s < runtime->GetSlotCount(); ++s) {
            const Navigation::MeshTile* tile = runtime->GetTile(s);
            if (tile->header != nullptr && tile->header->offMeshConCount > 0)
                return runtime->GetPolyRefBase(tile) | uint32_t(tile->header->offMeshBase);
        }
        // Zero means that no tile took the connection; the caller asserts against it before using
        // the reference.
        return 0;
    }
};

TEST_F(NavMeshLayersTest, ResetGivesTheBuiltInLayersAndOutOfRangeIndicesAreRefused)
{
    EXPECT_EQ(layers->GetLayerCost(0), 1.0f);
    EXPECT_EQ(layers->GetLayerCost(1), 1.0f);
    EXPECT_EQ(layers->GetLayerCost(2), 2.0f);
    for (int i = 3; i < NavMeshLayers::kLayerCount; ++i)
        EXPECT_EQ(layers->GetLayerCost(i), 1.0f) << i;
    EXPECT_EQ(layers->GetLayer(1).name, "Not Walkable");
    EXPECT_EQ(layers->GetLayer(1).editType, 0);
    EXPECT_EQ(layers->GetLayer(5).editType, 3);
    // These lie just past either end of the 32 layers. The capture is made anew for each index, so
    // each must log exactly one message.
    for (int bad : {32, -1}) {
        ConsoleCapture console;
        EXPECT_EQ(layers->GetLayerCost(bad), 0.0f);
        EXPECT_EQ(ConsoleCapture::Count("Index out of bounds"), 1u);
    }
}

TEST_F(NavMeshLayersTest, TheTypeTreeNamesEveryLayerAndFlagsWhatCannotBeEdited)
{
    // Three built-in layers come first, so layer 4 is shown as User Layer 1 (4 - 3 = 1).
    layers->GetEditableLayer(4).editType = 1;  // name only
    TypeTree tree;
    BuildTypeTree(*layers, tree, 0);
    struct Case {
        const char* node;
        int32_t nameFlags, costFlags;
    };
    // Bit 0x10 marks a field as not editable. Layer 1 with editType 0 has it on both name and
    // cost, User Layer 1 with editType 1 on the cost alone.
    const Case cases[] = {{"Built-in Layer 0", 0x10, 0}, {"Built-in Layer 1", 0x10, 0x10},
                          {"User Layer 0", 0, 0}, {"User Layer 1", 0, 0x10}, {"User Layer 28", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        const TypeTree* layer = FindTypeTreeChild(tree, c.node);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->m_Type, "NavMeshLayerData");
        const TypeTree* name = FindTypeTreeChild(*layer, "name");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->m_Type, "string");
        EXPECT_EQ(name->m_MetaFlag & 0x10, c.nameFlags);
        EXPECT_EQ(FindTypeTreeChild(*layer, "cost")->m_MetaFlag & 0x10, c.costFlags);
        // The edit type itself is locked in all these layers, and carries bit 0x01 besides.
        EXPECT_EQ(FindTypeTreeChild(*layer, "editType")->m_MetaFlag & 0x11, 0x11);
    }
    // 3 built-in and 29 user layers make 32, so number 28 is the last.
    EXPECT_EQ(FindTypeTreeChild(tree, "User Layer 29"), nullptr);
}

TEST_F(NavMeshLayersTest, LayersAndSettingsRoundTrip)
{
    layers->GetEditableLayer(7).name = "Water";
    layers->GetEditableLayer(7).cost = 4.5f;
    const std::vector<uint8_t> bytes = WriteBytes(*layers);
    auto* copy = CreateSceneObject<NavMeshLayers>(ClassIDs::NavMeshLayers);
    // The reader must use up exactly what was written; a field missing on one side would show
    // here.
    EXPECT_EQ(ReadBytes(*copy, bytes), bytes.size());
    EXPECT_EQ(copy->GetLayer(7).name, "Water");
    EXPECT_EQ(copy->GetLayerCost(7), 4.5f);
    EXPECT_EQ(copy->GetLayer(2).name, "Jump");
    // Writing the copy again also covers the fields not compared one by one above.
    EXPECT_EQ(WriteBytes(*copy), bytes);

    Load(TwoTileLevel());
    const std::vector<uint8_t> stored = WriteBytes(*settings);
    auto* settingsCopy = CreateSceneObject<NavMeshSettings>(ClassIDs::NavMeshSettings);
    EXPECT_EQ(ReadBytes(*settingsCopy, stored), stored.size());
    // The settings store a reference, so the copy finds the very same mesh object.
    EXPECT_EQ(settingsCopy->GetNavMesh(), mesh);
}

TEST_F(NavMeshLayersTest, BakedConnectionEditsClampTheCostAndMoveTheVersion)
{
    const uint32_t ref = LoadWithBakedLink();
    ASSERT_NE(ref, 0u);
    Navigation::TileMesh* runtime = RuntimeMesh();
    // -7 is raised to -1, while 0 stays 0: a free connection must not turn into the negative
    // value.
    for (auto [cost, stored] : {std::pair{-7.0f, -1.0f}, std::pair{0.0f, 0.0f}, std::pair{2.5f, 2.5f}}) {
        settings->SetOffMeshConnectionCost(ref, cost);
        EXPECT_EQ(runtime->GetOffMeshConnectionByRef(ref)->costOverride, stored) << cost;
    }
    // Every call moves the version, even the second one that changes nothing, hence plus 2.
    const int version = runtime->GetVersion();
    settings->SetOffMeshConnectionActive(ref, false);
    settings->SetOffMeshConnectionActive(ref, false);
    EXPECT_EQ(runtime->GetVersion(), version + 2);
    const Navigation::MeshTile* tile = nullptr;
    const Navigation::Poly* poly = nullptr;
    ASSERT_TRUE(runtime->GetTileAndPolyByRef(ref, &tile, &poly));
    // An inactive connection is a polygon with no flags. Switching it on sets the one bit of its
    // area, for example 1 << 2 = 4 for area 2.
    EXPECT_EQ(poly->flags, 0u);
    settings->SetOffMeshConnectionActive(ref, true);
    EXPECT_EQ(poly->flags, 1u << poly->GetArea());
    EXPECT_TRUE(settings->SetOffMeshConnectionUserId(ref, 77));
    EXPECT_EQ(runtime->GetOffMeshConnectionByRef(ref)->userId, 77u);
    // A ground polygon is no connection.
    EXPECT_FALSE(settings->SetOffMeshConnectionUserId(runtime->GetPolyRefBase(runtime->GetTile(0)), 77));
}

TEST_F(NavMeshLayersTest, ASceneNamingAMissingOrDamagedMeshLoadsWithoutACrowd)
{
    Load(TwoTileLevel());
    NavMeshAgent* agent = AddAgent("A", Vector3f(1, 0, 1));
    ASSERT_TRUE(agent->SetDestination(Vector3f(14, 0, 7)));
    std::vector<uint8_t> damaged = BakeNavMesh(TwoTileLevel(), NavMeshBakeSettings()).blob;
    // Only the first four bytes differ from a good bake, so the load fails at the very start of
    // the blob.
    navmesh_test::WriteInt(damaged, 0, 0x12345678);
    ConsoleCapture console;
    Load(MakeNavMesh(damaged));
    EXPECT_EQ(Crowd(), nullptr);
    EXPECT_EQ(ConsoleCapture::Count("Creating NavMesh failed"), 1u);
    // The agent still has a destination from the first mesh; running frames without a crowd must
    // neither fail nor bring it back.
    for (int i = 0; i < 100; ++i)
        Frame();
    EXPECT_FALSE(agent->IsOnCrowd());
    // A reference to an object that is gone resolves to nothing.
    NavMesh* gone = MakeNavMesh(damaged);
    // The settings keep naming the object after it is destroyed, so waking them has to look up a
    // reference with nothing behind it.
    settings->SetNavMesh(gone);
    DestroyObjectAndFree(gone);
    settings->OnAwake(0);
    EXPECT_EQ(Crowd(), nullptr);
    // Still the one message from before: the missing mesh is treated as no mesh, not as a second
    // failure.
    EXPECT_EQ(ConsoleCapture::Count("Creating NavMesh failed"), 1u);
}

}  // namespace navmesh_layers_tests
