/*
 * Checks when a mesh fills, refills and gives up its GPU buffer, and what it describes to it, by
 * counting calls on a recording buffer. The fixture's device hands out such buffers; a test builds
 * a quad, asks EnsureVBO for a mask of channels, then reads the counters and the last description
 * through Buffer(). The counters add up over the whole test, so the expected numbers depend on the
 * order of the calls. The last test needs no buffer and checks a transformed copy instead.
 */
#include "Runtime/geometry/mesh/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/devices/ChannelAssigns.h"
#include "tests/devices/RecordingGfxDevice.h"
#include "tests/devices/StubVBO.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace {

// A buffer that keeps what it was handed.
class UploadRecordingVBO : public StubVBO {
public:
    void UpdateVertexData(const VertexBufferData& data) override
    {
        ++vertexUploads;
        last = data;
    }
    void UpdateIndexData(const IndexBufferData& data) override
    {
        ++indexUploads;
        indexCount = data.count;
    }
    void UnloadSourceVertices() override { ++unloads; }

    int vertexUploads = 0;
    int indexUploads = 0;
    int unloads = 0;
    uint32_t indexCount = 0;
    VertexBufferData last;
};

// The buffers made here are UploadRecordingVBO objects, which is what makes the static_cast in
// Buffer() valid.
class UploadDevice : public RecordingGfxDevice {
public:
    VBO* CreateVBO() override
    {
        ++created;
        return new UploadRecordingVBO();
    }
    void DeleteVBO(VBO* vbo) override
    {
        ++deleted;
        delete vbo;
    }
    int created = 0;
    int deleted = 0;
};

class MeshUploadTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
        mesh->OnAwake(0);
    }
    // The fixture's members are destroyed after TearDown, so the device is still alive when the
    // mesh goes.
    void TearDown() override { DestroyObjectAndFree(mesh); }

    // A quad: four vertices, two triangles.
    void MakeQuad(bool withTriangles)
    {
        const Vector3f points[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh->SetVertices(points, 4);
        const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        mesh->SetNormals(normals, 4);
        if (withTriangles) {
            const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
            mesh->SetTrianglesFromScript(triangles, 6);
        }
    }
    // Meant to be used once a buffer exists, since callers dereference the result without a check.
    UploadRecordingVBO* Buffer() const { return static_cast<UploadRecordingVBO*>(mesh->GetVBO()); }

    UploadDevice device;
    Mesh* mesh = nullptr;
};

} // namespace

TEST_F(MeshUploadTest, AMeshWithoutIndicesHasNoBufferAndLosesAnEarlierOne)
{
    MakeQuad(true);
    ASSERT_NE(mesh->EnsureVBO(0), nullptr);
    mesh->SetTrianglesFromScript(nullptr, 0);
    EXPECT_EQ(mesh->EnsureVBO(0), nullptr);
    EXPECT_EQ(device.deleted, 1);

    Mesh* bare = CreateSceneObject<Mesh>(ClassIDs::Mesh);
    const Vector3f point(1, 2, 3);
    bare->SetVertices(&point, 1);
    EXPECT_EQ(bare->EnsureVBO(0), nullptr);
    // The one buffer counted belongs to the quad: a mesh with a vertex but no triangles asks the
    // device for nothing.
    EXPECT_EQ(device.created, 1);
    DestroyObjectAndFree(bare);
}

TEST_F(MeshUploadTest, UploadsOnlyWhatChangedOrIsNewlyWanted)
{
    MakeQuad(true);
    VBO* vbo = mesh->EnsureVBO(ChannelBit(kChannelVertex));
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(Buffer()->vertexUploads, 1);
    EXPECT_EQ(Buffer()->indexUploads, 1);
    EXPECT_EQ(Buffer()->indexCount, 6u);

    EXPECT_EQ(mesh->EnsureVBO(ChannelBit(kChannelVertex)), vbo);
    // A mask of 0 adds no wanted channel, yet still returns the existing buffer.
    EXPECT_EQ(mesh->EnsureVBO(0), vbo);
    EXPECT_EQ(Buffer()->vertexUploads, 1);
    EXPECT_EQ(Buffer()->indexUploads, 1);

    // A newly wanted channel: vertices again, indices not.
    mesh->EnsureVBO(ChannelBit(kChannelNormal));
    EXPECT_EQ(Buffer()->vertexUploads, 2);
    EXPECT_EQ(Buffer()->indexUploads, 1);
    // The set only grows: asking for positions alone again uploads nothing.
    mesh->EnsureVBO(ChannelBit(kChannelVertex));
    EXPECT_EQ(Buffer()->vertexUploads, 2);

    const Vector3f moved[4] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    // Setting positions again marks the vertices as changed, so a mask already satisfied uploads
    // once more, into the same buffer.
    mesh->SetVertices(moved, 4);
    EXPECT_EQ(mesh->EnsureVBO(ChannelBit(kChannelVertex)), vbo);
    EXPECT_EQ(Buffer()->vertexUploads, 3);
    EXPECT_EQ(device.created, 1);
}

