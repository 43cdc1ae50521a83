/*
 * Checks how queued renderer instances turn into device calls. A fake device and vertex buffer
 * append a text line for the calls of interest to a shared log, and the batching tests compare it
 * with the expected sequence. Some tests go through the collector's Add and Flush, others hand an
 * instance array straight to DrawMeshBatch. World translations serve as instance tags, so the log
 * shows which instance was drawn and in what order. The last two tests need no log and check the
 * vertex and index writers on plain arrays.
 */
#include "Runtime/rendering/BatchRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/core/math/TransformBatchVertices.h"
#include "Runtime/devices/BatchIndices.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/shading/PropertyBlock.h"
#include "tests/devices/RecordingGfxDevice.h"
#include "tests/devices/StubVBO.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace {

// Points at the running fixture's log between SetUp and TearDown. While it is null, Log drops its
// lines.
std::vector<std::string>* g_Log = nullptr;

void Log(const std::string& line)
{
    if (g_Log != nullptr)
        g_Log->push_back(line);
}

class LoggingVBO : public StubVBO {
public:
    void DrawVBO(ChannelAssigns&, uint32_t firstIndexByte, uint32_t indexCount, GfxPrimitiveType, uint32_t,
                 uint32_t) override
    {
        Log("DrawVBO " + std::to_string(firstIndexByte) + " " + std::to_string(indexCount));
    }
};

// Logs world matrices, single draws and dynamic batches.
class BatchDevice : public RecordingGfxDevice {
public:
    VBO* CreateVBO() override { return new LoggingVBO(); }
    void DeleteVBO(VBO* vbo) override { delete vbo; }
    // Logs the x translation cut to an integer, then the transform type. The matrix is still
    // passed on, straight to GfxDeviceNull.
    void SetWorldMatrixAndType(const Matrix4x4f& matrix, TransformType type) override
    {
        Log("World " + std::to_string(static_cast<int>(matrix.Get(0, 3))) + " " +
            std::to_string(static_cast<int>(type)));
        GfxDeviceNull::SetWorldMatrixAndType(matrix, type);
    }
    // Logs the totals announced for the whole batch. The dynamic batch overrides move no vertices,
    // so these tests cover the grouping and not the geometry.
    void BeginDynamicBatching(const ChannelAssigns&, uint32_t, size_t vertices, size_t indices,
                              GfxPrimitiveType) override
    {
        Log("BeginDynamic " + std::to_string(vertices) + " " + std::to_string(indices));
    }
    void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData&, uint32_t, uint32_t, const IndexBufferData&,
                          uint32_t, uint32_t) override
    {
        Log("BatchMesh " + std::to_string(static_cast<int>(matrix.Get(0, 3))));
    }
    void EndDynamicBatching(TransformType type) override
    {
        Log("EndDynamic " + std::to_string(static_cast<int>(type)));
    }
    void BeginStaticBatching(const ChannelAssigns&, GfxPrimitiveType) override { Log("BeginStatic"); }
    void SetMaterialProperties(const PropertyBlock& block) override
    {
        Log("Properties");
        RecordingGfxDevice::SetMaterialProperties(block);
    }
    void StaticBatchMesh(uint32_t firstVertex, uint32_t, const IndexBufferData&, uint32_t firstIndexByte,
                         uint32_t indexCount) override
    {
        Log("StaticMesh " + std::to_string(firstVertex) + " " + std::to_string(firstIndexByte) + " " +
            std::to_string(indexCount));
    }
    // The matrix arrives once, at the end, and applies to all the meshes of the static batch.
    void EndStaticBatching(VBO&, const Matrix4x4f& matrix, TransformType type, int) override
    {
        Log("EndStatic " + std::to_string(static_cast<int>(matrix.Get(0, 3))) + " " +
            std::to_string(static_cast<int>(type)));
    }
};

