/*
 * Packs a generated mesh into a CompressedMesh, sends it through bytes and unpacks it, then gives
 * ToMesh records that were built by hand or damaged. MeshFixture makes the input, and Write and
 * Read of CompressedMeshTest carry the packed form through a memory cache. StoredRecord goes
 * around the packer and lays down the eleven packed vectors itself, so a test can state counts,
 * data and widths that disagree. The Field enum, StoredRecord and the name list in
 * FieldsAreDeclaredInTransferOrder rely on the same field order and have to change together.
 */
#include "Runtime/geometry/mesh/CompressedMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

using Bytes = LabeledArray<uint8_t>;

constexpr const char* kDecodeError = "Compressed mesh data cannot be decoded";
constexpr const char* kUV2OnlyError =
    "Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. UVs will be dropped.";

// One interleaved vertex as a mesh stream might hold it.
struct Vertex {
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv;
    Vector2f uv2;
    Vector4f tangent;
};

// A small skinned, coloured grid with every channel, interleaved.
struct MeshFixture {
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<BoneInfluence4> skin;

    // side must be at least 2, because the texture coordinates divide by side - 1. Above 6 the
    // colour term y * 50 wraps past 255. The default of 5 gives 25 vertices and 4 * 4 cells, so 96
    // indices.
    explicit MeshFixture(uint32_t side = 5)
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        for (uint32_t y = 0; y < side; ++y) {
            for (uint32_t x = 0; x < side; ++x) {
                Vertex v;
                v.position = {float(x) * 0.5f - 1.0f, unit(random) * 0.1f, float(y) * 0.25f};
                v.normal = Normalized({unit(random), unit(random), unit(random)});
                const Vector3f t = Normalized({unit(random), unit(random), unit(random)});
                v.tangent = {t.x, t.y, t.z, (x + y) % 2 == 0 ? 1.0f : -1.0f};
                v.color = ColorRGBA32(uint8_t(x * 40), uint8_t(y * 50), 200, uint8_t(255 - x));
                v.uv = {float(x) / float(side - 1), float(y) / float(side - 1)};
                v.uv2 = {v.uv.x * 0.5f, 1.0f - v.uv.y};
                vertices.push_back(v);
                // The first weight cycles through 0.4, 0.5 and 0.6 and the second fills up to 1,
                // which leaves two influences in use.
                const float w0 = 0.4f + 0.1f * float(x % 3);
                skin.push_back({w0, 1.0f - w0, 0.0f, 0.0f, int32_t(x), int32_t(y + 1), 0, 0});
            }
        }
        for (uint32_t y = 0; y + 1 < side; ++y) {
            for (uint32_t x = 0; x + 1 < side; ++x) {
                // Splits a grid cell into two triangles sharing the edge from v + 1 to v + side.
                // With side 5 the first cell gives 0, 1, 5 and 1, 6, 5.
                const uint16_t v = uint16_t(y * side + x);
                indices.insert(indices.end(), {v, uint16_t(v + 1), uint16_t(v + side), uint16_t(v + 1),
                                               uint16_t(v + side + 1), uint16_t(v + side)});
            }
        }
    }

    // A zero vector would divide by zero here, so the input must have some length.
    static Vector3f Normalized(Vector3f v)
    {
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        return {v.x / length, v.y / length, v.z / length};
    }

    // A channel is the address of its member in the first vertex plus a stride of sizeof(Vertex).
    // The fixture has to outlive the source, and its vertex vector must not grow meanwhile, as the
    // pointers lead into it.
    CompressedMeshSource Source() const
    {
        CompressedMeshSource source;
        source.vertexCount = uint32_t(vertices.size());
        const Vertex& first = vertices.front();
        source.positions = {&first.position, sizeof(Vertex)};
        source.normals = {&first.normal, sizeof(Vertex)};
        source.tangents = {&first.tangent, sizeof(Vertex)};
        source.colors = {&first.color, sizeof(Vertex)};
        source.uv = {&first.uv, sizeof(Vertex)};
        source.uv2 = {&first.uv2, sizeof(Vertex)};
        source.indices = indices;
        source.skin = skin;
        return source;
    }
};

