/*
 * Tests the path from a mesh to kit collision data: the byte stream that cooking writes to, the
 * extraction of welded positions and triangle indices, and the cooking itself. Helpers fill a
 * mesh, cook it into a growing stream and hand the bytes to the kit, so checks run on the mesh the
 * kit really creates. Refused meshes are checked through the captured log and a stream that stays
 * empty. Kit meshes made on the way are collected and released before the SDK they came from.
 */
#include "Runtime/physics/MeshCooking.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/PhysicsKit/NxConvexMesh.h"
#include "Platform/PhysicsKit/NxCooking.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxTriangleMesh.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/physics/MemoryStream.h"
#include "Runtime/physics/PhysicsManager.h"
#include "tests/core/memory/LogCapture.h"
#include "tests/devices/RecordingGfxDevice.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace mesh_cooking_tests {

Matrix4x4f Identity()
{
    Matrix4x4f m;
    return m.MakeIdentity();
}

// ---- MemoryStream ----

TEST(MemoryStream, ReadsStopAtTheCapacityAndLeaveThePosition)
{
    // Stored low byte first, so 0x34, 0x12 reads back as the word 0x1234.
    uint8_t block[2] = {0x34, 0x12};
    MemoryStream wrapped(block, sizeof(block));
    EXPECT_FALSE(wrapped.OwnsBlock());
    // Four bytes are asked for and two are there. The read gives zero and takes nothing, so the
    // word read that follows still finds both bytes.
    EXPECT_EQ(wrapped.readDword(), 0u);
    EXPECT_EQ(wrapped.GetReadPosition(), 0u);
    EXPECT_EQ(wrapped.readWord(), 0x1234u);  // the block reads whole though nothing was written
    EXPECT_EQ(wrapped.GetReadPosition(), 2u);
    EXPECT_EQ(wrapped.readByte(), 0u);
    EXPECT_EQ(wrapped.GetReadPosition(), 2u);
}