// A renderer that draws its mesh, or logs the draw when it has none.
class TestRenderer : public BaseRenderer {
public:
    // The default kind can be batched. Passing kRendererLegacyParticle gives a renderer that the
    // collector draws at once.
    explicit TestRenderer(RendererType type = kRendererMesh) : BaseRenderer(type) {}
    void Draw(int subsetIndex, const ChannelAssigns&) override { Log("Draw " + std::to_string(subsetIndex)); }
    void RefreshTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Material> GetMaterial(int) const override { return {}; }
    int GetStaticBatchMeshID() const override { return staticMesh; }
    // Keeps the pointer only, so the block must stay alive until null is set here.
    void SetCustomProperties(PropertyBlock* block) { m_CustomProperties = block; }
    Mesh* mesh = nullptr;
    // Instance ID of the combined mesh that the renderer belongs to, or 0 when it is not
    // statically batched.
    int staticMesh = 0;
};

// Mesh lookup handed to the batching code. The cast holds because all renderers in these tests are
// TestRenderer; the result is null for one without a mesh.
Mesh* TestMesh(BaseRenderer& renderer) { return static_cast<TestRenderer&>(renderer).mesh; }

// Use whole numbers for x: the log cuts off the fraction, so 1.2 and 1.7 would both read as 1.
Matrix4x4f Translation(float x)
{
    Matrix4x4f m;
    m.MakeIdentity();
    m.Get(0, 3) = x;
    return m;
}

class BatchRendererTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        g_Log = &log;
        // Binds channel 0, the position, for one pass and only channel 1, the normal, for the
        // other. The collector tells passes apart by address, so tests share these two objects.
        positions.Bind(0, 1);
        noPositions.Bind(1, 3);
    }
    void TearDown() override
    {
        for (Mesh* mesh : meshes)
            DestroyObjectAndFree(mesh);
        // The log vector dies with the fixture, so the global is detached here.
        g_Log = nullptr;
    }

    // A mesh of `vertexCount` vertices in a triangle list; 5 channels
    // (position, normal, colour, uv, uv2) or just positions.
    Mesh* MakeMesh(uint32_t vertexCount, bool fiveChannels)
    {
        Mesh* mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
        mesh->OnAwake(0);
        std::vector<Vector3f> points(vertexCount, Vector3f(0, 0, 0));
        mesh->SetVertices(points.data(), vertexCount);
        if (fiveChannels) {
            std::vector<Vector3f> normals(vertexCount, Vector3f(0, 0, 1));
            mesh->SetNormals(normals.data(), vertexCount);
            std::vector<ColorRGBA32> colors(vertexCount);
            mesh->SetColors32(colors.data(), vertexCount);
            std::vector<Vector2f> uv(vertexCount, Vector2f(0, 0));
            mesh->SetUV(0, uv.data(), vertexCount);
            mesh->SetUV(1, uv.data(), vertexCount);
        }
        std::vector<int32_t> triangles;
        // Vertices that do not fill a triangle stay unused: 200 vertices give 66 triangles, hence
        // the 198 indices expected further down.
        for (uint32_t i = 0; i + 2 < vertexCount; i += 3)
            triangles.insert(triangles.end(), {int32_t(i), int32_t(i + 1), int32_t(i + 2)});
        mesh->SetTrianglesFromScript(triangles.data(), static_cast<uint32_t>(triangles.size()));
        // The fixture owns the mesh from here on and destroys it in TearDown.
        meshes.push_back(mesh);
        return mesh;
    }

    // The type comes before the subset here, the reverse of their order in BatchInstance.
    // Instance(r, 1, 4, 5) means type 4 and subset 5.
    BatchInstance Instance(TestRenderer& renderer, float x, uint32_t type = 0, uint32_t subset = 0)
    {
        return BatchInstance{Translation(x), &renderer, subset, type};
    }

    ChannelAssigns AllChannels()
    {
        ChannelAssigns channels;
        // Position, normal, colour, uv and uv2 in their default slots.
        const int slots[5] = {1, 3, 2, 5, 6};
        for (int channel = 0; channel < 5; ++channel)
            channels.Bind(channel, slots[channel]);
        return channels;
    }

    BatchDevice device;
    std::vector<std::string> log;
    std::vector<Mesh*> meshes;
    ChannelAssigns positions;
    ChannelAssigns noPositions;
};

