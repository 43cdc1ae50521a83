/*
 * Checks that many meshes or sprites are merged into one draw, statically from a shared vertex
 * buffer or dynamically through a chunk lent by a streaming buffer, and that CPU skinning jobs
 * write into mapped vertex streams. A batch is begun with a layout and topology, filled by appends
 * and drawn by its end call; the tests then look at what the capturing buffers received and at the
 * device's frame statistics. A refused append must leave the meshes already collected untouched.
 */
#include "Runtime/devices/GfxDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/devices/DynamicBatcher.h"
#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/SkinningJobs.h"
#include "Runtime/devices/StaticBatcher.h"
#include "Runtime/devices/VBO.h"
#include "tests/devices/StubVBO.h"

namespace {

// A buffer that remembers its last custom indexed draw.
class CapturingVBO : public StubVBO {
public:
    void DrawCustomIndexed(ChannelAssigns&, const void* indices, uint32_t indexCount, GfxPrimitiveType topology,
                           uint32_t rangeBegin, uint32_t rangeEnd, uint32_t vertexCount) override
    {
        // The indices are read as 16-bit values and copied, so later checks do not depend on the
        // caller's memory.
        const uint16_t* begin = static_cast<const uint16_t*>(indices);
        drawn.assign(begin, begin + indexCount);
        drawnTopology = topology;
        drawnRange[0] = rangeBegin;
        drawnRange[1] = rangeEnd;
        drawnVertices = vertexCount;
        ++draws;
    }

    std::vector<uint16_t> drawn;
    GfxPrimitiveType drawnTopology = GfxPrimitiveType::Points;
    uint32_t drawnRange[2] = {};
    uint32_t drawnVertices = 0;
    int draws = 0;
};

// A streaming buffer that lends plain memory and records its calls.
class CapturingDynamicVBO : public DynamicVBO {
public:
    bool GetChunk(uint32_t mask, uint32_t maxVertices, uint32_t maxIndices, int renderMode, void** outVertices,
                  void** outIndices) override
    {
        // The request is recorded before a failure is simulated, so a test can inspect it in
        // either case.
        askedMask = mask, askedVertices = maxVertices, askedIndices = maxIndices, askedMode = renderMode;
        if (failChunk)
            return false;
        // 64 bytes per vertex is a fixed size and not the stride of the batch, so tests that read
        // a vertex back must use the real stride, such as 6 * 24. The filler 0xEE marks bytes that
        // nothing has written.
        vertices.assign(static_cast<size_t>(maxVertices) * 64, 0xEE);
        indices.assign(maxIndices, 0xEEEE);
        *outVertices = vertices.data();
        *outIndices = indices.data();
        return true;
    }
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override
    {
        // The counts given back may be smaller than those asked for; they say how much of the
        // chunk was really filled.
        released[0] = actualVertices, released[1] = actualIndices;
        ++releases;
    }
    void DrawChunk(const ChannelAssigns&) override { ++draws; }

    bool failChunk = false;
    uint32_t askedMask = 0, askedVertices = 0, askedIndices = 0;
    int askedMode = -1;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    uint32_t released[2] = {};
    int releases = 0;
    int draws = 0;
};

class BatchingDevice : public GfxDeviceNull {
public:
    // Routes the device's dynamic batches into the capturing buffer, where the tests can read
    // them.
    DynamicVBO& GetDynamicVBO() override { return dynamic; }
    CapturingDynamicVBO dynamic;
};

// The result points into the list and does not own it, so the list must outlive every use. Passing
// a temporary would leave a dangling pointer once the full expression ends.
IndexBufferData Indices(const std::vector<uint16_t>& list)
{
    IndexBufferData data;
    data.indices = list.data();
    data.count = static_cast<uint32_t>(list.size());
    return data;
}

Matrix4x4f MoveBy(float x, float y, float z)
{
    Matrix4x4f m;
    m.MakeTranslation({x, y, z});
    return m;
}

}  // namespace

// ---- Static batches ----

