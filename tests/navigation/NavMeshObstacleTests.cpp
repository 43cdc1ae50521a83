/*
 * Checks obstacles against a recording host that takes the navigation manager's place. An obstacle
 * registers with the host when woken; an avoiding one gets a cylinder there, a carving one a
 * record in the host's NavMeshCarving. Changes to cylinders can be read at once, while the mesh
 * changes only at the next Update, seen in tile salts and polygon counts. The host therefore has
 * to be set before an obstacle wakes and stay set until it is gone. The last two tests cover sizes
 * taken from a renderer and damaged files.
 */
#include "Runtime/navigation/NavMeshObstacle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/navigation/CrowdObstacleSink.h"
#include "Runtime/navigation/NavMesh.h"
#include "Runtime/navigation/NavMeshCarving.h"
#include "Runtime/navigation/NavMeshObstacleHost.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/ObjectFile.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/mesh/MeshFilter.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "tests/ConsoleCapture.h"
#include "tests/devices/RecordingGfxDevice.h"
#include "tests/geometry/mesh/MeshSceneTestSupport.h"
#include "tests/navigation/CarveTestSupport.h"
#include "tests/persistence/ObjectFileTestSupport.h"
#include "tests/physics/RigidbodyTestSupport.h"

namespace navmesh_obstacle_tests {

using namespace carve_test;

// The navigation manager's side as obstacles see it, recording the crowd's cylinders.
class RecordingHost : public NavMeshObstacleHost, public CrowdObstacleSink {
public:
    // A removed cylinder stays in the list with `live` cleared, so the indices of the others don't
    // shift and a test can still look at it.
    struct Cylinder {
        bool live = true;
        Vector3f position{0, 0, 0};
        Vector3f velocity{0, 0, 0};
        float radius = 0;
        float height = 0;
    };

    // Both switched off give the state before a mesh is loaded: no crowd to join and no carving
    // registry. The registry itself is the real one, so tests see true carving.
    bool crowd = true;
    bool carvingExists = true;
    NavMeshCarving carving;
    std::vector<NavMeshObstacle*> registered;
    std::vector<Cylinder> cylinders;

    // The index handed out is the obstacle's place in the list, and UnregisterObstacle relies on
    // that.
    int RegisterObstacle(NavMeshObstacle& obstacle) override
    {
        registered.push_back(&obstacle);
        return static_cast<int>(registered.size()) - 1;
    }
    // The last obstacle takes the freed place and is told its new index before the list shrinks.
    // For the last one itself this just writes its own index back. The list must not be empty and
    // the index must be valid.
    void UnregisterObstacle(int index) override
    {
        registered[size_t(index)] = registered.back();
        registered[size_t(index)]->SetManagerIndex(index);
        registered.pop_back();
    }
    // The host is its own sink, so registrations and cylinders end up in one object.
    CrowdObstacleSink& GetCrowdObstacles() override { return *this; }
    NavMeshCarving* GetCarving() override { return carvingExists ? &carving : nullptr; }

    bool HasCrowd() const override { return crowd; }
    // Indices are never used twice: the first cylinder is 0, and one added after a removal still
    // gets a new number.
    int AddObstacle() override
    {
        cylinders.emplace_back();
        return static_cast<int>(cylinders.size()) - 1;
    }
    void RemoveObstacle(int index) override { cylinders[size_t(index)].live = false; }
    void SetObstaclePosition(int index, const Vector3f& p) override { cylinders[size_t(index)].position = p; }
    void SetObstacleVelocity(int index, const Vector3f& v) override { cylinders[size_t(index)].velocity = v; }
    void SetObstacleShape(int index, float radius, float height) override
    {
        cylinders[size_t(index)].radius = radius;
        cylinders[size_t(index)].height = height;
    }
    int Live() const
    {
        int live = 0;
        for (const Cylinder& c : cylinders)
            live += c.live;
        return live;
    }
};

// Two square tiles of two triangles side by side along x, 32 wide each.
std::vector<uint8_t> TwoSquares()
{
    // The second square differs only in its bounds and grid column, so x from 0 to 32 belongs to
    // tile 0 and x from 32 to 64 to tile 1.
    HandTile second = Square();
    second.bmin[0] = 32;
    second.bmax[0] = 64;
    second.tileX = 1;
    return TileBlob({WriteHandTile(Square()), WriteHandTile(second)});
}

class NavMeshObstacleTest : public RigidbodyTest {
protected:
    void SetUp() override
    {
        RigidbodyTest::SetUp();
        // The host is global, so the one found here is kept and put back in TearDown.
        previousHost = NavMeshObstacleHost::Get();
        NavMeshObstacleHost::Set(&host);
    }
    void TearDown() override
    {
        // The base goes first, while this host is still set, so an obstacle destroyed there can
        // still unregister. Restoring the earlier host comes last for the same reason.
        RigidbodyTest::TearDown();
        if (navMesh != nullptr)
            DestroyObjectAndFree(navMesh);
        NavMeshObstacleHost::Set(previousHost);
    }

