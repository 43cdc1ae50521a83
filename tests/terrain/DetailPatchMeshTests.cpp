/*
 * Builds the meshes of terrain patches and checks how many instances they hold, where these stand
 * and what their vertex channels contain. A test calls Fill, which sets one prototype and one
 * count for the cells of a grid, may then change single cells, and calls Build, which keeps the
 * mesh for TearDown to destroy. The prototypes come with finished geometry, so no refresh or atlas
 * is needed first. The terrain stub supplies the size, height and normal that instances are placed
 * with.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/terrain/DetailDatabase.h"
#include "tests/scene/GameObjectTestSupport.h"
#include "tests/terrain/TerrainHostStub.h"

namespace {

// Dither thresholds the counts of 3 at half density round by.
constexpr int kDither[8][8] = {
    {1, 49, 13, 61, 4, 52, 16, 64},  {33, 17, 45, 29, 36, 20, 48, 32}, {9, 57, 5, 53, 12, 60, 8, 56},
    {41, 25, 37, 21, 44, 28, 40, 24}, {3, 51, 15, 63, 2, 50, 14, 62},  {35, 19, 47, 31, 34, 18, 46, 30},
    {11, 59, 7, 55, 10, 58, 6, 54},  {43, 27, 39, 23, 42, 26, 38, 22},
};

class DetailPatchMeshTest : public testing::Test {
protected:
    void SetUp() override { StartSceneRuntime(); }
    // The test owns the meshes BuildPatchMesh returns; Build has recorded them here.
    void TearDown() override
    {
        for (Mesh* mesh : meshes)
            DestroyObjectAndFree(mesh);
    }

    // A billboard prototype with the quad's geometry (as a refresh gives it).
    static DetailPrototype Billboard()
    {
        DetailPrototype prototype;
        prototype.renderMode = kDetailBillboard;
        prototype.vertices = {{-0.5f, 0, 0}, {-0.5f, 1, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}};
        prototype.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        prototype.colors.assign(4, ColorRGBA32(255, 255, 255, 255));
        prototype.triangles = {0, 1, 2, 2, 3, 0};
        return prototype;
    }
    // A mesh prototype of vertexCount vertices in one fan of triangles.
    static DetailPrototype MeshPrototype(int vertexCount, int mode)
    {
        DetailPrototype prototype;
        prototype.renderMode = mode;
        prototype.usePrototypeMesh = 1;
        for (int i = 0; i < vertexCount; ++i) {
            prototype.vertices.emplace_back(float(i % 7) * 0.1f, float(i % 3) * 0.2f, 0.0f);
            prototype.uvs.emplace_back(0.5f, 0.5f);
            prototype.colors.emplace_back(200, 100, 50, 255);
        }
        // Triangles share vertex 0: five vertices give (0, 1, 2), (0, 2, 3) and (0, 3, 4), two
        // fewer than there are vertices. Fewer than three vertices give none.
        for (int i = 1; i + 1 < vertexCount; ++i)
            prototype.triangles.insert(prototype.triangles.end(), {0, uint16_t(i), uint16_t(i + 1)});
        return prototype;
    }
    // One layer of the prototype in every patch of a count x count grid,
    // each cell holding cellCount instances.
    void Fill(int count, const DetailPrototype& prototype, uint8_t cellCount)
    {
        database.GetDetailPrototypes() = {prototype};
        // Resets the grid before the layers are written, with 8 x 8 cells to a patch, hence the 64
        // counts below.
        database.ResetPatches(count, 8);
        for (DetailPatch& patch : database.GetPatches()) {
            patch.layerIndices = {0};
            patch.numberOfObjects.assign(64, cellCount);
        }
    }
    Mesh* Build(int x, int z, int mode, float density)
    {
        Mesh* mesh = database.BuildPatchMesh(x, z, mode, host.size, density);
        // No mesh is a valid result, for density zero or a mode without layers, and must not reach
        // the list that TearDown destroys.
        if (mesh != nullptr)
            meshes.push_back(mesh);
        return mesh;
    }
    // The second uv set holds the position on the terrain from 0 to 1, which lets a test tell the
    // cell an instance stands in.
    static std::vector<Vector2f> SecondUVs(const Mesh& mesh)
    {
        std::vector<Vector2f> uvs(mesh.GetVertexCount());
        EXPECT_TRUE(mesh.GetUV(1, uvs.data()));
        return uvs;
    }

    TerrainHostStub host;
    // Takes the host by reference, so the host is declared first. No tree database is needed for
    // building meshes.
    DetailDatabase database{host, nullptr};
    std::vector<Mesh*> meshes;
};

}  // namespace

TEST_F(DetailPatchMeshTest, TheGeneratorStartsSeededWithZero)
{
    // Each word is the one before times 0x6C078965 plus 1, in 32 bits: 0 gives 1, and 1 gives
    // 0x6C078966.
    const RandomGenerator::State expected{0, 1, 0x6C078966u, 0x714ACB3Fu};
    EXPECT_EQ(database.GetRandom().GetState(), expected);
}

TEST_F(DetailPatchMeshTest, DensityZeroBuildsNoMesh)
{
    Fill(1, Billboard(), 255);
    // Starting at -1 shows that the zeros are written by the call and not left over.
    int vertices = -1, indices = -1;
    database.ComputePatchMeshSize(database.GetPatch(0, 0), kDetailBillboard, 0.0f, vertices, indices);
    EXPECT_EQ(vertices, 0);
    EXPECT_EQ(indices, 0);
    EXPECT_EQ(Build(0, 0, kDetailBillboard, 0.0f), nullptr);
}

TEST_F(DetailPatchMeshTest, OneInstancePerCellOfCountOneAtFullDensity)
{
    Fill(1, Billboard(), 0);
    // Counts lie row by row along z, so cell (5, 3) is entry 3 * 8 + 5 = 29.
    database.GetPatches()[0].numberOfObjects[3 * 8 + 5] = 1;  // cell (5, 3)
    Mesh* mesh = Build(0, 0, kDetailBillboard, 1.0f);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    EXPECT_EQ(mesh->IndexCount(), 6u);
    // The instance lies inside its cell, on the terrain.
    for (const Vector2f& uv : SecondUVs(*mesh)) {
        // Cell 5 of 8 covers 0.625 up to but not including 0.75 of the terrain. The vertices of
        // one billboard share the point, so all four must lie in it.
        EXPECT_GE(uv.x, 5.0f / 8.0f);
        EXPECT_LT(uv.x, 6.0f / 8.0f);
        EXPECT_GE(uv.y, 3.0f / 8.0f);
        EXPECT_LT(uv.y, 4.0f / 8.0f);
    }
    std::vector<Vector3f> positions(4);
    ASSERT_TRUE(mesh->GetVertices(positions.data()));
    // The first corner is at the foot of the quad, so its height is that of the terrain.
    EXPECT_FLOAT_EQ(positions[0].y, host.baseHeight);
}

TEST_F(DetailPatchMeshTest, CountThreeAtHalfDensityGivesTwoWhereTheDitherIsAtLeast33)
{
    for (int cz = 0; cz < 8; ++cz)
        for (int cx = 0; cx < 8; ++cx) {
            SCOPED_TRACE(testing::Message() << "cell " << cx << ", " << cz);
            Fill(1, Billboard(), 0);
            // A single filled cell per pass, so the vertex count shows that cell's rounding alone.
            database.GetPatches()[0].numberOfObjects[size_t(cz * 8 + cx)] = 3;
            Mesh* mesh = Build(0, 0, kDetailBillboard, 0.5f);
            ASSERT_NE(mesh, nullptr);
            // 3 * 0.5 = 1.5 instances, which the cell's threshold rounds to 1 or 2, that is 4 or 8
            // vertices. Half of the 64 thresholds are 33 or more. The table is indexed by x first,
            // unlike the counts.
            EXPECT_EQ(mesh->GetVertexCount(), kDither[cx][cz] >= 33 ? 8u : 4u);
        }
}

TEST_F(DetailPatchMeshTest, TheVertexBudgetCapsALargePrototypeAtFiftyInstances)
{
    // The cells ask for 64 * 255 = 16320 instances of 1000 vertices each, far beyond the budget.
    Fill(1, MeshPrototype(1000, kDetailMeshGrass), 255);
    int vertices = 0, indices = 0;
    database.ComputePatchMeshSize(database.GetPatch(0, 0), kDetailMeshGrass, 1.0f, vertices, indices);
    EXPECT_EQ(vertices, 50 * 1000);
    // A fan of 1000 vertices has 998 triangles of 3 indices.
    EXPECT_EQ(indices, 50 * 998 * 3);
    Mesh* mesh = Build(0, 0, kDetailMeshGrass, 1.0f);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 50000u);
    // Other modes see nothing of a mesh-grass layer.
    EXPECT_EQ(Build(0, 0, kDetailMeshLit, 1.0f), nullptr);
}

TEST_F(DetailPatchMeshTest, EqualInputsGiveByteIdenticalMeshes)
{
    for (int mode : {kDetailBillboard, kDetailMeshLit, kDetailMeshGrass}) {
        SCOPED_TRACE(mode);
        Fill(2, mode == kDetailBillboard ? Billboard() : MeshPrototype(5, mode), 2);
        Mesh* first = Build(1, 1, mode, 0.7f);
        // Built again without a new Fill, so the random numbers used up by the first build must
        // not affect the second.
        Mesh* second = Build(1, 1, mode, 0.7f);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        const VertexData& a = first->GetVertexData();
        const VertexData& b = second->GetVertexData();
        // Sizes are asserted before the bytes are compared, so the comparison does not run past
        // the shorter buffer.
        ASSERT_EQ(a.GetDataSize(), b.GetDataSize());
        EXPECT_EQ(std::memcmp(a.GetDataPtr(), b.GetDataPtr(), a.GetDataSize()), 0);
        ASSERT_EQ(first->GetIndexBuffer().size(), second->GetIndexBuffer().size());
        EXPECT_EQ(std::memcmp(first->GetIndexBuffer().data(), second->GetIndexBuffer().data(),
                              first->GetIndexBuffer().size()),
                  0);
    }
}

TEST_F(DetailPatchMeshTest, TransposedPatchesOfAGridGetDifferentSeeds)
{
    Fill(4, Billboard(), 1);
    // Patches (1, 0) and (0, 1) have the same sum of coordinates; a seed made from that sum would
    // give both the same pattern.
    Mesh* right = Build(1, 0, kDetailBillboard, 1.0f);
    Mesh* up = Build(0, 1, kDetailBillboard, 1.0f);
    ASSERT_NE(right, nullptr);
    ASSERT_NE(up, nullptr);
    const std::vector<Vector2f> a = SecondUVs(*right);
    const std::vector<Vector2f> b = SecondUVs(*up);
    ASSERT_EQ(a.size(), b.size());
    // Offsets inside the patch (origin (0.25, 0) against (0, 0.25)) differ.
    int same = 0;
    // A patch of the 4 x 4 grid is 0.25 wide, so taking off each origin leaves the offset inside
    // the patch. Some may agree by chance, but not the whole list.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x - 0.25f == b[i].x && a[i].y == b[i].y - 0.25f)
            ++same;
    EXPECT_LT(same, int(a.size()));
}

TEST_F(DetailPatchMeshTest, BillboardCornersAndBoundsCoverTheTallestQuad)
{
    DetailPrototype prototype = Billboard();
    // Equal limits leave the random size no room, so the corners can be checked exactly.
    prototype.minHeight = prototype.maxHeight = 3.0f;
    prototype.minWidth = prototype.maxWidth = 2.0f;
    Fill(1, prototype, 1);
    Mesh* mesh = Build(0, 0, kDetailBillboard, 1.0f);
    ASSERT_NE(mesh, nullptr);
    const VertexData& data = mesh->GetVertexData();
    ASSERT_TRUE(data.HasChannel(kChannelTangent));
    StrideIterator<Vector4f> tangent = data.Vector4Channel(kChannelTangent);
    // The tangent's x and y carry the corner offsets: half the width of 2 to each side, and 0 or
    // the full height of 3.
    const float expected[4][2] = {{-1, 0}, {-1, 3}, {1, 3}, {1, 0}};
    for (int i = 0; i < 4; ++i, ++tangent) {
        EXPECT_FLOAT_EQ((*tangent).x, expected[i][0]);
        EXPECT_FLOAT_EQ((*tangent).y, expected[i][1]);
    }
    const AABB& bounds = mesh->GetBounds();
    // The vertices themselves do not show the quad's height, so the bounds have to include it, or
    // a tall quad could be culled while still in view.
    EXPECT_GE(bounds.m_Center.y + bounds.m_Extent.y, host.baseHeight + 3.0f);
}

TEST_F(DetailPatchMeshTest, MismatchedRenderModesGetZeroCornersAndUpNormals)
{
    // A billboard layer whose prototype carries more than the quad's vertices.
    Fill(1, MeshPrototype(6, kDetailBillboard), 0);
    database.GetPatches()[0].numberOfObjects[0] = 1;
    Mesh* billboard = Build(0, 0, kDetailBillboard, 1.0f);
    ASSERT_NE(billboard, nullptr);
    StrideIterator<Vector4f> tangent = billboard->GetVertexData().Vector4Channel(kChannelTangent);
    // The first four vertices take the quad's corners; vertices 4 and 5 have none and must get a
    // zero offset.
    for (int i = 0; i < 6; ++i, ++tangent)
        if (i >= 4)
            EXPECT_EQ((*tangent).x, 0.0f) << i;

    // A vertex-lit layer whose prototype has no normals.
    Fill(1, MeshPrototype(3, kDetailMeshLit), 0);
    database.GetPatches()[0].numberOfObjects[0] = 1;
    // The terrain's normal is turned sideways, so an upward normal in the mesh cannot have been
    // taken from the terrain.
    host.normal = Vector3f(1, 0, 0);
    Mesh* lit = Build(0, 0, kDetailMeshLit, 1.0f);
    ASSERT_NE(lit, nullptr);
    StrideIterator<Vector3f> normal = lit->GetVertexData().Vector3Channel(kChannelNormal);
    for (int i = 0; i < 3; ++i, ++normal)
        EXPECT_EQ((*normal).y, 1.0f) << i;
}