TEST_F(BatchRendererTest, CollectorFlushesOnPassOrKindAndDrawsSingleInstancesAlone)
{
    TestRenderer a, b, c;
    TestRenderer sprite(kRendererLegacyParticle);
    BatchRenderer batch;
    EXPECT_GE(batch.GetCapacity(), 128u);

    // One queued instance draws through Draw with its matrix.
    batch.Add(&a, 2, &positions, Translation(7), 1);
    // Add only queues the instance; nothing reaches the device before Flush.
    EXPECT_TRUE(log.empty());
    batch.Flush();
    EXPECT_EQ(log, (std::vector<std::string>{"World 7 1", "Draw 2"}));
    log.clear();

    // Equal content under another identity flushes the queued run.
    ChannelAssigns samePositions = positions;
    batch.Add(&a, 0, &positions, Translation(1), 0);
    batch.Add(&b, 0, &samePositions, Translation(2), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"World 1 0", "Draw 0"}));
    EXPECT_EQ(batch.GetQueuedCount(), 1u);
    // A kind that never batches flushes and draws at once.
    batch.Add(&sprite, 0, &samePositions, Translation(3), 0);
    EXPECT_EQ(batch.GetQueuedCount(), 0u);
    EXPECT_EQ(log.back(), "Draw 0");
    // Three draws of two lines each: a from the change of pass, b flushed by the arrival of the
    // sprite, then the sprite itself.
    EXPECT_EQ(log.size(), 6u);
    log.clear();

    // A pass that reads no positions draws every mesh at once.
    batch.Add(&a, 0, &noPositions, Translation(1), 0);
    batch.Add(&c, 0, &noPositions, Translation(2), 0);
    EXPECT_EQ(batch.GetQueuedCount(), 0u);
    EXPECT_EQ(log.size(), 4u);
    log.clear();

    // A run of two meshes goes to the mesh batch drawing.
    BatchRenderer meshes(&TestMesh);
    // MakeMesh still adds to the fixture's mesh list; the local collector hides that name only
    // inside this test body.
    a.mesh = MakeMesh(3, false);
    b.mesh = MakeMesh(3, false);
    meshes.Add(&a, 0, &positions, Translation(1), 0);
    meshes.Add(&b, 0, &positions, Translation(2), 0);
    meshes.Flush();
    // Two meshes of 3 vertices and 3 indices give the totals 6 and 6. No separate world matrix is
    // set, as each one travels with its BatchMesh call.
    EXPECT_EQ(log, (std::vector<std::string>{"BeginDynamic 6 6", "BatchMesh 1", "BatchMesh 2", "EndDynamic 0"}));
}