class CompressedMeshTest : public testing::Test {
protected:
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }

    // Uses the same field name as Read. A failed Complete marks the test as failed, but the bytes
    // written so far are still returned.
    static Bytes Write(CompressedMesh& mesh)
    {
        Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer;
        transfer.GetCursor().Begin(writer);
        transfer.Transfer(mesh, "m_CompressedMesh");
        EXPECT_TRUE(transfer.GetCursor().Complete());
        return bytes;
    }

    static CompressedMesh Read(const Bytes& bytes)
    {
        CompressedMesh mesh;
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer;
        transfer.GetCursor().Begin(reader, 0, bytes.size());
        transfer.Transfer(mesh, "m_CompressedMesh");
        transfer.GetCursor().End();
        return mesh;
    }

    static void ExpectEmpty(const CompressedMeshResult& result)
    {
        EXPECT_EQ(result.vertexCount, 0u);
        EXPECT_EQ(result.channelMask, 0u);
        EXPECT_TRUE(result.positions.empty() && result.normals.empty() && result.tangents.empty() &&
                    result.colors.empty() && result.uv.empty() && result.uv2.empty() && result.indices.empty() &&
                    result.skin.empty() && result.bindPoses.empty());
    }
};

// The bytes of a record whose packed vectors are all empty (count 0, no data,
// width 0), with one vector's fields replaced.
struct StoredMesh {
    Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};

    // Lowest byte first, whatever the host order: 0x01020304 becomes 04 03 02 01.
    void Put32(uint32_t v)
    {
        bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    }
    void PutFloat(float f)
    {
        uint32_t v = 0;
        std::memcpy(&v, &f, 4);
        Put32(v);
    }
    // Writes the count, then range 1 and start 0 for a float vector, the byte length, the data,
    // padding and the width. count is independent of data.size(), so a test can declare more items
    // than the bytes hold. An integer vector with five data bytes takes 4 + 4 + 5 + 3 + 4 = 20
    // bytes.
    void PutVector(bool isFloat, uint32_t count, const std::vector<uint8_t>& data, uint8_t width)
    {
        Put32(count);
        if (isFloat) {
            PutFloat(1.0f);
            PutFloat(0.0f);
        }
        Put32(uint32_t(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
        // Padding is measured from the start of the record. That equals padding the vector alone,
        // since the vectors before it also end on a multiple of four.
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        Put32(width);
    }
};

struct VectorOverride {
    int field;  // 0..10 in transfer order
    uint32_t count;
    std::vector<uint8_t> data;
    uint8_t width;
};

// Walks the fields in transfer order, so the order of the overrides doesn't matter; if two name
// the same field, the later one wins. Without overrides the record has five float vectors of 20
// bytes and six integer vectors of 12, 172 bytes in total.
Bytes StoredRecord(const std::vector<VectorOverride>& overrides)
{
    StoredMesh stored;
    for (int field = 0; field < 11; ++field) {
        // kVertices to kTangents carry the extra range and start; from kWeights on the vectors
        // hold integers.
        const bool isFloat = field < 5;
        const VectorOverride* found = nullptr;
        for (const VectorOverride& o : overrides)
            found = o.field == field ? &o : found;
        if (found != nullptr)
            stored.PutVector(isFloat, found->count, found->data, found->width);
        else
            stored.PutVector(isFloat, 0, {}, 0);
    }
    return stored.bytes;
}

enum Field {
    kVertices, kUV, kBindPoses, kNormals, kTangents,
    kWeights, kNormalSigns, kTangentSigns, kBoneIndices, kTriangles, kColors,
};

} // namespace