TEST(MemoryStream, StoresOnACallersBlockAreRefused)
{
    uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    {
        // The inner scope destroys the stream before the bytes are compared, which shows that it
        // does not free or change a block it was given.
        MemoryStream wrapped(block, sizeof(block));
        // Refused stores still return the stream, so a chain of them runs through to its end.
        wrapped.storeDword(0xFFFFFFFFu).storeBuffer(block, 8).storeDouble(2.0);
        EXPECT_EQ(wrapped.GetWriteLength(), 0u);
        EXPECT_EQ(wrapped.GetCapacity(), 8u);
        EXPECT_EQ(wrapped.GetData(), block);
    }
    const uint8_t expected[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(std::memcmp(block, expected, 8), 0);  // and the block outlives the stream
}

TEST(MemoryStream, OwnedBlocksGrowZeroFilledAndReadBackWhatWasStored)
{
    // A store that would reach or pass the end grows the block first, once. With 64 bytes to
    // start, storing 10 fits; storing 5000 more would reach 5010, so 2 * 5000 is added, giving
    // 10064; the last 3 fit. With 100 bytes, storing 99 leaves the block alone, but storing 100
    // reaches the end and adds 4096.
    struct Case {
        uint32_t initial;
        std::vector<uint32_t> stores;
        uint32_t capacity;
    } cases[] = {
        {0, {5000}, 10000},        // big stores grow by twice their size
        {0, {1}, 4096},            // small ones by 4096
        {0, {4096}, 4096},
        {0, {4096, 1}, 8192},      // a block that fills up exactly grows as well
        {100, {99}, 100},
        {100, {100}, 4196},
        {64, {10, 5000, 3}, 10064},
    };
    for (const Case& c : cases) {
        MemoryStream stream(nullptr, c.initial);
        EXPECT_TRUE(stream.OwnsBlock());
        uint32_t written = 0;
        for (uint32_t size : c.stores) {
            std::vector<uint8_t> bytes(size, 0xAB);
            stream.storeBuffer(bytes.data(), size);
            written += size;
        }
        EXPECT_EQ(stream.GetCapacity(), c.capacity) << c.initial << " " << c.stores.size();
        EXPECT_EQ(stream.GetWriteLength(), written);
        // Everything past the written length must be zero, including the part that growing added.
        for (uint32_t i = 0; i < stream.GetCapacity(); ++i)
            ASSERT_EQ(stream.GetData()[i], i < written ? 0xAB : 0) << i;
    }

    MemoryStream stream(nullptr, 0);
    stream.storeByte(7).storeWord(0xBEEF).storeDword(0xCAFEF00Du).storeFloat(1.5f).storeDouble(-2.25);
    // 1 + 2 + 4 + 4 + 8 bytes, with no padding between values of different size.
    EXPECT_EQ(stream.GetWriteLength(), 19u);
    // Reading has a position of its own that starts at 0, so no rewind is needed after the stores.
    EXPECT_EQ(stream.readByte(), 7u);
    EXPECT_EQ(stream.readWord(), 0xBEEFu);
    EXPECT_EQ(stream.readDword(), 0xCAFEF00Du);
    EXPECT_EQ(stream.readFloat(), 1.5f);
    EXPECT_EQ(stream.readDouble(), -2.25);
}

// ---- Collision data and cooking ----

class MeshCooking : public testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
        mesh->OnAwake(0);
        sdk = GetPhysicsSDK();
        // An SDK that is already running is borrowed. Only one created here goes into ownSDK, so
        // TearDown cannot release an SDK that belongs to others.
        if (sdk == nullptr)
            sdk = ownSDK = NxCreatePhysicsSDK(kNxPhysicsSDKVersion, nullptr, nullptr, NxPhysicsSDKDesc{}, nullptr);
        ASSERT_NE(sdk, nullptr);
    }
    void TearDown() override
    {
        // Kit meshes are released through the SDK that made them, so this has to come before the
        // SDK's own release.
        for (NxTriangleMesh* made : triangleMeshes)
            sdk->releaseTriangleMesh(*made);
        for (NxConvexMesh* made : convexMeshes)
            sdk->releaseConvexMesh(*made);
        NxReleasePhysicsSDK(ownSDK);
        DestroyObjectAndFree(mesh);
    }

    // A cube of half extent 1 with four vertices of its own on each face.
    void MakeCube()
    {
        // Six faces with four vertices each give 24 vertices at only 8 different positions, which
        // is what the welding test needs.
        std::vector<Vector3f> vertices;
        std::vector<uint16_t> triangles;
        for (int axis = 0; axis < 3; ++axis)
            for (float side : {-1.0f, 1.0f}) {
                const uint16_t first = uint16_t(vertices.size());
                for (int corner = 0; corner < 4; ++corner) {
                    float p[3];
                    p[axis] = side;
                    // The other two axes follow cyclically. For axis 1, side 1 and corner 1, p[1]
                    // = 1, p[2] = 1 and p[0] = -1, so the vertex is (-1, 1, 1).
                    p[(axis + 1) % 3] = corner & 1 ? 1.0f : -1.0f;
                    p[(axis + 2) % 3] = corner & 2 ? 1.0f : -1.0f;
                    vertices.emplace_back(p[0], p[1], p[2]);
                }
                // Two triangles over the face's own four vertices; the second face, starting at 4,
                // gets 4, 5, 6 and 5, 7, 6.
                triangles.insert(triangles.end(), {first, uint16_t(first + 1), uint16_t(first + 2),
                                                   uint16_t(first + 1), uint16_t(first + 3), uint16_t(first + 2)});
            }
        mesh->SetVertices(vertices.data(), uint32_t(vertices.size()));
        mesh->SetTriangles(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    }
    void MakeTriangle()
    {
        const Vector3f vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
        // The order 0, 2, 1 differs from the plain 0, 1, 2, so a flip can be seen in the indices.
        const uint16_t triangle[] = {0, 2, 1};
        mesh->SetVertices(vertices, 3);
        mesh->SetTriangles(triangle, 3, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    }
    NxTriangleMesh* CookTriangles(const Matrix4x4f& transform = Identity(), uint32_t flags = 0)
    {
        MemoryStream stream(nullptr, 0);
        if (!CookMesh(*mesh, false, transform, flags, stream))
            return nullptr;
        // Wraps only the bytes written, without the zero tail. The cast does no harm since a
        // stream on a caller's block refuses stores, but the block belongs to `stream`, which must
        // outlive the reader.
        MemoryStream reader(const_cast<uint8_t*>(stream.GetData()), stream.GetWriteLength());
        NxTriangleMesh* made = sdk->createTriangleMesh(reader);
        // Remembered so that TearDown releases it; callers must not release it themselves.
        if (made != nullptr)
            triangleMeshes.push_back(made);
        return made;
    }

    RecordingGfxDevice device;
    LogCapture log;
    Mesh* mesh = nullptr;
    NxPhysicsSDK* sdk = nullptr;
    // Null when the SDK was borrowed.
    NxPhysicsSDK* ownSDK = nullptr;
    std::vector<NxTriangleMesh*> triangleMeshes;
    std::vector<NxConvexMesh*> convexMeshes;
};

TEST_F(MeshCooking, OneTriangleCooksAsTwo)
{
    MakeTriangle();
    NxTriangleMesh* cooked = CookTriangles();
    ASSERT_NE(cooked, nullptr);
    ASSERT_EQ(cooked->getNbTriangles(), 2u);
    // The second triangle repeats the first with the same indices in the same order, so it is a
    // copy and not a back face.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cooked->getTriangles()[i], cooked->getTriangles()[3 + i]);

    // The stream cooked into is read back as it is, zero tail and all.
    MemoryStream stream(nullptr, 0);
    ASSERT_TRUE(CookMesh(*mesh, false, Identity(), 0, stream));
    // Makes sure there really is a zero tail for the kit to read past its data.
    EXPECT_GT(stream.GetCapacity(), stream.GetWriteLength());
    NxTriangleMesh* again = sdk->createTriangleMesh(stream);
    ASSERT_NE(again, nullptr);
    triangleMeshes.push_back(again);
    EXPECT_EQ(again->getNbTriangles(), 2u);
}

TEST_F(MeshCooking, EqualPositionsWeldAndTheRemapNamesWhereEachWent)
{
    MakeCube();
    LabeledArray<Vector3f> positions{LabelAllocator<Vector3f>(MemoryLabel::TempAlloc)};
    LabeledArray<uint16_t> indices{LabelAllocator<uint16_t>(MemoryLabel::TempAlloc)};
    LabeledArray<uint16_t> remap{LabelAllocator<uint16_t>(MemoryLabel::TempAlloc)};
    ASSERT_TRUE(GetCollisionData(*mesh, positions, indices, remap));
    // The 24 vertices fall together into 8 corners, while the remap keeps one entry per original
    // vertex and the indices stay at 6 faces * 2 triangles * 3.
    EXPECT_EQ(positions.size(), 8u);
    ASSERT_EQ(remap.size(), 24u);
    ASSERT_EQ(indices.size(), 36u);
    std::vector<Vector3f> original(24);
    mesh->GetVertices(original.data());
    // Looks up each original vertex through the remap and must land on the same position.
    for (size_t i = 0; i < 24; ++i)
        EXPECT_EQ(positions[remap[i]], original[i]);

    NxTriangleMesh* cooked = CookTriangles();
    ASSERT_NE(cooked, nullptr);
    EXPECT_EQ(cooked->getNbVertices(), 8u);
    EXPECT_EQ(cooked->getNbTriangles(), 12u);
    MemoryStream convex(nullptr, 0);
    ASSERT_TRUE(CookMesh(*mesh, true, Identity(), 0, convex));
    MemoryStream reader(const_cast<uint8_t*>(convex.GetData()), convex.GetWriteLength());
    NxConvexMesh* hull = sdk->createConvexMesh(reader);
    ASSERT_NE(hull, nullptr);
    convexMeshes.push_back(hull);
    EXPECT_EQ(hull->getNbVertices(), 8u);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(MeshCooking, FlagsApplyTheMatrixWithoutItsTranslationAndMayFlipTheTriangles)
{
    MakeTriangle();
    Matrix4x4f transform = Identity();
    transform.Get(0, 0) = 2.0f;
    transform.Get(0, 3) = 100.0f;  // translation: not applied
    // With flags 0 the matrix is not used at all, so the vertex at x = 1 stays there despite the
    // scale of 2.
    NxTriangleMesh* kept = CookTriangles(transform, 0);
    NxTriangleMesh* scaled = CookTriangles(transform, 1);
    NxTriangleMesh* flipped = CookTriangles(Identity(), kCookFlipNormals);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(scaled, nullptr);
    ASSERT_NE(flipped, nullptr);
    EXPECT_EQ(kept->getVertices()[1].x, 1.0f);
    EXPECT_EQ(scaled->getVertices()[1].x, 2.0f);
    // The vertex at the origin would sit at 100 if the translation were applied.
    EXPECT_EQ(scaled->getVertices()[0].x, 0.0f);
    EXPECT_EQ(kept->getTriangles()[1], 2u);
    // Flipping swaps the second and third index: 0, 2, 1 becomes 0, 1, 2.
    EXPECT_EQ(flipped->getTriangles()[1], 1u);
    EXPECT_EQ(flipped->getTriangles()[2], 2u);
}

TEST_F(MeshCooking, StripsBecomeTrianglesAndOtherTopologiesAreRefused)
{
    const Vector3f vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 0}};
    mesh->SetVertices(vertices, 5);
    mesh->SetSubMeshCount(2, false);
    // Five strip indices make 5 - 2 = 3 triangles; the list in the second submesh adds a fourth.
    const uint16_t strip[] = {0, 1, 2, 3, 4};
    const uint16_t list[] = {1, 3, 4};
    ASSERT_TRUE(mesh->SetTriangles(strip, 5, 0, kPrimitiveTriangleStrip, Mesh::kIndices16Bit));
    ASSERT_TRUE(mesh->SetTriangles(list, 3, 1, kPrimitiveTriangles, Mesh::kIndices16Bit));
    NxTriangleMesh* cooked = CookTriangles();
    ASSERT_NE(cooked, nullptr);
    EXPECT_EQ(cooked->getNbTriangles(), 4u);
    // Entry 9 begins the fourth triangle. It is 1, the first index of the list, so submeshes are
    // appended in order.
    EXPECT_EQ(cooked->getTriangles()[9], 1u);

    const uint16_t line[] = {0, 1};
    // Only the second submesh becomes lines. The strip before it is still usable, yet the whole
    // mesh is refused.
    ASSERT_TRUE(mesh->SetTriangles(line, 2, 1, kPrimitiveLines, Mesh::kIndices16Bit));
    log.Entries().clear();
    EXPECT_EQ(CookTriangles(), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Failed to extract collision data: non-triangle mesh.");
}

TEST_F(MeshCooking, MoreVerticesThanSixteenBitIndicesNameAreRefused)
{
    // 0x10001 is 65537 vertices, one more than the 65536 values a 16-bit index can take.
    mesh->ResizeVertexData(0x10001, 1u << kChannelVertex);
    ASSERT_EQ(mesh->GetVertexCount(), 0x10001u);
    MemoryStream stream(nullptr, 0);
    EXPECT_FALSE(CookMesh(*mesh, true, Identity(), 0, stream));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message,
              "Failed to extract collision data: the mesh has more vertices than 16-bit indices can name.");
    EXPECT_EQ(stream.GetWriteLength(), 0u);
}

TEST_F(MeshCooking, MeshesWithoutReadableVerticesAreNotCooked)
{
    MemoryStream stream(nullptr, 0);
    EXPECT_FALSE(CookMesh(*mesh, false, Identity(), 0, stream));  // no vertices: silently
    EXPECT_TRUE(log.Entries().empty());
    MakeCube();
    // The mesh has vertices by now, so the refusal and its message come from the readable flag
    // alone.
    mesh->SetIsReadable(false);
    EXPECT_FALSE(CookMesh(*mesh, true, Identity(), 0, stream));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message,
              "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible");
    // Neither refused cook has written a byte to the stream they share.
    EXPECT_EQ(stream.GetWriteLength(), 0u);
}

}  // namespace mesh_cooking_tests
