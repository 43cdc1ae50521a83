/*
 * Covers vertex buffers from the copied bytes up to whole mesh draws. The first tests feed a small
 * two-stream block into a buffer and check the layout, mapping and refusal of bad input. The next
 * ones look at index conversion, the device's list of buffers and the streaming buffer. The mesh
 * tests then build a mesh in the scene runtime and follow it through buffer creation and the draw
 * helpers, reading the result from a buffer that notes its draws. Several of them check behaviour
 * without a current device before making one, so the order of their steps matters.
 */
#include "Runtime/devices/BufferedVBO.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/DrawHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "tests/devices/RecordingGfxDevice.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace {

// A buffered VBO that draws nothing and notes the ranges it was asked to draw.
class TestVBO : public BufferedVBO {
public:
    // Uses the copying of the base class, so meshes drawn through this buffer also exercise
    // BufferVertexData.
    void UpdateVertexData(const VertexBufferData& data) override { BufferVertexData(data); }
    void UpdateIndexData(const IndexBufferData&) override {}
    void DrawVBO(ChannelAssigns&, uint32_t firstIndexByte, uint32_t indexCount, GfxPrimitiveType topology,
                 uint32_t firstVertex, uint32_t vertexCount) override
    {
        // The order within an entry is first index byte, index count, topology, first vertex,
        // vertex count; the expected vectors below rely on it.
        draws.push_back({firstIndexByte, indexCount, static_cast<uint32_t>(topology), firstVertex, vertexCount});
    }
    void DrawCustomIndexed(ChannelAssigns&, const void*, uint32_t, GfxPrimitiveType, uint32_t, uint32_t,
                           uint32_t) override
    {
    }
    bool IsVertexBufferLost() const override { return false; }
    void Recreate() override { ++recreated; }

    std::vector<std::vector<uint32_t>> draws;
    int recreated = 0;
};

// Two streams: 10 vertices of positions (stride 12) at 0, 10 colours
// (stride 4) at 120 of a 160-byte block whose bytes count up.
struct TwoStreams {
    std::vector<uint8_t> block;
    VertexBufferData data;

    // Sixteen bytes per vertex, 12 for the position and 4 for the colour. The description points
    // into this object's own block, so it must outlive its use, and a copy of it would still refer
    // to the original's bytes.
    explicit TwoStreams(uint32_t vertexCount = 10)
    {
        block.resize(vertexCount * 16);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<uint8_t>(i);
        data.channels[kChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        data.channels[kChannelColor] = {1, 0, kChannelFormatColor, 4};
        data.streams[0] = {ChannelBit(kChannelVertex), 0, 0, 12, 0};
        // The colours begin where the positions end: 10 * 12 = 120, which is not a multiple of 16
        // and so makes the rounding in the copy visible.
        data.streams[1] = {ChannelBit(kChannelColor), vertexCount * 12, 0, 4, 0};
        data.data = block.data();
        data.vertexCount = vertexCount;
        data.dataSize = block.size();
    }
};

}  // namespace

TEST(BufferedVBOTest, StreamsLandOnSixteenByteBoundariesAndTheSameSizesKeepTheCopy)
{
    TestVBO vbo;
    TwoStreams input;
    vbo.BufferVertexData(input.data);
    EXPECT_EQ(vbo.GetCopiedStream(0).offset, 0u);
    EXPECT_EQ(vbo.GetCopiedStream(1).offset, 128u) << "120 bytes rounded up to 16";
    // The colours take 40 bytes from 128, ending at 168, which rounds up to 176. The allocation of
    // 192 is the next multiple of 32.
    EXPECT_EQ(vbo.GetDataSize(), 176);
    EXPECT_EQ(vbo.GetAllocatedSize(), 192);
    EXPECT_EQ(vbo.GetRuntimeMemorySize(), 192);
    EXPECT_EQ(vbo.GetVertexCount(), 10);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(vbo.GetVertexCopy()) % 32, 0u);
    EXPECT_EQ(std::memcmp(vbo.GetStreamPointer(0), input.block.data(), 120), 0);
    EXPECT_EQ(std::memcmp(vbo.GetStreamPointer(1), input.block.data() + 120, 40), 0);

    void* pointers[kChannelCount];
    int strides[kChannelCount];
    // A channel that the data lacks comes back as a null pointer with stride 0, so callers can
    // tell it from a channel at the start of the copy.
    vbo.GetChannelDataAndStrides(pointers, strides);
    EXPECT_EQ(pointers[kChannelColor], vbo.GetStreamPointer(1));
    EXPECT_EQ(strides[kChannelColor], 4);
    EXPECT_EQ(pointers[kChannelNormal], nullptr);
    EXPECT_EQ(strides[kChannelNormal], 0);
    uint32_t offsets[kChannelCount];
    uint32_t offsetStrides[kChannelCount];
    vbo.GetChannelOffsetsAndStrides(offsets, offsetStrides);
    EXPECT_EQ(offsets[kChannelColor], 128u);
    EXPECT_EQ(offsetStrides[kChannelVertex], 12u);

    const uint8_t* copy = vbo.GetVertexCopy();
    // Changing one source byte separates two questions: the unchanged pointer shows that the
    // allocation was kept, the new byte shows that it was filled again.
    input.block[0] = 0xEE;
    vbo.BufferVertexData(input.data);
    EXPECT_EQ(vbo.GetVertexCopy(), copy) << "same size, same allocation";
    EXPECT_EQ(vbo.GetVertexCopy()[0], 0xEE);
}

