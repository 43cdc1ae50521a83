/*
 * Builds nav mesh assets from baked, damaged and hand-written blobs and checks what waking leaves
 * behind: a tile mesh, its query and, for some inputs, a height query. SetMeshData hands over the
 * bytes and OnAwake turns them into the runtime objects, so a test that swaps the bytes has to
 * wake the asset again. The damage tests patch single values at offsets taken from the tile
 * headers. The height tests set one sloped square, whose surface can be worked out by hand,
 * against a fake or a real terrain. The last test sends an asset through the binary and type tree
 * transfers.
 */
#include "Runtime/navigation/NavMesh.h"

#include <gtest/gtest.h>

#include <DetourNavMeshBuilder.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/terrain/ITerrainManager.h"
#include "Runtime/terrain/TerrainData.h"
#include "tests/ConsoleCapture.h"
#include "tests/navigation/NavMeshTestSupport.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace navmesh_asset_tests {

using namespace Navigation;
using namespace navmesh_test;

// A terrain module whose one terrain answers a fixed height over x 0..20.
class FakeTerrains : public ITerrainManager {
public:
    float height = 0;
    bool covers = true;

    NxHeightField* GetPhysicsHeightField(Heightmap&) override { return nullptr; }
    int GetDefaultPhysicMaterialIndex(const Heightmap&) override { return 0; }
    Vector3f GetHeightmapSize(const Heightmap&) override { return Vector3f(0, 0, 0); }
    bool GetInterpolatedHeight(const Object* terrainData, const Vector3f&, const Vector3f& point,
                               float& result) override
    {
        // Both ends of the range count, and neither z nor the entry's position is looked at. On
        // refusal the result keeps the value the caller gave it.
        if (terrainData == nullptr || !covers || point.x < 0 || point.x > 20)
            return false;
        result = height;
        return true;
    }
    void CullAllTerrains(uint32_t) override {}
    void SetLightmapIndexOfAll(int) override {}
    void AddTerrainAndSetActive(TerrainInstance*) override {}
    void RemoveTerrain(TerrainInstance*) override {}
    TerrainInstance* GetActiveTerrain() const override { return nullptr; }
    const std::vector<TerrainInstance*>& GetActiveTerrains() const override { return m_None; }
    void ReleaseAllVertexBuffers() override {}
    void VisitHeightmapRenderers() override {}
    void CollectTreeRenderers(std::vector<SceneNode>&, std::vector<AABB>&) override {}

private:
    // GetActiveTerrains returns a reference, so the empty list has to outlive the call.
    std::vector<TerrainInstance*> m_None;
};

class NavMeshTest : public ::testing::Test {
protected:
    NavMeshTest() { StartSceneRuntime(); }

    static NavMesh* MakeNavMesh(const std::vector<uint8_t>& blob)
    {
        auto* navMesh = CreateSceneObject<NavMesh>(ClassIDs::NavMesh);
        navMesh->SetName("Level");
        navMesh->SetMeshData(blob.data(), blob.size());
        return navMesh;
    }
    // Builds the mesh from the blob: the number of failure messages.
    static size_t Build(NavMesh& navMesh)
    {
        // The capture has to exist before OnAwake runs and still be alive when the messages are
        // counted.
        ConsoleCapture console;
        navMesh.OnAwake(0);
        return ConsoleCapture::Count("Creating NavMesh failed");
    }
    static const std::vector<uint8_t>& LevelBlob()
    {
        // Baked once on first use and then shared by the tests, so a test that patches bytes works
        // on a copy.
        static const std::vector<uint8_t> blob = BakeNavMesh(TwoTileLevel(), NavMeshBakeSettings()).blob;
        return blob;
    }
};