// The tolerances follow from the level 1 widths. Positions span 2 units, so 20 bits give steps of
// about 2e-6; texture coordinates span 1, so 16 bits give steps of about 1.5e-5.
TEST_F(CompressedMeshTest, EveryChannelRoundTripsWithinItsWidth)
{
    const MeshFixture fixture;
    CompressedMesh compressed;
    compressed.FromMesh(fixture.Source(), 1);
    EXPECT_EQ(compressed.GetVertices().GetBitSize(), 20);
    EXPECT_EQ(compressed.GetNormals().GetBitSize(), 8);
    EXPECT_EQ(compressed.GetUV().GetItemCount(), 4 * fixture.vertices.size());
    EXPECT_EQ(compressed.GetBindPoses().GetItemCount(), 0u);

    CompressedMeshResult result;
    ASSERT_TRUE(Read(Write(compressed)).ToMesh(result));
    const uint32_t n = uint32_t(fixture.vertices.size());
    ASSERT_EQ(result.vertexCount, n);
    EXPECT_EQ(result.channelMask, 0x3Fu);
    EXPECT_EQ(result.indices, fixture.indices);
    ASSERT_EQ(result.skin.size(), n);
    for (uint32_t v = 0; v < n; ++v) {
        const Vertex& in = fixture.vertices[v];
        EXPECT_NEAR(result.positions[v].x, in.position.x, 1e-5f);
        EXPECT_NEAR(result.positions[v].y, in.position.y, 1e-5f);
        EXPECT_NEAR(result.positions[v].z, in.position.z, 1e-5f);
        EXPECT_NEAR(result.normals[v].x, in.normal.x, 0.02f);
        // z is rebuilt from x, y and a sign bit, so its error grows near zero: if x * x + y * y is
        // off by 0.01 there, z can come out as 0.1 instead of 0. Hence the wider tolerance than
        // for x.
        EXPECT_NEAR(result.normals[v].z, in.normal.z, 0.25f);
        EXPECT_GE(in.normal.z > 0.0f ? result.normals[v].z : -result.normals[v].z, 0.0f);
        EXPECT_NEAR(result.tangents[v].y, in.tangent.y, 0.02f);
        EXPECT_EQ(result.tangents[v].w, in.tangent.w);
        EXPECT_EQ(result.colors[v], in.color);
        EXPECT_NEAR(result.uv[v].x, in.uv.x, 1e-4f);
        EXPECT_NEAR(result.uv2[v].y, in.uv2.y, 1e-4f);
        const BoneInfluence4& skin = result.skin[v];
        EXPECT_EQ(skin.index0, fixture.skin[v].index0);
        EXPECT_EQ(skin.index1, fixture.skin[v].index1);
        // Weights come back in steps of 1/31, so 0.4 returns as 12/31, about 0.387. The sum is
        // still 1 because the second weight takes the rest of the 31.
        EXPECT_NEAR(skin.weight0, fixture.skin[v].weight0, 1.0f / 31);
        EXPECT_FLOAT_EQ(skin.weight0 + skin.weight1, 1.0f);
    }
}

// Levels count from 1, hence level - 1 as the row. A row holds the widths of vertices, texture
// coordinates and tangents; at level 4 the texture coordinates are expected to keep 1 bit instead.
TEST_F(CompressedMeshTest, LevelsSetTheWidths)
{
    const MeshFixture fixture;
    const int widths[][3] = {{20, 16, 8}, {16, 10, 8}, {10, 8, 6}, {0, 0, 0}};
    for (int level = 1; level <= 4; ++level) {
        CompressedMesh compressed;
        compressed.FromMesh(fixture.Source(), level);
        EXPECT_EQ(compressed.GetVertices().GetBitSize(), widths[level - 1][0]);
        // The texture coordinates span exactly 1: no growth.
        EXPECT_EQ(compressed.GetUV().GetBitSize(), level == 4 ? 1 : widths[level - 1][1]);
        EXPECT_EQ(compressed.GetTangents().GetBitSize(), widths[level - 1][2]);
    }
}

// A stored number is 31 times the weight, rounded down, except that the last influence in use
// takes what is left of 31. Unpacking ends a vertex once its numbers add up to 31. If three fall
// short, a fourth influence gets the rest: its bone is stored, its weight is not.
TEST_F(CompressedMeshTest, SkinWeightsAreStoredInThirtyFirsts)
{
    struct Case {
        BoneInfluence4 in;
        std::vector<uint32_t> weights;
        std::vector<uint32_t> bones;
        BoneInfluence4 out;
    };
    // Two weights of 0.5 give 15.5, cut to 15, and then 31 - 15 = 16. A weight of 1 needs one
    // bone. 0.4, 0.3 and 0.2 store 12, 9 and 6, which leaves 4 for the fourth. Three weights of
    // 0.3 give 9, 9 and 31 - 18 = 13, and the unused bone 8 returns as 0.
    const Case cases[] = {
        {{0.5f, 0.5f, 0, 0, 3, 4, 0, 0}, {15, 16}, {3, 4}, {15.0f / 31, 16.0f / 31, 0, 0, 3, 4, 0, 0}},
        {{1.0f, 0, 0, 0, 9, 0, 0, 0}, {31}, {9}, {1.0f, 0, 0, 0, 9, 0, 0, 0}},
        {{0.4f, 0.3f, 0.2f, 0.1f, 1, 2, 3, 4}, {12, 9, 6}, {1, 2, 3, 4},
         {12.0f / 31, 9.0f / 31, 6.0f / 31, 4.0f / 31, 1, 2, 3, 4}},
        {{0.3f, 0.3f, 0.3f, 0.0f, 5, 6, 7, 8}, {9, 9, 13}, {5, 6, 7},
         {9.0f / 31, 9.0f / 31, 13.0f / 31, 0, 5, 6, 7, 0}},
    };
    for (const Case& c : cases) {
        const Vector3f position{};
        CompressedMeshSource source;
        source.vertexCount = 1;
        source.positions = {&position, sizeof(Vector3f)};
        source.skin = {&c.in, 1};
        CompressedMesh compressed;
        compressed.FromMesh(source, 2);
        std::vector<uint32_t> weights(compressed.GetWeights().GetItemCount());
        std::vector<uint32_t> bones(compressed.GetBoneIndices().GetItemCount());
        compressed.GetWeights().DecodeUInt32(weights.data());
        compressed.GetBoneIndices().DecodeUInt32(bones.data());
        EXPECT_EQ(weights, c.weights);
        EXPECT_EQ(bones, c.bones);

        CompressedMeshResult result;
        ASSERT_TRUE(compressed.ToMesh(result));
        ASSERT_EQ(result.skin.size(), 1u);
        const BoneInfluence4& s = result.skin[0];
        EXPECT_EQ(std::vector<float>({s.weight0, s.weight1, s.weight2, s.weight3}),
                  std::vector<float>({c.out.weight0, c.out.weight1, c.out.weight2, c.out.weight3}));
        EXPECT_EQ(std::vector<int32_t>({s.index0, s.index1, s.index2, s.index3}),
                  std::vector<int32_t>({c.out.index0, c.out.index1, c.out.index2, c.out.index3}));
    }
}

