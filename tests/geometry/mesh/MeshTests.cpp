/*
 * Drives a mesh through its setters and checks what ends up in the vertex data, the index buffer,
 * the sub-mesh records, the boxes and the log. The fixture starts the scene runtime and gives each
 * test a fresh mesh, which is freed afterwards; the tests share no mesh state. Refused edits are
 * judged by comparing a byte copy taken before with one taken after, together with the one message
 * logged. Boxes are compared exactly with those of a simple scalar loop written here. A few tests
 * call the free functions behind the mesh directly: normals, blend shapes, colour conversion and
 * the id list.
 */
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/rendering/RecalculateNormals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Runtime/core/utility/IndexFreeList.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/UserListNode.h"
#include "tests/core/memory/LogCapture.h"
#include "tests/devices/RecordingGfxDevice.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace {

// The handler below is a plain function with no fixture to write to, so its results go into this
// function-local static. It lives as long as the process, so entries stay until someone clears
// them.
std::vector<std::string>& Received()
{
    static std::vector<std::string> messages;
    return messages;
}

// Turns each bounds message into a text, so a test can compare both how many arrived and whether
// the payload carried an object.
void OnBounds(Object*, int32_t, MessagePayload& payload)
{
    Received().push_back(payload.value.object != nullptr ? "bounds" : "bounds without mesh");
}

// The device is a member, so it exists before SetUp creates the mesh and is still there when
// TearDown frees it. A test that replaces the mesh must store the new one in the same pointer, or
// TearDown would free the old one twice.
class MeshTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The handler is registered for the recording component's class only, so a test sees
        // bounds messages only after it has added such a component as a user of the mesh.
        StartSceneRuntime(
            [] { RegisterMessageHandler(RecordingComponent::kClassID, kOnDidModifyMeshBounds, &OnBounds, 0); });
        // Entries of an earlier test in the same process would otherwise be counted here.
        Received().clear();
        mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
        mesh->OnAwake(0);
    }
    void TearDown() override { DestroyObjectAndFree(mesh); }

    // Predictable points that differ in x: number 8 is (8, 1, -2). y repeats every 7 points and z
    // every 3, with z never above zero, so expected boxes can be worked out by hand.
    static std::vector<Vector3f> Points(uint32_t count)
    {
        std::vector<Vector3f> points(count);
        for (uint32_t i = 0; i < count; ++i)
            points[i] = Vector3f(float(i), float(i % 7), -float(i % 3));
        return points;
    }
    void SetPoints(uint32_t count)
    {
        const std::vector<Vector3f> points = Points(count);
        mesh->SetVertices(points.data(), count);
    }
    // Copies the vertex bytes, the index bytes and the low byte of the channel mask. Sub-mesh
    // records, boxes and the skin are not part of it, so equal snapshots say nothing about those.
    std::vector<uint8_t> Snapshot() const
    {
        const VertexData& data = mesh->GetVertexData();
        std::vector<uint8_t> bytes(data.GetDataPtr(), data.GetDataPtr() + data.GetDataSize());
        bytes.insert(bytes.end(), mesh->GetIndexBuffer().begin(), mesh->GetIndexBuffer().end());
        bytes.push_back(uint8_t(data.GetChannelMask()));
        return bytes;
    }
    // Needs a live LogCapture and an empty entry list. The ASSERT leaves only this helper, not the
    // calling test, and in that case the entries are not cleared, so later calls fail as well.
    void ExpectRefused(const std::vector<uint8_t>& before, const char* message)
    {
        ASSERT_EQ(LogCapture::Entries().size(), 1u);
        EXPECT_EQ(LogCapture::Entries()[0].message, message);
        EXPECT_EQ(Snapshot(), before);
        // Emptied so that the next refused edit again has to log exactly one entry.
        LogCapture::Entries().clear();
    }

    RecordingGfxDevice device;
    Mesh* mesh = nullptr;
};

} // namespace

TEST_F(MeshTest, NewMeshHasOneEmptySubMeshAndNothingElse)
{
    ASSERT_EQ(mesh->SubMeshCount(), 1u);
    const SubMesh& sub = mesh->GetSubMesh(0);
    // The fields are added up so that one comparison covers the whole record, the local box
    // excepted.
    EXPECT_EQ(sub.firstByte + sub.indexCount + sub.topology + sub.firstVertex + sub.vertexCount, 0u);
    EXPECT_EQ(mesh->ChannelMask(), 0u);
    EXPECT_EQ(mesh->GetBounds(), AABB());
    EXPECT_TRUE(mesh->IsReadable());
}