TEST(BufferedVBOTest, DynamicCopiesSkipStaticStreamsAndOnlyWritableStreamsMap)
{
    TestVBO vbo;
    // The mode must be set before buffering, because it decides which streams the dynamic copy
    // takes. Stream 0 keeps its default static mode.
    vbo.SetVertexStreamMode(1, kStreamModeDynamic);
    TwoStreams input;
    vbo.BufferDynamicVertexData(input.data);
    EXPECT_EQ(vbo.GetCopiedStream(0), StreamInfo()) << "the static stream is zeroed";
    EXPECT_EQ(vbo.GetCopiedStream(1).offset, 0u);
    // With the positions left out, the colours start at 0 and their 40 bytes round up to 48.
    EXPECT_EQ(vbo.GetDataSize(), 48);

    VertexStreamData mapped;
    EXPECT_FALSE(vbo.MapVertexStream(mapped, 0)) << "static";
    EXPECT_FALSE(vbo.MapVertexStream(mapped, 4)) << "no such stream";
    ASSERT_TRUE(vbo.MapVertexStream(mapped, 1));
    EXPECT_EQ(mapped.buffer, vbo.GetStreamPointer(1));
    EXPECT_EQ(mapped.channelMask, ChannelBit(kChannelColor));
    EXPECT_EQ(mapped.stride, 4u);
    EXPECT_EQ(mapped.vertexCount, 10u);
    EXPECT_TRUE(vbo.IsVertexStreamMapped(1));
    vbo.UnmapVertexStream(1);
    EXPECT_FALSE(vbo.IsVertexStreamMapped(1));

    vbo.UnloadSourceVertices();
    // The stream is still dynamic after this, so the failed mapping below comes from the missing
    // copy and not from the mode.
    EXPECT_EQ(vbo.GetAllocatedSize(), 0);
    EXPECT_FALSE(vbo.MapVertexStream(mapped, 1)) << "no copy";
}