TEST_F(CompressedMeshTest, SecondTextureSetAloneIsDroppedWithOneError)
{
    MeshFixture fixture(3);
    CompressedMeshSource source = fixture.Source();
    source.uv = {};
    ConsoleCapture console;
    CompressedMesh compressed;
    compressed.FromMesh(source, 2, 42);
    EXPECT_EQ(ConsoleCapture::Count(kUV2OnlyError), 1u);
    EXPECT_EQ(compressed.GetUV().GetItemCount(), 0u);

    CompressedMeshResult result;
    ASSERT_TRUE(compressed.ToMesh(result));
    EXPECT_EQ(result.channelMask, 0x27u);  // positions, normals, colours, tangents
    EXPECT_TRUE(result.uv.empty());
    EXPECT_TRUE(result.uv2.empty());

    // Only the first set: one set of 2 items per vertex.
    source = fixture.Source();
    source.uv2 = {};
    compressed.FromMesh(source, 2);
    ASSERT_TRUE(compressed.ToMesh(result));
    // 0x18 covers the bits of both texture sets; with the first set alone, 0x08 must be the one
    // that remains.
    EXPECT_EQ(result.channelMask & 0x18u, 0x08u);
    EXPECT_EQ(result.uv.size(), fixture.vertices.size());
}

TEST_F(CompressedMeshTest, FieldsAreDeclaredInTransferOrder)
{
    CompressedMesh compressed;
    TypeTree tree;
    TypeTreeTransfer declare(tree, 0, nullptr, 0);
    declare.Transfer(compressed, "m_CompressedMesh");
    EXPECT_EQ(tree.m_Type, "CompressedMesh");
    const char* names[] = {"m_Vertices",     "m_UV",           "m_BindPoses",   "m_Normals",
                           "m_Tangents",     "m_Weights",      "m_NormalSigns", "m_TangentSigns",
                           "m_BoneIndices",  "m_Triangles",    "m_Colors"};
    ASSERT_EQ(tree.m_Children.size(), 11u);
    int i = 0;
    for (const TypeTree& child : tree.m_Children) {
        EXPECT_EQ(child.m_Name, names[i]);
        EXPECT_EQ(child.m_Type, "PackedBitVector");
        // Float vectors declare count, range, start, data and width; the others have no range and
        // start. PutVector writes the same two layouts.
        EXPECT_EQ(child.m_Children.size(), i < 5 ? 5u : 3u);
        ++i;
    }
}

TEST_F(CompressedMeshTest, BindPosesInTheRecordAreRebuilt)
{
    std::vector<uint8_t> data(16, 0);
    data[3] = 0xFF;  // the 4th float at the top of its 8 bits: start + range
    const Bytes bytes = StoredRecord({{kBindPoses, 16, data, 8}});
    CompressedMeshResult result;
    ASSERT_TRUE(Read(bytes).ToMesh(result));
    ASSERT_EQ(result.bindPoses.size(), 1u);
    // 255 of 255 steps times range 1 plus start 0 gives 1, while a zero byte gives the start
    // itself.
    EXPECT_EQ(result.bindPoses[0][3], 1.0f);
    EXPECT_EQ(result.bindPoses[0][0], 0.0f);
}