TEST(StaticBatchingTest, DrawsTheVertexRangeOfItsMeshesAndCountsThem)
{
    GfxDeviceNull device;
    CapturingVBO vbo;
    const std::vector<uint16_t> indices = {10, 11, 12, 40, 41, 42, 0, 0, 0};
    device.BeginStaticBatching(ChannelAssigns(), GfxPrimitiveType::Triangles);
    device.StaticBatchMesh(10, 10, Indices(indices), 0, 3);
    // The start is given in bytes and the length in indices: 3 * sizeof(uint16_t) skips the first
    // triangle.
    device.StaticBatchMesh(40, 5, Indices(indices), 3 * sizeof(uint16_t), 3);
    device.EndStaticBatching(vbo, MoveBy(1, 2, 3), TransformType(0), 0);

    EXPECT_EQ(vbo.draws, 1);
    EXPECT_EQ(vbo.drawnRange[0], 10u);
    // The range runs from the lowest first vertex to the highest end, 40 + 5. The vertex count
    // below is 10 + 5 = 15 and leaves out the gap between the meshes, which the range of 35
    // includes.
    EXPECT_EQ(vbo.drawnRange[1], 45u);
    EXPECT_EQ(vbo.drawnVertices, 15u);
    EXPECT_EQ(vbo.drawn, (std::vector<uint16_t>{10, 11, 12, 40, 41, 42}));
    // The translation sits in column 3, so row 1 holds the y value 2. Ending the batch has set the
    // matrix on the device.
    EXPECT_EQ(device.GetWorldMatrix().Get(1, 3), 2.0f);
    const GfxDeviceStats& stats = device.GetFrameStats();
    EXPECT_EQ(stats.batches, 1);
    EXPECT_EQ(stats.batchedDrawCalls, 2);
    EXPECT_EQ(stats.batchedTriangles, 2);
    EXPECT_EQ(stats.batchedVertices, 15);
    EXPECT_FALSE(device.GetStaticBatcher().IsActive());
}

TEST(StaticBatchingTest, PrimitiveCountsFollowTheTopology)
{
    struct Case {
        GfxPrimitiveType topology;
        uint32_t indexCount;
        int triangles;
    };
    // The expected counts come from the topology: 600 / 3 triangles, 12 / 4 * 2 for quads, 5 - 2
    // for the strip, 8 / 2 lines, 8 - 1 for the line strip, and one per point.
    const Case cases[] = {
        {GfxPrimitiveType::Triangles, 600, 200}, {GfxPrimitiveType::Quads, 12, 6},
        {GfxPrimitiveType::TriangleStrip, 5, 3}, {GfxPrimitiveType::Lines, 8, 4},
        {GfxPrimitiveType::LineStrip, 8, 7},     {GfxPrimitiveType::Points, 9, 9},
    };
    for (const Case& c : cases) {
        // Each case gets a new device because the statistics add up over the batches of a frame.
        GfxDeviceNull device;
        CapturingVBO vbo;
        std::vector<uint16_t> indices(c.indexCount);
        std::iota(indices.begin(), indices.end(), 0);
        device.BeginStaticBatching(ChannelAssigns(), c.topology);
        device.StaticBatchMesh(0, c.indexCount, Indices(indices), 0, c.indexCount);
        device.EndStaticBatching(vbo, Matrix4x4f().MakeIdentity(), TransformType(0), 0);
        EXPECT_EQ(device.GetFrameStats().batchedTriangles, c.triangles) << static_cast<int>(c.topology);
        EXPECT_EQ(vbo.drawn, indices) << "static batches keep their indices as drawn";
    }
}

TEST(StaticBatchingTest, TriangleStripsAreStitchedKeepingTheWinding)
{
    GfxDeviceNull device;
    CapturingVBO vbo;
    const std::vector<uint16_t> first = {0, 1, 2};
    const std::vector<uint16_t> second = {3, 4, 5, 6};
    device.BeginStaticBatching(ChannelAssigns(), GfxPrimitiveType::TriangleStrip);
    device.StaticBatchMesh(0, 3, Indices(first), 0, 3);
    // The strips are joined by repeating the last index 2 and the first index 3, which makes
    // triangles without area. The first strip has three indices, so a further 3 is needed: without
    // it the second strip would start at position 5, where the winding is reversed.
    device.StaticBatchMesh(3, 4, Indices(second), 0, 4);
    // A mesh without indices must not add joining indices either.
    device.StaticBatchMesh(7, 0, Indices(second), 0, 0);
    device.EndStaticBatching(vbo, Matrix4x4f().MakeIdentity(), TransformType(0), 0);
    // The second strip starts at an even position, so its first triangle
    // keeps the winding it had alone.
    EXPECT_EQ(vbo.drawn, (std::vector<uint16_t>{0, 1, 2, 2, 3, 3, 3, 4, 5, 6}));
}