    // The navigation manager's, when one exists.
    NavMeshObstacleHost* previousHost = nullptr;

    NavMeshObstacle* MakeObstacle(const Vector3f& position, bool carve, float threshold = 0)
    {
        GameObject* go = MakeObject(position);
        // The message counted in the test for non-finite transforms contains this name.
        go->SetName("Crate");
        auto* obstacle = Create<NavMeshObstacle>(ClassIDs::NavMeshObstacle);
        obstacle->Reset();
        // Set before waking, so the obstacle is a cylinder or a carve record from the start and
        // doesn't switch over later.
        obstacle->SetCarving(carve);
        obstacle->SetMoveThreshold(threshold);
        go->AddComponentInternal(obstacle);
        obstacle->OnAwake(0);
        return obstacle;
    }
    void LoadLevel(const std::vector<uint8_t>& blob)
    {
        navMesh = Create<NavMesh>(ClassIDs::NavMesh);
        navMesh->SetMeshData(blob.data(), blob.size());
        navMesh->OnAwake(0);
        // ASSERT leaves only this function, so a test goes on after a failed load.
        ASSERT_NE(navMesh->GetNavMesh(), nullptr);
    }
    static Transform& TransformOf(NavMeshObstacle& obstacle) { return *obstacle.GetGameObject().GetTransform(); }
    // True when the update changed the mesh, by carving or by restoring a tile; false when there
    // was nothing to do.
    bool Update() { return host.carving.Update(navMesh); }
    const Navigation::MeshTile& Tile(int slot) const { return *navMesh->GetNavMesh()->GetTile(slot); }
    // A salt changes when its tile is replaced, so comparing salts tells which tiles were rebuilt
    // even where the polygon count is the same.
    std::vector<uint32_t> Salts() const { return {Tile(0).salt, Tile(1).salt}; }
    // A baked tile has 2 polygons; more than 2 means there is a hole in it.
    std::vector<int> PolyCounts() const { return {Tile(0).header->polyCount, Tile(1).header->polyCount}; }

