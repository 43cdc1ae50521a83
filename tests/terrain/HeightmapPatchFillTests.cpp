/*
 * Fills single heightmap patches into a recording buffer and compares the vertices and indices
 * with what the heightmap itself reports. The buffer copies vertex data but keeps only the pointer
 * of the index data, because the index test is about which strip was passed on. Small link objects
 * stand in for the renderer's neighbour chain, so that normals on a shared edge can be filled with
 * and without the map next door.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/geometry/mesh/SubMesh.h"
#include "Runtime/terrain/Heightmap.h"
#include "Runtime/terrain/PatchIndexStrips.h"
#include "tests/devices/StubVBO.h"

namespace {

// Keeps a copy of what the last uploads carried.
class RecordingVBO final : public StubVBO {
public:
    VertexBufferData vertexLayout;
    std::vector<float> vertices;  // 8 floats a vertex
    const uint16_t* indices = nullptr;
    uint32_t indexCount = 0, indexStride = 0;

    void UpdateVertexData(const VertexBufferData& data) override
    {
        // The vertices are copied so that they can be read after the fill has returned, whatever
        // becomes of the source memory.
        vertexLayout = data;
        vertices.resize(data.dataSize / sizeof(float));
        std::memcpy(vertices.data(), data.data, data.dataSize);
    }
    void UpdateIndexData(const IndexBufferData& data) override
    {
        // Only the address is kept, as the test compares it with the cached strip; it must not be
        // read once the strips are cleaned up.
        indices = data.indices;
        indexCount = data.count;
        indexStride = data.stride;
    }
    // Vertices run along j first, 17 to a row, each with 3 floats of position, 3 of normal and 2
    // of UV. Vertex (3, 5) is number 3 x 17 + 5 = 56 and starts at float 448.
    const float* Vertex(int i, int j) const { return vertices.data() + size_t(i * 17 + j) * 8; }
};

// A terrain beside others, as the renderer links them.
class Links final : public HeightmapNeighbours {
public:
    explicit Links(const Heightmap* map) : m_Map(map) {}
    const Heightmap* GetHeightmap() const override { return m_Map; }
    const HeightmapNeighbours* GetNeighbour(Side side) const override { return sides[side]; }
    // Indexed by Side; a null entry means that there is no terrain on that side.
    const HeightmapNeighbours* sides[4] = {};

private:
    const Heightmap* m_Map;
};

// 65 x 65 samples rising along x: f(x) = 100 (x + offset).
void Slope(Heightmap& map, int offset)
{
    std::vector<int16_t> heights(65 * 65);
    for (int x = 0; x < 65; ++x)
        for (int y = 0; y < 65; ++y)
            heights[size_t(x) * 65 + y] = int16_t(100 * (x + offset));
    // 65 samples are 16 x 2^2 + 1, which fits two levels above the finest. A y scale of 32766
    // cancels the division by the stored full height, so world heights equal the stored numbers.
    map.SetData(65, 65, 2, {2, 32766, 3}, std::move(heights));
    std::vector<int> refreshed;
    // Brings the patch height ranges up to date, which the bounds compared below rest on.
    map.RefreshStalePatches(refreshed);
}

TEST(HeightmapPatchFill, VerticesFollowTheSamplesOfThePatchLevel)
{
    Heightmap map(nullptr);
    Slope(map, 0);
    RecordingVBO buffer;
    SubMesh range;
    // Patch (1, 0) of level 1 takes every second sample, starting at sample 32 along x, and still
    // has 17 x 17 = 289 vertices.
    map.FillPatchVertices(buffer, range, 1, 0, 1, nullptr);

    EXPECT_EQ(range.vertexCount, 289u);
    EXPECT_EQ(buffer.vertexLayout.vertexCount, 289u);
    EXPECT_EQ(buffer.vertexLayout.streams[0].stride, 32);
    EXPECT_EQ(buffer.vertexLayout.channels[kChannelNormal].offset, 12);
    EXPECT_EQ(buffer.vertexLayout.channels[kChannelUV].offset, 24);
    // Both UV channels point at the same two floats, so the second set costs no room in the
    // 32-byte vertex.
    EXPECT_EQ(buffer.vertexLayout.channels[kChannelUV2].offset, 24);
    ASSERT_EQ(buffer.vertices.size(), 289u * 8);
    // Vertex (i, j) = 3, 5 stands at sample ((16 + 3) 2, 5 x 2) = (38, 10).
    const float* v = buffer.Vertex(3, 5);
    EXPECT_FLOAT_EQ(v[0], 38.0f * 2.0f);
    EXPECT_FLOAT_EQ(v[1], 3800.0f);
    EXPECT_FLOAT_EQ(v[2], 10.0f * 3.0f);
    EXPECT_FLOAT_EQ(v[6], 38.0f / 64.0f);
    EXPECT_FLOAT_EQ(v[7], 10.0f / 64.0f);
    const Vector3f normal = map.GetSampleNormal(38, 10);
    EXPECT_FLOAT_EQ(v[3], normal.x);
    EXPECT_FLOAT_EQ(v[4], normal.y);
    const AABB bounds = map.GetPatchBounds(1, 0, 1);
    EXPECT_FLOAT_EQ(range.localAABB.m_Center.x, bounds.m_Center.x);
    EXPECT_FLOAT_EQ(range.localAABB.m_Extent.y, bounds.m_Extent.y);
}

// Two slopes side by side continue each other: with the link, the normals
// on the shared edge are those of the slope; without it they clamp.
TEST(HeightmapPatchFill, EdgeNormalsReadTheLinkedNeighbour)
{
    Heightmap left(nullptr), right(nullptr);
    Slope(left, 0);
    // With an offset of 64 the first samples of the right map repeat the last ones of the left,
    // 6400 on both, so the slope runs on across the edge.
    Slope(right, 64);
    Links leftLinks(&left), rightLinks(&right);
    rightLinks.sides[HeightmapNeighbours::kLeft] = &leftLinks;
    leftLinks.sides[HeightmapNeighbours::kRight] = &rightLinks;
    // On an even slope an inner normal is what the edge should show too, so it serves as the
    // reference for both maps.
    const Vector3f inside = right.GetSampleNormal(10, 10);
    RecordingVBO buffer;
    SubMesh range;
    right.FillPatchVertices(buffer, range, 0, 0, 0, &rightLinks);
    // Heights of some thousands, read on either side: equal to float rounding.
    EXPECT_NEAR(buffer.Vertex(0, 4)[3], inside.x, 1e-5f);
    EXPECT_NEAR(buffer.Vertex(0, 4)[4], inside.y, 1e-5f);
    // Patch 3 covers samples 48 to 64 along x, so its vertices with i = 16 lie on the shared edge.
    left.FillPatchVertices(buffer, range, 3, 0, 0, &leftLinks);
    EXPECT_NEAR(buffer.Vertex(16, 4)[3], inside.x, 1e-5f);
    EXPECT_NEAR(buffer.Vertex(16, 4)[4], inside.y, 1e-5f);

    right.FillPatchVertices(buffer, range, 0, 0, 0, nullptr);
    // Clamping at the edge halves the height difference the normal is made from, 100 in place of
    // 200, which changes its y from about 0.02 to about 0.04.
    EXPECT_GT(std::fabs(buffer.Vertex(0, 4)[4] - inside.y), 1e-3f);
    EXPECT_FLOAT_EQ(buffer.Vertex(0, 4)[3], right.GetSampleNormal(0, 4).x);
}

TEST(HeightmapPatchFill, IndicesAreTheCachedStripOfTheMask)
{
    Heightmap map(nullptr);
    Slope(map, 0);
    RecordingVBO buffer;
    SubMesh range;
    map.FillPatchIndices(buffer, range, 5);
    unsigned count = 0;
    // The addresses are compared, not the contents: the fill must pass on the cached strip for
    // this mask without making a copy.
    EXPECT_EQ(buffer.indices, GetPatchIndexStrip(5, count));
    EXPECT_EQ(buffer.indexCount, count);
    EXPECT_EQ(buffer.indexStride, 2u);
    EXPECT_EQ(range.indexCount, count);
    EXPECT_EQ(range.topology, uint32_t(kPrimitiveTriangleStrip));
    // Comes last because the recorded index pointer leads into the strips freed here.
    CleanupPatchIndexStrips();
}

}  // namespace