// Rewrites the blob's limits and every stored reference for them (salt 1),
// the records' slots given in order.
void Reencode(std::vector<uint8_t>& blob, int maxTiles, int maxPolys, const std::vector<uint32_t>& slots)
{
    WriteInt(blob, 32, maxTiles);
    WriteInt(blob, 36, maxPolys);
    // A reference has 32 bits: the salt on top, then the slot, then the polygon index. The widths
    // are the base 2 logarithms of the limits rounded up, with at least one bit for the slot.
    // Limits of 4096 and 4096 take 12 + 12 bits and leave 8 for the salt; 4 and 1 << 20 take 2 +
    // 20 and leave 10.
    const uint32_t tileBits = std::max(1, static_cast<int>(std::ceil(std::log2(maxTiles))));
    const uint32_t polyBits = static_cast<uint32_t>(std::ceil(std::log2(maxPolys)));
    const std::vector<size_t> tiles = TileOffsets(blob);
    // An 8-byte record, reference first and size second, stands before each tile's data. With
    // limits 4 and 1 << 20, slot 3 becomes (1 << 22) | (3 << 20), or 0x700000. The slots list
    // needs an entry for each tile.
    for (size_t i = 0; i < tiles.size(); ++i)
        WriteInt(blob, tiles[i] - 8, static_cast<int32_t>((1u << (tileBits + polyBits)) | (slots[i] << polyBits)));
}

TEST_F(NavMeshTest, BlobsTheRuntimeRefusesFailOnceAndLeaveNoMesh)
{
    const std::vector<uint8_t>& level = LevelBlob();
    const std::vector<size_t> tiles = TileOffsets(level);
    ASSERT_EQ(tiles.size(), 2u);
    const size_t t0 = tiles[0];
    const TileHeader h0 = HeaderAt(level, t0);
    // The cases below patch polygon 0 and the first detail triangle, so both must exist.
    ASSERT_GT(h0.polyCount, 1);
    ASSERT_GT(h0.detailTriCount, 0);
    // The sections follow the header in a fixed order: vertices of 12 bytes, polygons of 36, links
    // of 12, detail meshes of 12, detail vertices of 12, then the detail triangles. A changed
    // record size has to be carried over here, or the patches hit the wrong bytes.
    const size_t detailMeshes = t0 + sizeof(TileHeader) + size_t(h0.vertCount) * 12 + size_t(h0.polyCount) * 36 +
                                size_t(h0.maxLinkCount) * 12;
    const size_t detailTris = detailMeshes + size_t(h0.detailMeshCount) * 12 + size_t(h0.detailVertCount) * 12;
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        size_t messages;
    };
    // A tile count of 0 is the silent case: nothing is built, but it is no error. Slot 3 fits the
    // two slot bits that 4 tiles need, yet the blob holds just 2 tiles. Raising the vertex count
    // by 1 asks for 12 more bytes than the record has. A polygon has room for 6 vertices, so 7 is
    // too many, and 0x40 sets the off-mesh type above the six area bits.
    const Case cases[] = {
        {"first word", [](auto& b) { WriteInt(b, 0, 0x4D534555); }, 1},
        {"blob version 2", [](auto& b) { WriteInt(b, 4, 2); }, 1},
        {"tile version 12", [&](auto& b) { WriteInt(b, t0 + 4, 12); }, 1},
        {"tile magic", [&](auto& b) { WriteInt(b, t0, 0x444E4157); }, 1},
        {"tile count 0", [](auto& b) { WriteInt(b, 8, 0); }, 0},
        {"8 salt bits", [](auto& b) { Reencode(b, 4096, 4096, {0, 1}); }, 1},
        {"slot past the tile count", [](auto& b) { Reencode(b, 4, 1 << 20, {0, 3}); }, 1},
        {"slot used twice", [](auto& b) { Reencode(b, 2, 1 << 21, {1, 1}); }, 1},
        {"second tile at the same place", [&](auto& b) { WriteInt(b, tiles[1] + 8, 0); }, 1},
        {"record past the blob", [&](auto& b) { WriteInt(b, tiles[1] - 4, ReadInt(b, tiles[1] - 4) + 4); }, 1},
        {"record size negative", [&](auto& b) { WriteInt(b, tiles[1] - 4, -8); }, 1},
        {"tile count past the records", [](auto& b) { WriteInt(b, 8, 3); }, 1},
        {"sections larger than the data", [&](auto& b) { WriteInt(b, t0 + 28, h0.vertCount + 1); }, 1},
        {"vertex index", [&](auto& b) { std::memset(b.data() + PolyOffset(b, t0, 0) + 4, 0xff, 2); }, 1},
        {"neighbour code", [&](auto& b) { std::memset(b.data() + PolyOffset(b, t0, 0) + 16, 0x7f, 2); }, 1},
        {"vertex count", [&](auto& b) { b[PolyOffset(b, t0, 0) + 32] = 7; }, 1},
        {"detail base", [&](auto& b) { WriteInt(b, detailMeshes + 4, h0.detailTriCount); }, 1},
        {"detail count", [&](auto& b) { WriteInt(b, detailMeshes + 8, 0xffff0000); }, 1},
        {"detail triangle index", [&](auto& b) { std::memset(b.data() + detailTris, 0xff, 2); }, 1},
        {"off-mesh base", [&](auto& b) { WriteInt(b, t0 + 56, h0.polyCount + 1); }, 1},
        {"off-mesh polygon without connection", [&](auto& b) { b[PolyOffset(b, t0, 0) + 33] = 0x40; }, 1},
    };
    for (const Case& c : cases) {
        // A fresh copy keeps one damage from reaching the next case. Where the second record is
        // the bad one, the first tile is still sound, so the null checks also show that no
        // half-filled mesh is kept.
        std::vector<uint8_t> blob = level;
        c.damage(blob);
        NavMesh* navMesh = MakeNavMesh(blob);
        EXPECT_EQ(Build(*navMesh), c.messages) << c.what;
        EXPECT_EQ(navMesh->GetNavMesh(), nullptr) << c.what;
        EXPECT_EQ(navMesh->GetNavMeshQuery(), nullptr) << c.what;
        EXPECT_EQ(navMesh->GetHeightMeshQuery(), nullptr) << c.what;
    }
    NavMesh* empty = MakeNavMesh({});
    EXPECT_EQ(Build(*empty), 0u);
    EXPECT_EQ(empty->GetNavMesh(), nullptr);

    // The undamaged level shows that the refusals above come from the damage and not from the
    // level itself.
    NavMesh* sound = MakeNavMesh(level);
    EXPECT_EQ(Build(*sound), 0u);
    ASSERT_NE(sound->GetNavMesh(), nullptr);
    EXPECT_NE(sound->GetNavMeshQuery(), nullptr);
    // No height mesh and no terrains: no height query.
    EXPECT_EQ(sound->GetHeightMeshQuery(), nullptr);
    // A second build replaces the first.
    EXPECT_EQ(Build(*sound), 0u);
    EXPECT_NE(sound->GetNavMesh(), nullptr);
}