TEST(BufferedVBOTest, VertexDataThatDoesNotFitIsRefusedAndTheOldCopyKept)
{
    struct Case {
        const char* name;
        uint32_t vertexCount;
        size_t dataSize;
        bool nullData;
        const char* message;
    };
    // The first block is 10 bytes short, as the colours end at 120 + 40 = 160. In the second,
    // 0x10000000 vertices of 16 bytes need exactly 2^32 bytes, one more than 32 bits can hold, and
    // SIZE_MAX keeps the block size from being the reason. The third has the right size but no
    // pointer.
    const Case cases[] = {
        {"stream past the block", 10, 150, false, "the buffer keeps its old vertices"},
        {"copy beyond 32 bits", 0x10000000, SIZE_MAX, false, "needs more than"},
        {"no block", 10, 160, true, "the buffer keeps its old vertices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestVBO vbo;
        TwoStreams good;
        vbo.BufferVertexData(good.data);
        const uint8_t* copy = vbo.GetVertexCopy();

        TwoStreams bad;
        // Just the description changes; the block behind it still has 160 bytes. The refusal must
        // therefore come before any vertex is read.
        bad.data.vertexCount = c.vertexCount;
        bad.data.streams[1].offset = 120;
        bad.data.dataSize = c.dataSize;
        if (c.nullData)
            bad.data.data = nullptr;
        ConsoleCapture console;
        vbo.BufferVertexData(bad.data);
        EXPECT_EQ(ConsoleCapture::Count(c.message), 1u) << ConsoleCapture::Text();
        // The old copy must survive in full: the same address, sizes and offsets, and the bytes
        // checked below.
        EXPECT_EQ(vbo.GetVertexCopy(), copy);
        EXPECT_EQ(vbo.GetDataSize(), 176);
        EXPECT_EQ(vbo.GetVertexCount(), 10);
        EXPECT_EQ(vbo.GetCopiedStream(1).offset, 128u);
        EXPECT_EQ(std::memcmp(vbo.GetStreamPointer(1), good.block.data() + 120, 40), 0);
    }
}

TEST(VBOTest, QuadsBecomeTwoTrianglesEachAsFarAsTheDestinationHolds)
{
    const uint16_t quads[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    uint16_t dest[18] = {};
    // The size is in bytes: a quad becomes six 16-bit indices, 12 bytes, so 24 bytes hold two of
    // the three quads. Quad 0 1 2 3 becomes 0 1 2 and 0 2 3. The returned pointer is one past the
    // last index written.
    const uint16_t* end = ConvertQuadIndicesToTriangles(dest, 24, quads, 3);
    ASSERT_EQ(end - dest, 12);
    const std::vector<uint16_t> written(dest, dest + 12);
    EXPECT_EQ(written, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(dest[12], 0);
    // 100 bytes have room for eight quads, so here the quad count is the limit.
    EXPECT_EQ(ConvertQuadIndicesToTriangles(dest, 100, quads, 1) - dest, 6) << "at most quadCount quads";
}

TEST(VBOTest, TheDeviceListHoldsItsBuffersUntilTheyOrTheDeviceGo)
{
    // Held by pointer so that the device can be destroyed in the middle of the test while a buffer
    // is still in its list.
    auto device = std::make_unique<GfxDeviceNull>();
    VBO* first = device->CreateVBO();
    VBO* second = device->CreateVBO();
    EXPECT_EQ(device->GetVBOList().GetNext(), second) << "new buffers go to the front";
    EXPECT_EQ(second->GetNext(), first);
    device->DeleteVBO(second);
    EXPECT_EQ(device->GetVBOList().GetNext(), first);
    device.reset();
    EXPECT_FALSE(first->IsInList()) << "a buffer outlives its device unlinked";
    // With the device gone there is no DeleteVBO to call, so the test frees the buffer itself.
    delete first;
}

TEST(VBOTest, NullDeviceBuffersKeepTheVerticesAndReloadRecreatesThem)
{
    GfxDeviceNull device;
    VBO* vbo = device.CreateVBO();
    TwoStreams input;
    // Set before the upload so that stream 0 can be mapped afterwards; writable and dynamic are
    // separate modes, as the two checks below show.
    vbo->SetVertexStreamMode(0, kStreamModeWritable);
    vbo->UpdateVertexData(input.data);
    EXPECT_TRUE(HasStreamWithMode(*vbo, kStreamModeWritable));
    EXPECT_FALSE(HasStreamWithMode(*vbo, kStreamModeDynamic));
    VertexStreamData mapped;
    ASSERT_TRUE(vbo->MapVertexStream(mapped, 0));
    EXPECT_EQ(std::memcmp(mapped.buffer, input.block.data(), 120), 0);
    device.ReloadResources();  // nothing to rebuild, and nothing lost
    EXPECT_FALSE(vbo->IsVertexBufferLost());
    device.DeleteVBO(vbo);

    DynamicVBO& dynamic = device.GetDynamicVBO();
    EXPECT_EQ(&dynamic, &device.GetDynamicVBO()) << "one streaming buffer";
    void* vertices = nullptr;
    void* indices = nullptr;
    // Four vertices and six indices, enough for two triangles. The pointers stay usable until
    // ReleaseChunk, and a second request fails until then.
    ASSERT_TRUE(dynamic.GetChunk(ChannelBit(kChannelVertex) | ChannelBit(kChannelColor), 4, 6,
                                 kDrawIndexedTriangles, &vertices, &indices));
    EXPECT_FALSE(dynamic.GetChunk(1, 1, 0, kDrawQuads, &vertices, &indices)) << "one chunk at a time";
    // Four vertices of 16 bytes, a 12-byte position plus a 4-byte colour.
    std::memset(vertices, 1, 4 * 16);
    dynamic.ReleaseChunk(4, 6);
    EXPECT_TRUE(dynamic.GetChunk(1, 1, 0, kDrawQuads, &vertices, &indices));
    dynamic.ReleaseChunk(1, 0);
}

class MeshBufferTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The runtime has to be up before a scene object can be created.
        StartSceneRuntime();
        mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
        mesh->OnAwake(0);
    }
    void TearDown() override { DestroyObjectAndFree(mesh); }

    // Point i lies at (scale * i, 1, 2). Another scale with the same count changes the contents
    // but not the size, as a refill check needs.
    void SetPoints(uint32_t count, float scale)
    {
        std::vector<Vector3f> points(count);
        for (uint32_t i = 0; i < count; ++i)
            points[i] = Vector3f(scale * float(i), 1.0f, 2.0f);
        mesh->SetVertices(points.data(), count);
    }

    Mesh* mesh = nullptr;
};

TEST_F(MeshBufferTest, SubMeshIndicesPastTheLastDrawTheLastSubMesh)
{
    SetPoints(9, 1.0f);
    mesh->SetSubMeshCount(3, false);
    const uint16_t triangles[3][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}};
    for (uint32_t s = 0; s < 3; ++s)
        ASSERT_TRUE(mesh->SetTriangles(triangles[s], 3, s, kPrimitiveTriangles, Mesh::kIndices16Bit));
    TestVBO vbo;
    // The channel assignment only travels through to DrawVBO.
    alignas(16) unsigned char storage[64] = {};
    ChannelAssigns& channels = *reinterpret_cast<ChannelAssigns*>(storage);
    // An index past the end falls back to the last sub-mesh, and -1 to the first.
    VBO::DrawSubMesh(vbo, *mesh, channels, 7);
    VBO::DrawSubMesh(vbo, *mesh, channels, -1);
    ASSERT_EQ(vbo.draws.size(), 2u);
    // Sub-mesh 2 starts after six 16-bit indices, at byte 12, and uses the three vertices from 6
    // on.
    EXPECT_EQ(vbo.draws[0], (std::vector<uint32_t>{12, 3, kPrimitiveTriangles, 6, 3})) << "sub-mesh 2";
    EXPECT_EQ(vbo.draws[1], (std::vector<uint32_t>{0, 3, kPrimitiveTriangles, 0, 3})) << "sub-mesh 0";

    mesh->SetSubMeshCount(0, false);
    VBO::DrawSubMesh(vbo, *mesh, channels, 0);
    EXPECT_EQ(vbo.draws.size(), 2u) << "a mesh without sub-meshes draws nothing";
}