    RecordingHost host;
    NavMesh* navMesh = nullptr;
};

TEST_F(NavMeshObstacleTest, AnAvoidanceObstacleIsACylinderFollowingItsTransformScaleAndBodyVelocity)
{
    NavMeshObstacle* obstacle = MakeObstacle({1, 2, 3}, false);
    EXPECT_EQ(obstacle->GetMessageMask(), 32u);
    EXPECT_EQ(obstacle->GetGameObject().GetMessageMask() & 32u, 32u);
    ASSERT_EQ(obstacle->GetCrowdObstacle(), 0);
    // A reference into the host's vector: adding another obstacle in this test could move the
    // storage and leave it dangling.
    const RecordingHost::Cylinder& cylinder = host.cylinders[0];
    ExpectVectorNear({1, 2, 3}, cylinder.position);
    EXPECT_FLOAT_EQ(cylinder.radius, 0.5f);
    EXPECT_FLOAT_EQ(cylinder.height, 2.0f);

    // Radius 0.5 x max(2, 4) = 2, the sign of the scale dropped; height 2 x 3 = 6.
    TransformOf(*obstacle).SetLocalScale({2, 3, -4});
    EXPECT_FLOAT_EQ(cylinder.radius, 2.0f);
    EXPECT_FLOAT_EQ(cylinder.height, 6.0f);
    // Zero is raised to the least size 1e-5 and then scaled by 4, which gives 4e-5.
    obstacle->SetRadius(0);
    EXPECT_FLOAT_EQ(cylinder.radius, 4e-5f);
    TransformOf(*obstacle).SetPosition({5, 0, 5});
    ExpectVectorNear({5, 0, 5}, cylinder.position);

    // "OnDidVelocityChange" from the fixed step of a body on the obstacle.
    Rigidbody* body = AddBody(obstacle->GetGameObject());
    // Gravity would add to the y velocity during the step, and the comparison expects exactly 0
    // there.
    body->SetUseGravity(false);
    body->SetVelocity({3, 0, -1});
    Step();
    // The velocity is both kept in the obstacle and passed on to its cylinder.
    ExpectVectorNear({3, 0, -1}, obstacle->GetVelocity());
    ExpectVectorNear({3, 0, -1}, cylinder.velocity);

    obstacle->SetEnabled(false);
    EXPECT_FALSE(cylinder.live);
    EXPECT_TRUE(host.registered.empty());
}

TEST_F(NavMeshObstacleTest, WithoutACrowdObstaclesWaitForTheMeshAndThenJoinMarkedDirty)
{
    // Has to be off before the obstacles are made, because they try to join when woken.
    host.crowd = false;
    host.carvingExists = false;
    NavMeshObstacle* avoiding = MakeObstacle({1, 0, 1}, false);
    NavMeshObstacle* carving = MakeObstacle({2, 0, 2}, true);
    EXPECT_EQ(host.registered.size(), 2u);
    EXPECT_EQ(host.Live(), 0);
    EXPECT_EQ(carving->GetRegistryIndex(), -1);

    // The manager loads a mesh: the crowd and the carving registry exist.
    host.crowd = true;
    host.carvingExists = true;
    // Does the manager's part: every registered obstacle is told of the mesh, in order of
    // registration.
    for (NavMeshObstacle* obstacle : host.registered)
        obstacle->OnNavMeshLoaded();
    EXPECT_EQ(host.Live(), 2);  // carving ones too, until their carving state is taken up
    EXPECT_EQ(avoiding->GetChangeFlags() & NavMeshObstacle::kDirty, NavMeshObstacle::kDirty);
    // Taking up the carving state puts the obstacle into the registry and drops its cylinder, so
    // the live count goes from 2 to 1.
    carving->UpdateCarvingState();
    EXPECT_EQ(carving->GetRegistryIndex(), 0);
    EXPECT_EQ(host.Live(), 1);
    EXPECT_NE(avoiding->GetCrowdObstacle(), -1);
}

TEST_F(NavMeshObstacleTest, LimitsResetWithContextAndTransfersHold)
{
    NavMeshObstacle* obstacle = MakeObstacle({0, 0, 0}, false);
    // Sizes have a small positive lower limit, while the move threshold may be 0, which makes any
    // move count.
    obstacle->SetHeight(-3);
    EXPECT_FLOAT_EQ(obstacle->GetHeight(), 1e-5f);
    obstacle->SetMoveThreshold(-1);
    EXPECT_EQ(obstacle->GetMoveThreshold(), 0.0f);
    obstacle->ScriptReset();  // no renderer
    EXPECT_FLOAT_EQ(obstacle->GetRadius(), 0.5f);
    EXPECT_FLOAT_EQ(obstacle->GetHeight(), 2.0f);

    obstacle->SetRadius(1.25f);
    obstacle->SetMoveThreshold(0.75f);
    obstacle->SetCarving(true);
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    {
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer write;
        write.GetCursor().Begin(writer);
        obstacle->TransferWrite(write);
        write.GetCursor().Complete();
    }
    // The carve flag is a single byte at the end, so the data must be padded to a multiple of 4.
    EXPECT_EQ(bytes.size() % 4, 0u);
    // Belongs to no game object, so nothing else destroys it and the test does so at the end.
    auto* read = Create<NavMeshObstacle>(ClassIDs::NavMeshObstacle);
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCursor().Begin(reader, 0, bytes.size());
    read->TransferRead(transfer);
    // The read has to stop exactly at the end, padding included.
    EXPECT_EQ(transfer.GetCursor().End(), bytes.size());
    EXPECT_FLOAT_EQ(read->GetRadius(), 1.25f);
    EXPECT_FLOAT_EQ(read->GetHeight(), 2.0f);
    EXPECT_FLOAT_EQ(read->GetMoveThreshold(), 0.75f);
    EXPECT_TRUE(read->GetCarving());

    TypeTree tree;
    TypeTreeTransfer types(tree, 0, nullptr, 0);
    types.OpenNode("Base", "NavMeshObstacle", nullptr, 0);
    read->TransferTypeTree(types);
    types.CloseNode();
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(std::string(child.m_Name.c_str()) + ":" + child.m_Type.c_str());
    // Stepping back four from the end is valid only with at least four names. The fields of the
    // base classes come first and are left out of the comparison.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 4, names.end()),
              (std::vector<std::string>{"m_Radius:float", "m_Height:float", "m_MoveThreshold:float", "m_Carve:bool"}));
    DestroyObjectAndFree(read);
}