TEST_F(NavMeshTest, AnEmptyTileSlotZeroGivesNoHeightQueryAndNoMessage)
{
    NavMeshBakeSettings settings;
    settings.heightMesh = true;
    std::vector<uint8_t> blob = BakeNavMesh(TwoTileLevel(), settings).blob;
    NavMesh* full = MakeNavMesh(blob);
    EXPECT_EQ(Build(*full), 0u);
    ASSERT_NE(full->GetHeightMeshQuery(), nullptr);
    // The expected offset is 0.525. The sloped square, with its climb of 0.4, gives 0.42 by the
    // same factor of 1.05.
    EXPECT_FLOAT_EQ(full->GetHeightMeshQuery()->GetProbeOffset(), 0.5f * 1.05f);

    // A zero reference makes the build pass over the first tile without a message. The second tile
    // still loads, so the mesh exists while slot 0 has no header, and the height mesh baked into
    // the second tile is not enough for a height query.
    WriteInt(blob, TileOffsets(blob)[0] - 8, 0);
    NavMesh* navMesh = MakeNavMesh(blob);
    EXPECT_EQ(Build(*navMesh), 0u);
    ASSERT_NE(navMesh->GetNavMesh(), nullptr);
    EXPECT_EQ(navMesh->GetNavMesh()->GetTile(0)->header, nullptr);
    EXPECT_EQ(navMesh->GetHeightMeshQuery(), nullptr);
}

TEST_F(NavMeshTest, RebuildingWithAHeightMeshCreatesTheHeightQuery)
{
    NavMesh* navMesh = MakeNavMesh(LevelBlob());
    Build(*navMesh);
    EXPECT_EQ(navMesh->GetHeightMeshQuery(), nullptr);
    NavMeshBakeSettings settings;
    settings.heightMesh = true;
    const std::vector<uint8_t> blob = BakeNavMesh(TwoTileLevel(), settings).blob;
    navMesh->SetMeshData(blob.data(), blob.size());
    Build(*navMesh);
    ASSERT_NE(navMesh->GetHeightMeshQuery(), nullptr);
    // The rebuilt mesh query has to point at this same object, or its height lookups would pass
    // the height mesh by.
    EXPECT_EQ(navMesh->GetNavMeshQuery()->GetHeightQuery(), navMesh->GetHeightMeshQuery());
}