TEST(StaticBatchingTest, AMeshThatWouldOverflowOrReadOutsideItsIndicesIsRefused)
{
    ConsoleCapture console;
    GfxDeviceNull device;
    CapturingVBO vbo;
    // Leaves room for exactly three more indices once the whole list has been appended.
    std::vector<uint16_t> indices(StaticBatcher::kMaxIndices - 3, 7);
    device.BeginStaticBatching(ChannelAssigns(), GfxPrimitiveType::Triangles);
    device.StaticBatchMesh(0, 8, Indices(indices), 0, static_cast<uint32_t>(indices.size()));
    // Six indices do not fit into the remaining three, so this one is reported as full.
    device.StaticBatchMesh(20, 3, Indices(indices), 0, 6);
    // Three indices would fit the batch, but the start leaves only two in the list, so it is
    // refused for reading outside its indices.
    device.StaticBatchMesh(30, 3, Indices(indices), static_cast<uint32_t>(indices.size() - 2) * 2, 3);
    // Fills the batch to its limit. It is accepted only if the two refused meshes used up no room.
    device.StaticBatchMesh(40, 3, Indices(indices), 0, 3);
    device.EndStaticBatching(vbo, Matrix4x4f().MakeIdentity(), TransformType(0), 0);

    EXPECT_EQ(ConsoleCapture::Count("Static batch is full"), 1u);
    EXPECT_EQ(ConsoleCapture::Count("outside its index buffer"), 1u);
    EXPECT_EQ(vbo.drawn.size(), static_cast<size_t>(StaticBatcher::kMaxIndices)) << "the batch draws what it holds";
    EXPECT_EQ(vbo.drawnRange[1], 43u);
    EXPECT_EQ(device.GetFrameStats().batchedDrawCalls, 2);

    // A batch whose every mesh was refused draws nothing.
    device.BeginStaticBatching(ChannelAssigns(), GfxPrimitiveType::Triangles);
    // The request is just as large as an empty batch allows, but the list is three indices shorter
    // than that.
    device.StaticBatchMesh(0, 3, Indices(indices), 0, StaticBatcher::kMaxIndices);
    device.EndStaticBatching(vbo, Matrix4x4f().MakeIdentity(), TransformType(0), 0);
    EXPECT_EQ(vbo.draws, 1);
}

// ---- Dynamic batches ----