TEST_F(MeshUploadTest, AShaderWantingColoursAddsOpaqueWhite)
{
    MakeQuad(true);
    mesh->EnsureVBO(ChannelBit(kChannelVertex) | ChannelBit(kChannelColor));
    ASSERT_TRUE(mesh->GetVertexData().HasChannel(kChannelColor));
    StrideIterator<ColorRGBA32> colors = mesh->GetVertexData().ColorChannel();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(colors[i], ColorRGBA32(255, 255, 255, 255));
    EXPECT_NE(Buffer()->last.channels[kChannelColor].dimension, 0);
}

TEST_F(MeshUploadTest, UVAloneIsDescribedAsUV2Too)
{
    MakeQuad(true);
    const Vector2f uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->SetUV(0, uv, 4);
    mesh->EnsureVBO(ChannelBit(kChannelVertex) | ChannelBit(kChannelUV2));
    const VertexBufferData& described = Buffer()->last;
    EXPECT_EQ(described.channels[kChannelUV2], described.channels[kChannelUV]);
    // The stream that holds UV also names UV2 in its mask, so both channels read the same bytes.
    EXPECT_NE(described.streams[described.channels[kChannelUV].stream].channelMask & ChannelBit(kChannelUV2), 0u);
    // The mesh itself is not changed.
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kChannelUV2));
}

TEST_F(MeshUploadTest, ANonReadableMeshGivesUpItsVerticesAtAwake)
{
    MakeQuad(true);
    mesh->SetIsReadable(false);
    mesh->SetKeepVertices(false);
    mesh->SetKeepIndices(true);
    mesh->OnAwake(0);
    // GetVBO rather than EnsureVBO, because OnAwake alone must have created and filled the buffer.
    VBO* vbo = mesh->GetVBO();
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(mesh->GetVertexData().GetDataPtr(), nullptr);
    // The count outlives the vertex data it described.
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    EXPECT_EQ(Buffer()->unloads, 1);
    // Colours went into the buffer with the rest.
    EXPECT_NE(Buffer()->last.channels[kChannelColor].dimension, 0);
    EXPECT_EQ(mesh->IndexCount(), 6u);
    const int uploads = Buffer()->vertexUploads;
    // Tangents were not asked for before, but with the source vertices gone there is nothing to
    // upload from, so the old buffer comes back as it is.
    EXPECT_EQ(mesh->EnsureVBO(ChannelBit(kChannelTangent)), vbo);
    EXPECT_EQ(Buffer()->vertexUploads, uploads);
}

TEST_F(MeshUploadTest, CopyTransformedAtScaleTwoDoublesPositionsKeepsUnitNormals)
{
    MakeQuad(true);
    // Normals in different directions replace the quad's equal ones; scaled like positions they
    // would have length 2, so the check for length 1 shows that they are normalised.
    const Vector3f normals[4] = {{0, 0, 1}, {1, 0, 0}, {0, 0.6f, 0.8f}, {0, 1, 0}};
    mesh->SetNormals(normals, 4);
    Mesh* copy = CreateSceneObject<Mesh>(ClassIDs::Mesh);
    Matrix4x4f scale;
    scale.MakeScale(Vector3f(2, 2, 2));
    copy->CopyTransformedFrom(*mesh, scale);

    ASSERT_EQ(copy->GetVertexCount(), 4u);
    std::vector<Vector3f> before(4), after(4);
    mesh->GetVertices(before.data());
    copy->GetVertices(after.data());
    StrideIterator<Vector3f> n = copy->GetVertexData().Vector3Channel(kChannelNormal);
    for (int i = 0; i < 4; ++i) {
        // Doubling a float is exact, so positions can be compared without a tolerance.
        EXPECT_EQ(after[i], before[i] * 2.0f);
        EXPECT_NEAR(std::sqrt(n[i].x * n[i].x + n[i].y * n[i].y + n[i].z * n[i].z), 1.0f, 1e-6f);
        EXPECT_NEAR(n[i].y, normals[i].y, 1e-6f);
    }
    EXPECT_EQ(copy->IndexCount(), 6u);
    EXPECT_EQ(copy->GetBounds().m_Center, mesh->GetBounds().m_Center);
    DestroyObjectAndFree(copy);
}