// One square polygon 0..10 with a height mesh of two triangles: heights 0 at
// x 0 rising to 1 at x 10.
std::vector<uint8_t> SlopedSquareBlob()
{
    // Corners are in cells: 50 * 0.2 gives 10 on x and z, and 10 * 0.1 gives 1 on y. They have to
    // match the detail vertices below, which are in world units.
    const unsigned short verts[] = {0, 0, 0, 0, 0, 50, 50, 10, 50, 50, 10, 0};
    // With nvp 6 a polygon takes 12 values, six vertex indices and then six edge values. 0xffff
    // fills the unused places, and 0x800f marks an outer edge that leads to no neighbouring tile.
    const unsigned short polys[] = {0, 1, 2, 3, 0xffff, 0xffff, 0x800f, 0x800f, 0x800f, 0x800f, 0xffff, 0xffff};
    const unsigned short flags[] = {1};
    const unsigned char areas[] = {0};
    const unsigned int detailMeshes[] = {0, 4, 0, 2};
    const float detailVerts[] = {0, 0, 0, 0, 0, 10, 10, 1, 10, 10, 1, 0};
    // Three corner indices and a flag byte per triangle. The two share the diagonal from corner 0
    // to corner 2 and lie in one plane, so the height is x / 10 all over the square.
    const unsigned char detailTris[] = {0, 1, 2, 0, 0, 2, 3, 0};
    dtNavMeshCreateParams params{};
    params.verts = verts;
    params.vertCount = 4;
    params.polys = polys;
    params.polyFlags = flags;
    params.polyAreas = areas;
    params.polyCount = 1;
    params.nvp = 6;
    params.detailMeshes = detailMeshes;
    params.detailVerts = detailVerts;
    params.detailVertsCount = 4;
    params.detailTris = detailTris;
    params.detailTriCount = 2;
    params.walkableHeight = 2;
    params.walkableRadius = 0.5f;
    params.walkableClimb = 0.4f;
    params.bmin[0] = params.bmin[1] = params.bmin[2] = 0;
    params.bmax[0] = params.bmax[2] = 10;
    params.bmax[1] = 1;
    params.cs = 0.2f;
    params.ch = 0.1f;
    params.buildBvTree = true;
    const std::vector<uint8_t> tile = WriteNavMeshTile(params, true);
    std::vector<uint8_t> blob(40);
    WriteInt(blob, 0, static_cast<int32_t>(kMeshSetMagic));
    WriteInt(blob, 4, 1);
    WriteInt(blob, 8, 1);
    const float tileSize = 10;
    std::memcpy(blob.data() + 24, &tileSize, 4);
    std::memcpy(blob.data() + 28, &tileSize, 4);
    WriteInt(blob, 32, 1);
    WriteInt(blob, 36, 1 << 10);
    std::vector<uint8_t> record(8);
    // Limits of 1 tile and 1 << 10 polygons give one slot bit and ten polygon bits, so 1 << 11 is
    // salt 1, slot 0, polygon 0. It has to change together with the limits above.
    WriteInt(record, 0, 1 << 11);
    WriteInt(record, 4, static_cast<int32_t>(tile.size()));
    blob.insert(blob.end(), record.begin(), record.end());
    blob.insert(blob.end(), tile.begin(), tile.end());
    return blob;
}