TEST_F(MeshBufferTest, TheMeshBufferIsMadeOnceAndRefilledAfterChanges)
{
    // The three null results are checked one missing part at a time: device, vertices, indices.
    // Once all are there, the buffer is made.
    EXPECT_EQ(mesh->EnsureVBO(ChannelBit(kChannelVertex)), nullptr) << "no device";
    RecordingGfxDevice device;
    EXPECT_EQ(mesh->EnsureVBO(ChannelBit(kChannelVertex)), nullptr) << "no vertex data";
    SetPoints(4, 1.0f);
    EXPECT_EQ(mesh->EnsureVBO(ChannelBit(kChannelVertex)), nullptr) << "no indices";
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(mesh->SetTriangles(triangles, 6, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
    auto* vbo = static_cast<BufferedVBO*>(mesh->EnsureVBO(ChannelBit(kChannelVertex)));
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(device.GetVBOList().GetNext(), vbo);
    const VertexData& data = mesh->GetVertexData();
    ASSERT_EQ(vbo->GetVertexCount(), 4);
    EXPECT_EQ(std::memcmp(vbo->GetStreamPointer(0), data.GetDataPtr(), data.GetDataSize()), 0);

    // Same count, new positions: the mesh must notice the change and fill the existing buffer
    // again instead of making another.
    SetPoints(4, 3.0f);
    EXPECT_EQ(mesh->EnsureVBO(ChannelBit(kChannelVertex)), vbo) << "the same buffer";
    EXPECT_EQ(std::memcmp(vbo->GetStreamPointer(0), data.GetDataPtr(), data.GetDataSize()), 0) << "refilled";

    // Must run while the device is alive, since the buffer is given back through it.
    mesh->ReleaseMainThreadResources();
    EXPECT_FALSE(device.GetVBOList().IsInList()) << "released through the device";
}

namespace {

// Hands out buffers that note their draws, and notes the world matrix each
// draw sees.
class DrawNotingDevice : public RecordingGfxDevice {
public:
    // Replaces the recorder's version, so no "CreateVBO" line appears. Linking the buffer by hand
    // puts it into the device's list, as the null device does for its own.
    VBO* CreateVBO() override
    {
        auto* vbo = new TestVBO();
        LinkVBO(*vbo);
        buffers.push_back(vbo);
        return vbo;
    }
    // Plain pointers for inspection; an entry is not removed when its buffer is deleted.
    std::vector<TestVBO*> buffers;
};

Matrix4x4f Translation(float x, float y, float z)
{
    // The identity comes first because the three writes below set just the translation, in the
    // fourth column.
    Matrix4x4f m;
    m.MakeIdentity();
    m.Get(0, 3) = x;
    m.Get(1, 3) = y;
    m.Get(2, 3) = z;
    return m;
}

}  // namespace

TEST_F(MeshBufferTest, MeshDrawsSetTheWorldMatrixForTheDrawAndRestoreTheDeviceMatrices)
{
    SetPoints(9, 1.0f);
    mesh->SetSubMeshCount(3, false);
    const uint16_t triangles[3][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}};
    for (uint32_t s = 0; s < 3; ++s)
        ASSERT_TRUE(mesh->SetTriangles(triangles[s], 3, s, kPrimitiveTriangles, Mesh::kIndices16Bit));
    DrawNotingDevice device;
    // View, world and draw matrices all differ, so a matrix left behind after a draw shows up in
    // the checks.
    const Matrix4x4f view = Translation(0.0f, 0.0f, -5.0f);
    const Matrix4x4f world = Translation(1.0f, 2.0f, 3.0f);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    ChannelAssigns channels;
    channels.Bind(kChannelVertex, 1);

    // Here -1 stands for all sub-meshes, whereas VBO::DrawSubMesh takes it as the first one.
    DrawMeshWithMatrix(channels, *mesh, Translation(7.0f, 0.0f, 0.0f), -1, kNoScaleTransform);
    ASSERT_EQ(device.buffers.size(), 1u) << "one buffer for the mesh";
    TestVBO& vbo = *device.buffers[0];
    ASSERT_EQ(vbo.draws.size(), 3u) << "index -1 draws every sub-mesh in order";
    // Three 16-bit indices per sub-mesh put the starts at bytes 0, 6 and 12.
    for (uint32_t s = 0; s < 3; ++s)
        EXPECT_EQ(vbo.draws[s][0], 6 * s) << "sub-mesh " << s;
    // A missing restore would leave the draw's own x of 7.
    EXPECT_EQ(device.GetWorldMatrix().GetPosition().x, 1.0f) << "world restored";
    EXPECT_EQ(device.GetViewMatrix().GetPosition().z, -5.0f) << "view restored";

    DrawMeshImmediate(channels, *mesh, Translation(7.0f, 0.0f, 0.0f), 9);
    ASSERT_EQ(vbo.draws.size(), 4u);
    EXPECT_EQ(vbo.draws[3][0], 12u) << "an index past the end draws the last sub-mesh";

    // The quaternion is the identity, so this draw is a pure translation.
    DrawMeshWithPositionRotation(channels, *mesh, Vector3f(1.0f, 2.0f, 3.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), 0);
    EXPECT_EQ(vbo.draws.size(), 5u);
    EXPECT_EQ(device.GetWorldMatrix().GetPosition().x, 1.0f);
}

TEST_F(MeshBufferTest, MeshDrawsWithoutVertexDataOrDeviceDrawNothing)
{
    ChannelAssigns channels;
    channels.Bind(kChannelVertex, 1);
    // Has to come before the device is made, since its constructor installs it as current.
    DrawMeshWithChannels(channels, *mesh, 0);  // no device: nothing happens
    DrawNotingDevice device;
    DrawMeshWithMatrix(channels, *mesh, Translation(1.0f, 0.0f, 0.0f), -1, kNoScaleTransform);
    // The device notes buffers as they are made, so an empty list also rules out any draw through
    // one.
    EXPECT_TRUE(device.buffers.empty()) << "no vertex data, no buffer";
}