TEST_F(NavMeshObstacleTest, ACarvingObstacleIsABoxOfRadiusHeightRadiusRecarvedUnderItsOldAndNewBox)
{
    LoadLevel(TwoSquares());
    NavMeshObstacle* obstacle = MakeObstacle({28, 0.5f, 16}, true);
    EXPECT_EQ(host.Live(), 0);  // a carving obstacle is no cylinder
    ASSERT_EQ(obstacle->GetRegistryIndex(), 0);
    // Taken before the first update, while both tiles are still as baked.
    const std::vector<uint32_t> baked = Salts();

    EXPECT_TRUE(Update());
    const NavMeshCarving::Record& record = host.carving.GetRecords()[0];
    // The height goes in whole as a half extent, so the box reaches 2 up and 2 down: y from 0.5 -
    // 2 = -1.5 to 0.5 + 2 = 2.5.
    ExpectVectorNear({0.5f, 2, 0.5f}, record.halfExtents);
    ExpectVectorNear({27.5f, -1.5f, 15.5f}, record.worldMin);
    ExpectVectorNear({28.5f, 2.5f, 16.5f}, record.worldMax);
    EXPECT_GT(PolyCounts()[0], 2);
    // The box ends at x 28.5, short of the border at 32, so the second tile isn't touched and
    // keeps its salt.
    EXPECT_EQ(PolyCounts()[1], 2);
    EXPECT_NE(Salts()[0], baked[0]);
    EXPECT_EQ(Salts()[1], baked[1]);
    // Nothing changed since the last carve, so no tile is rebuilt.
    EXPECT_FALSE(Update());

    // Any move with threshold 0: the tile under the old box and the one under the new.
    const std::vector<uint32_t> carved = Salts();
    TransformOf(*obstacle).SetPosition({36, 0.5f, 16});
    EXPECT_TRUE(Update());
    // Both tiles are replaced: the first to close the old hole, the second to cut the new one.
    EXPECT_NE(Salts()[0], carved[0]);
    EXPECT_NE(Salts()[1], carved[1]);
    EXPECT_EQ(PolyCounts()[0], 2);  // back to its baked state
    EXPECT_GT(PolyCounts()[1], 2);

    // Scale carries through the matrix.
    TransformOf(*obstacle).SetLocalScale({2, 1, 1});
    EXPECT_TRUE(Update());
    // Doubling x makes the half extent 1, so the box starts at 36 - 1 = 35; y and z stay as they
    // were.
    ExpectVectorNear({35, -1.5f, 15.5f}, host.carving.GetRecords()[0].worldMin);
}