TEST_F(NavMeshTest, TheHeightQueryTakesTheCloserOfHeightMeshAndTerrainAndTheTerrainOnATie)
{
    FakeTerrains terrains;
    ITerrainManager* module = TerrainManagerInterface();
    SetTerrainManagerInterface(&terrains);
    NavMesh* navMesh = MakeNavMesh(SlopedSquareBlob());
    HeightmapData entry;
    entry.terrainData = PPtr<Object>(navMesh);  // any object the fake accepts
    navMesh->SetHeightmaps({entry});
    EXPECT_EQ(Build(*navMesh), 0u);
    ASSERT_NE(navMesh->GetNavMesh(), nullptr);
    const HeightMeshQuery* heights = navMesh->GetHeightMeshQuery();
    ASSERT_NE(heights, nullptr);
    const float offset = 0.4f * 1.05f;
    EXPECT_FLOAT_EQ(heights->GetProbeOffset(), offset);
    const MeshTile& tile = *navMesh->GetNavMesh()->GetTile(0);
    const Poly& poly = tile.polys[0];

    // At x 5 the height mesh says 0.5; the probe is at 2 + offset.
    const float pos[3] = {5, 2, 5};
    const float probe = pos[1] + offset;
    float h = 0;
    // The probe is at 2.42, so the terrain goes to 4.34 and both surfaces are 1.92 away.
    terrains.height = 2 * probe - 0.5f;  // as far above the probe as the mesh is below
    EXPECT_TRUE(heights->GetHeight(tile, poly, pos, &h));
    EXPECT_FLOAT_EQ(h, terrains.height);
    // At 4.44 the terrain is 2.02 away and loses to the mesh at 1.92.
    terrains.height = 2 * probe - 0.4f;  // farther: the height mesh
    EXPECT_TRUE(heights->GetHeight(tile, poly, pos, &h));
    EXPECT_NEAR(h, 0.5f, 1e-5f);
    // The terrain stays off through the outline checks below, so they measure the height mesh
    // alone.
    terrains.covers = false;
    EXPECT_TRUE(heights->GetHeight(tile, poly, pos, &h));
    EXPECT_NEAR(h, 0.5f, 1e-5f);

    // Barycentric -1e-5 past the outline still counts; -1e-3 does not.
    struct Case {
        float u;
        bool inside;
    };
    // The second corner's weight is fixed at 0.5, so the point starts halfway along the edge at x
    // 0 and is shifted by 10 * u, to x -0.0001 in the first case and -0.01 in the second. The
    // height at u is u itself, because the third corner is 1 high.
    for (const Case c : {Case{-1e-5f, true}, Case{-1e-3f, false}}) {
        // Triangle (0,0,0) (0,0,10) (10,1,10): u along the first to the third corner.
        const float p[3] = {c.u * 10, 0, c.u * 10 + 5};
        // The odd start value shows that a failed lookup still writes its output.
        float got = -7;
        EXPECT_EQ(heights->GetHeight(tile, poly, p, &got), c.inside) << c.u;
        if (c.inside)
            EXPECT_NEAR(got, c.u, 1e-4f);
        else
            EXPECT_EQ(got, 0.0f);  // the unraised y
    }
    // Under neither.
    const float outside[3] = {30, 3, 5};
    EXPECT_FALSE(heights->GetHeight(tile, poly, outside, &h));
    EXPECT_EQ(h, 3.0f);

    // The queries ask it: the terrain wins over the detail surface.
    terrains.covers = true;
    // From the probe at 2.42 the terrain is 1.67 away and the mesh 1.92, so 0.75 is expected and
    // not the surface's 0.5.
    terrains.height = 0.75f;
    float queried = 0;
    const PolyRef ref = navMesh->GetNavMesh()->GetPolyRefBase(&tile);
    ASSERT_TRUE(Succeeded(navMesh->GetNavMeshQuery()->GetPolyHeight(ref, pos, &queried)));
    EXPECT_FLOAT_EQ(queried, 0.75f);
    SetTerrainManagerInterface(module);
}

TEST_F(NavMeshTest, TheHeightQueryReadsATerrainOfTheTerrainModule)
{
    ASSERT_NE(TerrainManagerInterface(), nullptr);
    auto* terrain = CreateSceneObject<TerrainData>(ClassIDs::TerrainData);
    terrain->Reset();
    // A flat terrain 20 by 20 standing 3 high.
    terrain->GetHeightmap().SetData(17, 17, 0, {20, 1, 20}, std::vector<int16_t>(17 * 17, 0));
    NavMesh* navMesh = MakeNavMesh(SlopedSquareBlob());
    HeightmapData entry;
    // Samples of 0 plus the entry's y of 3 give the height. The terrain reaches from -5 to 15 on x
    // and z, so the point at 5, 5 lies inside it.
    entry.position = Vector3f(-5, 3, -5);
    entry.terrainData = PPtr<Object>(terrain);
    navMesh->SetHeightmaps({entry});
    Build(*navMesh);
    ASSERT_NE(navMesh->GetHeightMeshQuery(), nullptr);
    const MeshTile& tile = *navMesh->GetNavMesh()->GetTile(0);
    // The probe is at 2.92, which puts the terrain 0.08 away and the height mesh, at 0.5, 2.42
    // away.
    const float pos[3] = {5, 2.5f, 5};
    float h = 0;
    EXPECT_TRUE(navMesh->GetHeightMeshQuery()->GetHeight(tile, tile.polys[0], pos, &h));
    EXPECT_FLOAT_EQ(h, 3.0f);
}