TEST_F(MeshTest, RefusedEditsLogAndLeaveTheMeshUnchanged)
{
    LogCapture log;
    // The largest count that goes through; 65536 below is the first one refused.
    SetPoints(65535);
    EXPECT_EQ(mesh->GetVertexCount(), 65535u);
    EXPECT_TRUE(LogCapture::Entries().empty());

    // Going down from 65535 to 8 is allowed here because no triangle names a vertex yet. The
    // triangle set next names vertex 5, so from then on at least 6 vertices must remain.
    SetPoints(8);
    const uint16_t triangle[] = {0, 5, 2};
    ASSERT_TRUE(mesh->SetTriangles(triangle, 3, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
    std::vector<uint8_t> before = Snapshot();

    const std::vector<Vector3f> many = Points(65536);
    mesh->SetVertices(many.data(), 65536);
    ExpectRefused(before, "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
    // Three vertices would leave indices 5 and 2 of the triangle with only 0 to 2 to point at, so
    // index 5 makes the edit fail.
    mesh->SetVertices(many.data(), 3);
    ExpectRefused(before, "Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                          "referenced by the triangles array.");
    mesh->SetNormals(many.data(), 7);
    ExpectRefused(before, "Mesh.normals is out of bounds. The supplied array needs to be the same size as the "
                          "Mesh.vertices array.");
    const uint16_t four[] = {0, 1, 2, 3};
    EXPECT_FALSE(mesh->SetTriangles(four, 4, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
    ExpectRefused(before, "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
    // With 8 vertices the last valid index is 7, so 8 is the smallest index that must be refused.
    const int32_t outside[] = {0, 1, 8};
    EXPECT_FALSE(mesh->SetTrianglesFromScript(outside, 3));
    ExpectRefused(before, "Failed setting triangles. Some indices are referencing out of bounds vertices.");
    // The four indices refused as triangles pass as one quad: the multiple of 3 is a rule of the
    // triangle topology, not of the index buffer.
    EXPECT_TRUE(mesh->SetTriangles(four, 4, 0, kPrimitiveQuads, Mesh::kIndices16Bit));

    // A stream-compressed mesh ignores vertex edits silently.
    before = Snapshot();
    // The snapshot was taken again because the quad has replaced the triangle in the index buffer;
    // the one from the start of the test would no longer match.
    mesh->SetStreamCompression(1);
    mesh->SetVertices(many.data(), 10);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(LogCapture::Entries().empty());
}

// A count of zero is a request to remove, not a size mismatch like the 7 normals refused above.
// Bit 0 of the mask is the position and bit 1 the normal, so 0x03 falls back to 0x01.
TEST_F(MeshTest, NormalsOfZeroElementsRemoveTheChannel)
{
    SetPoints(8);
    const std::vector<Vector3f> normals = Points(8);
    mesh->SetNormals(normals.data(), 8);
    EXPECT_EQ(mesh->ChannelMask(), 0x03u);
    mesh->SetNormals(nullptr, 0);
    EXPECT_EQ(mesh->ChannelMask(), 0x01u);
}

// Both sub-meshes share one index buffer of 16-bit indices. Six indices put the second sub-mesh at
// byte 12; cut to three, the first takes 6 bytes and the second has to slide down to byte 6.
TEST_F(MeshTest, ShrinkingASubMeshMovesTheLaterOnes)
{
    SetPoints(9);
    mesh->SetSubMeshCount(2, false);
    const uint16_t six[] = {0, 1, 2, 3, 4, 5};
    const uint16_t three[] = {6, 7, 8};
    ASSERT_TRUE(mesh->SetTriangles(six, 6, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
    ASSERT_TRUE(mesh->SetTriangles(three, 3, 1, kPrimitiveTriangles, Mesh::kIndices16Bit));
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 12u);
    ASSERT_TRUE(mesh->SetTriangles(six, 3, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 6u);
    EXPECT_EQ(mesh->IndexCount(), 6u);
    // Only the place in the buffer changes. The index values still count from the start of the
    // vertices, so the second sub-mesh keeps 6, 7, 8 and its vertex range of three from 6.
    EXPECT_EQ(mesh->SubMeshIndices(1)[0], 6);
    EXPECT_EQ(mesh->GetSubMesh(1).firstVertex, 6u);
    EXPECT_EQ(mesh->GetSubMesh(1).vertexCount, 3u);
}

// The quad 0 1 2 3 becomes 0 1 2 and 0 2 3. The strip over the same indices becomes 0 1 2 and 2 1
// 3: its second triangle has two corners swapped, so that both face the same way.
TEST_F(MeshTest, TrianglesOfAllTopologiesReadBackAsTriangleLists)
{
    SetPoints(6);
    mesh->SetSubMeshCount(3, false);
    const uint16_t triangle[] = {3, 4, 5};
    const uint16_t quad[] = {0, 1, 2, 3};
    const uint16_t strip[] = {0, 1, 2, 3};
    mesh->SetTriangles(triangle, 3, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    mesh->SetTriangles(quad, 4, 1, kPrimitiveQuads, Mesh::kIndices16Bit);
    mesh->SetTriangles(strip, 4, 2, kPrimitiveTriangleStrip, Mesh::kIndices16Bit);
    // The leftover 99 must be gone afterwards: the call replaces the contents of the vector and
    // does not append to them.
    std::vector<uint32_t> triangles = {99};
    mesh->GetAllTriangles(triangles);
    const std::vector<uint32_t> expected = {3, 4, 5, 0, 1, 2, 0, 2, 3, 0, 1, 2, 2, 1, 3};
    EXPECT_EQ(triangles, expected);
    // Counted in triangles: one for the list, two for the quad and two for the strip of four.
    EXPECT_EQ(mesh->PrimitiveCount(), 1u + 2u + 2u);
}

// Vertices 4 to 7 are new. Their normals and first UVs must be zero and their colours opaque
// white, while the second UV set has to agree with the first.
TEST_F(MeshTest, GrownVerticesTakeTheirDefaults)
{
    SetPoints(4);
    const std::vector<Vector3f> normals = Points(4);
    std::vector<Vector2f> uv(4);
    // Four different values, from (0.25, 1) to (1, 1), so that vertex 3 can be recognised after
    // the growth.
    for (int i = 0; i < 4; ++i)
        uv[i] = Vector2f(0.25f * float(i + 1), 1.0f);
    std::vector<ColorRGBA32> colors(4, ColorRGBA32(1, 2, 3, 4));
    mesh->SetNormals(normals.data(), 4);
    mesh->SetUV(0, uv.data(), 4);
    mesh->SetUV(1, uv.data(), 4);
    mesh->SetColors32(colors.data(), 4);
    SetPoints(8);
    const VertexData& data = mesh->GetVertexData();
    for (uint32_t i = 4; i < 8; ++i) {
        EXPECT_EQ(data.Vector3Channel(kChannelNormal)[i], Vector3f());
        EXPECT_EQ(data.ColorChannel()[i], ColorRGBA32(255, 255, 255, 255));
        EXPECT_EQ(data.Vector2Channel(kChannelUV)[i], Vector2f());
        EXPECT_EQ(data.Vector2Channel(kChannelUV2)[i], data.Vector2Channel(kChannelUV)[i]);
    }
    // The growth must carry the old values over: vertex 3 still holds (1, 1) in the second set.
    EXPECT_EQ(data.Vector2Channel(kChannelUV2)[3], uv[3]);
}

// Bit 0 is the position and bit 3 the first UV set, hence 0x09. With the channels kept, the mesh
// has a layout but no vertices; either way it is left with one sub-mesh, like a new mesh.
TEST_F(MeshTest, ClearKeepsTheChannelSetOnlyWhenAsked)
{
    for (bool keep : {true, false}) {
        SetPoints(4);
        std::vector<Vector2f> uv(4);
        mesh->SetUV(0, uv.data(), 4);
        mesh->Clear(keep);
        EXPECT_EQ(mesh->GetVertexCount(), 0u);
        EXPECT_EQ(mesh->ChannelMask(), keep ? 0x09u : 0u);
        EXPECT_EQ(mesh->SubMeshCount(), 1u);
    }
}

// The points are (0,0,0), (1,1,-1), (2,2,-2) and (3,3,0), so the box runs from (0,0,-2) to
// (3,3,0): centre (1.5, 1.5, -1), half size (1.5, 1.5, 1).
TEST_F(MeshTest, BoundsFollowANewVertexCountOnly)
{
    UserListNode node(CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID));
    mesh->AddUser(node);
    SetPoints(4);
    const AABB first = mesh->GetBounds();
    EXPECT_EQ(first, AABB(Vector3f(1.5f, 1.5f, -1.0f), Vector3f(1.5f, 1.5f, 1.0f)));
    EXPECT_EQ(Received(), std::vector<std::string>{"bounds"});
    std::vector<Vector3f> moved(4, Vector3f(10, 10, 10));
    // Four vertices replace four, so the box stays the old one although every point has moved. A
    // caller who moves points under an unchanged count has to recalculate the bounds.
    mesh->SetVertices(moved.data(), 4);
    EXPECT_EQ(mesh->GetBounds(), first);
    // Three instead of four is a new count. The points coincide, so the box has its centre on them
    // and no size.
    mesh->SetVertices(moved.data(), 3);
    EXPECT_EQ(mesh->GetBounds(), AABB(Vector3f(10, 10, 10), Vector3f()));
    // Two messages for three edits: the one that kept the count sent none.
    EXPECT_EQ(Received().size(), 2u);
    DestroyObjectAndFree(node.GetOwner());
}

// The first edit waits for fence 42 and must forget it; the second finds none pending, so the
// device has recorded a single wait.
TEST_F(MeshTest, EditsWaitForThePendingFenceOnce)
{
    mesh->SetPendingFence(42);
    SetPoints(3);
    SetPoints(3);
    EXPECT_EQ(device.fenceWaits, std::vector<uint32_t>{42});
}

// Level 2 gives the byte-normal formats and level 1 the half formats. Level 1 is still set when
// the device loses its support for compressed formats, so the device's limit overrides the mesh's
// setting.
TEST_F(MeshTest, ChannelFormatsFollowStreamCompressionAndTheDevice)
{
    mesh->SetStreamCompression(2);
    EXPECT_EQ(mesh->ChannelFormats(), kByteNormalChannelFormats);
    mesh->SetStreamCompression(1);
    EXPECT_EQ(mesh->ChannelFormats(), kHalfChannelFormats);
    GetGraphicsCaps().compressedVertexFormats = false;
    EXPECT_EQ(mesh->ChannelFormats(), kFullChannelFormats);
}

// The faces look along +z and +y and meet in vertex 0. Their sum (0, 1, 1) has length sqrt(2), so
// y and z each become sqrt(0.5). Vertex 4 is in no triangle and gets a zero normal, not a NaN from
// dividing by zero.
TEST_F(MeshTest, RecalculatedNormalsAreNormalisedSumsOfFaceNormals)
{
    const Vector3f points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5}};
    mesh->SetVertices(points, 5);
    const uint16_t triangles[] = {0, 1, 2, 0, 3, 1};
    mesh->SetTriangles(triangles, 6, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    mesh->RecalculateNormals();
    const VertexData& data = mesh->GetVertexData();
    const float s = std::sqrt(0.5f);
    EXPECT_EQ(data.Vector3Channel(kChannelNormal)[2], Vector3f(0, 0, 1));
    EXPECT_EQ(data.Vector3Channel(kChannelNormal)[3], Vector3f(0, 1, 0));
    const Vector3f n0 = data.Vector3Channel(kChannelNormal)[0];
    EXPECT_FLOAT_EQ(n0.y, s);
    EXPECT_FLOAT_EQ(n0.z, s);
    EXPECT_EQ(data.Vector3Channel(kChannelNormal)[4], Vector3f());
}

TEST(RecalculateNormalsTest, LargerFacesWeighMoreAndDegenerateOrBadTrianglesAddNothing)
{
    // Vertex 0 joins a face of area 2 facing +z and one of area 0.5 facing
    // +y; a collinear triangle and one with an index past the end follow.
    const Vector3f points[] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}, {1, 0, 0},
                               {1, 1, 1}, {2, 2, 2}, {7, 7, 7}};
    // The cross products are (0, 0, 4) and (0, 1, 0), twice the area each, and are added without
    // scaling. Vertex 0 gets (0, 1, 4), of length sqrt(17). Index 8 is one past the eight points,
    // so that whole triangle is dropped, valid corners included.
    const uint32_t triangles[] = {0, 1, 2, 0, 3, 4, 0, 5, 6, 0, 1, 8};
    // Filled with 9 so that a vertex left unwritten, or added to instead of set, would show.
    std::vector<Vector3f> normals(8, Vector3f(9, 9, 9));
    RecalculateNormalsFromTriangles(reinterpret_cast<const uint8_t*>(points), sizeof(Vector3f), triangles, 4, 8,
                                    reinterpret_cast<uint8_t*>(normals.data()), sizeof(Vector3f));
    const float length = std::sqrt(17.0f);
    EXPECT_FLOAT_EQ(normals[0].x, 0.0f);
    EXPECT_FLOAT_EQ(normals[0].y, 1.0f / length);
    EXPECT_FLOAT_EQ(normals[0].z, 4.0f / length);
    EXPECT_EQ(normals[1], Vector3f(0, 0, 1));
    EXPECT_EQ(normals[3], Vector3f(0, 1, 0));
    EXPECT_EQ(normals[5], Vector3f()) << "only in the collinear triangle";
    EXPECT_EQ(normals[6], Vector3f());
    EXPECT_EQ(normals[7], Vector3f()) << "unused";
}

// Ids start at 1, and a released id is handed out before a new one: after 3 is given back the next
// is 3 again, then 4. So a mesh created right after another was destroyed takes over its id, and
// an id alone doesn't identify a mesh over time.
TEST_F(MeshTest, MeshIdsComeFromTheFreeList)
{
    IndexFreeList pool;
    EXPECT_EQ(pool.Take(), 1u);
    EXPECT_EQ(pool.Take(), 2u);
    EXPECT_EQ(pool.Take(), 3u);
    pool.Release(3);
    EXPECT_EQ(pool.Take(), 3u);
    EXPECT_EQ(pool.Take(), 4u);

    const uint32_t id = mesh->GetMeshID();
    EXPECT_NE(id, 0u);
    DestroyObjectAndFree(mesh);
    // Stored in the fixture's pointer, so that TearDown frees this mesh and not the one destroyed
    // above.
    mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
    mesh->OnAwake(0);
    EXPECT_EQ(mesh->GetMeshID(), id);
}

// Values below 0 and above 1 go to the ends, and NaN gives 0. The rest is scaled by 255 and
// rounded: 0.5 is 127.5 and becomes 128, while 0.998 is 254.49 and becomes 254.
TEST_F(MeshTest, ConvertColorToRGBA32ClampsScalesAndRounds)
{
    EXPECT_EQ(ConvertColorToRGBA32(ColorRGBA(-1.0f, 2.0f, 0.5f, NAN)), ColorRGBA32(0, 255, 128, 0));
    EXPECT_EQ(ConvertColorToRGBA32(ColorRGBA(1.0f / 255.0f, 0.998f, 0.0f, 1.0f)), ColorRGBA32(1, 254, 0, 255));
}

// ---- Skin and blend shapes ----

TEST_F(MeshTest, BoneWeightsMoveTheMeshBetweenStreamLayouts)
{
    SetPoints(4);
    std::vector<Vector2f> uv(4);
    mesh->SetUV(0, uv.data(), 4);
    std::vector<BoneInfluence> skin(4);
    // Vertex 0 spreads its weight over three bones. Vertex 1 has it all in the third slot, which a
    // two-bone skin leaves out.
    skin[0] = {{0.6f, 0.2f, 0.2f, 0.0f}, {1, 2, 3, 0}};
    skin[1] = {{0.0f, 0.0f, 1.0f, 0.0f}, {2, 5, 7, 0}};
    ASSERT_TRUE(mesh->SetBoneWeights(skin.data(), 4));
    // With a skin present the UVs (bit 3) move to stream 1; without one, positions and UVs share
    // stream 0, as checked at the end of the test.
    EXPECT_EQ(mesh->GetVertexData().GetStream(1).channelMask, 0x08u);
    EXPECT_EQ(mesh->MaxBoneIndex(), 7);
    const auto* two = static_cast<const BoneInfluence2*>(mesh->SkinForBonesPerVertex(2));
    // The two weights kept are scaled to sum to 1 again: 0.6 / (0.6 + 0.2) = 0.75. For a sum of 0
    // that division is impossible, so the first bone takes the whole weight.
    EXPECT_FLOAT_EQ(two[0].weight0, 0.75f);
    EXPECT_FLOAT_EQ(two[0].weight1, 0.25f);
    EXPECT_EQ(two[1].weight0, 1.0f);  // first two weights summing to 0
    EXPECT_EQ(two[1].weight1, 0.0f);
    // Three bones per vertex is not a form the mesh provides, and callers must be ready for null.
    EXPECT_EQ(mesh->SkinForBonesPerVertex(3), nullptr);

    LogCapture log;
    EXPECT_FALSE(mesh->SetBoneWeights(skin.data(), 3));
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].message, "Mesh.boneWeights is out of bounds. The supplied array needs to be "
                                                "the same size as the Mesh.vertices array.");
    EXPECT_EQ(mesh->GetSkin().size(), 4u);

    // As with normals, zero elements mean removal. The layout goes back to one stream, and even
    // the four-bone form is now null.
    ASSERT_TRUE(mesh->SetBoneWeights(nullptr, 0));
    EXPECT_EQ(mesh->GetVertexData().GetStream(0).channelMask, 0x09u);
    EXPECT_EQ(mesh->GetVertexData().GetStream(1).channelMask, 0u);
    EXPECT_EQ(mesh->SkinForBonesPerVertex(4), nullptr);
}

// Bone 0 moves both points by 3 in z, to (1, 0, 3) and (0, 2, 3), which gives its box. Bone 1 is
// named with weight 0 only, bone 9 lies past the two bind poses, and -1 has no weight either; none
// of these slots may add a point or be used to index the boxes.
TEST_F(MeshTest, BoneBoundsSkipUnweightedSlotsAndBonesWithoutBindPose)
{
    const Vector3f points[] = {{1, 0, 0}, {0, 2, 0}};
    mesh->SetVertices(points, 2);
    std::vector<BoneInfluence> skin(2);
    skin[0] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0, 1, 0, 0}};
    skin[1] = {{0.5f, 0.5f, 0.0f, 0.0f}, {0, 9, -1, 0}};
    mesh->SetBoneWeights(skin.data(), 2);
    Matrix4x4f poses[2];
    poses[0].MakeTranslation(Vector3f(0, 0, 3));
    poses[1].MakeIdentity();
    mesh->SetBindPoses(poses, 2);
    const std::vector<BoneBounds>& bounds = mesh->CachedBoneBounds();
    ASSERT_EQ(bounds.size(), 2u);
    EXPECT_EQ(bounds[0].min, Vector3f(0, 0, 3));
    EXPECT_EQ(bounds[0].max, Vector3f(1, 2, 3));
    // An empty box has its minimum above its maximum, so users of these boxes have to test for
    // that before taking a centre or a size.
    EXPECT_GT(bounds[1].min.x, bounds[1].max.x);  // bone 1 has no weight: empty
}

TEST_F(MeshTest, BlendShapeFramesApplyByChannelWeight)
{
    BlendShapeData data;
    // One channel of two frames at full weights 50 and 100 moving vertex 0 by
    // 2 and 4 in x; a second single-frame channel at 100 moving vertex 1 by 8.
    data.vertices.push_back({Vector3f(2, 0, 0), Vector3f(), Vector3f(), 0});
    data.vertices.push_back({Vector3f(4, 0, 0), Vector3f(), Vector3f(), 0});
    data.vertices.push_back({Vector3f(8, 0, 0), Vector3f(), Vector3f(), 1});
    // Each frame gives its first vertex record and how many it has, here one apiece.
    data.shapes.push_back({0, 1, false, false});
    data.shapes.push_back({1, 1, false, false});
    data.shapes.push_back({2, 1, false, false});
    data.fullWeights.assign({50.0f, 100.0f, 100.0f});
    // A channel is a run of frames: frames 0 and 1 belong to the first, frame 2 to the second.
    // Full weights rise within a channel, and a weight is placed between the two around it.
    data.channels.resize(2);
    data.channels[0].frameIndex = 0;
    data.channels[0].frameCount = 2;
    data.channels[0].name.Assign("smile", MemoryLabel::Geometry);
    data.channels[1].frameIndex = 2;
    data.channels[1].frameCount = 1;
    ASSERT_TRUE(data.IsConsistent(2));
    // An unknown name gives -1, and asking for the name of -1 gives an empty string, so the result
    // of a search can be passed on without a check.
    EXPECT_EQ(data.FindChannelByName("smile"), 0);
    EXPECT_EQ(data.FindChannelByName("frown"), -1);
    EXPECT_STREQ(data.ChannelName(-1), "");

    struct Case {
        float weights[2];
        float x0, x1;
    };
    // At 75, halfway from 50 to 100, vertex 0 moves by 0.5 * 2 + 0.5 * 4 = 3; at 25 it gets half
    // of the first frame, 1. Weights of 0.00005 must add exactly nothing, since even a tiny offset
    // would fail the comparison with zero.
    const Case cases[] = {
        {{75.0f, 0.0f}, 3.0f, 0.0f},     // half of each frame
        {{25.0f, 0.0f}, 1.0f, 0.0f},     // first frame at half
        {{0.00005f, 0.00005f}, 0.0f, 0.0f},
        {{0.0f, 200.0f}, 0.0f, 8.0f},    // clamped to once
        {{150.0f, 50.0f}, 4.0f, 4.0f},   // past the last frame: that frame whole
    };
    for (const Case& c : cases) {
        // The source points are all zero, so the output is the blend-shape offset alone.
        float source[2][3] = {};
        float output[2][3];
        ApplyBlendShapes(data, c.weights, 2, source, output, 2, 12, -1, -1);
        EXPECT_FLOAT_EQ(output[0][0], c.x0) << c.weights[0];
        EXPECT_FLOAT_EQ(output[1][0], c.x1) << c.weights[1];
    }
}

namespace mesh_tests {

// The box over the points a plain loop gives (NaN coordinates passed over).
AABB ReferenceBox(const std::vector<Vector3f>& points, const std::vector<int32_t>& indices)
{
    // Starting inside out lets the first real coordinate replace both ends. An empty index list
    // would leave the infinities in place and make the centre NaN, so callers must pass at least
    // one index.
    Vector3f low(INFINITY, INFINITY, INFINITY);
    Vector3f high(-INFINITY, -INFINITY, -INFINITY);
    for (const int32_t index : indices)
        for (int axis = 0; axis < 3; ++axis) {
            const float v = points[static_cast<size_t>(index)][axis];
            // Comparisons with NaN are false, and in both lines that keeps the old value. Only the
            // affected axis is passed over; the other coordinates of the same point still count.
            low[axis] = v < low[axis] ? v : low[axis];
            high[axis] = high[axis] < v ? v : high[axis];
        }
    return AABB((high + low) * 0.5f, (high - low) * 0.5f);
}

}  // namespace mesh_tests

// Counts around the widths the bounds and index loops take at a time, a NaN
// coordinate and the extremes in the last and first places: the mesh's box
// and its sub-mesh's are those of a plain loop, and out-of-range indices of
// any size are refused.
TEST_F(MeshTest, BoundsAndIndexChecksMatchAPlainLoopAtEveryCount)
{
    for (uint32_t count : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 13u, 64u}) {
        SCOPED_TRACE(count);
        std::vector<Vector3f> points = Points(count);
        // The last point has the lowest x, the highest y and the lowest z, so a loop that drops
        // its remainder gets a wrong box. The NaN needs a third point, as with two it would fall
        // on this one.
        points[count - 1] = Vector3f(-50, 60, -70);
        if (count > 2)
            points[1].y = NAN;
        // Clearing brings the count to zero, so the SetVertices that follows always sees a new
        // count and works out the box.
        mesh->Clear(false);
        mesh->SetVertices(points.data(), count);
        std::vector<int32_t> all(count);
        for (uint32_t i = 0; i < count; ++i)
            all[i] = static_cast<int32_t>(i);
        EXPECT_EQ(mesh->GetBounds(), mesh_tests::ReferenceBox(points, all));

        // Triangles over every vertex but the first, in reverse.
        std::vector<int32_t> triangles;
        // The test compares before it decrements, so the last index added is 1 and vertex 0 stays
        // out. A count of 5 gives 4 3 2 1, cut below to the whole triangle 4 3 2.
        for (uint32_t i = count; i-- > 1;)
            triangles.push_back(static_cast<int32_t>(i));
        triangles.resize(triangles.size() / 3 * 3);
        ASSERT_TRUE(mesh->SetTrianglesFromScript(triangles.data(), static_cast<uint32_t>(triangles.size())));
        const SubMesh& sub = mesh->GetSubMesh(0);
        // Counts 1 to 3 leave no whole triangle. Setting none is accepted, but there is no box to
        // compare.
        if (triangles.empty())
            continue;
        EXPECT_EQ(sub.localAABB, mesh_tests::ReferenceBox(points, triangles));
        // For a count of 8 the indices are 7 down to 2, so the range starts at 2 and holds 6
        // vertices.
        const auto [low, high] = std::minmax_element(triangles.begin(), triangles.end());
        EXPECT_EQ(sub.firstVertex, static_cast<uint32_t>(*low));
        EXPECT_EQ(sub.vertexCount, static_cast<uint32_t>(*high - *low + 1));
    }
    LogCapture capture;
    // The mesh still has the 64 vertices of the last round, so 64 is the first index out of range.
    // The check has to look at the full 32 bits: cut to 16, 1 << 24 would turn into the valid
    // index 0.
    for (int32_t bad : {-1, 64, 65, 1 << 24, (1 << 24) + 1, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(bad);
        std::vector<int32_t> triangles = {0, 1, 2, 3, 4, 5, 6, 7, 8};
        triangles[5] = bad;
        const std::vector<uint8_t> before = Snapshot();
        EXPECT_FALSE(mesh->SetTrianglesFromScript(triangles.data(), 9));
        ExpectRefused(before, "Failed setting triangles. Some indices are referencing out of bounds vertices.");
    }
}

// Bounds recalculated after the positions moved under unchanged triangles:
// a sub-mesh that names every vertex, and one that leaves out the vertex
// that moved farthest, get the boxes of the vertices they name.
TEST_F(MeshTest, RecalculatedSubMeshBoundsCoverTheVerticesItsIndicesName)
{
    const std::vector<int32_t> every = {0, 2, 1, 2, 3, 1, 4, 6, 5, 6, 7, 5};
    const std::vector<int32_t> allButLast = {0, 2, 1, 2, 3, 1, 4, 6, 5, 6, 4, 5};
    const std::vector<int32_t> all = {0, 1, 2, 3, 4, 5, 6, 7};
    for (const std::vector<int32_t>& triangles : {every, allButLast}) {
        std::vector<Vector3f> points = Points(8);
        mesh->Clear(false);
        mesh->SetVertices(points.data(), 8);
        ASSERT_TRUE(mesh->SetTrianglesFromScript(triangles.data(), static_cast<uint32_t>(triangles.size())));
        // The count stays at 8, so SetVertices leaves the boxes alone, and the new ones can only
        // come from RecomputeBounds. Vertex 7 counts for the mesh's box in both rounds, for the
        // sub-mesh's only when the triangles name it.
        points[7] = Vector3f(90, -80, 70);
        points[2].y = NAN;
        mesh->SetVertices(points.data(), 8);
        mesh->RecomputeBounds();
        EXPECT_EQ(mesh->GetBounds(), mesh_tests::ReferenceBox(points, all));
        EXPECT_EQ(mesh->GetSubMesh(0).localAABB, mesh_tests::ReferenceBox(points, triangles));
    }
}

// A dynamic mesh whose storage is longer than what it draws: its one
// sub-mesh names a leading run of the vertices, the rest is left over from
// earlier fills. Positions set again under the same triangles, then
// recalculated: the sub-mesh's box is that of the vertices it names, the
// mesh's that of all, whether the run is named whole, with a gap, or the
// positions are changed again behind the mesh's back.
TEST_F(MeshTest, RecalculatedBoundsOfASubMeshDrawingALeadingRun)
{
    const std::vector<int32_t> wholeRun = {0, 1, 2, 2, 3, 0, 4, 5, 3, 3, 5, 1};
    // Vertex 3 is the gap. It lies between the lowest and highest index named, so a box over the
    // whole vertex range would wrongly take it in.
    const std::vector<int32_t> runWithGap = {0, 1, 2, 2, 5, 0, 4, 5, 1, 1, 5, 0};
    for (const std::vector<int32_t>& triangles : {wholeRun, runWithGap}) {
        SCOPED_TRACE(triangles == wholeRun ? "whole run" : "run with a gap");
        std::vector<Vector3f> points = Points(8);
        points[7] = Vector3f(900, -900, 900);  // left over, never drawn
        mesh->Clear(false);
        mesh->SetVertices(points.data(), 8);
        ASSERT_TRUE(mesh->SetTrianglesFromScript(triangles.data(), static_cast<uint32_t>(triangles.size())));
        std::vector<int32_t> all(points.size());
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = static_cast<int32_t>(i);
        for (int fill = 0; fill < 3; ++fill) {
            SCOPED_TRACE(fill);
            points[static_cast<size_t>(fill)] = Vector3f(-10.0f * float(fill + 1), 20.0f, 5.0f * float(fill));
            // The NaN comes with the second fill and is gone in the third, so nothing about it may
            // be remembered from one fill to the next.
            points[3].y = fill == 1 ? NAN : 3.0f;
            mesh->SetVertices(points.data(), 8);
            mesh->RecomputeBounds();
            EXPECT_EQ(mesh->GetBounds(), mesh_tests::ReferenceBox(points, all));
            EXPECT_EQ(mesh->GetSubMesh(0).localAABB, mesh_tests::ReferenceBox(points, triangles));
        }
        points[4] = Vector3f(-300, 300, -300);
        // Written straight through the channel, so SetVertices doesn't see it. Both index lists
        // name vertex 4, so both boxes have to grow.
        mesh->GetVertexData().Vector3Channel(kChannelVertex)[4] = points[4];
        mesh->RecomputeBounds();
        EXPECT_EQ(mesh->GetBounds(), mesh_tests::ReferenceBox(points, all));
        EXPECT_EQ(mesh->GetSubMesh(0).localAABB, mesh_tests::ReferenceBox(points, triangles));
    }
}

// Bounds recalculated twice, with the positions or indices changed in
// between by each way there is to change them: the second recalculation
// sees the change (the mesh remembers the range SetVertices found and
// whether the indices name every vertex, and must forget them).
TEST_F(MeshTest, RecalculatedBoundsFollowEveryWayOfChangingPositionsOrIndices)
{
    const std::vector<int32_t> every = {0, 2, 1, 2, 3, 1, 4, 6, 5, 6, 7, 5};
    struct Case {
        // The lambdas capture nothing and so convert to plain function pointers; whatever they
        // change comes in through the parameters.
        const char* name;
        // Changes the mesh, and the positions and indices to match.
        void (*change)(Mesh& mesh, std::vector<Vector3f>& points, std::vector<int32_t>& indices);
    };
    const Case cases[] = {
        {"a position written into the vertex data",
         [](Mesh& m, std::vector<Vector3f>& points, std::vector<int32_t>&) {
             points[3] = Vector3f(-40, 30, 20);
             m.GetVertexData().Vector3Channel(kChannelVertex)[3] = points[3];
         }},
        {"an index written into the index buffer",
         [](Mesh& m, std::vector<Vector3f>&, std::vector<int32_t>& indices) {
             // Slot 10 is the only one that names vertex 7. With 4 in its place the sub-mesh's box
             // ends at x = 6 instead of 7, while the mesh's box still reaches 7. The cast is
             // needed because the buffer holds 16-bit indices as bytes.
             indices[10] = 4;
             reinterpret_cast<uint16_t*>(m.GetIndexBuffer().data())[10] = 4;
         }},
        {"triangles set again",
         [](Mesh& m, std::vector<Vector3f>&, std::vector<int32_t>& indices) {
             indices = {0, 2, 1, 2, 3, 1, 4, 6, 5, 6, 4, 5};
             m.SetTrianglesFromScript(indices.data(), static_cast<uint32_t>(indices.size()));
         }},
        {"the same positions and one more vertex",
         [](Mesh& m, std::vector<Vector3f>& points, std::vector<int32_t>&) {
             // The ninth vertex is named by no triangle: the mesh's box has to reach 500, the
             // sub-mesh's must stay as it was.
             points.push_back(Vector3f(500, 500, 500));
             m.SetVertices(points.data(), static_cast<uint32_t>(points.size()));
         }},
        {"positions set again",
         [](Mesh& m, std::vector<Vector3f>& points, std::vector<int32_t>&) {
             points[7] = Vector3f(90, -80, 70);
             m.SetVertices(points.data(), static_cast<uint32_t>(points.size()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vector3f> points = Points(8);
        std::vector<int32_t> indices = every;
        mesh->Clear(false);
        mesh->SetVertices(points.data(), 8);
        ASSERT_TRUE(mesh->SetTrianglesFromScript(indices.data(), static_cast<uint32_t>(indices.size())));
        // Set once more now that the triangles exist, so that the first recalculation starts from
        // a range found for these positions and anything it remembers is in place before the
        // change.
        mesh->SetVertices(points.data(), 8);
        mesh->RecomputeBounds();
        c.change(*mesh, points, indices);
        mesh->RecomputeBounds();
        // Built after the change, since one of the cases adds a vertex.
        std::vector<int32_t> all(points.size());
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = static_cast<int32_t>(i);
        EXPECT_EQ(mesh->GetBounds(), mesh_tests::ReferenceBox(points, all));
        EXPECT_EQ(mesh->GetSubMesh(0).localAABB, mesh_tests::ReferenceBox(points, indices));
    }
}