TEST_F(NavMeshObstacleTest, SmallChangesAddUpAgainstTheLastCarveUntilTheyPassTheThreshold)
{
    LoadLevel(TwoSquares());
    NavMeshObstacle* obstacle = MakeObstacle({16, 0.5f, 16}, true, 0.5f);
    ASSERT_TRUE(Update());
    Transform& transform = TransformOf(*obstacle);
    // 0.3 is below the threshold of 0.5. The carve record stays at x 16, so the move isn't
    // forgotten.
    transform.SetPosition({16.3f, 0.5f, 16});
    EXPECT_FALSE(Update());
    // Another 0.3, but measured from the last carve at 16 it is 0.6 and passes. Comparing with the
    // previous position instead would let an obstacle creep away from its hole.
    transform.SetPosition({16.6f, 0.5f, 16});
    EXPECT_TRUE(Update());

    // Half-extents (0.5, 2, 0.5): a turn by a about y changes when a^2 x 4.5 x 3 > 0.25,
    // a scale change d when 4.5 x |d|^2 > 0.25.
    struct Case {
        // Around the limit 0.5 x 0.5 = 0.25: a turn of 0.13 gives 0.228 and 0.14 gives 0.265; a
        // scale change of 0.23 gives 0.238 and 0.24 gives 0.259. The factor 4.5 is the squared
        // length of the half extents, 0.25 + 4 + 0.25.
        float turn;
        Vector3f scale;
        bool changes;
    } cases[] = {{0.13f, {1, 1, 1}, false}, {0.14f, {1, 1, 1}, true}, {0, {1.23f, 1, 1}, false},
                 {0, {1, 1.24f, 1}, true}};
    for (const Case& c : cases) {
        transform.SetLocalRotation(QuaternionFromEulerRadians({0, c.turn, 0}));
        transform.SetLocalScale(c.scale);
        EXPECT_EQ(Update(), c.changes) << c.turn << " " << c.scale.x << " " << c.scale.y;
        // Back to no turn and unit scale, with an update to carve that state where the case was
        // carved, so every case is measured from the same start.
        transform.SetLocalRotation(Quaternionf(0, 0, 0, 1));
        transform.SetLocalScale({1, 1, 1});
        Update();
    }
}

TEST_F(NavMeshObstacleTest, ObstaclesOverATileCarveInOrderOfXThenZThenYWhateverTheirRegistration)
{
    // The last two stand on the same spot, one turned: the larger box carves first.
    const struct {
        Vector3f place;
        float radius;
        // Radians about y. 0.785398 is 45 degrees, which widens the world bounds of the 2.0 box to
        // about 2 x 1.414 = 2.83 from its centre, past the 2.2 of the straight one.
        float turn;
    } obstacles[] = {{{10, 0.5f, 20}, 2.5f, 0}, {{10, 0.5f, 12}, 2.5f, 0}, {{8, 0.8f, 12}, 2.5f, 0},
                     {{10, 0.2f, 20}, 2.5f, 0}, {{22, 0.5f, 16}, 2.0f, 0.785398f}, {{22, 0.5f, 16}, 2.2f, 0}};
    const size_t count = std::size(obstacles);
    std::vector<std::vector<uint8_t>> results;
    for (const bool reversed : {false, true}) {
        LoadLevel(TwoSquares());
        std::vector<NavMeshObstacle*> placed;
        for (size_t i = 0; i < count; ++i) {
            // The second pass registers the same obstacles from last to first.
            const auto& o = obstacles[reversed ? count - 1 - i : i];
            NavMeshObstacle* obstacle = MakeObstacle(o.place, true);
            obstacle->SetRadius(o.radius);
            TransformOf(*obstacle).SetLocalRotation(QuaternionFromEulerRadians({0, o.turn, 0}));
            placed.push_back(obstacle);
        }
        // One update carves all six together; updating after each would fix the order by hand and
        // hide what is tested.
        ASSERT_TRUE(Update());
        const Navigation::MeshTile& tile = Tile(0);
        // Header and vertices, 12 bytes each, are enough to show a different cutting order. They
        // are copied because the mesh is destroyed below.
        results.emplace_back(tile.data, tile.data + sizeof(Navigation::TileHeader) + tile.header->vertCount * 12);
        // Takes the obstacles out of the registry, so the second pass starts with an empty one.
        for (NavMeshObstacle* obstacle : placed)
            DestroyGameObject(&obstacle->GetGameObject());
        DestroyObjectAndFree(navMesh);
        // Cleared so that TearDown doesn't destroy the mesh again.
        navMesh = nullptr;
    }
    EXPECT_EQ(results[0], results[1]);
}