TEST_F(BatchRendererTest, MeshRunsFollowSizeAndTransformType)
{
    const ChannelAssigns channels = AllChannels();
    struct Case {
        const char* name;
        uint32_t vertexCount;
        uint32_t types[3];
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // 180 × 5 = 900 vertex channels: one batch of the three, the uniform
        // scale drawn as non-uniform.
        {"small", 180, {1, 1, 1}, {"BeginDynamic 540 540", "BatchMesh 0", "BatchMesh 1", "BatchMesh 2", "EndDynamic 2"}},
        // 200 × 5 = 1000 exceed 900: each draws alone.
        {"too many channels", 200, {0, 0, 0}, {"World 0 0", "DrawVBO 0 198", "World 1 0", "DrawVBO 0 198", "World 2 0",
                                               "DrawVBO 0 198"}},
        // A different transform type ends the run; the one left draws alone.
        {"type split", 30, {0, 0, 4}, {"BeginDynamic 60 60", "BatchMesh 0", "BatchMesh 1", "EndDynamic 0", "World 2 4",
                                       "DrawVBO 0 30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        TestRenderer renderers[3];
        BatchInstance instances[3];
        for (int i = 0; i < 3; ++i) {
            renderers[i].mesh = MakeMesh(c.vertexCount, true);
            instances[i] = Instance(renderers[i], float(i), c.types[i]);
        }
        // Calls the drawing function directly, so the split into runs seen here is its own and not
        // the collector's.
        DrawMeshBatch(device, instances, 3, channels, &TestMesh);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(BatchRendererTest, SubsetPastTheLastSubMeshDrawsTheLastAndMissingMeshesAreSkipped)
{
    TestRenderer withMesh, without;
    withMesh.mesh = MakeMesh(3, false);
    const int32_t second[3] = {2, 1, 0};
    withMesh.mesh->SetSubMeshCount(2, false);
    withMesh.mesh->SetTriangles(second, 3, 1, kPrimitiveTriangles, 0);
    // The second sub-mesh starts 6 bytes in: drawing it proves the clamp.
    BatchInstance instances[2] = {Instance(without, 0), Instance(withMesh, 1, 4, 5)};
    DrawMeshBatch(device, instances, 2, positions, &TestMesh);
    // Subset 5 falls back to sub-mesh 1, which lies behind three 16-bit indices, thus at byte 6.
    // The instance without a mesh leaves no line.
    EXPECT_EQ(log, (std::vector<std::string>{"World 1 4", "DrawVBO 6 3"}));

    // The first renderer's own values go with the run's first draw and with
    // every single draw.
    log.clear();
    PropertyBlock block;
    block.AddFloat(1, 2.0f);
    without.SetCustomProperties(&block);
    withMesh.SetCustomProperties(nullptr);
    DrawMeshBatch(device, instances, 2, positions, &TestMesh);
    // Only the renderer without a mesh carries a block. It draws nothing itself, yet its values
    // are set both for the run and for the single draw of the other.
    EXPECT_EQ(log, (std::vector<std::string>{"Properties", "Properties", "World 1 4", "DrawVBO 6 3"}));
    // The block is declared after the renderers and destroyed before them, so the pointer is
    // dropped first.
    without.SetCustomProperties(nullptr);
}

TEST_F(BatchRendererTest, StaticallyBatchedNeighboursOfOneCombinedMeshDrawAsOneStaticBatch)
{
    // The combined mesh: two sub-meshes of one triangle each.
    Mesh* combined = MakeMesh(6, false);
    combined->SetSubMeshCount(2, false);
    const int32_t second[3] = {3, 4, 5};
    combined->SetTriangles(second, 3, 1, kPrimitiveTriangles, 0);
    const int32_t first[3] = {0, 1, 2};
    // MakeMesh put all six indices into sub-mesh 0. Cutting it to three moves sub-mesh 1 to byte
    // 6.
    combined->SetTriangles(first, 3, 0, kPrimitiveTriangles, 0);
    TestRenderer a, b, loose;
    for (TestRenderer* r : {&a, &b}) {
        r->mesh = combined;
        // The shared ID marks the two as neighbours in one combined mesh, while their subsets 0
        // and 1 pick the triangles.
        r->staticMesh = combined->GetInstanceID();
    }
    loose.mesh = MakeMesh(3, false);
    BatchInstance instances[3] = {Instance(a, 5, 0, 0), Instance(b, 6, 0, 1), Instance(loose, 7)};
    DrawMeshBatch(device, instances, 3, positions, &TestMesh);
    // The second range starts at vertex 3 and byte 6. The batch uses the matrix of its first
    // instance, x = 5, although the other has 6. The loose mesh has no static ID and draws alone.
    EXPECT_EQ(log, (std::vector<std::string>{"BeginStatic", "StaticMesh 0 0 3", "StaticMesh 3 6 3", "EndStatic 5 0",
                                             "World 7 0", "DrawVBO 0 3"}));
}

TEST_F(BatchRendererTest, MeshStreamsAreWrittenPackedForTheSelectedChannels)
{
    Mesh* mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
    mesh->OnAwake(0);
    meshes.push_back(mesh);
    const Vector3f points[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Vector3f normals[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    const ColorRGBA32 colors[3] = {ColorRGBA32(1, 2, 3, 4), ColorRGBA32(5, 6, 7, 8), ColorRGBA32(9, 10, 11, 12)};
    const Vector2f uv[3] = {{0.25f, 0.5f}, {0.75f, 1}, {1, 0}};
    mesh->SetVertices(points, 3);
    mesh->SetNormals(normals, 3);
    mesh->SetColors32(colors, 3);
    mesh->SetUV(0, uv, 3);
    Matrix4x4f matrix;
    matrix.MakeScale(Vector3f(2, 2, 2));
    // Vertex 2, at (0, 0, 1), becomes (10, 0, 2) under this scale and offset.
    matrix.Get(0, 3) = 10;
    const VertexBufferData data = mesh->BuildVertexBufferDescription();
    struct Case {
        // Bit n selects channel n: 1 position, 2 normal, 4 colour, 8 uv. The strides are 12 + 4 +
        // 8 = 24 bytes, and 36 with the 12 of the normal.
        uint32_t mask;
        size_t stride;
    };
    // Position, colour and uv (the normal left out); then all four.
    for (const Case& c : {Case{1u | 4u | 8u, 24}, Case{1u | 2u | 4u | 8u, 36}}) {
        SCOPED_TRACE(c.mask);
        std::vector<float> out(c.stride / 4 * 2);
        // Starts at mesh vertex 1 and writes two, so a start index that was ignored would show up
        // in the values of the second one.
        EXPECT_EQ(2u, TransformBatchVertices(out.data(), matrix, data, 1, 2, c.mask));
        const float* second = out.data() + c.stride / 4;  // vertex 2
        EXPECT_EQ(10.0f, second[0]);
        EXPECT_EQ(2.0f, second[2]);
        const float* rest = second + 3;
        if ((c.mask & 2u) != 0) {
            // The normal comes out with length 2: it takes the scale and is not normalised again.
            EXPECT_EQ(2.0f, rest[2]);  // the normal by the 3x3 as it is
            rest += 3;
        }
        uint32_t color = 0;
        // The colour is four packed bytes in a float's place. Copying the bits avoids a numeric
        // conversion that would change them.
        std::memcpy(&color, rest, 4);
        EXPECT_EQ(colors[2].rgba, color);
        EXPECT_EQ(1.0f, rest[1]);
        EXPECT_EQ(0.0f, rest[2]);
    }
}

TEST(BatchIndicesTest, StripsAreStitchedToKeepTheirWinding)
{
    const uint16_t first[3] = {0, 1, 2};
    const uint16_t second[4] = {3, 4, 5, 6};
    uint16_t batch[16] = {};
    uint32_t written = AppendBatchIndices(BatchIndexLayout::KeepTopology, batch, 0, GfxPrimitiveType::TriangleStrip,
                                          first, 3, 0);
    written += AppendBatchIndices(BatchIndexLayout::KeepTopology, batch, written, GfxPrimitiveType::TriangleStrip,
                                  second, 4, 0);
    // The second strip adds its own 4 indices and 3 more for the join: 3 + 3 + 4 = 10.
    EXPECT_EQ(written, 10u);
    // The count worked out in advance has to match what is really written, here 7 for a strip of 4
    // behind 3 existing indices.
    EXPECT_EQ(written, 3 + BatchAppendedIndexCount(BatchIndexLayout::KeepTopology, GfxPrimitiveType::TriangleStrip,
                                                   3, 4));
    // The second strip starts at an even position.
    EXPECT_EQ(batch[6], 3);
}

}  // namespace