struct Stored {
    LabeledArray<uint8_t> data{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
};

void Write(NavMesh& navMesh, Stored& bytes)
{
    MemoryCacheWriter writer(bytes.data);
    BinaryWriteTransfer write;
    write.GetCursor().Begin(writer);
    navMesh.TransferWrite(write);
    write.GetCursor().Complete();
}

// Returns the first child of that name. A miss is recorded as a test failure and gives back the
// node itself, so chained lookups go on without a null check.
const TypeTree& Child(const TypeTree& node, const char* name)
{
    for (const TypeTree& child : node.m_Children)
        if (child.m_Name == name)
            return child;
    ADD_FAILURE() << "no child " << name;
    return node;
}

TEST_F(NavMeshTest, TransfersRoundTripWithTheTypeTreeOfTheFields)
{
    std::vector<uint8_t> blob = LevelBlob();
    blob.push_back(7);  // an odd size: the stream aligns after it
    NavMesh* navMesh = MakeNavMesh(blob);
    HeightmapData entry;
    entry.position = Vector3f(1, 2, 3);
    entry.terrainData = PPtr<Object>(navMesh);
    navMesh->SetHeightmaps({entry, entry});
    Stored bytes;
    Write(*navMesh, bytes);
    EXPECT_EQ(bytes.data.size() % 4, 0u);

    auto* read = CreateSceneObject<NavMesh>(ClassIDs::NavMesh);
    MemoryCacheReader reader(bytes.data);
    BinaryReadTransfer transfer;
    transfer.GetCursor().Begin(reader, 0, bytes.data.size());
    read->TransferRead(transfer);
    // The cursor has to stop exactly at the end; a field read too short or too long would show
    // here.
    EXPECT_EQ(transfer.GetCursor().End(), bytes.data.size());
    EXPECT_STREQ(read->GetName(), "Level");
    ASSERT_EQ(read->GetMeshDataSize(), blob.size());
    EXPECT_EQ(std::memcmp(read->GetMeshData(), blob.data(), blob.size()), 0);
    ASSERT_EQ(read->GetHeightmapCount(), 2u);
    EXPECT_EQ(read->GetHeightmaps()[1].position.z, 3.0f);
    EXPECT_EQ(read->GetHeightmaps()[1].terrainData.GetInstanceID(), navMesh->GetInstanceID());
    Stored again;
    Write(*read, again);
    EXPECT_TRUE(std::equal(bytes.data.begin(), bytes.data.end(), again.data.begin(), again.data.end()));

    TypeTree tree;
    TypeTreeTransfer types(tree, 0, nullptr, 0);
    // The fields are added under the node that is open, so the root is opened and closed around
    // the transfer.
    types.OpenNode("Base", "NavMesh", nullptr, 0);
    navMesh->TransferTypeTree(types);
    types.CloseNode();
    const TypeTree& meshData = Child(tree, "m_MeshData");
    EXPECT_EQ(meshData.m_Type, "vector");
    // The odd blob size above depends on this flag: without the padding, the fields after the
    // bytes would not start on a multiple of 4.
    EXPECT_NE(meshData.m_MetaFlag & kMetaAlignAfter, 0);
    EXPECT_EQ(Child(Child(meshData, "Array"), "data").m_Type, "UInt8");
    const TypeTree& element = Child(Child(Child(tree, "m_Heightmaps"), "Array"), "data");
    EXPECT_EQ(element.m_Type, "HeightmapData");
    const TypeTree& position = Child(element, "position");
    EXPECT_EQ(position.m_Type, "Vector3f");
    EXPECT_NE(position.m_MetaFlag & 0x200000, 0);
    EXPECT_EQ(Child(position, "x").m_Type, "float");
    EXPECT_EQ(Child(element, "terrainData").m_Type, "PPtr<Object>");
}

}  // namespace navmesh_asset_tests