TEST_F(NavMeshObstacleTest, DisablingOrSwitchingCarvingOffRestoresTheBakedTileAtTheNextUpdate)
{
    LoadLevel(TwoSquares());
    NavMeshObstacle* obstacle = MakeObstacle({16, 0.5f, 16}, true);
    ASSERT_TRUE(Update());
    ASSERT_GT(PolyCounts()[0], 2);

    obstacle->SetCarving(false);
    // The registry and the cylinder change over at once, but the hole stays in the mesh until the
    // next update.
    EXPECT_EQ(obstacle->GetRegistryIndex(), -1);
    EXPECT_EQ(host.Live(), 1);  // avoided as a cylinder again
    EXPECT_TRUE(Update());
    EXPECT_EQ(PolyCounts(), (std::vector<int>{2, 2}));

    obstacle->SetCarving(true);
    EXPECT_EQ(host.Live(), 0);
    EXPECT_TRUE(Update());
    ASSERT_GT(PolyCounts()[0], 2);
    obstacle->SetEnabled(false);
    // The record is gone before the update, so the registry must remember by itself which tile to
    // restore.
    EXPECT_TRUE(host.carving.GetRecords().empty());
    EXPECT_TRUE(Update());
    EXPECT_EQ(PolyCounts(), (std::vector<int>{2, 2}));
}

TEST_F(NavMeshObstacleTest, ANonFiniteTransformCarvesNothingAndIsNoCylinderUntilFiniteAgain)
{
    LoadLevel(TwoSquares());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    NavMeshObstacle* carving = MakeObstacle({16, 0.5f, 16}, true);
    NavMeshObstacle* avoiding = MakeObstacle({40, 0.5f, 16}, false);
    ASSERT_TRUE(Update());
    ASSERT_EQ(host.Live(), 1);

    ConsoleCapture console;
    TransformOf(*carving).SetPosition({nan, 0.5f, 16});
    TransformOf(*avoiding).SetPosition({40, nan, 16});
    // Still not finite, but already reported: three such moves by two obstacles give two messages.
    TransformOf(*avoiding).SetPosition({41, nan, 16});
    // True, because the hole from the earlier carve is closed, even though the new transform
    // carves nothing.
    EXPECT_TRUE(Update());
    EXPECT_EQ(PolyCounts(), (std::vector<int>{2, 2}));
    // The avoiding obstacle loses its cylinder, so no NaN position reaches the crowd.
    EXPECT_EQ(host.Live(), 0);
    EXPECT_EQ(ConsoleCapture::Count("NavMeshObstacle \"Crate\" has a position, rotation or scale that is not finite"),
              2u);
    for (const auto& tile : {0, 1})
        EXPECT_TRUE(Tile(tile).header != nullptr);

    // A finite transform is enough to bring back both the hole and the cylinder, without waking or
    // enabling anything again.
    TransformOf(*carving).SetPosition({16, 0.5f, 16});
    TransformOf(*avoiding).SetPosition({40, 0.5f, 16});
    EXPECT_TRUE(Update());
    EXPECT_GT(PolyCounts()[0], 2);
    EXPECT_EQ(host.Live(), 1);
}

// With a renderer, the obstacle's sizes and its carve box come from the
// renderer's local bounds (centre (0, 1, 0.5), extents (1, 2, 0.5)).
TEST(NavMeshObstacleRendererTest, ResetWithContextAndTheCarveBoxTakeTheRendererBounds)
{
    StartMeshSceneRuntime();
    RecordingGfxDevice device;
    GameObject* go = MakeGameObject("Crate", false);
    auto* mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
    // Two opposite corners fix the bounds; no triangles are needed.
    const Vector3f points[2] = {{-1, -1, 0}, {1, 3, 1}};
    mesh->SetVertices(points, 2);
    mesh->OnAwake(0);
    auto* filter = CreateSceneObject<MeshFilter>(ClassIDs::MeshFilter);
    go->AddComponentInternal(filter);
    filter->SetMesh(mesh);
    auto* renderer = CreateSceneObject<MeshRenderer>(ClassIDs::MeshRenderer);
    go->AddComponentInternal(renderer);
    renderer->SetEnabled(false);  // its filter's mesh answers the bounds
    auto* obstacle = CreateSceneObject<NavMeshObstacle>(ClassIDs::NavMeshObstacle);
    go->AddComponentInternal(obstacle);

    // Comes after the renderer and its mesh are in place, since the sizes are read from them at
    // this moment.
    obstacle->ScriptReset();
    EXPECT_FLOAT_EQ(obstacle->GetRadius(), 1.0f);  // max(0 + 1, 0.5 + 0.5)
    EXPECT_FLOAT_EQ(obstacle->GetHeight(), 6.0f);  // 2 (1 + 2)
    // The extents of the bounds as they are, not the radius and height just set, so this box is
    // narrower in z than the cylinder.
    ExpectVectorNear({1, 2, 0.5f}, obstacle->GetCarveHalfExtents());
    DestroyObjectAndFree(mesh);
}

