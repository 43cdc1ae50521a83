/*
 * Writes meshes to bytes, reads them back and compares, both as whole streams and field by field
 * at worked-out offsets. The fixture keeps the meshes a test creates and frees them at the end;
 * most tests start from one filled mesh whose sizes the offsets rely on. Besides the round trip,
 * the tests cover the type tree, the difference between the file form and the clone form of a
 * compressed mesh, and reading data that contradicts itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "tests/core/memory/LogCapture.h"
#include "tests/devices/RecordingGfxDevice.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace {

using Bytes = LabeledArray<uint8_t>;

// Tests need several meshes at once, the source and its copies, so the fixture collects them in a
// list and test bodies never free one themselves.
class MeshTransferTest : public testing::Test {
protected:
    void SetUp() override { StartSceneRuntime(); }
    void TearDown() override
    {
        for (Mesh* mesh : meshes)
            DestroyObjectAndFree(mesh);
    }

    Mesh* NewMesh()
    {
        meshes.push_back(CreateSceneObject<Mesh>(ClassIDs::Mesh));
        return meshes.back();
    }

    // Four vertices of every channel, two sub-meshes, a skin of two bones and
    // one blend-shape channel.
    Mesh* FullMesh()
    {
        // Several tests count on the exact sizes made here: a name of four letters, two
        // sub-meshes, six 16-bit indices, two bones and one blend-shape record. Changing any of
        // them shifts the offsets written out below.
        Mesh* mesh = NewMesh();
        mesh->SetName("full");
        const Vector3f points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 2}};
        const Vector4f tangents[] = {{1, 0, 0, 1}, {1, 0, 0, -1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        const Vector2f uv[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        const ColorRGBA32 colors[] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
        mesh->SetVertices(points, 4);
        // The positions serve as normals too. They aren't unit length, and the first is zero, but
        // the transfer only has to carry them.
        mesh->SetNormals(points, 4);
        mesh->SetTangents(tangents, 4);
        mesh->SetUV(0, uv, 4);
        mesh->SetUV(1, uv, 4);
        mesh->SetColors32(colors, 4);
        mesh->SetSubMeshCount(2, false);
        const uint16_t first[] = {0, 1, 2};
        const uint16_t second[] = {1, 3, 2};
        mesh->SetTriangles(first, 3, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
        mesh->SetTriangles(second, 3, 1, kPrimitiveTriangles, Mesh::kIndices16Bit);
        BlendShapeData& shapes = mesh->GetBlendShapeData();
        shapes.vertices.push_back({Vector3f(0, 0, 1), Vector3f(), Vector3f(), 3});
        shapes.shapes.push_back({0, 1, true, false});
        shapes.fullWeights.push_back(100.0f);
        shapes.channels.resize(1);
        shapes.channels[0].name.Assign("lift", MemoryLabel::Geometry);
        // Since the hash doesn't fit the name, a reader that worked it out again from the name
        // would be noticed.
        shapes.channels[0].nameHash = 12345;  // not the hash of "lift"
        shapes.channels[0].frameCount = 1;
        std::vector<BoneInfluence> skin(4, BoneInfluence{{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}});
        mesh->SetBoneWeights(skin.data(), 4);
        Matrix4x4f poses[2];
        poses[0].MakeIdentity();
        // An element off the diagonal tells the two matrix orders apart: row by row it is float 3
        // of the matrix, column by column float 12.
        poses[0].Get(0, 3) = 5.0f;
        poses[1].MakeIdentity();
        mesh->SetBindPoses(poses, 2);
        mesh->GetBoneNameHashes().assign({7, 8});
        mesh->RecomputeBounds();
        return mesh;
    }

    static Bytes Write(Mesh& mesh, uint32_t options = 0)
    {
        Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(mesh, bytes, options);
        return bytes;
    }
    Mesh* ReadBack(const Bytes& bytes, uint32_t options = 0)
    {
        Mesh* mesh = NewMesh();
        ReadObjectFromBytes(*mesh, bytes, options);
        return mesh;
    }
    // Copied with memcpy because an offset into a byte array need not be aligned for a 32-bit
    // read. The caller must keep at + 4 within the bytes.
    static uint32_t WordAt(const Bytes& bytes, size_t at)
    {
        uint32_t word;
        std::memcpy(&word, bytes.data() + at, 4);
        return word;
    }

    RecordingGfxDevice device;
    std::vector<Mesh*> meshes;
};

} // namespace

TEST_F(MeshTransferTest, NewMeshWritesItsDefaultsAndReadsBackEqual)
{
    Mesh* mesh = NewMesh();
    const Bytes bytes = Write(*mesh);
    // An empty name is just its length word of 0. Next come the sub-mesh count and one record of
    // 44 bytes, the 11 words checked here, which brings the offset to 52.
    size_t at = 4;  // empty name
    EXPECT_EQ(WordAt(bytes, at), 1u);
    for (int field = 0; field < 11; ++field)
        EXPECT_EQ(WordAt(bytes, at + 4 + 4 * field), 0u) << field;
    at += 4 + 44;
    for (int array = 0; array < 4; ++array)  // the four blend-shape arrays
        EXPECT_EQ(WordAt(bytes, at + 4 * array), 0u);
    at += 16;
    EXPECT_EQ(WordAt(bytes, at), 0u);      // m_BindPose
    EXPECT_EQ(WordAt(bytes, at + 4), 0u);  // m_BoneNameHashes
    // Skips the two counts just checked and the hash after them, 4 bytes each, and arrives at byte
    // 80.
    at += 12;                              // and m_RootBoneNameHash
    // One byte per setting, in the order the type tree test lists them, filled up to a multiple of
    // 4. The third is m_IsReadable, the only one set in a new mesh.
    const uint8_t flags[8] = {0, 0, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(bytes.data() + at, flags, 8));
    at += 8;
    EXPECT_EQ(WordAt(bytes, at), 0u);      // m_IndexBuffer
    EXPECT_EQ(WordAt(bytes, at + 4), 0u);  // m_Skin

    Mesh* copy = ReadBack(bytes);
    EXPECT_EQ(Write(*copy), bytes);
    EXPECT_EQ(copy->SubMeshCount(), 1u);

    // No sub-meshes reads back as none.
    mesh->SetSubMeshCount(0, false);
    // A new mesh starts with one sub-mesh, so the reader has to replace that default even when the
    // stored count is 0.
    EXPECT_EQ(ReadBack(Write(*mesh))->SubMeshCount(), 0u);
}

// Writing the copy again and comparing the bytes covers every stored field at once; the checks
// after it show that the values can also be reached through the mesh itself.
TEST_F(MeshTransferTest, FullMeshRoundTripsByteForByte)
{
    LogCapture log;
    Mesh* mesh = FullMesh();
    const Bytes bytes = Write(*mesh);
    Mesh* copy = ReadBack(bytes);
    EXPECT_TRUE(LogCapture::Entries().empty());
    EXPECT_EQ(Write(*copy), bytes);
    EXPECT_STREQ(copy->GetName(), "full");
    EXPECT_EQ(copy->GetBlendShapeData().channels[0].nameHash, 12345u);
    EXPECT_STREQ(copy->GetBlendShapeData().ChannelName(0), "lift");
    EXPECT_EQ(copy->GetSkin().size(), 4u);
    EXPECT_EQ(copy->GetBindPoses()[0].Get(0, 3), 5.0f);
    EXPECT_EQ(copy->GetBounds(), mesh->GetBounds());
    std::vector<uint32_t> triangles;
    copy->GetAllTriangles(triangles);
    EXPECT_EQ(triangles, (std::vector<uint32_t>{0, 1, 2, 1, 3, 2}));
}

TEST_F(MeshTransferTest, RecordsTakeTheirStreamForm)
{
    Mesh* mesh = FullMesh();
    const Bytes bytes = Write(*mesh);
    // name "full" (8), sub-meshes (4 + 2 x 44), one blend-shape vertex (4 + 40),
    // then the shapes array: count 1 and one 12-byte record.
    size_t at = 8 + 4 + 88 + 4 + 40;
    EXPECT_EQ(WordAt(bytes, at), 1u);
    // Two 32-bit words, 0 and 1, then the two flags as one byte each and two bytes of filling. The
    // low byte comes first in each word.
    const uint8_t shape[12] = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(bytes.data() + at + 4, shape, 12));
    at += 16;
    // channels: count, name "lift" (4 + 4), nameHash, frameIndex, frameCount.
    EXPECT_EQ(WordAt(bytes, at + 12), 12345u);
    // Steps over the count, the name with its length word, and the three words after it, then over
    // the one full weight with its count. From 160 this leads to the bind poses at byte 192.
    at += 4 + 8 + 12;
    at += 4 + 4;  // fullWeights
    EXPECT_EQ(WordAt(bytes, at), 2u);  // bind poses
    float e03;
    // After the count, float 3 of the first matrix is the element set to 5, so matrices are stored
    // row by row.
    std::memcpy(&e03, bytes.data() + at + 4 + 3 * 4, 4);
    EXPECT_EQ(e03, 5.0f);
}

TEST_F(MeshTransferTest, TypeTreeNamesTheFieldsInOrder)
{
    Mesh* mesh = NewMesh();
    TypeTree tree;
    BuildTypeTree(*mesh, tree, 0);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "Mesh");
    EXPECT_EQ(tree.m_Version, 8);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name.c_str());
    const std::vector<std::string> expected = {
        "m_Name", "m_SubMeshes", "m_Shapes", "m_BindPose", "m_BoneNameHashes", "m_RootBoneNameHash",
        "m_MeshCompression", "m_StreamCompression", "m_IsReadable", "m_KeepVertices", "m_KeepIndices",
        "m_IndexBuffer", "m_Skin", "m_VertexData", "m_CompressedMesh", "m_LocalAABB", "m_MeshUsageFlags"};
    EXPECT_EQ(names, expected);
    // The box is the last field or, when the usage flags follow it, the one before; the type check
    // below confirms that the right one was found.
    const TypeTree& box = tree.m_Children.back().m_Name == "m_MeshUsageFlags"
                              ? *std::prev(tree.m_Children.end(), 2)
                              : tree.m_Children.back();
    EXPECT_EQ(box.m_Type, "AABB");
    for (const TypeTree& vector : box.m_Children)
        EXPECT_EQ(vector.m_MetaFlag & (kMetaVectorValue | kMetaHideInDisplay), kMetaVectorValue | kMetaHideInDisplay);
    // Only the name is left visible; every other top-level field has to carry the hide flag.
    for (const TypeTree& child : tree.m_Children)
        if (child.m_Name != "m_Name") {
            EXPECT_TRUE((child.m_MetaFlag & kMetaHideInDisplay) != 0) << child.m_Name.c_str();
        }
}

TEST_F(MeshTransferTest, CompressedMeshWritesEmptyRawFieldsWhileACloneCopiesThem)
{
    Mesh* mesh = FullMesh();
    const Bytes raw = Write(*mesh);
    mesh->SetMeshCompression(2);
    // This option asks for the clone form: the raw fields are written although the mesh is marked
    // as compressed, so a clone loses no precision.
    const Bytes clone = Write(*mesh, kSkipHierarchyLinks);
    // Only the compression byte differs from the raw form.
    ASSERT_EQ(clone.size(), raw.size());
    size_t differences = 0;
    for (size_t i = 0; i < raw.size(); ++i)
        differences += raw[i] != clone[i];
    EXPECT_EQ(differences, 1u);
    Mesh* cloned = ReadBack(clone, kSkipHierarchyLinks);
    EXPECT_EQ(Write(*cloned, kSkipHierarchyLinks), clone);

    // Written to a file the raw fields are empty: after the 348 bytes of
    // fields 1 to 11, index buffer and skin counts 0, then vertex data of no
    // channels and no vertices.
    LogCapture log;
    const Bytes file = Write(*mesh);
    // The 348 bytes are the 192 before the bind poses, 4 + 128 for two matrices, 4 + 8 for two
    // bone hashes, 4 for the root hash and 8 for the settings. The raw form then counts its index
    // buffer in bytes: six indices of two bytes make 12.
    EXPECT_EQ(WordAt(raw, 348), 12u);
    for (size_t at : {348, 352, 356, 360})
        EXPECT_EQ(WordAt(file, at), 0u) << at;

    // Read back, the packed record rebuilds the mesh: indices, colours and
    // the skin's bones exactly, positions within the level's quantisation.
    Mesh* rebuilt = ReadBack(file);
    EXPECT_TRUE(LogCapture::Entries().empty());
    ASSERT_EQ(rebuilt->GetVertexCount(), 4u);
    EXPECT_EQ(rebuilt->ChannelMask(), mesh->ChannelMask());
    EXPECT_TRUE(std::equal(rebuilt->GetIndexBuffer().begin(), rebuilt->GetIndexBuffer().end(),
                           mesh->GetIndexBuffer().begin(), mesh->GetIndexBuffer().end()));
    const VertexData& before = mesh->GetVertexData();
    const VertexData& after = rebuilt->GetVertexData();
    for (int i = 0; i < 4; ++i) {
        const Vector3f expected = before.Vector3Channel(kChannelVertex)[i];
        const Vector3f actual = after.Vector3Channel(kChannelVertex)[i];
        EXPECT_NEAR(actual.x, expected.x, 1e-3f) << i;
        EXPECT_NEAR(actual.y, expected.y, 1e-3f) << i;
        EXPECT_NEAR(actual.z, expected.z, 1e-3f) << i;
        EXPECT_EQ(after.ColorChannel()[i].rgba, before.ColorChannel()[i].rgba) << i;
    }
    ASSERT_EQ(rebuilt->GetSkin().size(), 4u);
    EXPECT_EQ(rebuilt->GetSkin()[3].boneIndex[1], 1);
    // Weights are packed more coarsely than positions and may come back off by up to 1/31, whereas
    // the bone numbers must match exactly.
    EXPECT_NEAR(rebuilt->GetSkin()[3].weight[0], 0.5f, 1.0f / 31);
    EXPECT_EQ(rebuilt->GetBindPoses().size(), 2u);
    EXPECT_EQ(rebuilt->SubMeshCount(), 2u);
    EXPECT_EQ(rebuilt->GetSubMesh(1).indexCount, 3u);
}

TEST_F(MeshTransferTest, ColorOrderSurvivesEveryTransfer)
{
    // Set before the mesh is filled, so that its colours are held in order 1. A transfer may
    // reorder them on the way, but has to leave the mesh as it found it.
    GetGraphicsCaps().vertexColorOrder = 1;
    Mesh* mesh = FullMesh();
    ASSERT_EQ(mesh->GetColorOrder(), 1);
    const Bytes bytes = Write(*mesh);
    EXPECT_EQ(mesh->GetColorOrder(), 1);
    TypeTree tree;
    BuildTypeTree(*mesh, tree, 0);
    EXPECT_EQ(mesh->GetColorOrder(), 1);
    // Read into the same mesh, which already holds colours in order 1, and not into a new one.
    ReadObjectFromBytes(*mesh, bytes, 0);
    EXPECT_EQ(mesh->GetColorOrder(), 1);
    // Walking the references goes over the mesh as well, so it is held to the same rule as reading
    // and writing.
    ReferenceRemapTransfer remap(0, true);
    mesh->TransferReferences(remap);
    EXPECT_EQ(mesh->GetColorOrder(), 1);
}

// The damage is done in memory before writing, so the stream itself is well formed and only its
// contents disagree. The reader must drop the part concerned, keep the rest and log a single error
// that names the mesh.
TEST_F(MeshTransferTest, DamagedPartsAreDroppedWithOneErrorEach)
{
    struct Case {
        const char* what;
        std::function<void(Mesh&)> damage;
        std::function<void(Mesh&)> check;
    };
    // Each case goes just past what the filled mesh holds, or well past it: 40 indices need 80
    // bytes of a 12-byte buffer, 3 skin entries face 4 vertices, vertex 4 follows the last one, 3,
    // and two records or two frames are claimed where one exists.
    const Case cases[] = {
        {"sub-mesh past the index buffer", [](Mesh& m) { m.GetSubMeshes()[1].indexCount = 40; },
         [](Mesh& m) {
             // Only the sub-mesh at fault is emptied. It keeps its place in the list, so the
             // number of sub-meshes doesn't change.
             EXPECT_EQ(m.GetSubMesh(1).indexCount, 0u);
             EXPECT_EQ(m.GetSubMesh(0).indexCount, 3u);
         }},
        {"index past the vertices", [](Mesh& m) { m.GetIndexBuffer()[0] = 9; },
         [](Mesh& m) {
             // The write changes the low byte of the first index, turning 0 into 9. Only sub-mesh
             // 0 uses that index, so sub-mesh 1 keeps its triangle.
             EXPECT_EQ(m.GetSubMesh(0).indexCount, 0u);
             EXPECT_EQ(m.GetSubMesh(1).indexCount, 3u);
         }},
        {"skin of the wrong length", [](Mesh& m) { m.GetSkinForWriting().resize(3); },
         [](Mesh& m) { EXPECT_TRUE(m.GetSkin().empty()); }},
        {"blend-shape vertex past the vertices", [](Mesh& m) { m.GetBlendShapeData().vertices[0].index = 4; },
         [](Mesh& m) { EXPECT_TRUE(m.GetBlendShapeData().IsEmpty()); }},
        {"blend-shape frame past its records", [](Mesh& m) { m.GetBlendShapeData().shapes[0].vertexCount = 2; },
         [](Mesh& m) { EXPECT_TRUE(m.GetBlendShapeData().IsEmpty()); }},
        {"channel past the frames", [](Mesh& m) { m.GetBlendShapeData().channels[0].frameCount = 2; },
         [](Mesh& m) { EXPECT_TRUE(m.GetBlendShapeData().IsEmpty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh* mesh = FullMesh();
        c.damage(*mesh);
        const Bytes bytes = Write(*mesh);
        // Opened after writing, so that only what the read logs is counted.
        LogCapture log;
        Mesh* copy = ReadBack(bytes);
        ASSERT_EQ(LogCapture::Entries().size(), 1u);
        EXPECT_NE(LogCapture::Entries()[0].message.find("Mesh 'full'"), std::string::npos);
        c.check(*copy);
        // What is left works: every walk over stored data stays inside it.
        std::vector<uint32_t> triangles;
        // These calls follow indices, sub-mesh ranges and skin entries into the arrays, so a bad
        // one left behind by the reader would take them outside.
        copy->GetAllTriangles(triangles);
        copy->RecomputeBounds();
        copy->RecalculateNormals();
        copy->CachedBoneBounds();
    }
}