namespace {

// Four vertices of a unit quad: positions (floats) and 8-bit colours in one
// stream.
struct QuadMesh {
    // The vertex data points at the bytes of this same object, so a copied QuadMesh would still
    // refer to the original. Use it in place.
    QuadMesh()
    {
        const float positions[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        for (int v = 0; v < 4; ++v) {
            std::memcpy(&bytes[v * 16], positions[v], 12);
            // The first colour byte is the vertex number, which lets a test tell which source
            // vertex was written where.
            const uint8_t color[4] = {static_cast<uint8_t>(v), 2, 3, 4};
            std::memcpy(&bytes[v * 16 + 12], color, 4);
        }
        data.channels[kChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        data.channels[kChannelColor] = {0, 12, kChannelFormatColor, 1};
        data.streams[0].channelMask = ChannelBit(kChannelVertex) | ChannelBit(kChannelColor);
        // Twelve bytes of position and four of colour; four such vertices fill the 64 bytes.
        data.streams[0].stride = 16;
        data.data = bytes;
        data.vertexCount = 4;
        data.dataSize = sizeof(bytes);
    }
    uint8_t bytes[64] = {};
    VertexBufferData data;
    std::vector<uint16_t> quad = {0, 1, 2, 3};
};

constexpr uint32_t kPositionColor = ChannelBit(kChannelVertex) | ChannelBit(kChannelColor);

}  // namespace

TEST(DynamicBatchingTest, QuadMeshesAreWrittenAsTrianglesWithTransformedVertices)
{
    BatchingDevice device;
    QuadMesh mesh;
    device.BeginDynamicBatching(ChannelAssigns(), kPositionColor | ChannelBit(kChannelUV), 8, 8,
                                GfxPrimitiveType::Quads);
    EXPECT_EQ(device.dynamic.askedIndices, 12u) << "maxIndices / 4 * 6";
    EXPECT_EQ(device.dynamic.askedMode, 6);
    // Position 12, colour 4 and texture coordinate 8 bytes. The stride follows the channels asked
    // for and not those the mesh has.
    EXPECT_EQ(device.GetDynamicBatcher().GetStride(), 24u);
    device.DynamicBatchMesh(MoveBy(10, 0, 0), mesh.data, 0, 4, Indices(mesh.quad), 0, 4);
    device.DynamicBatchMesh(MoveBy(0, 20, 0), mesh.data, 0, 4, Indices(mesh.quad), 0, 4);
    device.EndDynamicBatching(TransformType(0));

    EXPECT_EQ(device.dynamic.released[0], 8u);
    EXPECT_EQ(device.dynamic.released[1], 12u);
    EXPECT_EQ(device.dynamic.draws, 1);
    // Each quad 0 1 2 3 becomes the triangles 0 1 2 and 0 2 3. The second mesh is shifted by the
    // four vertices written before it.
    const std::vector<uint16_t> expected = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(std::vector<uint16_t>(device.dynamic.indices.begin(), device.dynamic.indices.begin() + 12), expected);
    // Vertex 6: the second mesh's (1, 1, 0) moved up by 20, its colour, then
    // a zero texture coordinate the mesh does not have.
    const uint8_t* vertex = &device.dynamic.vertices[6 * 24];
    float position[3];
    std::memcpy(position, vertex, 12);
    EXPECT_EQ(position[0], 1.0f);
    EXPECT_EQ(position[1], 21.0f);
    EXPECT_EQ(vertex[12], 2);
    EXPECT_EQ(vertex[16], 0);
    // The vertices were already transformed while being appended. Any other world matrix at the
    // draw would move them a second time.
    EXPECT_TRUE(device.GetWorldMatrix().IsIdentity(1e-6f));
    const GfxDeviceStats& stats = device.GetFrameStats();
    EXPECT_EQ(stats.batches, 1);
    EXPECT_EQ(stats.batchedDrawCalls, 2);
    EXPECT_EQ(stats.batchedTriangles, 4) << "two quads drawn as four triangles";
    EXPECT_EQ(stats.batchedVertices, 8);
}

TEST(DynamicBatchingTest, LineStripsBecomeLineLists)
{
    BatchingDevice device;
    QuadMesh mesh;
    device.BeginDynamicBatching(ChannelAssigns(), kPositionColor, 8, 16, GfxPrimitiveType::LineStrip);
    EXPECT_EQ(device.dynamic.askedMode, 4);
    // Starts two bytes in and so reads the indices 1, 2, 3. They are rebased from first vertex 1
    // to 0, giving the segments 0-1 and 1-2.
    device.DynamicBatchMesh(Matrix4x4f().MakeIdentity(), mesh.data, 1, 3, Indices(mesh.quad), 2, 3);
    device.DynamicBatchMesh(Matrix4x4f().MakeIdentity(), mesh.data, 0, 4, Indices(mesh.quad), 0, 4);
    device.EndDynamicBatching(TransformType(0));
    // The second mesh starts at vertex 3 and gives three segments. No segment joins 2 and 3, since
    // a line list keeps the meshes apart without extra indices.
    const std::vector<uint16_t> expected = {0, 1, 1, 2, 3, 4, 4, 5, 5, 6};
    EXPECT_EQ(std::vector<uint16_t>(device.dynamic.indices.begin(), device.dynamic.indices.begin() + 10), expected);
    EXPECT_EQ(device.GetFrameStats().batchedTriangles, 5);
}

TEST(DynamicBatchingTest, AFailedChunkSkipsAppendsAndTheDraw)
{
    BatchingDevice device;
    QuadMesh mesh;
    device.dynamic.failChunk = true;
    device.BeginDynamicBatching(ChannelAssigns(), kPositionColor, 8, 8, GfxPrimitiveType::Triangles);
    device.DynamicBatchMesh(Matrix4x4f().MakeIdentity(), mesh.data, 0, 4, Indices(mesh.quad), 0, 3);
    device.EndDynamicBatching(TransformType(0));
    // A release belongs to a chunk that was granted. With none granted, the append and the end
    // call must not touch the streaming buffer.
    EXPECT_EQ(device.dynamic.releases, 0);
    EXPECT_EQ(device.dynamic.draws, 0);
    EXPECT_EQ(device.GetFrameStats().batches, 0);
}

TEST(DynamicBatchingTest, AnAppendBeyondTheChunkOrItsDataIsRefused)
{
    ConsoleCapture console;
    BatchingDevice device;
    QuadMesh mesh;
    device.BeginDynamicBatching(ChannelAssigns(), kPositionColor, 6, 6, GfxPrimitiveType::Triangles);
    device.DynamicBatchMesh(Matrix4x4f().MakeIdentity(), mesh.data, 0, 4, Indices(mesh.quad), 0, 3);
    // Its indices would still fit, 3 + 3 = 6, but 4 + 4 vertices exceed the 6 of the chunk.
    device.DynamicBatchMesh(Matrix4x4f().MakeIdentity(), mesh.data, 0, 4, Indices(mesh.quad), 0, 3);
    // Vertices 2 to 5 are asked of a mesh with four. It would not fit the chunk either, yet "full"
    // is counted once, so the check of the data comes first.
    device.DynamicBatchMesh(Matrix4x4f().MakeIdentity(), mesh.data, 2, 4, Indices(mesh.quad), 0, 3);
    device.EndDynamicBatching(TransformType(0));
    EXPECT_EQ(ConsoleCapture::Count("Dynamic batch is full"), 1u);
    EXPECT_EQ(ConsoleCapture::Count("outside its vertex data"), 1u);
    EXPECT_EQ(device.dynamic.released[0], 4u) << "the batch draws what it holds";
    EXPECT_EQ(device.dynamic.released[1], 3u);
    EXPECT_EQ(device.dynamic.draws, 1);
}

TEST(DynamicBatchingTest, SpritesAreColouredAndRebased)
{
    BatchingDevice device;
    // Each sprite vertex is a position of three floats followed by two texture coordinates; the
    // colour is given per sprite.
    const float sprite[4][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}, {0, 1, 0, 0, 1}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    SpriteBatchGeometry data;
    data.vertices = sprite;
    const Matrix4x4f move = MoveBy(5, 0, 0);
    device.BeginDynamicBatching(ChannelAssigns(), kPositionColor | ChannelBit(kChannelUV), 8, 12,
                                GfxPrimitiveType::Triangles);
    // A null matrix means the vertices are taken over unmoved.
    device.DynamicBatchSprite(nullptr, &data, 4, indices, 6, ColorRGBA32(9, 8, 7, 6));
    device.DynamicBatchSprite(&move, &data, 4, indices, 6, ColorRGBA32(9, 8, 7, 6));
    device.EndDynamicBatching(TransformType(0));
    EXPECT_EQ(device.dynamic.indices[6], 4);
    EXPECT_EQ(device.dynamic.indices[11], 7);
    // Vertex 5 is the second sprite's vertex 1, so its x is 1 + 5 = 6. In the same way its indices
    // 0 and 3 become 4 and 7.
    float x;
    std::memcpy(&x, &device.dynamic.vertices[5 * 24], 4);
    EXPECT_EQ(x, 6.0f);
    EXPECT_EQ(device.dynamic.vertices[5 * 24 + 12], 9);
    EXPECT_EQ(device.GetFrameStats().batchedDrawCalls, 2);
}

// A run appended at once writes what the same sprites appended one by one
// write, for each sprite layout, and counts as as many draw calls.
TEST(DynamicBatchingTest, ASpriteRunMatchesSpritesAppendedOneByOne)
{
    const float sprite[4][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0.5f, 1, 1}, {0, 1, 0, 0, 1}};
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    const uint16_t triangle[3] = {2, 1, 0};
    Matrix4x4f turn = MoveBy(1, 2, 3);
    // The upper part rotates, scales and skews, so mixed-up rows and columns or a missing term
    // would change the output. A pure translation would hide such mistakes.
    const float upper[3][3] = {{0.0f, -2.0f, 0.5f}, {2.0f, 0.0f, 0.25f}, {0.1f, 0.2f, 3.0f}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            turn.Get(row, column) = upper[row][column];
    const Matrix4x4f move = MoveBy(5, 0, 0);
    // The sprites differ in matrix, colour, size and index order. Together they need 4 + 3 + 4 =
    // 11 vertices and 6 + 3 + 6 = 15 indices, exactly the chunk opened below, so a run that fills
    // it completely must be accepted.
    BatchSpriteSource run[3] = {{nullptr, sprite, quad, 4, 6, 0x01020304u},
                                {&turn, sprite, triangle, 3, 3, 0x0A0B0C0Du},
                                {&move, sprite, quad, 4, 6, 0x11121314u}};
    const uint32_t base = kPositionColor | ChannelBit(kChannelUV);
    for (const uint32_t channels : {base, base | ChannelBit(kChannelNormal),
                                    base | ChannelBit(kChannelNormal) | ChannelBit(kChannelTangent)}) {
        BatchingDevice single;
        BatchingDevice bulk;
        single.BeginDynamicBatching(ChannelAssigns(), channels, 11, 15, GfxPrimitiveType::Triangles);
        for (const BatchSpriteSource& s : run) {
            const SpriteBatchGeometry geometry{s.vertices};
            single.DynamicBatchSprite(s.matrix, &geometry, s.vertexCount, s.indices, s.indexCount,
                                      ColorRGBA32(s.color));
        }
        single.EndDynamicBatching(TransformType(0));
        bulk.BeginDynamicBatching(ChannelAssigns(), channels, 11, 15, GfxPrimitiveType::Triangles);
        bulk.DynamicBatchSprites(run, 3);
        bulk.EndDynamicBatching(TransformType(0));
        // The whole buffers are compared, filler included, so a write outside the used part by
        // just one of the two ways would show up too.
        EXPECT_EQ(bulk.dynamic.vertices, single.dynamic.vertices) << channels;
        EXPECT_EQ(bulk.dynamic.indices, single.dynamic.indices) << channels;
        EXPECT_EQ(bulk.dynamic.released[0], 11u);
        EXPECT_EQ(bulk.dynamic.released[1], 15u);
        EXPECT_EQ(bulk.GetFrameStats().batchedDrawCalls, 3);
    }
}

TEST(DynamicBatchingTest, ASpriteRunThatDoesNotFitOrLacksGeometryIsRefusedWhole)
{
    ConsoleCapture console;
    const float sprite[4][5] = {};
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    const BatchSpriteSource fits[2] = {{nullptr, sprite, quad, 4, 6, 0}, {nullptr, sprite, quad, 4, 6, 0}};
    // Only the second sprite lacks vertices, but the first may not be written alone: a run is
    // taken whole or not at all.
    const BatchSpriteSource broken[2] = {{nullptr, sprite, quad, 4, 6, 0}, {nullptr, nullptr, quad, 4, 6, 0}};
    BatchingDevice device;
    device.BeginDynamicBatching(ChannelAssigns(), kPositionColor | ChannelBit(kChannelUV), 6, 12,
                                GfxPrimitiveType::Triangles);
    device.DynamicBatchSprites(fits, 2);
    // This run is too large for the chunk as well, yet it is reported for its missing geometry, so
    // that check comes before the one for room.
    device.DynamicBatchSprites(broken, 2);
    // Fits only because the two refused runs used up no vertices or indices.
    device.DynamicBatchSprites(fits, 1);
    device.EndDynamicBatching(TransformType(0));
    EXPECT_EQ(ConsoleCapture::Count("Dynamic batch is full"), 1u);
    EXPECT_EQ(ConsoleCapture::Count("Dynamic batch sprite has no geometry"), 1u);
    EXPECT_EQ(device.dynamic.released[0], 4u);
    EXPECT_EQ(device.dynamic.released[1], 6u);
    EXPECT_EQ(device.GetFrameStats().batchedDrawCalls, 1);
}

// ---- CPU skinning jobs ----

namespace {

// A skinned mesh of `count` positions, one bone each; the bone matrix lives
// in the input's scratch block, which the device frees.
struct SkinnedPositions {
    // The input points into the two vectors, so they must stay alive until the skinning is
    // finished. The x value is the vertex number and every vertex uses bone 0.
    explicit SkinnedPositions(int count) : positions(count * 3), bones(count, 0)
    {
        for (int v = 0; v < count; ++v)
            positions[v * 3] = static_cast<float>(v);
        input.source = positions.data();
        input.sourceStride = input.destinationStride = 12;
        input.vertexCount = count;
        input.influences = bones.data();
        input.bonesPerVertex = 1;
        input.boneCount = 1;
        input.AllocateBuffer();
        // The matrices lie in the scratch block, so they can be written only after AllocateBuffer.
        // Moving by 5 in y makes a skinned vertex differ from its source.
        input.skinMatrices[0].MakeTranslation({0, 5, 0});
    }
    std::vector<float> positions;
    std::vector<int32_t> bones;
    SkinningJobInput input;
};

VBO* MakePositionBuffer(GfxDevice& device, int count, VertexStreamMode mode)
{
    // Static, so the array outlives the call, but the next call overwrites it. The zeros make sure
    // that other values read later come from the skinning.
    static std::vector<float> zeros;
    zeros.assign(static_cast<size_t>(count) * 3, 0.0f);
    VBO* vbo = device.CreateVBO();
    vbo->SetVertexStreamMode(0, mode);
    VertexBufferData data;
    data.channels[kChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.streams[0].channelMask = ChannelBit(kChannelVertex);
    data.streams[0].stride = 12;
    data.data = reinterpret_cast<const uint8_t*>(zeros.data());
    data.vertexCount = static_cast<uint32_t>(count);
    data.dataSize = zeros.size() * sizeof(float);
    vbo->UpdateVertexData(data);
    return vbo;
}

}  // namespace

TEST(SkinningJobsTest, AStaticStreamIsRefusedAndItsInputReleased)
{
    GfxDeviceNull device;
    SkinnedPositions mesh(4);
    VBO* vbo = MakePositionBuffer(device, 4, kStreamModeStatic);
    device.BeginSkinning(1);
    // The refused input's scratch block is freed by the device (a leak
    // under the sanitizer otherwise).
    EXPECT_FALSE(device.SkinMesh(mesh.input, vbo));
    device.EndSkinning();
    device.DeleteVBO(vbo);
}

TEST(SkinningJobsTest, AStreamOfAnotherLayoutIsRefused)
{
    ConsoleCapture console;
    GfxDeviceNull device;
    SkinnedPositions mesh(8);
    VBO* vbo = MakePositionBuffer(device, 4, kStreamModeWritable);
    SkinningJobs jobs;
    jobs.Begin(nullptr, 1);
    EXPECT_FALSE(jobs.Add(mesh.input, vbo)) << "8 vertices into a 4-vertex stream";
    // A refused mesh must leave its stream unmapped and is not queued.
    EXPECT_FALSE(vbo->IsVertexStreamMapped(0));
    EXPECT_EQ(jobs.GetQueuedCount(), 0);
    jobs.End();
    device.DeleteVBO(vbo);
}

TEST(SkinningJobsTest, TenMeshesAreSkinnedByWorkersIntoTheirMappedStreams)
{
    GfxDeviceNull device;
    JobScheduler scheduler(3, 4, -1);
    // Held by pointer, so a mesh keeps its address while the list grows and workers may already be
    // running.
    std::vector<std::unique_ptr<SkinnedPositions>> meshes;
    std::vector<VBO*> buffers;
    SkinningJobs jobs;
    jobs.Begin(&scheduler, 10);
    // One more than the group was opened for runs on this thread.
    for (int i = 0; i < 11; ++i) {
        // The sizes run from 100 to 110, so results written to the wrong stream would not match.
        meshes.push_back(std::make_unique<SkinnedPositions>(100 + i));
        buffers.push_back(MakePositionBuffer(device, 100 + i, kStreamModeWritable));
        ASSERT_TRUE(jobs.Add(meshes.back()->input, buffers.back()));
    }
    // Has to wait for all the jobs and unmap the streams, because the results are read directly
    // afterwards.
    jobs.End();
    for (int i = 0; i < 11; ++i) {
        EXPECT_FALSE(buffers[i]->IsVertexStreamMapped(0));
        VertexStreamData stream;
        ASSERT_TRUE(buffers[i]->MapVertexStream(stream, 0));
        float last[3];
        // The last vertex of mesh i has index 99 + i at 12 bytes each. Its x is that index
        // unchanged, and its y is the 5 added by the bone.
        std::memcpy(last, stream.buffer + (99 + i) * 12, 12);
        EXPECT_EQ(last[0], 99.0f + i);
        EXPECT_EQ(last[1], 5.0f);
        buffers[i]->UnmapVertexStream(0);
        device.DeleteVBO(buffers[i]);
    }
}