// Obstacles in serialized files cut short or holding sizes that are not
// numbers: read safely, within their limits once checked. fuzz/corpus/ObjectFile
// keeps the same files as seeds.
TEST(NavMeshObstacleFileTest, DamagedObstaclesReadSafelyAndCheckToTheirLimits)
{
    StartObjectFileRuntime();
    auto* obstacle = static_cast<NavMeshObstacle*>(Object::CreateByClassID(
        ClassIDs::NavMeshObstacle, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    obstacle->Reset();
    obstacle->SetRadius(1.25f);
    obstacle->SetMoveThreshold(0.5f);
    obstacle->SetCarving(true);
    LabeledArray<uint8_t> stored{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*obstacle, stored, kSerializedFileData);
    // Copied into a plain vector, so each variant can be cut or changed on its own.
    const std::vector<uint8_t> whole(stored.begin(), stored.end());
    DestroyObjectAndFree(obstacle);

    // After the game object's reference (8 bytes) and the enabled flag (4):
    // radius, height, threshold, the carve flag.
    const size_t radius = 12;
    // 12 + 16 = 28 bytes, the one-byte carve flag padded to 4. If the layout changes, the test
    // stops here instead of writing into the wrong fields.
    ASSERT_EQ(whole.size(), radius + 16);
    struct Variant {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The short variant ends at byte 18, after the whole radius (12 to 16) and half of the height.
    std::vector<Variant> variants = {{"valid-navmeshobstacle", whole},
                                     {"navmeshobstacle-short", std::vector<uint8_t>(whole.begin(), whole.begin() + 18)},
                                     {"navmeshobstacle-nan-sizes", whole}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float minusInfinity = -std::numeric_limits<float>::infinity();
    // Radius, height and threshold sit at bytes 12, 16 and 20. NaN is the hard case for a limit:
    // it compares false with everything, so a plain less-than test would let it through.
    std::memcpy(variants[2].bytes.data() + radius, &nan, 4);
    std::memcpy(variants[2].bytes.data() + radius + 4, &minusInfinity, 4);
    std::memcpy(variants[2].bytes.data() + radius + 8, &nan, 4);

    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        RawFile raw;
        raw.AddObject(1, static_cast<uint16_t>(ClassIDs::NavMeshObstacle), variant.bytes);
        MemoryBlocks blocks(raw.Build());
        ObjectFile file;
        ASSERT_TRUE(blocks.Open(file));
        Object* object = nullptr;
        // The result isn't checked, because a damaged file may be refused; `object` then can stay
        // null, and the cast below passes null on.
        file.ReadObject(1, 2, ObjectCreationMode::Register, true, object);
        auto* loaded = dynamic_cast<NavMeshObstacle*>(object);
        if (std::string(variant.name) == "valid-navmeshobstacle") {
            ASSERT_NE(loaded, nullptr);
            EXPECT_FLOAT_EQ(loaded->GetRadius(), 1.25f);
            EXPECT_FLOAT_EQ(loaded->GetMoveThreshold(), 0.5f);
            EXPECT_TRUE(loaded->GetCarving());
        }
        if (loaded != nullptr) {
            // The limits are applied by this check, not by the read. The comparisons after it also
            // fail for NaN, so they prove that the values are numbers again.
            loaded->CheckConsistency();
            EXPECT_GE(loaded->GetRadius(), NavMeshObstacle::kMinSize);
            EXPECT_GE(loaded->GetHeight(), NavMeshObstacle::kMinSize);
            EXPECT_GE(loaded->GetMoveThreshold(), 0.0f);
        }
        // Freed through the base pointer, so an object is cleaned up even if the cast to an
        // obstacle gave null.
        if (object != nullptr)
            DestroyObjectAndFree(object);
    }
}

}  // namespace navmesh_obstacle_tests