TEST_F(CompressedMeshTest, RecordsThatCannotBeDecodedLeaveTheMeshEmptyWithOneError)
{
    // Two vertices at width 8: 6 position bytes.
    const VectorOverride positions{kVertices, 6, std::vector<uint8_t>(6, 1), 8};
    const VectorOverride signs{kNormalSigns, 2, {0b11}, 1};
    const VectorOverride normals{kNormals, 4, {1, 2, 3, 4}, 8};
    // Three 8-bit items need 3 bytes, so 2 are refused. A weight of 31 completes a vertex, so a
    // lone 31 leaves nothing for the second vertex, while 1, 1, 1 leaves 28 for a fourth influence
    // that needs a fourth bone. The last two cases have width 0 and so need no data; a limit on
    // the count has to refuse them. There, 3 * 65536 items stand for 65536 vertices.
    const struct {
        const char* name;
        std::vector<VectorOverride> overrides;
    } cases[] = {
        {"width above 32", {positions, {kTriangles, 1, {1, 2, 3, 4, 5}, 33}}},
        {"data shorter than items", {positions, {kTriangles, 3, {1, 2}, 8}}},
        {"float data shorter than items", {{kVertices, 6, {1, 2, 3}, 8}}},
        {"normal signs shorter than vertices", {positions, normals, {kNormalSigns, 1, {1}, 1}}},
        {"normals shorter than vertices", {positions, {kNormals, 2, {1, 2}, 8}, signs}},
        {"tangent signs shorter", {positions, {kTangents, 4, {1, 2, 3, 4}, 8}, {kTangentSigns, 3, {7}, 1}}},
        {"uv shorter than vertices", {positions, {kUV, 2, {1, 2}, 8}}},
        {"colours shorter than vertices", {positions, {kColors, 1, {1}, 8}}},
        {"weights end early", {positions, {kWeights, 1, {31}, 5}, {kBoneIndices, 2, {1, 2}, 8}}},
        {"bones end early", {positions, {kWeights, 2, {31, 31}, 8}, {kBoneIndices, 1, {1}, 8}}},
        {"fourth bone missing", {positions, {kWeights, 4, {1, 1, 1, 31}, 8}, {kBoneIndices, 3, {1, 2, 3}, 8}}},
        {"vertices beyond the limit", {{kVertices, 3 * 65536, {}, 0}}},
        {"zero-width indices beyond the limit", {{kTriangles, (1u << 24) + 1, {}, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CompressedMesh compressed = Read(StoredRecord(c.overrides));
        CompressedMeshResult result;
        // Stale contents, so that the check for an empty result proves that a refusal clears it.
        result.vertexCount = 9;
        result.uv.resize(3);
        ConsoleCapture console;
        EXPECT_FALSE(compressed.ToMesh(result, 7));
        EXPECT_EQ(ConsoleCapture::Count(kDecodeError), 1u);
        ExpectEmpty(result);
    }

    // The same shapes with matching counts decode.
    CompressedMeshResult result;
    EXPECT_TRUE(Read(StoredRecord({positions, normals, signs})).ToMesh(result));
    EXPECT_EQ(result.channelMask, 0x03u);
    const VectorOverride skin[] = {{kWeights, 2, {31, 31}, 8}, {kBoneIndices, 2, {1, 2}, 8}};
    EXPECT_TRUE(Read(StoredRecord({positions, skin[0], skin[1]})).ToMesh(result));
    EXPECT_EQ(result.skin.size(), 2u);
}

// A damaged record may be refused with an empty result or decode to lists that fit the vertex
// count. The fixed seed repeats the same 2000 trials in every run.
TEST_F(CompressedMeshTest, DamagedBytesNeverReadOutsideTheRecord)
{
    const MeshFixture fixture(4);
    CompressedMesh compressed;
    compressed.FromMesh(fixture.Source(), 3);
    const Bytes original = Write(compressed);
    std::mt19937 random(99);
    ConsoleCapture console;
    for (int trial = 0; trial < 2000; ++trial) {
        Bytes damaged = original;
        // One to four single-bit flips. Two can hit the same bit and cancel out, so a trial may
        // end with intact bytes.
        const int flips = 1 + int(random() % 4);
        for (int i = 0; i < flips; ++i)
            damaged[random() % damaged.size()] ^= uint8_t(1u << (random() % 8));
        CompressedMeshResult result;
        if (!Read(damaged).ToMesh(result)) {
            ExpectEmpty(result);
            continue;
        }
        const size_t n = result.vertexCount;
        EXPECT_TRUE(result.positions.size() == n || result.positions.empty());
        EXPECT_TRUE(result.skin.size() == n || result.skin.empty());
    }
}
